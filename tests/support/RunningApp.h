// The real mirvo binary run as a child process on the offscreen platform, with this test
// process's XDG folders unless a test overrides them. With MIRVO_TEST_REPORT set, the app
// prints "launched" once its window is up, "tabs <title>\t<title>…" whenever its tabs change and
// "dialog <title>" when a dialog shows, and reads "answer <text>" lines from its input.
#pragma once

#include "support/WaitLimit.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>

namespace testsupport {

class RunningApp {
public:
    explicit RunningApp(const QString &workingDirectory = QString());
    ~RunningApp();

    QProcessEnvironment &environment() { return m_environment; }

    // Starts the binary; false when it could not be started.
    bool start(const QStringList &arguments);
    // Waits until a printed line equals `line`; false on timeout or when the process ended first.
    bool waitForLine(const QString &line, int timeoutMs = kWaitLimitMs);
    // Waits until a line printed after the first `from` lines starts with `prefix`, and answers
    // it; a null string on timeout or when the process ended first.
    QString waitForLineStartingWith(const QString &prefix, qsizetype from);
    // Waits for the process to end; false on timeout.
    bool waitForExit(int timeoutMs = kWaitLimitMs);
    // Ends the process at once, as a crash would (leaves its socket behind).
    void kill();
    // Writes one line to the process's standard input ("answer <text>" answers its dialog).
    void send(const QString &line);

    QStringList lines() const { return m_lines; }
    // How many lines it has printed so far (those not yet read included).
    qsizetype lineCount();
    qint64 processId() const { return m_process.processId(); }
    QString standardError() const { return QString::fromLocal8Bit(m_stderr); }
    int exitCode() const { return m_process.exitCode(); }
    QProcess::ExitStatus exitStatus() const { return m_process.exitStatus(); }

private:
    void collect();

    QProcess m_process;
    QProcessEnvironment m_environment;
    QByteArray m_stdout;
    QByteArray m_stderr;
    QStringList m_lines;
};

} // namespace testsupport
