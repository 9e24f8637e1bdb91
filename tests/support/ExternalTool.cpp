#include "ExternalTool.h"

#include <QProcess>

namespace testsupport {

QString runTool(const QString &program, const QStringList &arguments, int *exitCode, QString *standardError)
{
    QProcess process;
    process.start(program, arguments);
    // A busy machine makes a tool slow, never wrong: no time limit (ctest's ends a hung run).
    const bool ended = process.waitForFinished(-1);
    if (exitCode)
        *exitCode = ended && process.exitStatus() == QProcess::NormalExit ? process.exitCode() : -1;
    if (standardError)
        *standardError = QString::fromUtf8(process.readAllStandardError());
    return QString::fromUtf8(process.readAllStandardOutput());
}

} // namespace testsupport
