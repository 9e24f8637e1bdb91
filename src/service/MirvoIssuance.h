// Asks the service whether it issued a PDF: the file's SHA-256 goes out, never the file, and the
// answer is yes or no. The request stands apart from the REST client: its own path under the base
// URL, no token, no workspace, no retry, and a 15-second time-out.
#pragma once

#include "service/HTTPTransport.h"

#include <QByteArray>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

namespace MirvoIssuance {

inline constexpr std::chrono::milliseconds kTimeout{15000};

// The request body: {"checksum": "<64 lower-case hex digits>"}.
struct Body {
    QString checksum;

    QByteArray encoded() const;
};

// The answer: {"verified": <boolean>}, other members ignored.
struct Response {
    bool verified = false;

    // Throws DecodingError unless the bytes are an object whose "verified" is a boolean.
    static Response decode(const QByteArray &bytes);
};

// The SHA-256 of bytes as 64 lower-case hexadecimal digits.
QString checksum(const QByteArray &bytes);

// The request for pdf: POST baseURL + "/api/verify", its only header "Content-Type".
HTTPRequest request(const QByteArray &pdf, const QUrl &baseURL, RequestCancellationPtr cancellation = {});

// True when the service says it issued exactly these bytes. Throws what the transport throws,
// APIError::http for any status but 200 (another 2xx too), and DecodingError for an answer that
// does not read.
QCoro::Task<bool> lookup(QByteArray pdf, QUrl baseURL, HTTPTransport &transport,
                         RequestCancellationPtr cancellation = {});

} // namespace MirvoIssuance
