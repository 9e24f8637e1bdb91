// PDF files on disk for tests that open files by path (hand-over, start-up, opening tabs).
#pragma once

#include <QString>

namespace testsupport {

// Writes a well-formed PDF with `pages` empty pages to `path`; false when it cannot be written.
bool writeMinimalPdf(const QString &path, int pages = 1);

} // namespace testsupport
