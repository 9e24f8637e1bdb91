// What poppler reads of a whole PDF, through its own library in this process: the page count, as
// pdfinfo gives it, and the words of every page (poppler's words, in its order; the file is read
// once for all pages).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <vector>

namespace testsupport {

struct PopplerReading {
    int pageCount = -1;                 // -1 when poppler could not open the file
    std::vector<QStringList> pageWords; // in page order
};

// password opens a locked file.
PopplerReading popplerReading(const QByteArray &pdf, const QString &password = {});

} // namespace testsupport
