// What the long-day tests share: a running instance's resident memory, whether it says anything
// under this build, and waiting until the instance has settled after a close.
#pragma once

#include "support/RunningApp.h"

#include <QFile>
#include <QList>
#include <QString>

#include <vector>

#include <unistd.h>

namespace longday {

constexpr double kMiB = 1024.0 * 1024.0;

// Resident memory of the process, from /proc/PID/statm; 0 when it cannot be read.
inline double residentMiB(qint64 pid)
{
    QFile statm(QStringLiteral("/proc/%1/statm").arg(pid));
    if (!statm.open(QIODevice::ReadOnly))
        return 0;
    const QList<QByteArray> fields = statm.readAll().split(' ');
    // statm counts pages, whose size the machine decides (4 KB on most, larger on some ARM kernels).
    return fields.size() > 1 ? fields[1].toDouble() * double(sysconf(_SC_PAGESIZE)) / kMiB : 0;
}

// Under AddressSanitizer freed memory is held in quarantine and every allocation carries its
// stack: resident memory then says nothing about what closing gives back.
constexpr bool kMeasuresMemory =
#if defined(__SANITIZE_ADDRESS__)
    false;
#else
    true;
#endif

// Asks the instance to settle (no document left, nothing in the background, memory handed back)
// and waits until it has.
inline bool settle(testsupport::RunningApp &app)
{
    const qsizetype from = app.lineCount();
    app.send(QStringLiteral("settle"));
    return app.waitForLineStartingWith(QStringLiteral("settled"), from) == QLatin1String("settled");
}

// The figures as one line of whole MiB.
inline QString figures(const std::vector<double> &values)
{
    QString line;
    for (const double value : values)
        line += QStringLiteral(" %1").arg(value, 0, 'f', 0);
    return line;
}

} // namespace longday
