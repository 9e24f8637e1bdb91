/*
 * Reads and replaces HTTP headers by name whatever the case; both functions scan in list order and
 * stop at the first match, so later duplicates are neither returned nor changed.
 */
#include "service/HTTPTransport.h"

std::optional<QByteArray> headerValue(const HTTPHeaders &headers, const QByteArray &name)
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return std::nullopt;
}

void HTTPRequest::setHeader(const QByteArray &name, const QByteArray &value)
{
    for (auto &[key, current] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0) {
            current = value;
            return;
        }
    }
    headers.append({name, value});
}
