// A tab shows and saves what it read when it opened, whatever another program does to the file
// afterwards; large files are held in a private copy that leaves nothing in the cache folder.
#include "OtherProgram.h"
#include "document/AppState.h"
#include "document/DocumentSource.h"
#include "document/DocumentTab.h"
#include "document/PdfFileOpening.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/DocumentLockHolder.h"
#include "support/TabTestPdfs.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

namespace {

// Reads the pages' text at the time of the call, in page order. Each text is trimmed because the
// extracted text can end in a line break, which the expected words do not have.
QStringList textsOf(const platform::PdfDocument &document)
{
    QStringList texts;
    for (int index = 0; index < document.pageCount(); ++index)
        texts << platform::pageText(document.page(index)).trimmed();
    return texts;
}

// Gives each test its own folder and two PDFs that differ in both page count and words, so that
// reading the wrong one shows at once.
class HeldBytes : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The reporter turns an open that fails into a test failure, so the cause shows up here
        // and not just as a missing tab.
        state.setOpenFailureReporter(
            [](const QUrl &, PdfOpenFailure) { ADD_FAILURE() << "no failure expected"; });
    }

    // Declared before the state, so it is destroyed after it: the folder is still there while open
    // tabs are being closed.
    QTemporaryDir dir;
    AppState state;
    const QByteArray mine = tabtest::textPdf({"Ett", "Tva"});
    const QByteArray theirs = tabtest::textPdf({"Annan", "Version", "Helt"});
};

} // namespace

TEST_F(HeldBytes, AnOpenTabShowsWhatItReadWhateverHappensToTheFile)
{
    for (const tabtest::OtherProgram &other : tabtest::otherPrograms()) {
        SCOPED_TRACE(other.name);
        // Each program gets a file of its own, so a change made in one pass cannot touch the file
        // of the next. Tabs from earlier passes stay open in the same state.
        const QString path = dir.filePath(QString::fromLatin1(other.name) + QStringLiteral(".pdf"));
        state.open(tabtest::writeFile(path, mine));
        DocumentTab *tab = state.activeTab();
        ASSERT_NE(tab, nullptr);

        // Changed after the open but before any text is taken, so pages read late must still come
        // from what the tab holds.
        other.change(path, theirs);

        EXPECT_EQ(textsOf(tab->document()), (QStringList{QStringLiteral("Ett"), QStringLiteral("Tva")}));
    }
}

TEST_F(HeldBytes, ALargeFileIsHeldInAPrivateCopyThatLeavesNothingBehind)
{
    const QString copies = dir.filePath(QStringLiteral("cache"));
    // A first limit of 0 makes even this two-page file count as large, so the test needs no big
    // file.
    const DocumentSource::Limits limits{0, copies};
    for (const tabtest::OtherProgram &other : tabtest::otherPrograms()) {
        SCOPED_TRACE(other.name);
        const QString path = dir.filePath(QString::fromLatin1(other.name) + QStringLiteral(".pdf"));
        const QUrl url = tabtest::writeFile(path, mine);

        PdfOpenResult result = openPdfFile(url, {}, limits);
        auto *opened = std::get_if<OpenedPdfFile>(&result);
        ASSERT_NE(opened, nullptr);
        EXPECT_TRUE(opened->source->isPrivateCopy());
        EXPECT_EQ(opened->source->bytes(), mine);
        // Checked while the source is still open, hidden files included: the copy has no name in
        // the folder even while it is in use.
        EXPECT_TRUE(QDir(copies).entryList(QDir::Files | QDir::Hidden).isEmpty());
        // Moves the opened file into the tab, so the pointer into the result must not be used for
        // its contents after this.
        DocumentTab tab(std::move(*opened), url);

        other.change(path, theirs);

        EXPECT_EQ(textsOf(tab.document()), (QStringList{QStringLiteral("Ett"), QStringLiteral("Tva")}));
    }
    // Checked again once the tabs are closed, as closing must not leave a file behind either.
    EXPECT_TRUE(QDir(copies).entryList(QDir::Files | QDir::Hidden).isEmpty());
}

TEST_F(HeldBytes, TheSignatureCheckReadsTheBytesOpenedNotTheFileAgain)
{
    const QString path = dir.filePath(QStringLiteral("signed.pdf"));
    // The last argument asks for a signed PDF; the one written over it below is not signed.
    const QUrl url = tabtest::writeFile(path, tabtest::textPdf({"Ett"}, true));
    PdfOpenResult result = openPdfFile(url);
    ASSERT_TRUE(std::holds_alternative<OpenedPdfFile>(result));
    EXPECT_TRUE(std::get<OpenedPdfFile>(result).isSigned); // found where the file was read
    // Replaced before the tab is made, so a tab that looked at the file again would find it
    // unsigned.
    tabtest::writeFile(path, mine);

    const DocumentTab tab(std::get<OpenedPdfFile>(std::move(result)), url);
    EXPECT_TRUE(tab.isSigned());
}

TEST_F(HeldBytes, OnlyARegularFileIsRead)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("folder")));
    const QString fifo = dir.filePath(QStringLiteral("pipe"));
    // Nobody writes to this pipe. An ordinary open for reading would wait for a writer, so the
    // kind of file has to be settled without such a wait.
    ASSERT_EQ(::mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // The device would read as an empty file, yet it must be refused for its kind. A path whose
    // folder is missing counts as missing, just like a missing file in a folder that exists.
    const struct {
        QString path;
        DocumentSource::Failure expected;
    } rows[] = {
        {dir.filePath(QStringLiteral("folder")), DocumentSource::Failure::notRegularFile},
        {fifo, DocumentSource::Failure::notRegularFile},
        {QStringLiteral("/dev/null"), DocumentSource::Failure::notRegularFile},
        {dir.filePath(QStringLiteral("missing")), DocumentSource::Failure::missing},
        {dir.filePath(QStringLiteral("missing/below")), DocumentSource::Failure::missing},
    };
    for (const auto &row : rows) {
        const DocumentSource::ReadResult read = DocumentSource::read(row.path);
        ASSERT_TRUE(std::holds_alternative<DocumentSource::Failure>(read)) << row.path.toStdString();
        EXPECT_EQ(std::get<DocumentSource::Failure>(read), row.expected) << row.path.toStdString();
    }
}

// The read counts the pages where it runs, so the tab made from it does not wait for the
// document while a render holds it.
TEST_F(HeldBytes, AReadFileIsCountedWhereItWasRead)
{
    const QUrl url = tabtest::writeFile(dir.filePath(QStringLiteral("counted.pdf")), theirs);
    PdfOpenResult result = readPdfFile(url);
    ASSERT_TRUE(std::holds_alternative<OpenedPdfFile>(result));
    // Refers into the result, which therefore has to live as long as the document is used.
    const platform::PdfDocument &document = std::get<OpenedPdfFile>(result).document;

    // Takes the document's lock for the rest of the test. The page count must come back without
    // needing it, and the check after it shows that the lock was held the whole time.
    testsupport::DocumentLockHolder holder(document);
    EXPECT_EQ(document.pageCount(), 3);
    EXPECT_TRUE(holder.stillHeld());
}
