// The typed endpoint operations of APIClient: path, query and body in, decoded answer out.
#include "service/APIClient.h"
#include "service/JSONReader.h"
#include "service/ServiceAnswer.h"

namespace {

// Throws through idSegment(). The endpoints build their path before send() is entered, so a bad id
// ends the task with no request made.
QString documentPath(const QString &id)
{
    return QStringLiteral("documents/") + APIClient::idSegment(id);
}

// Each id is encoded alone and the slashes are added around it, so a slash inside an id cannot add
// a path level. Document "d1" and signer "s1" give "documents/d1/signers/s1".
QString signerPath(const QString &id, const QString &signerId)
{
    return documentPath(id) + QStringLiteral("/signers/") + APIClient::idSegment(signerId);
}

// Answer can be any type with a static fromJSON() that takes a QJsonValue. ServiceAnswer::decode()
// gets the raw bytes and calls back with the JSON, so the endpoints share one way of reading
// answers.
template <typename Answer> Answer decodeAs(const QByteArray &bytes)
{
    return ServiceAnswer::decode(bytes, [](const QJsonValue &json) { return Answer::fromJSON(json); });
}

// Written before the request leaves, so a body that cannot be encoded sends nothing.
QByteArray encodeBody(const QJsonObject &body)
{
    return ServiceJSON::encode(QJsonValue(body));
}

} // namespace

// ".." of a party would be the document itself.
QString APIClient::idSegment(const QString &id)
{
    // Checked before encoding, since encoding is no help against dot segments: dots are unreserved
    // characters in a URL, and "." and ".." keep their meaning in a path.
    if (!JSONReader::isIdentifier(id))
        throw APIError::transport(QStringLiteral("Id cannot stand in a path: \"") + id + QLatin1Char('"'));
    return encodePathSegment(id);
}

// The pattern of all endpoints: await send() for the bytes of a 2xx answer, then decode them in
// the same coroutine, so failures of either step reach whoever awaits the task. Parameters are
// taken by value because the coroutine outlives the call expression and must own them while it
// waits.
QCoro::Task<Me> APIClient::me(RequestCancellationPtr cancellation)
{
    co_return decodeAs<Me>(
        co_await send(HTTPMethod::Get, QStringLiteral("me"), {}, std::nullopt, std::nullopt, cancellation));
}

QCoro::Task<DocumentList> APIClient::listDocuments(QList<DocumentStatus> statuses,
                                                   std::optional<QString> query, qint64 page, qint64 perPage,
                                                   RequestCancellationPtr cancellation)
{
    APIQuery items;
    if (!statuses.isEmpty()) {
        QStringList words;
        for (const DocumentStatus &status : statuses)
            words.append(status.rawValue());
        // All statuses share one query item: the words "a" and "b" are sent as "a,b", not as a
        // repeated key.
        items[QStringLiteral("status")] = words.join(QLatin1Char(','));
    }
    // An absent and an empty text are treated alike here, unlike the search text in contacts().
    if (query && !query->isEmpty())
        items[QStringLiteral("query")] = *query;
    // Neither number is checked here: 0 or a negative value is sent as it stands.
    items[QStringLiteral("page")] = QString::number(page);
    items[QStringLiteral("perPage")] = QString::number(perPage);
    co_return decodeAs<DocumentList>(co_await send(HTTPMethod::Get, QStringLiteral("documents"), items,
                                                   std::nullopt, std::nullopt, cancellation));
}

QCoro::Task<DocumentDetail> APIClient::document(QString id, RequestCancellationPtr cancellation)
{
    co_return decodeAs<DocumentDetail>(
        co_await send(HTTPMethod::Get, documentPath(id), {}, std::nullopt, std::nullopt, cancellation));
}

// Sends only the name, type and size of the file; its bytes travel separately through
// uploadFile(). No idempotency key is passed, so two calls are two independent requests.
QCoro::Task<UploadTarget> APIClient::createUpload(QString fileName, qint64 fileSize, QString contentType,
                                                  RequestCancellationPtr cancellation)
{
    // The braces take the content type before the size, the reverse of the parameter order.
    const QByteArray body = encodeBody(UploadRequest{fileName, contentType, fileSize}.toJSON());
    co_return decodeAs<UploadTarget>(
        co_await send(HTTPMethod::Post, QStringLiteral("uploads"), {}, body, std::nullopt, cancellation));
}

// The key is a plain QString, so it always reaches send() as a present value and the header is set
// even for an empty key. send() builds its request once, so a repeat after a 401 carries the same
// key.
QCoro::Task<CreatedDocument> APIClient::createDocument(CreateDocumentRequest request, QString idempotencyKey,
                                                       RequestCancellationPtr cancellation)
{
    const QByteArray body = encodeBody(request.toJSON());
    co_return decodeAs<CreatedDocument>(
        co_await send(HTTPMethod::Post, QStringLiteral("documents"), {}, body, idempotencyKey, cancellation));
}

// The key is optional here: with nullopt the "Idempotency-Key" header is left out.
QCoro::Task<DocumentDetail> APIClient::updateDocument(QString id, DocumentUpdate update,
                                                      std::optional<QString> idempotencyKey,
                                                      RequestCancellationPtr cancellation)
{
    // Encoded before the path is built, so when both the body and the id are bad, the encoding
    // error is the one thrown.
    const QByteArray body = encodeBody(update.toJSON());
    co_return decodeAs<DocumentDetail>(
        co_await send(HTTPMethod::Patch, documentPath(id), {}, body, idempotencyKey, cancellation));
}

// Adding, changing and removing a signer all read the answer as a SignerList, even though the
// request concerns one signer.
QCoro::Task<SignerList> APIClient::addSigner(QString id, SignerInput input, QString idempotencyKey,
                                             RequestCancellationPtr cancellation)
{
    const QByteArray body = encodeBody(input.toJSON());
    co_return decodeAs<SignerList>(co_await send(HTTPMethod::Post,
                                                 documentPath(id) + QStringLiteral("/signers"), {}, body,
                                                 idempotencyKey, cancellation));
}

QCoro::Task<SignerList> APIClient::updateSigner(QString id, QString signerId, SignerInput input,
                                                QString idempotencyKey, RequestCancellationPtr cancellation)
{
    const QByteArray body = encodeBody(input.toJSON());
    co_return decodeAs<SignerList>(
        co_await send(HTTPMethod::Patch, signerPath(id, signerId), {}, body, idempotencyKey, cancellation));
}

// Sent without a body, hence without "Content-Type", but the answer is still decoded, so a 2xx
// status alone does not make the call succeed.
QCoro::Task<SignerList> APIClient::removeSigner(QString id, QString signerId, QString idempotencyKey,
                                                RequestCancellationPtr cancellation)
{
    co_return decodeAs<SignerList>(co_await send(HTTPMethod::Delete, signerPath(id, signerId), {},
                                                 std::nullopt, idempotencyKey, cancellation));
}

QCoro::Task<PdfBlockList> APIClient::pdfBlocks(QString id, RequestCancellationPtr cancellation)
{
    co_return decodeAs<PdfBlockList>(co_await send(HTTPMethod::Get,
                                                   documentPath(id) + QStringLiteral("/pdf-blocks"), {},
                                                   std::nullopt, std::nullopt, cancellation));
}

QCoro::Task<PdfBlock> APIClient::updatePlacedFields(QString id, QString blockId, PlacedFieldsUpdate update,
                                                    QString idempotencyKey,
                                                    RequestCancellationPtr cancellation)
{
    // The block id gets the same check as the document id. Here the path comes before the body, so
    // a bad id is reported ahead of a body that cannot be encoded; the other endpoints that take
    // both encode first.
    const QString path = documentPath(id) + QStringLiteral("/pdf-blocks/") + idSegment(blockId) +
                         QStringLiteral("/placed-fields");
    const QByteArray body = encodeBody(update.toJSON());
    co_return decodeAs<PdfBlock>(
        co_await send(HTTPMethod::Patch, path, {}, body, idempotencyKey, cancellation));
}

QCoro::Task<DocumentStatusChange> APIClient::sendDocument(QString id, std::optional<QString> customMessage,
                                                          QString idempotencyKey,
                                                          RequestCancellationPtr cancellation)
{
    // A body is sent even without a custom message: SendBody receives the absent value and decides
    // how it is written.
    const QByteArray body = encodeBody(SendBody{customMessage}.toJSON());
    co_return decodeAs<DocumentStatusChange>(co_await send(HTTPMethod::Post,
                                                           documentPath(id) + QStringLiteral("/send"), {},
                                                           body, idempotencyKey, cancellation));
}

// Two checks lie between the answer and the caller: it must decode as a DownloadLink, and its
// address must pass the same rule as an upload address.
QCoro::Task<QUrl> APIClient::downloadURL(QString id, DownloadFileType type,
                                         RequestCancellationPtr cancellation)
{
    const APIQuery query{{QStringLiteral("type"), downloadFileTypeText(type)}};
    const DownloadLink link =
        decodeAs<DownloadLink>(co_await send(HTTPMethod::Get, documentPath(id) + QStringLiteral("/download"),
                                             query, std::nullopt, std::nullopt, cancellation));
    // The address comes from the answer: only a web address may be fetched from it, never a
    // local file or other scheme.
    const QUrl url(link.downloadUrl, QUrl::StrictMode);
    if (link.downloadUrl.isEmpty() || !isAllowedTransferURL(url))
        throw APIError::decoding(QStringLiteral("Bad download URL"));
    co_return url;
}

QCoro::Task<ContactList> APIClient::contacts(std::optional<QString> search, qint64 page, qint64 perPage,
                                             RequestCancellationPtr cancellation)
{
    APIQuery query;
    // Tests presence only: nullopt leaves the key out, while an empty text is sent as an empty
    // "search".
    if (search)
        query[QStringLiteral("search")] = *search;
    query[QStringLiteral("page")] = QString::number(page);
    query[QStringLiteral("perPage")] = QString::number(perPage);
    co_return decodeAs<ContactList>(co_await send(HTTPMethod::Get, QStringLiteral("contacts"), query,
                                                  std::nullopt, std::nullopt, cancellation));
}

// The path is fixed and nothing is encoded, so beyond the errors of send() only the decoding of
// the answer can fail.
QCoro::Task<SignatureMethodList> APIClient::signatureMethods(RequestCancellationPtr cancellation)
{
    co_return decodeAs<SignatureMethodList>(co_await send(HTTPMethod::Get,
                                                          QStringLiteral("helpers/signature-methods"), {},
                                                          std::nullopt, std::nullopt, cancellation));
}
