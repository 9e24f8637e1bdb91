// Editing a line of page text in place: the editing state, what ends it, and the commit that
// replaces the line on the page it was pressed on and writes the tab's file.
#include "pagetools/DocumentScreenInlineEdit.h"
#include "EditorTestSupport.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "pagetools/ContentEditorViewModel.h"
#include "support/DocumentLockHolder.h"
#include "support/PdfFixture.h"
#include "tasks/NextSignal.h"

#include <QDir>
#include <QFile>
#include <QFuture>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using editortest::linesOf;
using editortest::linesPdf;
using editortest::TabOnFile;
using editortest::textsOf;
using editortest::waitUntil;

namespace {

struct InlineEditOnFile {
    explicit InlineEditOnFile(const QByteArray &pdf)
        : file(pdf), edit(state, *file.tab), replaced(&edit, &DocumentScreenInlineEdit::lineReplaced)
    {
        state.setActiveTool(ActiveTool::editText);
    }

    // Presses the line of page at index, types text and commits.
    void commitLine(int page, int index, const QString &text)
    {
        const PDFTextLine line = linesOf(file.tab->document(), page)[size_t(index)];
        edit.beginInlineEdit(line, QRectF(10, 20, 100, 14), page);
        edit.setInlineEditText(text);
        edit.commitInlineEdit();
    }

    // The commits' lines are in the document, and the file holds them: the tab is no longer modified.
    bool written(int commits = 1)
    {
        return waitUntil([&] { return replaced.count() == commits && !file.tab->isModified(); });
    }

    AppState state;
    TabOnFile file;
    DocumentScreenInlineEdit edit;
    QSignalSpy replaced;
};

} // namespace

TEST(DocumentScreenInlineEdit, BeginsOnAPressedLineAndEndsOnCancelOrAnotherTool)
{
    InlineEditOnFile on(linesPdf({{"Forsta"}, {"Andra"}}));
    QSignalSpy changed(&on.edit, &DocumentScreenInlineEdit::inlineEditChanged);
    const PDFTextLine line = linesOf(on.file.tab->document(), 1)[0];
    on.edit.beginInlineEdit(line, QRectF(10, 20, 100, 14), 1);
    ASSERT_TRUE(on.edit.inlineEditLine());
    EXPECT_EQ(on.edit.inlineEditLine()->id, line.id);
    EXPECT_EQ(on.edit.inlineEditText(), "Andra");
    EXPECT_EQ(on.edit.inlineEditViewRect(), QRectF(10, 20, 100, 14));
    EXPECT_EQ(on.edit.inlineEditPageIndex(), 1);
    EXPECT_EQ(changed.count(), 1);

    on.edit.setInlineEditText(QStringLiteral("Ändrad"));
    on.edit.cancelInlineEdit();
    EXPECT_FALSE(on.edit.inlineEditLine());
    EXPECT_TRUE(on.edit.inlineEditText().isEmpty());
    EXPECT_TRUE(on.edit.inlineEditViewRect().isNull());
    EXPECT_FALSE(on.edit.inlineEditPageIndex());
    EXPECT_EQ(changed.count(), 2);

    // Text editing again keeps the edit; any other tool drops it.
    on.edit.beginInlineEdit(line, QRectF(10, 20, 100, 14), 1);
    on.state.setActiveTool(ActiveTool::editText);
    EXPECT_TRUE(on.edit.inlineEditLine());
    on.state.setActiveTool(ActiveTool::highlight);
    EXPECT_FALSE(on.edit.inlineEditLine());
    EXPECT_TRUE(on.edit.inlineEditText().isEmpty());
    QCoreApplication::processEvents();
    EXPECT_FALSE(on.file.tab->isModified());
}

// With two pages in view the pressed line may lie on a page other than the current one: the
// replacement lands on the pressed page, and the other page is untouched.
TEST(DocumentScreenInlineEdit, CommitReplacesTheLineOnThePageItWasPressedOn)
{
    InlineEditOnFile on(linesPdf({{"Forsta sidan"}, {"Andra sidan"}}));
    on.file.tab->setCurrentPageIndex(0);
    on.commitLine(1, 0, QStringLiteral("Ny text"));
    EXPECT_FALSE(on.edit.inlineEditLine()) << "the editor closes at once";
    ASSERT_TRUE(on.written());

    EXPECT_EQ(testsupport::popplerText(on.file.fileBytes(), 0).simplified(), "Forsta sidan");
    EXPECT_EQ(testsupport::popplerText(on.file.fileBytes(), 1).simplified(), "Ny text");
    EXPECT_TRUE(testsupport::qpdfCheck(on.file.fileBytes()));
    EXPECT_EQ(textsOf(linesOf(on.file.tab->document(), 1)), QStringList{"Ny text"});
}

TEST(DocumentScreenInlineEdit, TwoQuickCommitsBothSurvive)
{
    InlineEditOnFile on(linesPdf({{"Forsta raden", "Andra raden"}}));
    const std::vector<PDFTextLine> lines = linesOf(on.file.tab->document(), 0);
    // The second is made before the first has run.
    on.edit.beginInlineEdit(lines[0], QRectF(), 0);
    on.edit.setInlineEditText(QStringLiteral("Ny forsta"));
    on.edit.commitInlineEdit();
    on.edit.beginInlineEdit(lines[1], QRectF(), 0);
    on.edit.setInlineEditText(QStringLiteral("Ny andra"));
    on.edit.commitInlineEdit();
    ASSERT_TRUE(on.written(2));

    EXPECT_EQ(textsOf(linesOf(on.file.tab->document(), 0)), (QStringList{"Ny forsta", "Ny andra"}));
    EXPECT_EQ(textsOf(linesOf(on.file.fileBytes(), 0)), (QStringList{"Ny forsta", "Ny andra"}));
    EXPECT_EQ(testsupport::popplerText(on.file.fileBytes(), 0).simplified(), "Ny forsta Ny andra");
    EXPECT_TRUE(testsupport::qpdfCheck(on.file.fileBytes()));
}

// The text goes as it stands: the line's own text is drawn anew too.
TEST(DocumentScreenInlineEdit, UnchangedTextIsStillReplaced)
{
    InlineEditOnFile on(linesPdf({{"Samma rad"}}));
    const int before = on.file.tab->pageRevision();
    on.commitLine(0, 0, QStringLiteral("Samma rad"));
    EXPECT_TRUE(on.edit.contentEditor().isWorking());
    ASSERT_TRUE(waitUntil([&] { return on.file.tab->pageRevision() == before + 1; }));
    ASSERT_TRUE(on.written());
    EXPECT_EQ(testsupport::popplerText(on.file.fileBytes(), 0).simplified(), "Samma rad");
}

TEST(DocumentScreenInlineEdit, WithoutAFileOrOnASignedPdfACommitOnlyClosesTheEditor)
{
    struct Case {
        const char *name;
        std::function<std::unique_ptr<DocumentTab>(TabOnFile &)> tab;
    };
    const Case cases[] = {
        {"no file",
         [](TabOnFile &file) {
             return std::make_unique<DocumentTab>(platform::PdfDocument::fromData(file.fileBytes()),
                                                  std::nullopt);
         }},
        {"signed",
         [](TabOnFile &file) {
             const QUrl url = tabtest::writeFile(file.dir.filePath(QStringLiteral("signerad.pdf")),
                                                 tabtest::textPdf({"Signerad"}, true));
             return std::make_unique<DocumentTab>(platform::PdfDocument::fromFile(url.toLocalFile()), url);
         }},
    };
    for (const Case &c : cases) {
        TabOnFile file(linesPdf({{"Rad"}}));
        std::unique_ptr<DocumentTab> tab = c.tab(file);
        AppState state;
        DocumentScreenInlineEdit edit(state, *tab);
        const QByteArray before = tab->document().write();
        edit.beginInlineEdit(linesOf(tab->document(), 0)[0], QRectF(), 0);
        edit.setInlineEditText(QStringLiteral("Ny"));
        edit.commitInlineEdit();
        EXPECT_FALSE(edit.inlineEditLine()) << c.name;
        EXPECT_FALSE(edit.contentEditor().isWorking()) << c.name;
        QCoreApplication::processEvents();
        EXPECT_EQ(tab->pageRevision(), 0) << c.name;
        EXPECT_FALSE(tab->isModified()) << c.name;
        EXPECT_EQ(tab->document().write(), before) << c.name;
    }
}

// A replacement that fails leaves the document and its file as they were, and nothing is taken
// for a success: no write, the tab not modified, the error kept by the model.
TEST(DocumentScreenInlineEdit, AFailedReplacementChangesNothing)
{
    const QByteArray locked = tabtest::lockedPdf();
    TabOnFile on(locked);
    AppState state;
    DocumentScreenInlineEdit edit(state, *on.tab);
    QSignalSpy replaced(&edit, &DocumentScreenInlineEdit::lineReplaced);
    PDFTextLine line;
    line.text = QStringLiteral("Hemlig");
    line.width = 100;
    line.height = 12;
    edit.beginInlineEdit(line, QRectF(), 0);
    edit.setInlineEditText(QStringLiteral("Ny"));
    edit.commitInlineEdit();
    ASSERT_TRUE(waitUntil([&] { return !edit.contentEditor().isWorking(); }));
    EXPECT_TRUE(edit.contentEditor().lastError());
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_FALSE(on.tab->isModified());
    EXPECT_EQ(on.fileBytes(), locked);
}

// A page deleted while its line was being edited takes the edit with it: the commit draws nothing
// on the page that moved into its place.
TEST(DocumentScreenInlineEdit, APageDeletedDuringTheEditGetsNoLine)
{
    InlineEditOnFile on(linesPdf({{"Forsta"}, {"Andra"}, {"Tredje"}}));
    on.edit.beginInlineEdit(linesOf(on.file.tab->document(), 1)[0], QRectF(), 1);
    ASSERT_TRUE(on.file.tab->edits().deletePage(nullptr, 1));
    EXPECT_FALSE(on.edit.inlineEditPageIndex());
    on.edit.setInlineEditText(QStringLiteral("Ny"));
    on.edit.commitInlineEdit();
    EXPECT_FALSE(on.edit.inlineEditLine());
    QCoreApplication::processEvents();
    EXPECT_EQ(textsOf(linesOf(on.file.tab->document(), 1)), QStringList{"Tredje"});
}

// The file is replaced whole: a reader that opened the old file keeps reading all of it, and no
// half-written or temporary file is left beside it.
TEST(DocumentScreenInlineEdit, TheFileIsReplacedAtomically)
{
    InlineEditOnFile on(linesPdf({{"Gammal rad"}}));
    const QByteArray before = on.file.fileBytes();
    QFile reader(on.file.url.toLocalFile());
    ASSERT_TRUE(reader.open(QIODevice::ReadOnly));
    on.commitLine(0, 0, QStringLiteral("Ny rad"));
    ASSERT_TRUE(on.written());

    EXPECT_EQ(reader.readAll(), before);
    EXPECT_EQ(testsupport::popplerText(on.file.fileBytes(), 0).simplified(), "Ny rad");
    EXPECT_EQ(QDir(on.file.dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList{"doc.pdf"});
}

// A commit made while the tab writes its document (another thread holds it, so the write waits),
// right after a page edit: the commit returns at once and nothing waits for the document; the line
// lands on its page once the write ends.
TEST(DocumentScreenInlineEdit, ACommitDuringAWriteAfterAPageEditWaitsForNothing)
{
    InlineEditOnFile on(linesPdf({{"Forsta"}, {"Andra"}, {"Tredje"}}));
    DocumentTab &tab = *on.file.tab;
    on.edit.beginInlineEdit(linesOf(tab.document(), 1)[0], QRectF(), 1);
    ASSERT_TRUE(tab.edits().deletePage(nullptr, 0));
    QTemporaryDir dir;
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab.document());
    QFuture<bool> written = tab.writeInBackground(tab.document(), dir.filePath(QStringLiteral("a.pdf")));
    ASSERT_TRUE(tab.isWritingDocument());

    // The editor follows its page meanwhile from where the page was after the edit.
    EXPECT_EQ(on.edit.inlineEditPageIndex(), 0);
    on.edit.setInlineEditText(QStringLiteral("Ny"));
    on.edit.commitInlineEdit();
    EXPECT_FALSE(on.edit.inlineEditLine());
    QCoreApplication::processEvents();
    EXPECT_TRUE(holder->stillHeld());
    EXPECT_EQ(on.replaced.count(), 0);

    holder.reset();
    ASSERT_TRUE(on.written());
    EXPECT_TRUE(written.result());
    EXPECT_EQ(textsOf(linesOf(tab.document(), 0)), QStringList{"Ny"});
    EXPECT_EQ(textsOf(linesOf(on.file.fileBytes(), 0)), QStringList{"Ny"});
    EXPECT_EQ(textsOf(linesOf(on.file.fileBytes(), 1)), QStringList{"Tredje"});
}

// A commit whose file cannot be written (a folder that refuses the user or, for the superuser,
// whom no folder's mode refuses, a folder gone) is told as a failed save tells it, in the save's
// own words and nothing of a success; the tab stays unsaved with the line changed. While one
// failure is being told, another says nothing more; once it is dismissed, the next is told again.
TEST(DocumentScreenInlineEdit, AWriteThatFailsIsToldAsAFailedSaveAndTheTabStaysUnsaved)
{
    InlineEditOnFile on(linesPdf({{"Forsta raden", "Andra raden", "Tredje raden"}}));
    const QString folder = on.file.dir.path();
    QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner | QFile::ReadGroup | QFile::ExeGroup);
    QFile probe(folder + QStringLiteral("/prov"));
    const bool refused = !probe.open(QIODevice::WriteOnly);
    probe.remove();
    const QString moved = folder + QStringLiteral("-borta");
    if (!refused) {
        QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        ASSERT_TRUE(QDir().rename(folder, moved));
    }
    struct Restore {
        QString folder, moved;
        bool refused;
        ~Restore()
        {
            if (refused)
                QFile::setPermissions(folder, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
            else
                QDir().rename(moved, folder);
        }
    } restore{folder, moved, refused};

    // The reporter holds its box open until told to close it.
    QObject dismiss;
    QList<std::pair<QString, QString>> told;
    on.file.tab->setSaveFailureReporter([&](const QString &name, const QString &reason) -> QCoro::Task<> {
        told.append({name, reason});
        QObject *closer = &dismiss;
        co_await NextSignal(closer, &QObject::objectNameChanged);
    });
    QSignalSpy failed(&on.edit, &DocumentScreenInlineEdit::writeFailed);

    on.commitLine(0, 1, QStringLiteral("Ny andra"));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 1; }));
    const QString reason = refused ? QStringLiteral("Du har inte behörighet att spara i mappen.")
                                   : QStringLiteral("Mappen finns inte.");
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("”doc.pdf” kunde inte sparas. ") + reason);
    ASSERT_TRUE(waitUntil([&] { return told.size() == 1; }));
    EXPECT_EQ(told[0], std::make_pair(QStringLiteral("doc.pdf"), reason));
    EXPECT_EQ(on.replaced.count(), 1);
    EXPECT_TRUE(on.file.tab->isModified());
    EXPECT_EQ(textsOf(linesOf(on.file.tab->document(), 0)),
              (QStringList{"Forsta raden", "Ny andra", "Tredje raden"}));

    // A second failure while the first is told: no second box.
    on.commitLine(0, 2, QStringLiteral("Ny tredje"));
    ASSERT_TRUE(waitUntil([&] { return failed.count() == 2; }));
    QCoreApplication::processEvents();
    EXPECT_EQ(told.size(), 1);
    EXPECT_TRUE(on.file.tab->isModified());

    // Dismissed: the next failure is told again.
    dismiss.setObjectName(QStringLiteral("stängd"));
    QCoreApplication::processEvents();
    on.commitLine(0, 0, QStringLiteral("Ny forsta"));
    ASSERT_TRUE(waitUntil([&] { return told.size() == 2; }));
    EXPECT_EQ(told[1], std::make_pair(QStringLiteral("doc.pdf"), reason));
    EXPECT_TRUE(on.file.tab->isModified());
    dismiss.setObjectName(QStringLiteral("stängd igen"));
    QCoreApplication::processEvents();
}
