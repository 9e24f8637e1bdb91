// What poppler reads of a whole PDF: pdfinfo's page count and pdftotext's text of every page (the
// file read once, its pages split at the form feeds that end them).
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

struct PopplerReading {
    int pageCount = -1; // pdfinfo's; -1 when it could not read the file
    QString pdfinfoErrors;
    QStringList pageTexts; // pdftotext's, in page order
};

// password opens a locked file.
PopplerReading popplerReading(const QByteArray &pdf, const QString &password = {});

} // namespace testsupport
