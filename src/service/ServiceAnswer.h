// Reading a 2xx answer of the service as its type: a body that is no JSON, or JSON of another
// shape, is APIError::decoding carrying the reader's technical description, which is never shown.
// Every 2xx answer whose content the application uses goes through here, so each one that cannot
// be read reaches the user as "Svaret från mirvo gick inte att läsa." and its callers as an
// unreadable answer. Read beside it, where an unreadable body has an answer of its own: the
// assistant's event-stream chunks (one that cannot be read is skipped: `UboChunk::decode`), error
// bodies read for their message (`UboChunk::errorMessage`, `UboClient::httpError`: the status's
// own error when none can be read), and a refresh that comes after sign-out, read only to release
// its token (`AuthService`).
#pragma once

#include "service/APIError.h"
#include "service/JSONCoding.h"

#include <QByteArray>
#include <QJsonValue>

namespace ServiceAnswer {

// `decode` reads a QJsonValue and throws DecodingError when it does not fit.
template <typename Decode>
auto decode(const QByteArray &bytes, Decode decode) -> decltype(decode(QJsonValue()))
{
    try {
        return decode(ServiceJSON::decode(bytes));
    } catch (const DecodingError &error) {
        throw APIError::decoding(error.technicalDescription());
    }
}

} // namespace ServiceAnswer
