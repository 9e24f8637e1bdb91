// qpdf's check of a PDF (what `qpdf --check` does: linearization checked, the whole file written to
// nowhere with every stream decoded, every page's content parsed), run in this process on the bytes
// in memory through qpdf's own library: a test reads thousands of written files, each of which a
// new process and a file on disk would cost more than the check.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

struct QpdfCheckResult {
    int exitCode = -1; // as `qpdf --check` exits: 0 passed, 2 errors, 3 warnings
    QString report;    // the errors and warnings
};

// password opens a locked file.
QpdfCheckResult runQpdfCheck(const QByteArray &pdf, const QString &password = {});

} // namespace testsupport
