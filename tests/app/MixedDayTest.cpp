// A user's mixed day with two real instances: round after round, a later launch hands the running
// one two or three of the corpus's files (the password-protected one among them, its password
// given), each tab is visited, zoomed in and out and searched for a word it has and one it has
// not, and every tab is closed. Closing everything must give the memory back as after a day of
// one kind of work: whatever a document, a search or a zoom left behind goes with the last tab
// that needed it, and only the welcome screen's covers of recent files may stay.
#include "LongDayTesting.h"
#include "support/RunningApp.h"

#include <QDir>
#include <QFile>
#include <QSet>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cstdio>

using testsupport::RunningApp;

namespace {

constexpr int kRounds = 24;
// As many covers as the welcome screen shows of recent files.
constexpr int kCovers = 12;
// How far the memory after a close of everything may stray from the first one measured.
constexpr double kCloseSpreadMiB = 10;

const QString kLocked = QStringLiteral("libreoffice-writer-password.pdf");
const QString kPassword = QStringLiteral("openpassword");
const QString kNowhere = QStringLiteral("qxzjvw");

// The corpus's files with a word each has on its pages (none where the pages carry no text).
struct CorpusFile {
    QString name;
    QString word;
};
const CorpusFile kOthers[] = {
    {QStringLiteral("crazyones-pdfa.pdf"), QStringLiteral("crazy")},
    {QStringLiteral("cmyk-image.pdf"), {}},
    {QStringLiteral("google-doc-document.pdf"), QStringLiteral("better")},
    {QStringLiteral("habibi.pdf"), QStringLiteral("habibi")},
    {QStringLiteral("imagemagick-images.pdf"), {}},
    {QStringLiteral("inline-image.pdf"), QStringLiteral("Test")},
    {QStringLiteral("libre-office-link.pdf"), QStringLiteral("link")},
    {QStringLiteral("minimal-document.pdf"), QStringLiteral("dolor")},
    {QStringLiteral("mistitled_outlines_example.pdf"), QStringLiteral("meaning")},
    {QStringLiteral("multicolumn.pdf"), QStringLiteral("pellentesque")},
    {QStringLiteral("pdflatex-4-pages.pdf"), QStringLiteral("printed")},
    {QStringLiteral("pdflatex-forms.pdf"), QStringLiteral("Name")},
    {QStringLiteral("reportlab-overlay.pdf"), QStringLiteral("Fingerprint")},
    {QStringLiteral("with-attachment.pdf"), QStringLiteral("dolor")},
};
constexpr int kOtherCount = int(std::size(kOthers));

// Sends a command and answers the first line after it that starts with prefix.
QString ask(RunningApp &app, const QString &command, const QString &prefix)
{
    const qsizetype from = app.lineCount();
    app.send(command);
    return app.waitForLineStartingWith(prefix, from);
}

// Waits for a line equal to line among those printed after the first from.
bool awaitLine(RunningApp &app, const QString &line, qsizetype from)
{
    for (;;) {
        const QString got = app.waitForLineStartingWith(line, from);
        if (got.isNull())
            return false;
        if (got == line)
            return true;
        from = app.lines().indexOf(got, from) + 1;
    }
}

} // namespace

TEST(MixedDay, ClosingEverythingAfterMixedWorkGivesTheMemoryBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QDir corpus(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus"));
    ASSERT_TRUE(QFile::copy(corpus.filePath(kLocked), dir.filePath(kLocked)));
    for (const CorpusFile &file : kOthers)
        ASSERT_TRUE(QFile::copy(corpus.filePath(file.name), dir.filePath(file.name)))
            << file.name.toStdString();

    RunningApp first(dir.path());
    ASSERT_TRUE(first.start({}));
    ASSERT_TRUE(first.waitForLine(QStringLiteral("launched"))) << first.standardError().toStdString();
    ASSERT_TRUE(longday::settle(first));
    const double startScreen = longday::residentMiB(first.processId());

    QSet<QString> opened;
    int firstMeasured = -1; // the round after the one whose close filled the covers
    std::vector<double> afterClose;
    int next = 0;
    for (int round = 0; round < kRounds; ++round) {
        SCOPED_TRACE(round);
        // Two or three files, the locked one at a place that moves from round to round.
        std::vector<CorpusFile> handed;
        const int others = round % 3 == 2 ? 1 : 2;
        for (int i = 0; i < others; ++i)
            handed.push_back(kOthers[next++ % kOtherCount]);
        handed.insert(handed.begin() + round % (others + 1), CorpusFile{kLocked, QStringLiteral("dolor")});
        QStringList names;
        for (const CorpusFile &file : handed)
            names << file.name;

        const qsizetype from = first.lineCount();
        {
            RunningApp second(dir.path());
            ASSERT_TRUE(second.start(names));
            ASSERT_TRUE(second.waitForExit());
            ASSERT_EQ(second.exitCode(), 0) << second.standardError().toStdString();
        }
        ASSERT_EQ(first.waitForLineStartingWith(QStringLiteral("dialog "), from),
                  QStringLiteral("dialog Lösenordsskyddad PDF"));
        first.send(QStringLiteral("answer ") + kPassword);
        const QString allTabs = QStringLiteral("tabs ") + names.join(QLatin1Char('\t'));
        ASSERT_TRUE(awaitLine(first, allTabs, from))
            << first.lines().mid(from).join('\n').toStdString() << first.standardError().toStdString();
        for (const QString &name : names)
            opened.insert(name);

        // The last file opened is current: each step on visits the next tab, the first after the last.
        for (const CorpusFile &file : handed) {
            SCOPED_TRACE(file.name.toStdString());
            first.send(QStringLiteral("next tab"));
            for (const QString &zoom : {QString(), QStringLiteral("zoom in"), QStringLiteral("zoom in"),
                                        QStringLiteral("zoom out"), QStringLiteral("zoom out")}) {
                if (!zoom.isEmpty())
                    first.send(zoom);
                ASSERT_FALSE(ask(first, QStringLiteral("await page"), QStringLiteral("shown ")).isNull())
                    << zoom.toStdString() << first.standardError().toStdString();
            }
            if (!file.word.isEmpty()) {
                const QString hits =
                    ask(first, QStringLiteral("search ") + file.word, QStringLiteral("found "));
                EXPECT_GT(hits.mid(6).toInt(), 0) << file.word.toStdString() << ": " << hits.toStdString();
            }
            EXPECT_EQ(ask(first, QStringLiteral("search ") + kNowhere, QStringLiteral("found ")),
                      QStringLiteral("found 0"));
        }

        const qsizetype closing = first.lineCount();
        first.send(QStringLiteral("close all"));
        ASSERT_TRUE(awaitLine(first, QStringLiteral("tabs "), closing))
            << first.lines().mid(from).join('\n').toStdString();
        ASSERT_TRUE(longday::settle(first));
        afterClose.push_back(longday::residentMiB(first.processId()));
        if (firstMeasured < 0 && opened.size() >= kCovers)
            firstMeasured = round + 1;
    }
    ASSERT_GE(firstMeasured, 0) << "the covers never reached their number";
    ASSERT_LE(firstMeasured, kRounds / 3) << "the covers fill in the first rounds";

    std::printf("start screen %.0f MiB; after each close of everything (MiB):%s; measured from round %d\n",
                startScreen, qPrintable(longday::figures(afterClose)), firstMeasured + 1);
    if (longday::kMeasuresMemory) {
        for (size_t round = size_t(firstMeasured); round < afterClose.size(); ++round)
            EXPECT_LE(afterClose[round], afterClose[size_t(firstMeasured)] + kCloseSpreadMiB)
                << "after round " << round + 1;
    }

    first.send(QStringLiteral("quit"));
    ASSERT_TRUE(first.waitForExit());
    EXPECT_EQ(first.exitStatus(), QProcess::NormalExit);
    EXPECT_EQ(first.exitCode(), 0) << first.standardError().toStdString();
}
