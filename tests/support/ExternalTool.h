// Runs a command-line program the tests use to read our output independently (poppler, qpdf,
// unzip, Debian's Python with its office readers) and answers what it printed.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace testsupport {

// Standard output as UTF-8; exitCode gets the exit code, -1 when the program did not end normally;
// standardError what it printed there. Waits for the program to end, however long it takes.
QString runTool(const QString &program, const QStringList &arguments, int *exitCode = nullptr,
                QString *standardError = nullptr);

} // namespace testsupport
