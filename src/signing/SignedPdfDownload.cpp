#include "signing/SignedPdfDownload.h"

#include "service/APIClient.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSaveFile>

#include <qcoro/qcoronetworkreply.h>

#include <memory>
#include <stdexcept>

namespace {

const QByteArray kPdfMagic = "%PDF-";

// The body as it arrives: the first bytes must be a PDF's; then it goes into the file.
struct Sink {
    explicit Sink(const QString &path) : file(path) {}

    void take(const QByteArray &bytes)
    {
        if (failed)
            return;
        if (head.size() < kPdfMagic.size()) {
            head += bytes.left(kPdfMagic.size() - head.size());
            if (!kPdfMagic.startsWith(head)) {
                failed = true;
                return;
            }
        }
        if (file.write(bytes) != bytes.size())
            failed = true;
    }

    QSaveFile file;
    QByteArray head;
    bool failed = false;
};

struct LaterDeleter {
    void operator()(QObject *object) const { object->deleteLater(); }
};

} // namespace

namespace SignedPdfDownload {

QCoro::Task<> save(APIClient &api, QString documentID, QString path, std::chrono::milliseconds idleTimeout)
{
    const QUrl url = co_await api.downloadURL(documentID, DownloadFileType::Signed);
    co_await fetch(url, path, idleTimeout);
}

QCoro::Task<> fetch(QUrl url, QString path, std::chrono::milliseconds idleTimeout)
{
    if (!APIClient::isAllowedTransferURL(url))
        throw std::runtime_error("refused download address");
    auto sink = std::make_shared<Sink>(path);
    if (!sink->file.open(QIODevice::WriteOnly))
        throw std::runtime_error("cannot write the file");

    // The reply resumes this coroutine from inside its own signals; the manager (and with it the
    // reply) must outlive that emission, so both go at the next turn of the event loop.
    const std::unique_ptr<QNetworkAccessManager, LaterDeleter> network(new QNetworkAccessManager);
    QNetworkRequest request(url);
    // Each hop is checked as the first address was.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute,
                         QNetworkRequest::UserVerifiedRedirectPolicy);
    // A host that stalls mid-answer would otherwise hold the download, and its button, for ever.
    request.setTransferTimeout(static_cast<int>(idleTimeout.count()));
    QNetworkReply *reply = network->get(request);
    QObject::connect(reply, &QNetworkReply::redirected, reply, [reply](const QUrl &next) {
        if (APIClient::isAllowedTransferURL(next))
            emit reply->redirectAllowed();
        else
            // Not from inside the reply's own redirect handling, which goes on using the reply.
            QMetaObject::invokeMethod(reply, &QNetworkReply::abort, Qt::QueuedConnection);
    });
    const auto status = [reply] {
        return reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    };
    const auto drain = [reply, sink, status] {
        const QByteArray bytes = reply->readAll();
        if (bytes.isEmpty())
            return;
        // The body of a refusal (an error page) is never written.
        if (status() >= 200 && status() < 300)
            sink->take(bytes);
        else
            sink->failed = true;
    };
    QObject::connect(reply, &QNetworkReply::readyRead, reply, drain);
    co_await reply;
    drain();
    const bool ok = reply->isFinished() && reply->error() == QNetworkReply::NoError && status() >= 200 &&
                    status() < 300 && !sink->failed && sink->head == kPdfMagic;
    if (!ok) {
        sink->file.cancelWriting();
        throw std::runtime_error("the download gave no signed PDF");
    }
    if (!sink->file.commit())
        throw std::runtime_error("cannot write the file");
}

} // namespace SignedPdfDownload
