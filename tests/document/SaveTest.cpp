/*
 * Runs a tab's saves against real files in a temporary folder, then the write step beneath them on
 * its own. The fixture plays the user: its hooks answer from fields a case sets beforehand and
 * record what they were asked or told. A case changes the document or its file, awaits the save,
 * and compares the outcome, the recorded calls, the modified flag and what is on disk. The last
 * cases call DocumentFileWrite directly for failure messages, kept group and mode, and refused
 * content.
 */
#include "OtherProgram.h"
#include "document/AppState.h"
#include "document/DocumentFileWrite.h"
#include "document/DocumentTab.h"
#include "support/AwaitTask.h"
#include "support/DocumentLockHolder.h"
#include "support/TabTestPdfs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <algorithm>
#include <cerrno>
#include <memory>
#include <optional>
#include <stdexcept>
#include <vector>

#include <sys/stat.h>
#include <unistd.h>

namespace {

// Scripts the user's answers and keeps a record of each question and message. The hooks capture
// the fixture itself, so a watched tab must not be used after the fixture is gone; tabs made in a
// test body or held by state meet that.
class Save : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Loads the document straight from the file and hands the tab to the caller, without going
    // through AppState. Use openedTab where a case depends on how the window opens a file.
    std::unique_ptr<DocumentTab> tabFor(const QString &name, const QByteArray &bytes)
    {
        const QUrl url = tabtest::writeFile(dir.filePath(name), bytes);
        auto tab = std::make_unique<DocumentTab>(platform::PdfDocument::fromFile(url.toLocalFile()), url);
        watch(*tab);
        return tab;
    }

    // A tab opened as the window opens files: from the bytes read once.
    DocumentTab *openedTab(const QString &name, const QByteArray &bytes)
    {
        state.open(tabtest::writeFile(dir.filePath(name), bytes));
        // Null when nothing was opened, which is why callers assert on the result. The caller does
        // not own the tab.
        DocumentTab *tab = state.activeTab();
        if (tab)
            watch(*tab);
        return tab;
    }

    // The hooks read answer and changedFileAnswer when they are called, not when they are
    // installed, so a case may set them after this call and change them between two saves.
    void watch(DocumentTab &tab)
    {
        tab.setSaveLocationChooser([this](const QString &name, const QString &folder) {
            asked.append({name, folder});
            return answer;
        });
        tab.setSaveFailureReporter([this](const QString &name, const QString &reason) -> QCoro::Task<> {
            told.append({name, reason});
            co_return;
        });
        tab.setChangedFileQuestion([this](const QString &name) -> QCoro::Task<ChangedFileAnswer> {
            questions.append(name);
            co_return changedFileAnswer;
        });
    }

    // Parses the file's bytes afresh, so the count tells what reached the disk and not what the
    // tab holds in memory.
    static int pagesIn(const QString &path)
    {
        return platform::PdfDocument::fromData(tabtest::readFile(path)).pageCount();
    }

    // Declared before state, so the folder is removed after the tabs that state holds are
    // destroyed.
    QTemporaryDir dir;
    AppState state;
    QList<std::pair<QString, QString>> asked;
    // Empty means that the user closed the dialog without choosing a place.
    std::optional<QUrl> answer;
    QList<std::pair<QString, QString>> told;
    QStringList questions;
    // Cancel is the default so that a question a case did not expect stops the save and shows up
    // as a failure, instead of letting the file be overwritten.
    ChangedFileAnswer changedFileAnswer = ChangedFileAnswer::cancel;
};

} // namespace

TEST_F(Save, InPlaceWritesTheCurrentDocumentAndClearsModified)
{
    const auto tab = tabFor("a.pdf", tabtest::textPdf({"Ett", "Tva"}));
    // This copy shares its content with the tab's document: the page removed through it is missing
    // from the saved file as well.
    platform::PdfDocument document = tab->document();
    document.removePage(0);
    // The page was removed on the document itself and not through the tab, so the flag is set by
    // hand.
    tab->setModified(true);
    QSignalSpy saving(tab.get(), &DocumentTab::savingChanged);

    EXPECT_EQ(testsupport::await(tab->save()), SaveOutcome::saved);

    EXPECT_FALSE(tab->isModified());
    EXPECT_FALSE(tab->isSaving());
    // Once when saving starts and once when it ends.
    EXPECT_EQ(saving.count(), 2);
    EXPECT_EQ(pagesIn(dir.filePath("a.pdf")), 1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.pdf.tmp")));
}

TEST_F(Save, AFailedInPlaceWriteFallsBackToSaveAsAndKeepsTheTabsFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    const auto tab = tabFor("sub/a.pdf", tabtest::textPdf({"Ett"}));
    ASSERT_TRUE(QDir(dir.filePath("sub")).removeRecursively());
    // With a plain file in the folder's place, the path cannot be reached by any user. Taking away
    // permissions would not do, since the superuser would still be able to write.
    tabtest::writeFile(dir.filePath("sub"), "a file where the folder was");
    tab->setModified(true);
    answer = QUrl::fromLocalFile(dir.filePath("copy.pdf"));

    // The copy is saved, but the tab's own file is not.
    EXPECT_EQ(testsupport::await(tab->save()), SaveOutcome::failed);

    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].first, QStringLiteral("a.pdf"));
    // The folder is gone: the dialog starts at home.
    EXPECT_EQ(asked[0].second, QDir::homePath());
    EXPECT_EQ(pagesIn(dir.filePath("copy.pdf")), 1);
    // The copy holds the edits, so nothing is left unsaved even though the outcome is failed. The
    // tab still belongs to its old path, which the next line checks.
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->url(), QUrl::fromLocalFile(dir.filePath("sub/a.pdf")));
    // The user learns why before choosing another place.
    EXPECT_EQ(told, (QList<std::pair<QString, QString>>{
                        {QStringLiteral("a.pdf"), QStringLiteral("Mappen finns inte.")}}));
}

TEST_F(Save, AFailedWriteToTheChosenFileKeepsModifiedAndAsksNoMore)
{
    // Without a URL there is no file to write in place, so the save goes directly to the location
    // chooser.
    DocumentTab tab(platform::PdfDocument::fromData(tabtest::textPdf({"Ett"})), std::nullopt);
    watch(tab);
    tab.setModified(true);
    // The save does not create missing folders, so this place fails for every user.
    answer = QUrl::fromLocalFile(dir.filePath("missing/folder/out.pdf"));

    EXPECT_EQ(testsupport::await(tab.save()), SaveOutcome::failed);

    // A failed write to the chosen place ends the save; the dialog does not come back by itself.
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(tab.isModified());
    EXPECT_FALSE(tab.isSaving());
    // The message names the file the user chose, not the title of the tab.
    EXPECT_EQ(told, (QList<std::pair<QString, QString>>{
                        {QStringLiteral("out.pdf"), QStringLiteral("Mappen finns inte.")}}));
}

// A question or message that throws ends the save like any other end: nothing stays "saving" and
// the next save runs.
TEST_F(Save, ASaveThatThrowsEndsAndTheNextSaveRuns)
{
    DocumentTab tab(platform::PdfDocument::fromData(tabtest::textPdf({"Ett"})), std::nullopt);
    watch(tab);
    tab.setModified(true);
    // Replaces the reporter that watch() installed. The missing folder below makes the write fail,
    // which is what gets this one called.
    tab.setSaveFailureReporter([](const QString &, const QString &) -> QCoro::Task<> {
        throw std::runtime_error("the message box could not be shown");
        // Not reached, but it makes the lambda a coroutine: the exception is then kept in the task
        // and comes out where the save awaits it, instead of leaving the call itself.
        co_return;
    });
    answer = QUrl::fromLocalFile(dir.filePath("missing/folder/out.pdf"));
    QSignalSpy running(&tab, &DocumentTab::saveRunningChanged);

    EXPECT_THROW(testsupport::await(tab.save()), std::runtime_error);

    EXPECT_FALSE(tab.isSaving());
    EXPECT_FALSE(tab.isSaveRunning());
    // The second signal shows that the end of the run is announced even when an exception leaves
    // the save.
    EXPECT_EQ(running.size(), 2);
    answer = QUrl::fromLocalFile(dir.filePath("out.pdf"));
    // The throwing reporter is still installed; this save succeeds and so has no failure to
    // report.
    testsupport::await(tab.save());
    EXPECT_EQ(pagesIn(dir.filePath("out.pdf")), 1);
    EXPECT_FALSE(tab.isModified());
}

TEST_F(Save, CancellingSaveAsChangesNothing)
{
    DocumentTab tab(platform::PdfDocument::fromData(tabtest::textPdf({"Ett"})), std::nullopt);
    watch(tab);
    tab.setModified(true);
    // No answer was set, so the chooser returns no place.
    EXPECT_EQ(testsupport::await(tab.save()), SaveOutcome::cancelled);
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(tab.isModified());
}

TEST_F(Save, ALockedTabIsNeverWritten)
{
    // The lock has to hold for a proper signature and for a malformed one, and for a document
    // loaded from its file as well as one opened through AppState.
    const struct {
        const char *name;
        QByteArray original;
        bool openedByTheWindow;
    } rows[] = {
        {"signed", tabtest::textPdf({"Ett"}, true), false},
        {"a malformed signature", tabtest::malformedSignaturePdf(), false},
        {"a malformed signature, opened by the window", tabtest::malformedSignaturePdf(), true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QString name = QStringLiteral("%1.pdf").arg(row.name);
        // Keeps the tab alive in the rows that do not go through state; tab merely points at
        // whichever one is in use.
        std::unique_ptr<DocumentTab> owned;
        DocumentTab *tab = nullptr;
        if (row.openedByTheWindow) {
            tab = openedTab(name, row.original);
        } else {
            owned = tabFor(name, row.original);
            tab = owned.get();
        }
        ASSERT_NE(tab, nullptr);
        EXPECT_EQ(tab->lockReason(), QStringLiteral("Låst: PDF:en innehåller en signatur."));
        tab->setModified(true);
        // A place is ready, so a save that slipped past the lock into the dialog would leave
        // copy.pdf behind. The checks below show that the dialog was not even asked.
        answer = QUrl::fromLocalFile(dir.filePath("copy.pdf"));

        EXPECT_EQ(testsupport::await(tab->save()), SaveOutcome::failed);

        EXPECT_TRUE(asked.isEmpty());
        // Compares bytes and not pages: a rewritten file could have the same pages and still have
        // lost its signature.
        EXPECT_EQ(tabtest::readFile(dir.filePath(name)), row.original);
        EXPECT_FALSE(QFileInfo::exists(dir.filePath("copy.pdf")));
        EXPECT_TRUE(tab->isModified());
    }
}

TEST_F(Save, SuggestedNamesFollowTheFileOrTheTitle)
{
    const struct {
        const char *title;
        // The ending is compared exactly, so "Avtal.PDF" does not count as having one and becomes
        // "Avtal.PDF.pdf".
        const char *expected;
    } rows[] = {{"Avtal", "Avtal.pdf"}, {"Avtal.pdf", "Avtal.pdf"}, {"Avtal.PDF", "Avtal.PDF.pdf"}};
    for (const auto &row : rows) {
        DocumentTab tab(platform::PdfDocument::create(), std::nullopt);
        tab.setTitle(QString::fromUtf8(row.title));
        EXPECT_EQ(tab.suggestedSaveName(), QString::fromUtf8(row.expected));
    }
    const auto withFile = tabFor("Offert.pdf", tabtest::textPdf({"Ett"}));
    withFile->setTitle(QStringLiteral("Något annat"));
    // The name of the tab's file wins over a title set later.
    EXPECT_EQ(withFile->suggestedSaveName(), QStringLiteral("Offert.pdf"));
}

TEST_F(Save, ASecondSaveWhileWritingIsIgnored)
{
    DocumentTab tab(platform::PdfDocument::fromData(tabtest::textPdf({"Ett"})), std::nullopt);
    watch(tab);
    tab.setModified(true);
    answer = QUrl::fromLocalFile(dir.filePath("out.pdf"));

    // The call runs until the save first has to wait and then returns, so the save is under way
    // when the second one is asked for.
    auto first = tab.save();
    EXPECT_TRUE(tab.isSaving());
    // Returns without a run of its own: one dialog in all, and the first save still finishes
    // normally.
    testsupport::await(tab.save());
    testsupport::await(std::move(first));

    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(tab.isModified());
    EXPECT_EQ(pagesIn(dir.filePath("out.pdf")), 1);
}

TEST_F(Save, SavingTheActiveTabWritesItAndWithoutATabDoesNothing)
{
    // Hides the fixture's state. Its tab has none of the scripted hooks, which an in-place save
    // that succeeds does not call.
    AppState state;
    // No tab is open yet, so this must return without touching anything.
    state.saveActiveTab();
    const QUrl url = tabtest::writeFile(dir.filePath("a.pdf"), tabtest::textPdf({"Ett", "Tva"}));
    state.open(url);
    ASSERT_NE(state.activeTab(), nullptr);
    DocumentTab *tab = state.activeTab();
    platform::PdfDocument document = tab->document();
    document.removePage(1);
    tab->setModified(true);

    state.saveActiveTab();
    // saveActiveTab() gives no task to await, so the event loop runs until the flag clears; the
    // file can then be read.
    ASSERT_TRUE(testsupport::runUntil([&] { return !tab->isModified(); }));
    EXPECT_EQ(pagesIn(dir.filePath("a.pdf")), 1);
}

// An edit made while the save runs may be in the file or not (the writer takes the document when
// it gets to it): either way the tab stays modified.
TEST_F(Save, AnEditDuringTheWriteKeepsTheTabModified)
{
    const auto tab = tabFor("a.pdf", tabtest::textPdf({"Ett", "Tva"}));
    tab->setModified(true);

    auto saving = tab->save();
    // An empty command counts as an edit for the tab but leaves the pages alone, so the file has
    // two pages whichever moment the writer took the document.
    tab->undoStack().push(new QUndoCommand);
    testsupport::await(std::move(saving));

    EXPECT_TRUE(tab->isModified());
    EXPECT_FALSE(tab->isSaving());
    // The write itself succeeded: nothing to choose, nothing to tell.
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_TRUE(told.isEmpty());
    EXPECT_EQ(pagesIn(dir.filePath("a.pdf")), 2);
}

// The document becomes bytes on the tab's writer, not on the GUI thread: while another thread
// holds the document, starting the save hands the GUI thread back at once; the write ends when the
// document is free again.
TEST_F(Save, TheGuiThreadDoesNotWaitWhileTheDocumentIsWritten)
{
    const auto tab = tabFor("a.pdf", tabtest::textPdf({"Ett", "Tva"}));
    tab->setModified(true);
    // Stands in for another thread busy with the document: it keeps hold of it until letGo().
    testsupport::DocumentLockHolder holder(tab->document());

    auto saving = tab->save();
    // Read before letGo(), because afterwards it could no longer tell whether save() had returned
    // while the document was held.
    const bool returnedWhileHeld = holder.stillHeld();
    holder.letGo();

    EXPECT_TRUE(returnedWhileHeld);
    // The save cannot have ended yet even though the document is free: its end is handled on this
    // thread, which has not been back in the event loop since save() returned.
    EXPECT_TRUE(tab->isSaving());
    testsupport::await(std::move(saving));
    EXPECT_FALSE(tab->isSaving());
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(pagesIn(dir.filePath("a.pdf")), 2);
    EXPECT_TRUE(told.isEmpty());
}

TEST_F(Save, AFileAnotherProgramChangedIsNotOverwrittenWithoutAsking)
{
    // Three pages, against two in the opened file and one after the edit, so a page count tells
    // whose version is on disk.
    const QByteArray theirs = tabtest::textPdf({"Deras", "Version", "Tre"});
    for (const tabtest::OtherProgram &other : tabtest::otherPrograms()) {
        // A program that removes the file leaves nothing to overwrite, and that save asks no
        // question; the deleted file has a case of its own below.
        if (!other.leavesAFile)
            continue;
        SCOPED_TRACE(other.name);
        const QString name = QString::fromLatin1(other.name).replace(' ', '-') + QStringLiteral(".pdf");
        DocumentTab *tab = openedTab(name, tabtest::textPdf({"Ett", "Tva"}));
        ASSERT_NE(tab, nullptr);
        platform::PdfDocument document = tab->document();
        document.removePage(0);
        tab->setModified(true);
        other.change(dir.filePath(name), theirs);
        // Read back from disk, so the comparison holds for whatever this program's change really
        // left there.
        const QByteArray onDisk = tabtest::readFile(dir.filePath(name));
        questions.clear();

        changedFileAnswer = ChangedFileAnswer::cancel;
        EXPECT_EQ(testsupport::await(tab->save()), SaveOutcome::cancelled);
        EXPECT_EQ(questions, QStringList{name});
        // A cancelled save must leave the other program's version byte for byte as it was.
        EXPECT_EQ(tabtest::readFile(dir.filePath(name)), onDisk);
        EXPECT_TRUE(tab->isModified());

        changedFileAnswer = ChangedFileAnswer::overwrite;
        EXPECT_EQ(testsupport::await(tab->save()), SaveOutcome::saved);
        // The question came again: cancelling does not make the tab accept the changed file.
        EXPECT_EQ(questions.size(), 2);
        EXPECT_EQ(pagesIn(dir.filePath(name)), 1);
        EXPECT_FALSE(tab->isModified());

        // What the tab wrote itself is no change of another program.
        tab->setModified(true);
        testsupport::await(tab->save());
        // Still two: after the overwrite the tab knows the file as its own, so a further save goes
        // through without asking.
        EXPECT_EQ(questions.size(), 2);
        EXPECT_FALSE(tab->isModified());
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_TRUE(told.isEmpty());
    }
}

TEST_F(Save, SavingUnderAnotherNameLeavesTheChangedFileAlone)
{
    DocumentTab *tab = openedTab(QStringLiteral("a.pdf"), tabtest::textPdf({"Ett", "Tva"}));
    ASSERT_NE(tab, nullptr);
    tab->setModified(true);
    const QByteArray theirs = tabtest::textPdf({"Deras"});
    tabtest::otherPrograms()[0].change(dir.filePath("a.pdf"), theirs);
    // This answer leads on to the location chooser, which hands back mine.pdf.
    changedFileAnswer = ChangedFileAnswer::saveAs;
    answer = QUrl::fromLocalFile(dir.filePath("mine.pdf"));

    // A copy elsewhere leaves the tab's own file as the other program wrote it.
    EXPECT_EQ(testsupport::await(tab->save()), SaveOutcome::cancelled);

    EXPECT_EQ(questions, QStringList{QStringLiteral("a.pdf")});
    EXPECT_EQ(asked.size(), 1);
    EXPECT_EQ(tabtest::readFile(dir.filePath("a.pdf")), theirs);
    EXPECT_EQ(pagesIn(dir.filePath("mine.pdf")), 2);
    // The edits are in the copy, so the tab has nothing unsaved, yet it stays with a.pdf.
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->url(), QUrl::fromLocalFile(dir.filePath("a.pdf")));
}

TEST_F(Save, AnUnchangedOrDeletedFileIsWrittenWithoutAQuestion)
{
    DocumentTab *kept = openedTab(QStringLiteral("kept.pdf"), tabtest::textPdf({"Ett", "Tva"}));
    DocumentTab *gone = openedTab(QStringLiteral("gone.pdf"), tabtest::textPdf({"Ett", "Tva"}));
    ASSERT_TRUE(kept && gone);
    // Removed after opening, so the tab still has the path of a file that is no longer there. The
    // save must create it again instead of treating it as changed.
    ASSERT_TRUE(QFile::remove(dir.filePath("gone.pdf")));
    for (DocumentTab *tab : {kept, gone}) {
        platform::PdfDocument document = tab->document();
        document.removePage(1);
        tab->setModified(true);
        testsupport::await(tab->save());
        EXPECT_FALSE(tab->isModified());
    }
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_EQ(pagesIn(dir.filePath("kept.pdf")), 1);
    EXPECT_EQ(pagesIn(dir.filePath("gone.pdf")), 1);
}

TEST_F(Save, SavingAsOntoItsOwnFileCountsAsTheTabsOwnWrite)
{
    DocumentTab *tab = openedTab(QStringLiteral("a.pdf"), tabtest::textPdf({"Ett", "Tva"}));
    ASSERT_NE(tab, nullptr);
    // The file now differs from the one opened, which an ordinary save would ask about.
    tabtest::otherPrograms()[0].change(dir.filePath("a.pdf"), tabtest::textPdf({"Deras"}));
    answer = QUrl::fromLocalFile(dir.filePath("a.pdf"));
    // Choosing the tab's own file in the dialog is consent enough: the two pages replace the other
    // program's one, and no question is asked.
    testsupport::await(tab->saveAs());
    EXPECT_EQ(pagesIn(dir.filePath("a.pdf")), 2);

    tab->setModified(true);
    testsupport::await(tab->save());
    // Empty after both saves: the save-as also renewed what the tab knows of its file, or the save
    // after it would have asked.
    EXPECT_TRUE(questions.isEmpty());
    EXPECT_FALSE(tab->isModified());
}

TEST_F(Save, ABackgroundWriteLeavesAChangedFileAlone)
{
    DocumentTab *tab = openedTab(QStringLiteral("a.pdf"), tabtest::textPdf({"Ett", "Tva"}));
    ASSERT_NE(tab, nullptr);
    const QByteArray theirs = tabtest::textPdf({"Deras"});
    tabtest::otherPrograms()[0].change(dir.filePath("a.pdf"), theirs);

    // This kind of write has no question to put to the user, so a changed file makes it give up
    // with false.
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath("a.pdf"));
    // Blocks this thread without running its event loop, so the write must be able to finish
    // without any help from here.
    written.waitForFinished();

    EXPECT_FALSE(written.result());
    EXPECT_EQ(tabtest::readFile(dir.filePath("a.pdf")), theirs);
}

TEST(SaveFailureReason, TellsTheCommonCausesInSwedish)
{
    // Different error numbers share a message where the user's remedy is the same. 0 stands for no
    // error number and gives the general sentence.
    const struct {
        int error;
        const char *expected;
    } rows[] = {
        {ENOENT, "Mappen finns inte."},
        {ENOTDIR, "Mappen finns inte."},
        {EACCES, "Du har inte behörighet att spara i mappen."},
        {EPERM, "Du har inte behörighet att spara i mappen."},
        {EROFS, "Mappen är skrivskyddad."},
        {ENOSPC, "Det finns inte tillräckligt med ledigt utrymme på disken."},
        {EDQUOT, "Det finns inte tillräckligt med ledigt utrymme på disken."},
        {0, "Filen kunde inte skrivas."},
    };
    for (const auto &row : rows)
        EXPECT_EQ(DocumentFileWrite::reasonFor(row.error), QString::fromUtf8(row.expected)) << row.error;
    // An error without a sentence of its own gets the general one, with the system's text added in
    // parentheses.
    EXPECT_EQ(DocumentFileWrite::reasonFor(EIO, QStringLiteral("Input/output error")),
              QStringLiteral("Filen kunde inte skrivas (Input/output error)."));
}

// A refused permission names the file when the folder lets the user write in it (the file is
// read-only, or marked never to change), the folder otherwise; a file a user may not write that
// Qt turns away before asking the system (no error number) is told the same way.
TEST(SaveFailureReason, APermissionRefusedByTheFileNamesTheFile)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pdf"));
    tabtest::writeFile(path, tabtest::textPdf({QStringLiteral("Ett")}));
    for (const int error : {EACCES, EPERM})
        EXPECT_EQ(DocumentFileWrite::reasonFor(error, {}, path),
                  QStringLiteral("Du har inte behörighet att ändra filen."))
            << error;
    // No file yet: what refuses is the folder.
    EXPECT_EQ(DocumentFileWrite::reasonFor(EACCES, {}, dir.filePath(QStringLiteral("ny.pdf"))),
              QStringLiteral("Du har inte behörighet att spara i mappen."));

    // Takes away the right to write the file while the folder stays writable, so the refusal can
    // come only from the file.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::ReadGroup);
    if (!QFileInfo(path).isWritable()) { // the superuser writes any file
        EXPECT_EQ(DocumentFileWrite::reasonFor(0, {}, path),
                  QStringLiteral("Du har inte behörighet att ändra filen."));
    }
    const DocumentFileWrite written =
        DocumentFileWrite::run(tabtest::textPdf({QStringLiteral("Två")}), path, nullptr, false);
    // The superuser can write the file regardless, and then there is no failure to look at. If the
    // write failed all the same, the checks below still run.
    if (QFileInfo(path).isWritable() && written.outcome == DocumentFileWrite::Outcome::written)
        return;
    EXPECT_EQ(written.outcome, DocumentFileWrite::Outcome::failed);
    EXPECT_EQ(written.failureReason, QStringLiteral("Du har inte behörighet att ändra filen."));
}

// A save replaces the file with one of the same group and mode: a file shared with a team through
// its group stays shared. The group is one the user may give a file (any, for the superuser; else
// one of the user's own others than the first), so this holds for both.
TEST(SaveKeepsAccess, TheFilesGroupAndModeStay)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("delad.pdf"));
    tabtest::writeFile(path, tabtest::textPdf({QStringLiteral("Ett")}));
    std::optional<gid_t> team;
    // The superuser may give a file any group number, whether or not a group by that number
    // exists.
    if (::geteuid() == 0) {
        team = gid_t(4321);
    } else {
        // The first call, with size 0, asks how many groups there are, and the second fills the
        // list and trims it to the number really returned. A result of -1 on error is raised to 0,
        // which leaves an empty list and skips the test.
        std::vector<gid_t> groups(size_t(std::max(0, ::getgroups(0, nullptr))));
        groups.resize(size_t(std::max(0, ::getgroups(int(groups.size()), groups.data()))));
        for (const gid_t group : groups)
            if (group != ::getegid())
                team = group;
    }
    if (!team)
        GTEST_SKIP() << "the user belongs to no group but their own";
    // An owner of -1 leaves the owner as it is. This is done once: each round replaces the file
    // left by the round before, so the group has to survive all four writes.
    ASSERT_EQ(::chown(QFile::encodeName(path).constData(), uid_t(-1), *team), 0);
    // Group write is the telling bit: a new file made under a umask of 022 would turn 0664 into
    // 0644. 0604 shuts the group out while others may read, so the bits cannot simply be widened
    // either.
    for (const mode_t mode : {mode_t(0664), mode_t(0640), mode_t(0660), mode_t(0604)}) {
        SCOPED_TRACE(mode);
        ASSERT_EQ(::chmod(QFile::encodeName(path).constData(), mode), 0);
        const DocumentFileWrite written =
            DocumentFileWrite::run(tabtest::textPdf({QStringLiteral("Två")}), path, nullptr, false);
        ASSERT_EQ(written.outcome, DocumentFileWrite::Outcome::written)
            << written.failureReason.toStdString();
        struct stat after {};
        ASSERT_EQ(::stat(QFile::encodeName(path).constData(), &after), 0);
        EXPECT_EQ(after.st_gid, *team);
        // The mask drops the file type bits, so 0100664 is compared as 0664.
        EXPECT_EQ(after.st_mode & 07777, mode);
    }
}

// What every write of a tab checks before its bytes replace the file: they open as a PDF with the
// document's pages; anything else is refused and leaves the file as it was.
TEST(DocumentFileWrite, OnlyBytesThatOpenAsTheDocumentReplaceTheFile)
{
    // Good bytes with the wrong page count are refused too: this PDF opens, but passes for a
    // document of 2 pages and not for one of 3.
    const QByteArray pdf = tabtest::textPdf({"Ett", "Två"});
    EXPECT_TRUE(DocumentFileWrite::opensAsPdf(pdf, 2));
    EXPECT_FALSE(DocumentFileWrite::opensAsPdf(pdf, 3));
    EXPECT_FALSE(DocumentFileWrite::opensAsPdf(QByteArray("<html>inte en PDF</html>"), 1));
    EXPECT_FALSE(DocumentFileWrite::opensAsPdf(QByteArray(), 1));

    QTemporaryDir dir;
    const QByteArray old = tabtest::textPdf({"Gammal"});
    const QString path = tabtest::writeFile(dir.filePath(QStringLiteral("doc.pdf")), old).toLocalFile();
    // No value stands for a document that could not be turned into bytes. The run ends with its
    // own message, before the existing file is touched.
    const DocumentFileWrite refused = DocumentFileWrite::run(std::nullopt, path, nullptr, false);
    EXPECT_EQ(refused.outcome, DocumentFileWrite::Outcome::failed);
    EXPECT_EQ(refused.failureReason, QStringLiteral("Dokumentet kunde inte skrivas som PDF."));
    EXPECT_EQ(tabtest::readFile(path), old);
}
