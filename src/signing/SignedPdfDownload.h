// Saves a document's signed PDF into a file: asks the service for a download link, fetches it
// with a plain GET (no sign-in token or workspace goes to the file's host), over https only (http
// only on this machine), and streams the body into a temporary file beside the target. The target
// is replaced only by a 2xx answer whose body starts as a PDF does; otherwise it stays as it was.
// Like a request to the service, it gives up when no bytes move for the idle time.
#pragma once

#include "service/APIURL.h"

#include <QString>
#include <QUrl>

#include <chrono>

#include <qcoro/qcorotask.h>

class APIClient;

namespace SignedPdfDownload {

// Throws the service's errors, and std::runtime_error for a refused address, an answer that is
// no PDF, a transfer that failed or stalled, or a file that could not be written.
QCoro::Task<> save(APIClient &api, QString documentID, QString path,
                   std::chrono::milliseconds idleTimeout = kServiceRequestTimeout);

// The fetch and the write alone, from an address already known.
QCoro::Task<> fetch(QUrl url, QString path, std::chrono::milliseconds idleTimeout = kServiceRequestTimeout);

} // namespace SignedPdfDownload
