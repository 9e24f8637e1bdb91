// The real binary's start-up as a user meets it: what the first start leaves on disk, and the
// one hard stop when the draft store cannot be opened, told on standard error and in a box.
#include "support/MinimalPdf.h"
#include "support/RunningApp.h"
#include "support/TestEnvironment.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using testsupport::RunningApp;

TEST(StartupProcess, AFirstStartCreatesTheDraftStoreAndShowsTheGivenFile)
{
    QTemporaryDir dir(testsupport::testRoot() + QStringLiteral("/first-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString data = dir.filePath(QStringLiteral("data"));
    ASSERT_TRUE(testsupport::writeMinimalPdf(dir.filePath(QStringLiteral("Avtal.pdf"))));

    RunningApp app(dir.path());
    // The data folder is pointed into the temporary folder before the start, since a child process
    // gets its environment when it is started. The two file checks at the end then look below this
    // path.
    app.environment().insert(QStringLiteral("XDG_DATA_HOME"), data);
    ASSERT_TRUE(app.start({QStringLiteral("Avtal.pdf")}));
    ASSERT_TRUE(app.waitForLine(QStringLiteral("launched"))) << app.standardError().toStdString();
    EXPECT_TRUE(app.waitForLine(QStringLiteral("tabs Avtal.pdf")));
    const QString appData = data + QStringLiteral("/Mirvo/desktop");
    EXPECT_TRUE(QFileInfo(appData + QStringLiteral("/drafts.sqlite")).isFile());
    EXPECT_TRUE(QFileInfo(appData + QStringLiteral("/Drafts/sync")).isDir());
}

TEST(StartupProcess, ADraftStoreThatCannotBeCreatedStopsBeforeAnyWindow)
{
    QTemporaryDir dir(testsupport::testRoot() + QStringLiteral("/blocked-XXXXXX"));
    ASSERT_TRUE(dir.isValid());
    const QString blocker = dir.filePath(QStringLiteral("not-a-folder"));
    QFile file(blocker);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write("a regular file where the data folder should be");
    file.close();
    ASSERT_TRUE(testsupport::writeMinimalPdf(dir.filePath(QStringLiteral("Avtal.pdf"))));

    RunningApp app(dir.path());
    // No folder can be made below a regular file, whoever runs the test; taking away write
    // permission would not stop root.
    app.environment().insert(QStringLiteral("XDG_DATA_HOME"), blocker + QStringLiteral("/data"));
    ASSERT_TRUE(app.start({QStringLiteral("Avtal.pdf")}));
    // A user who started from the desktop sees why, too.
    ASSERT_TRUE(app.waitForLine(QStringLiteral("dialog Mirvo kan inte starta")))
        << app.standardError().toStdString();
    // Answers the box, so that the process can go on to its exit.
    app.send(QStringLiteral("answer"));
    ASSERT_TRUE(app.waitForExit());

    // A deliberate stop: the process ends by itself with a failure code, where a crash would give
    // QProcess::CrashExit.
    EXPECT_EQ(app.exitStatus(), QProcess::NormalExit);
    EXPECT_NE(app.exitCode(), 0);
    const QStringList errors = app.standardError().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
    ASSERT_FALSE(errors.isEmpty());
    // Just the last line is compared, because libraries may write warnings of their own to
    // standard error first.
    EXPECT_TRUE(errors.last().startsWith(QStringLiteral("Could not open the local draft store: ")))
        << app.standardError().toStdString();
    // A reason must follow the prefix: the bare prefix would have the same length and fail here.
    EXPECT_GT(errors.last().size(), QStringLiteral("Could not open the local draft store: ").size());
    // The whole output is compared: a start that got further would add lines such as "launched" or
    // "tabs Avtal.pdf", which the first test waits for.
    EXPECT_EQ(app.lines(), QStringList{QStringLiteral("dialog Mirvo kan inte starta")})
        << "no window, no tab: " << app.lines().join('\n').toStdString();
}
