// What poppler reads of a whole PDF: its page count, as pdfinfo gives it (poppler's own library,
// in this process), and the text of every page as pdftotext gives it (the file read once, its pages
// split at the form feeds that end them).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

struct PopplerReading {
    int pageCount = -1;    // -1 when poppler could not open the file
    QStringList pageTexts; // in page order
};

// password opens a locked file.
PopplerReading popplerReading(const QByteArray &pdf, const QString &password = {});

} // namespace testsupport
