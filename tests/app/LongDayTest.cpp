// A user's long day with two real instances: a hundred times over, a later launch hands the
// running one a 1,000-page document, its pages are turned a screen at a time and its tab is closed.
// Every hand-over must open the file and show its first page, however many came before, and
// closing must give the memory back in every round.
#include "LongDayTesting.h"
#include "support/PdfFixture.h"
#include "support/RunningApp.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>

using testsupport::RunningApp;

namespace {

constexpr int kPages = 1000;
constexpr int kRounds = 100;
constexpr int kPageTurns = 30;
// How far the memory after a close may stray from the first close's.
constexpr double kCloseSpreadMiB = 10;

// Pages of 45 Helvetica lines each, as a long contract reads.
QByteArray longDocument()
{
    testsupport::PdfFixture pdf;
    for (int page = 0; page < kPages; ++page) {
        QByteArray content = "BT /F1 11 Tf 56 760 Td 14 TL\n";
        for (int line = 0; line < 45; ++line)
            content += "(Rad " + QByteArray::number(line) + " pa sida " + QByteArray::number(page + 1) +
                       ": avtalet galler fran och med i dag och tills vidare) '\n";
        content += "ET";
        pdf.addPage(content);
    }
    return pdf.build();
}

} // namespace

TEST(LongDay, AHundredHandOversOfALargeDocumentEachShowItAndGiveTheirMemoryBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString name = QStringLiteral("Tusen sidor.pdf");
    {
        QFile file(dir.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_GT(file.write(longDocument()), 0);
    }

    RunningApp first(dir.path());
    ASSERT_TRUE(first.start({}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched"))) << first.standardError().toStdString();
    ASSERT_TRUE(longday::settle(first));
    const double startScreen = longday::residentMiB(first.processId());

    std::vector<double> afterClose;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        qsizetype from = first.lineCount();
        {
            RunningApp second(dir.path());
            ASSERT_TRUE(second.start({name}));
            ASSERT_TRUE(second.waitForExit());
            ASSERT_EQ(second.exitCode(), 0) << second.standardError().toStdString();
        }
        ASSERT_EQ(first.waitForLineStartingWith(QStringLiteral("tabs "), from), QStringLiteral("tabs ") + name)
            << first.lines().mid(from).join('\n').toStdString() << first.standardError().toStdString();
        first.send(QStringLiteral("await page"));
        ASSERT_EQ(first.waitForLineStartingWith(QStringLiteral("shown "), from), QStringLiteral("shown 1"));

        QString shown;
        for (int turn = 0; turn < kPageTurns; ++turn) {
            from = first.lineCount();
            first.send(QStringLiteral("page down"));
            first.send(QStringLiteral("await page"));
            shown = first.waitForLineStartingWith(QStringLiteral("shown "), from);
            ASSERT_FALSE(shown.isNull()) << "turn " << turn;
        }
        EXPECT_GT(shown.mid(6).toInt(), 1) << "the pages turned";

        from = first.lineCount();
        first.send(QStringLiteral("close"));
        ASSERT_EQ(first.waitForLineStartingWith(QStringLiteral("tabs"), from), QStringLiteral("tabs "));
        ASSERT_TRUE(longday::settle(first));
        afterClose.push_back(longday::residentMiB(first.processId()));
    }

    std::printf("start screen %.0f MiB; after each close (MiB):%s\n", startScreen,
                qPrintable(longday::figures(afterClose)));
    if (longday::kMeasuresMemory) {
        for (size_t round = 0; round < afterClose.size(); ++round)
            EXPECT_LE(afterClose[round], afterClose.front() + kCloseSpreadMiB) << "after close " << round + 1;
    }

    first.send(QStringLiteral("quit"));
    ASSERT_TRUE(first.waitForExit());
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.standardError().toStdString();
}
