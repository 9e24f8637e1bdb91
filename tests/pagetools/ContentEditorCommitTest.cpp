#include "pagetools/ContentEditorCommit.h"
#include "EditorTestSupport.h"
#include "document/DocumentEdits.h"
#include "pdf/CorePDFError.h"
#include "platform/pdf/PdfPage.h"
#include "support/DocumentLockHolder.h"

#include <QSignalSpy>
#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

using editortest::linesOf;
using editortest::linesPdf;
using editortest::TabOnFile;
using editortest::textsOf;
using editortest::waitUntil;

namespace {

// What a successful replacement leaves behind: the page's first line with new text, in the tab's
// document itself, through the tab's edits.
void replaceFirstLine(DocumentTab &tab, const QString &text)
{
    tab.edits().replaceLine(0, linesOf(tab.document(), 0)[0], text);
}

} // namespace

TEST(ContentEditorCommit, KeepsTheTabsDocumentMarksItModifiedAndSavesItToTheFile)
{
    TabOnFile file(linesPdf({{"Gammal rad"}}));
    const platform::PdfDocument before = file.tab->document();
    const platform::PdfPage pageBefore = before.page(0);
    QSignalSpy documentChanged(file.tab.get(), &DocumentTab::documentChanged);
    QSignalSpy revision(file.tab.get(), &DocumentTab::pageRevisionChanged);
    replaceFirstLine(*file.tab, QStringLiteral("Ny rad"));

    const ContentEditorCommitResult result = commitLineReplacement(*file.tab, before, file.url);
    ASSERT_TRUE(result.committed);
    EXPECT_TRUE(file.tab->document().isSameDocument(before));
    EXPECT_EQ(documentChanged.count(), 0);
    EXPECT_EQ(revision.count(), 1);
    EXPECT_EQ(textsOf(linesOf(file.tab->document(), 0)), QStringList{"Ny rad"});
    EXPECT_EQ(textsOf(CorePDFDocument::extractTextLines(pageBefore)), QStringList{"Ny rad"});
    EXPECT_TRUE(file.tab->isModified());

    ASSERT_TRUE(waitUntil([&] { return !file.tab->isModified(); }));
    EXPECT_EQ(textsOf(linesOf(file.fileBytes(), 0)), QStringList{"Ny rad"});
    EXPECT_TRUE(testsupport::qpdfCheck(file.fileBytes()));
}

TEST(ContentEditorCommit, AFailedWriteLeavesTheTabModified)
{
    const QByteArray source = linesPdf({{"Gammal rad"}});
    TabOnFile file(source);
    const QUrl unwritable = QUrl::fromLocalFile(file.dir.filePath(QStringLiteral("saknas/doc.pdf")));
    replaceFirstLine(*file.tab, QStringLiteral("Ny rad"));

    ContentEditorCommitResult result = commitLineReplacement(*file.tab, file.tab->document(), unwritable);
    ASSERT_TRUE(result.committed);
    result.written.waitForFinished();
    EXPECT_EQ(result.written.result().outcome, DocumentFileWrite::Outcome::failed);
    // Told as the save tells it.
    EXPECT_EQ(commitFailureText(result.written.result(), unwritable),
              QStringLiteral("”doc.pdf” kunde inte sparas. Mappen finns inte."));
    QCoreApplication::processEvents();
    EXPECT_TRUE(file.tab->isModified());
    EXPECT_EQ(textsOf(linesOf(file.tab->document(), 0)), QStringList{"Ny rad"});
    EXPECT_EQ(file.fileBytes(), source);
}

// The document becomes bytes on the tab's writer: while another thread holds the document, the
// commit hands the GUI thread back at once, and the file is written once the document is free.
TEST(ContentEditorCommit, TheGuiThreadDoesNotWaitWhileTheDocumentIsWritten)
{
    TabOnFile file(linesPdf({{"Gammal rad"}}));
    replaceFirstLine(*file.tab, QStringLiteral("Ny rad"));
    testsupport::DocumentLockHolder holder(file.tab->document());

    const ContentEditorCommitResult result = commitLineReplacement(*file.tab, file.tab->document(), file.url);
    const bool returnedWhileHeld = holder.stillHeld();
    holder.letGo();

    EXPECT_TRUE(returnedWhileHeld);
    ASSERT_TRUE(result.committed);
    ASSERT_TRUE(waitUntil([&] { return !file.tab->isModified(); }));
    EXPECT_EQ(textsOf(linesOf(file.fileBytes(), 0)), QStringList{"Ny rad"});
}

// The tab was given another document while the replacement ran: neither tab nor file changes.
TEST(ContentEditorCommit, ADocumentTheTabNoLongerHoldsChangesNeitherTabNorFile)
{
    const QByteArray source = linesPdf({{"Gammal rad"}});
    TabOnFile file(source);
    platform::PdfDocument edited = platform::PdfDocument::fromData(source);
    CorePDFDocument::drawInPlace(
        edited, 0, CorePDFDocument::lineReplacement(linesOf(edited, 0)[0], QStringLiteral("Ny rad")));

    const ContentEditorCommitResult result = commitLineReplacement(*file.tab, edited, file.url);
    EXPECT_FALSE(result.committed);
    EXPECT_FALSE(file.tab->isModified());
    EXPECT_EQ(file.tab->pageRevision(), 0);
    QCoreApplication::processEvents();
    EXPECT_EQ(file.fileBytes(), source);
}

// An edit made while the file is being written is not in the file, so it must stay unsaved.
TEST(ContentEditorCommit, AnEditMadeDuringTheWriteKeepsTheTabModified)
{
    struct Case {
        const char *name;
        std::function<void(DocumentTab &)> edit;
    };
    const std::vector<Case> cases = {
        {"undoable edit",
         [](DocumentTab &tab) { tab.undoStack().push(new QUndoCommand(QStringLiteral("x"))); }},
        {"other document",
         [](DocumentTab &tab) { tab.setDocument(platform::PdfDocument::fromData(linesPdf({{"Annan"}}))); }},
    };
    for (const Case &c : cases) {
        TabOnFile file(linesPdf({{"Gammal rad"}}));
        replaceFirstLine(*file.tab, QStringLiteral("Ny rad"));
        ContentEditorCommitResult result = commitLineReplacement(*file.tab, file.tab->document(), file.url);
        ASSERT_TRUE(result.committed);
        c.edit(*file.tab);
        result.written.waitForFinished();
        ASSERT_EQ(result.written.result().outcome, DocumentFileWrite::Outcome::written) << c.name;
        EXPECT_FALSE(commitFailureText(result.written.result(), file.url)) << c.name;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(file.tab->isModified()) << c.name;
    }
}

// A change of the document itself is refused while the file is written (the editor's form and the
// other controls are off meanwhile), so nothing is changed that the file would not hold: once the
// write ends the tab is saved and the file holds what the tab shows.
TEST(ContentEditorCommit, AChangeOfTheDocumentDuringTheWriteIsRefused)
{
    struct Case {
        const char *name;
        std::function<bool(DocumentTab &)> refused;
    };
    const std::vector<Case> cases = {
        {"page edit", [](DocumentTab &tab) { return !tab.edits().rotatePage(nullptr, 0, 90); }},
        {"another replaced line",
         [](DocumentTab &tab) {
             try {
                 replaceFirstLine(tab, QStringLiteral("Tredje"));
             } catch (const CorePDFError &) {
                 return true;
             }
             return false;
         }},
    };
    for (const Case &c : cases) {
        TabOnFile file(linesPdf({{"Gammal rad"}}));
        replaceFirstLine(*file.tab, QStringLiteral("Ny rad"));
        ContentEditorCommitResult result = commitLineReplacement(*file.tab, file.tab->document(), file.url);
        ASSERT_TRUE(result.committed);
        EXPECT_TRUE(file.tab->isWritingDocument()) << c.name;
        EXPECT_TRUE(c.refused(*file.tab)) << c.name;
        result.written.waitForFinished();
        ASSERT_EQ(result.written.result().outcome, DocumentFileWrite::Outcome::written) << c.name;
        EXPECT_FALSE(commitFailureText(result.written.result(), file.url)) << c.name;
        ASSERT_TRUE(waitUntil([&] { return !file.tab->isWritingDocument(); })) << c.name;
        EXPECT_FALSE(file.tab->isModified()) << c.name;
        EXPECT_EQ(textsOf(linesOf(file.tab->document(), 0)), QStringList{"Ny rad"}) << c.name;
        EXPECT_EQ(file.tab->document().page(0).rotation(), 0) << c.name;
        EXPECT_EQ(textsOf(linesOf(file.fileBytes(), 0)), QStringList{"Ny rad"}) << c.name;
    }
}

TEST(ContentEditorCommit, TwoReplacementsReachTheFileInTheirOrder)
{
    TabOnFile file(linesPdf({{"Gammal rad"}}));
    replaceFirstLine(*file.tab, QStringLiteral("Forsta"));
    ASSERT_TRUE(commitLineReplacement(*file.tab, file.tab->document(), file.url).committed);
    // The next line waits for the first write: the form is off and the edits refuse it meanwhile.
    EXPECT_THROW(replaceFirstLine(*file.tab, QStringLiteral("Andra")), CorePDFError);
    ASSERT_TRUE(waitUntil([&] { return !file.tab->isWritingDocument(); }));
    replaceFirstLine(*file.tab, QStringLiteral("Andra"));
    ASSERT_TRUE(commitLineReplacement(*file.tab, file.tab->document(), file.url).committed);
    ASSERT_TRUE(waitUntil([&] { return !file.tab->isModified(); }));
    EXPECT_EQ(textsOf(linesOf(file.fileBytes(), 0)), QStringList{"Andra"});
    EXPECT_EQ(file.tab->pageRevision(), 2);
}
