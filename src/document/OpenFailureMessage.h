// Why a file did not open, told to the user: a short Swedish reason per failure, shown in a box
// over the document window that nothing waits for. A cancelled password prompt is not told.
#pragma once

#include "document/PdfFileOpening.h"

#include <QString>
#include <QUrl>

// Empty for a cancelled prompt.
QString openFailureReason(PdfOpenFailure failure);

void showOpenFailure(const QUrl &url, PdfOpenFailure failure);
