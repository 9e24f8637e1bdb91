/*
 * Carries a list of URLs from a later process to the one already running. The sender's forward()
 * connects, writes one framed message and blocks until the acknowledgement byte or a timeout. In
 * the receiver, listen() opens the server, acceptConnections() gives each connection its own
 * buffer, and readMessage() collects bytes until the announced length is there, answers, and
 * queues urlsReceived. A process calls forward() first and listen() after a noInstance result,
 * because listen() removes whatever socket it finds at the path.
 */
#include "platform/os/FileHandOver.h"

#include "platform/os/ApplicationIdentity.h"

#include <QDir>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocalSocket>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QtEndian>

#include <memory>
#include <optional>

namespace platform {

namespace {

constexpr int kConnectTimeoutMs = 2000;
// The running instance acknowledges as soon as it has read the message; give a busy GUI thread time.
constexpr int kAcknowledgeTimeoutMs = 10000;
constexpr quint32 kMaxMessageBytes = 1024 * 1024;
constexpr char kAcknowledgement = '\x01';
const QString kUrlsKey = QStringLiteral("urls");

QByteArray encodeMessage(const QList<QUrl> &urls)
{
    QJsonArray list;
    for (const QUrl &url : urls)
        list.append(url.toString(QUrl::FullyEncoded));
    const QByteArray json = QJsonDocument(QJsonObject{{kUrlsKey, list}}).toJson(QJsonDocument::Compact);
    QByteArray message(4, '\0');
    // The length counts the JSON alone, not these four bytes: 300 bytes of JSON are preceded by 00
    // 00 01 2C.
    qToBigEndian<quint32>(quint32(json.size()), message.data());
    return message + json;
}

// Nothing means a malformed message, which the receiver refuses; an empty list is a valid message
// from a launch without files.
std::optional<QList<QUrl>> decodeUrls(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    const QJsonValue list = document.object().value(kUrlsKey);
    if (!list.isArray())
        return std::nullopt;
    QList<QUrl> urls;
    for (const QJsonValue &value : list.toArray()) {
        // An element that is not a string gives an empty, invalid URL. Such elements are skipped
        // while the rest of the list is kept.
        const QUrl url(value.toString(), QUrl::StrictMode);
        if (url.isValid() && !url.scheme().isEmpty())
            urls.append(url);
    }
    return urls;
}

QString absoluteIn(const QString &workingDirectory, const QString &path)
{
    return QDir(workingDirectory).absoluteFilePath(path);
}

} // namespace

// What one connection has sent so far.
struct FileHandOver::Incoming {
    QByteArray buffer;
    // Set once the message is complete or refused, so that a later readyRead does not handle the
    // connection a second time.
    bool done = false;
};

FileHandOver::FileHandOver(const QString &socketPath, QObject *parent) : QObject(parent), m_path(socketPath)
{
    m_server.setSocketOptions(QLocalServer::UserAccessOption);
    connect(&m_server, &QLocalServer::newConnection, this, &FileHandOver::acceptConnections);
}

FileHandOver::~FileHandOver() = default;

QString FileHandOver::defaultSocketPath()
{
    const QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        return QString();
    return runtime + QLatin1Char('/') + kDesktopFileName + QStringLiteral(".handover");
}

QList<QUrl> FileHandOver::urlsFromArguments(const QStringList &arguments, const QString &workingDirectory)
{
    static const QRegularExpression schemePrefix(QStringLiteral("^[A-Za-z][A-Za-z0-9+.-]*:"));
    QList<QUrl> urls;
    for (const QString &argument : arguments) {
        if (argument.isEmpty())
            continue;
        // A file whose name merely looks like "scheme:..." is still that file.
        const bool looksLikeUrl = schemePrefix.match(argument).hasMatch() &&
                                  !QFileInfo::exists(absoluteIn(workingDirectory, argument));
        if (looksLikeUrl) {
            const QUrl url(argument, QUrl::StrictMode);
            if (!url.isValid())
                continue;
            // A relative file URL would lose its meaning in the other process, whose working
            // directory may differ: "file:notes.pdf" started in /tmp becomes the URL of
            // /tmp/notes.pdf.
            if (url.isLocalFile() && QDir::isRelativePath(url.toLocalFile()))
                urls.append(QUrl::fromLocalFile(absoluteIn(workingDirectory, url.toLocalFile())));
            else
                urls.append(url);
            continue;
        }
        urls.append(QUrl::fromLocalFile(absoluteIn(workingDirectory, argument)));
    }
    return urls;
}

FileHandOver::ForwardResult FileHandOver::forward(const QList<QUrl> &urls) const
{
    if (m_path.isEmpty())
        return ForwardResult::noInstance;
    QLocalSocket socket;
    socket.connectToServer(m_path);
    if (!socket.waitForConnected(kConnectTimeoutMs)) {
        const auto error = socket.error();
        // Just these two errors show that nobody is there. After any other, such as a timeout, an
        // instance may still own the socket, and reporting noInstance would invite listen() to
        // remove it.
        const bool nobodyListens =
            error == QLocalSocket::ServerNotFoundError || error == QLocalSocket::ConnectionRefusedError;
        return nobodyListens ? ForwardResult::noInstance : ForwardResult::failed;
    }
    socket.write(encodeMessage(urls));
    if (!socket.waitForBytesWritten(kAcknowledgeTimeoutMs))
        return ForwardResult::failed;
    // The byte count is tested before waiting, since an answer that is already buffered would not
    // be signalled again.
    while (socket.bytesAvailable() < 1) {
        if (!socket.waitForReadyRead(kAcknowledgeTimeoutMs))
            return ForwardResult::failed;
    }
    char answer = 0;
    socket.getChar(&answer);
    return answer == kAcknowledgement ? ForwardResult::delivered : ForwardResult::failed;
}

bool FileHandOver::listen()
{
    if (m_path.isEmpty())
        return false;
    if (m_server.isListening())
        return true;
    // Only called after a connection attempt found nobody listening: what is left is stale.
    QLocalServer::removeServer(m_path);
    return m_server.listen(m_path);
}

void FileHandOver::acceptConnections()
{
    // One newConnection signal may stand for several waiting connections, so the queue is emptied.
    while (QLocalSocket *socket = m_server.nextPendingConnection()) {
        connect(socket, &QLocalSocket::disconnected, socket, &QObject::deleteLater);
        // The lambda below shares ownership of the buffer, which therefore lives as long as the
        // socket's readyRead connection.
        auto incoming = std::make_shared<Incoming>();
        connect(socket, &QLocalSocket::readyRead, this,
                [this, socket, incoming] { readMessage(socket, *incoming); });
        // Bytes that arrived before the connect above raise no new signal for themselves; without
        // this call a complete short message could lie unread.
        readMessage(socket, *incoming);
    }
}

void FileHandOver::readMessage(QLocalSocket *socket, Incoming &incoming)
{
    if (incoming.done)
        return;
    incoming.buffer += socket->readAll();
    if (incoming.buffer.size() < 4)
        return;
    const quint32 length = qFromBigEndian<quint32>(incoming.buffer.constData());
    // Checked before the payload is awaited, which bounds the buffering for a message and keeps 4
    // + length below from wrapping around in 32 bits.
    if (length > kMaxMessageBytes) {
        incoming.done = true;
        socket->abort();
        return;
    }
    // The message may come in pieces: with a length of 300 nothing happens until 304 bytes are
    // there.
    if (quint32(incoming.buffer.size()) < 4 + length)
        return;
    incoming.done = true;
    const std::optional<QList<QUrl>> urls = decodeUrls(incoming.buffer.mid(4, length));
    incoming.buffer.clear();
    if (!urls) {
        // Closing without the acknowledgement byte makes the sender's forward() return failed.
        socket->abort();
        return;
    }
    // The sender is answered before anything acts on the files, and nothing here touches the
    // socket again: a receiver may run dialogs with their own event loops, in which the socket
    // goes away.
    socket->write(&kAcknowledgement, 1);
    // Bytes still waiting to be written are sent before the socket closes, so the acknowledgement
    // is not lost.
    socket->disconnectFromServer();
    // The call carries its own copy of the list, and with this object as context it is dropped if
    // the object is destroyed first.
    QMetaObject::invokeMethod(
        this, [this, received = *urls] { emit urlsReceived(received); }, Qt::QueuedConnection);
}

} // namespace platform
