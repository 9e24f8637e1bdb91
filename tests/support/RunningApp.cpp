#include "RunningApp.h"

#include <QDeadlineTimer>

#include <algorithm>

namespace testsupport {

RunningApp::RunningApp(const QString &workingDirectory)
    : m_environment(QProcessEnvironment::systemEnvironment())
{
    m_environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    m_environment.insert(QStringLiteral("MIRVO_TEST_REPORT"), QStringLiteral("1"));
    if (!workingDirectory.isEmpty())
        m_process.setWorkingDirectory(workingDirectory);
}

RunningApp::~RunningApp()
{
    if (m_process.state() != QProcess::NotRunning) {
        m_process.kill();
        m_process.waitForFinished(kWaitLimitMs);
    }
}

bool RunningApp::start(const QStringList &arguments)
{
    m_process.setProcessEnvironment(m_environment);
    m_process.start(QStringLiteral(MIRVO_BINARY), arguments);
    return m_process.waitForStarted(kWaitLimitMs);
}

void RunningApp::collect()
{
    m_stderr += m_process.readAllStandardError();
    m_stdout += m_process.readAllStandardOutput();
    qsizetype newline;
    while ((newline = m_stdout.indexOf('\n')) >= 0) {
        m_lines << QString::fromUtf8(m_stdout.left(newline));
        m_stdout.remove(0, newline + 1);
    }
}

bool RunningApp::waitForLine(const QString &line, int timeoutMs)
{
    const QDeadlineTimer deadline(timeoutMs);
    collect();
    while (!m_lines.contains(line)) {
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return false;
        m_process.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(200, deadline.remainingTime()))));
        collect();
    }
    return true;
}

QString RunningApp::waitForLineStartingWith(const QString &prefix, qsizetype from)
{
    const QDeadlineTimer deadline(kWaitLimit);
    collect();
    for (;;) {
        for (qsizetype index = from; index < m_lines.size(); ++index) {
            if (m_lines.at(index).startsWith(prefix))
                return m_lines.at(index);
        }
        from = std::max(from, m_lines.size());
        if (m_process.state() == QProcess::NotRunning || deadline.hasExpired())
            return QString();
        m_process.waitForReadyRead(int(qMax<qint64>(1, qMin<qint64>(200, deadline.remainingTime()))));
        collect();
    }
}

qsizetype RunningApp::lineCount()
{
    collect();
    return m_lines.size();
}

bool RunningApp::waitForExit(int timeoutMs)
{
    const bool finished = m_process.state() == QProcess::NotRunning || m_process.waitForFinished(timeoutMs);
    collect();
    return finished;
}

void RunningApp::kill()
{
    m_process.kill();
    m_process.waitForFinished(kWaitLimitMs);
    collect();
}

void RunningApp::send(const QString &line)
{
    m_process.write((line + QLatin1Char('\n')).toUtf8());
    m_process.waitForBytesWritten(kWaitLimitMs);
}

} // namespace testsupport
