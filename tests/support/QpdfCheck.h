// qpdf's check of a PDF, run in this process through qpdf's own library (the code behind the
// qpdf command): a test reads thousands of written files, each of which a new process would cost
// more than the check.
#pragma once

#include <QByteArray>
#include <QString>

namespace testsupport {

struct QpdfCheckResult {
    int exitCode = -1; // as `qpdf --check` exits: 0 passed, 2 errors, 3 warnings
    QString report;    // what it printed, warnings included
};

// password opens a locked file.
QpdfCheckResult runQpdfCheck(const QByteArray &pdf, const QString &password = {});

} // namespace testsupport
