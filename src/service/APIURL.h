// Addresses under the service's API root: base URL + "/api/mobile/v1/" + path. Path segments and
// query items are percent-encoded here, query values completely (a "+" is sent as "%2B", never
// read as a space); only "," stays as it is, for list values such as "DRAFT,PENDING".
#pragma once

#include <QString>
#include <QUrl>

#include <chrono>
#include <map>
#include <optional>

// Query items by name; items without a value are not sent. Sent in ascending name order.
using APIQuery = std::map<QString, std::optional<QString>>;

// Every request to the service gives up after this long without progress.
inline constexpr std::chrono::milliseconds kServiceRequestTimeout{60000};

// `path` is relative to the API root, without a leading "/"; a "/" in it separates segments.
// Percent escapes already in a segment are kept, so ids encoded with encodePathSegment pass intact.
QUrl apiURL(const QUrl &baseURL, const QString &path, const APIQuery &query = {});

// One path segment with everything but unreserved characters percent-encoded ("/" included).
QString encodePathSegment(const QString &segment);
