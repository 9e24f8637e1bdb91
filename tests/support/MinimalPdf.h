// Small valid PDF files written by tests, so fixtures never come from outside the test.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

// A well-formed PDF with `pages` empty A4 pages and a correct cross-reference table.
QByteArray minimalPdf(int pages = 1);

// Writes minimalPdf(pages) to `path`; false when the file cannot be written.
bool writeMinimalPdf(const QString &path, int pages = 1);

} // namespace testsupport
