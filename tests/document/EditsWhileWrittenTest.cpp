// While the tab's writer holds its document (a save, a background write), every edit is refused at
// once instead of waiting behind the write, a change the user already committed waits for the
// write and is then made, and everything works again once the write ends. Another thread holds the
// document's lock, so the save's writer cannot finish until the test lets go.
#include "annotations/NewAnnotation.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "pdf/CorePDFEngine.h"
#include "pdf/CorePDFError.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/AwaitTask.h"
#include "support/DocumentLockHolder.h"
#include "support/PageTurnStep.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"

#include <QCoreApplication>
#include <QFuture>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThreadPool>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

using platform::PdfAnnotation;

namespace {

class EditsWhileWritten : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        const QUrl url = tabtest::writeFile(dir.filePath("a.pdf"), tabtest::textPdf({"Ett", "Tva", "Tre"}));
        tab = std::make_unique<DocumentTab>(platform::PdfDocument::fromFile(url.toLocalFile()), url);
        tab->setSaveFailureReporter([](const QString &, const QString &) -> QCoro::Task<> { co_return; });
        tab->setChangedFileQuestion(
            [](const QString &) -> QCoro::Task<ChangedFileAnswer> { co_return ChangedFileAnswer::cancel; });
        made = tab->edits().addAnnotation(
            0, NewAnnotation::comment(QStringLiteral("Före"), QPointF(50, 50), Qt::blue), false);
        ASSERT_TRUE(made.has_value());
        tab->setModified(true);
    }

    // Each page's first text with its rotation, read once nothing holds the document.
    QStringList pages() const
    {
        QStringList result;
        for (int i = 0; i < tab->document().pageCount(); ++i) {
            const platform::PdfPage page = tab->document().page(i);
            result << platform::pageText(page).trimmed() + QLatin1Char('@') +
                          QString::number(page.rotation());
        }
        return result;
    }

    QTemporaryDir dir;
    std::unique_ptr<DocumentTab> tab;
    std::optional<PdfAnnotation> made;
    PdfAnnotation &note() { return *made; }
};

} // namespace

TEST_F(EditsWhileWritten, EveryEditIsRefusedAtOnceAndWorksAgainAfterTheSave)
{
    const QStringList before = pages();
    const std::vector<PDFTextLine> lines = CorePDFDocument::extractTextLines(tab->document().page(1));
    ASSERT_FALSE(lines.empty());
    auto *step = new testsupport::PageTurnStep(tab->edits(), 2);
    const platform::PdfDocument other = platform::PdfDocument::fromData(tabtest::textPdf({"Annan"}));
    QSignalSpy writing(tab.get(), &DocumentTab::writingDocumentChanged);
    DocumentEdits &edits = tab->edits();

    testsupport::DocumentLockHolder holder(tab->document());
    auto saving = tab->save();
    ASSERT_TRUE(tab->isWritingDocument());
    EXPECT_EQ(writing.count(), 1);
    EXPECT_EQ(tab->editLockReason(), DocumentTab::tr("Dokumentet sparas …"));
    EXPECT_FALSE(tab->lockReason().has_value());

    const std::vector<std::pair<const char *, std::function<bool()>>> refused = {
        {"delete", [&] { return edits.deletePage(nullptr, 0); }},
        {"move", [&] { return edits.movePage(nullptr, 0, 2); }},
        {"rotate", [&] { return edits.rotatePage(nullptr, 0, 90); }},
        {"rotate several",
         [&] {
             return edits.rotatePages(nullptr, {0, 1}, 90);
         }},
        {"arrange",
         [&] {
             return edits.arrangePages(nullptr, {2, 1, 0});
         }},
        {"insert copy", [&] { return edits.insertPageCopy(nullptr, 0, other, 0); }},
        {"insert copies", [&] { return edits.insertPageCopies(nullptr, 0, other, {0}); }},
        {"blank page", [&] { return edits.insertBlankPage(nullptr, 0, QSizeF(100, 100)); }},
        {"dropped files",
         [&] { return edits.appendDroppedPDFs(nullptr, {QUrl::fromLocalFile(dir.filePath("a.pdf"))}) > 0; }},
        {"any page edit",
         [&] { return edits.applyPageEdit(nullptr, [](platform::PdfDocument &) { return true; }); }},
        {"add annotation",
         [&] {
             return edits.addAnnotation(1, NewAnnotation::comment("Ny", QPointF(20, 20), Qt::red), false)
                 .has_value();
         }},
        {"add undoable annotation",
         [&] {
             return edits.addAnnotation(1, NewAnnotation::comment("Ny", QPointF(20, 20), Qt::red), true)
                 .has_value();
         }},
        {"move annotation", [&] { return edits.setAnnotationRect(note(), QRectF(10, 10, 30, 30)); }},
        {"change annotation",
         [&] { return edits.changeAnnotation(note(), [](PdfAnnotation &a) { a.setContents("Ändrad"); }); }},
        {"remove annotation", [&] { return edits.removeAnnotation(note()); }},
    };
    for (const auto &[name, edit] : refused) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(edit());
        EXPECT_TRUE(holder.stillHeld());
    }
    EXPECT_THROW(edits.replaceLine(1, lines.front(), QStringLiteral("Ny rad")), CorePDFError);
    edits.push(step);
    EXPECT_EQ(tab->undoStack().count(), 0);
    EXPECT_TRUE(holder.stillHeld());

    holder.letGo();
    EXPECT_EQ(testsupport::await(std::move(saving)), SaveOutcome::saved);
    EXPECT_FALSE(tab->isWritingDocument());
    EXPECT_EQ(writing.count(), 2);
    EXPECT_FALSE(tab->editLockReason().has_value());
    // Nothing of it reached the document, so the file holds all of it.
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(pages(), before);
    EXPECT_EQ(note().contents(), QStringLiteral("Före"));

    EXPECT_TRUE(edits.rotatePage(nullptr, 0, 90));
    EXPECT_TRUE(edits.changeAnnotation(note(), [](PdfAnnotation &a) { a.setContents("Ändrad"); }));
    edits.replaceLine(1, lines.front(), QStringLiteral("Ny rad"));
    EXPECT_EQ(pages(), (QStringList{"Ett@90", "Ny rad@0", "Tre@0"}));
    EXPECT_EQ(note().contents(), QStringLiteral("Ändrad"));
    EXPECT_TRUE(tab->isModified());
}

// A change the user already committed (an editor closed with it) is not lost: it waits for the
// write and is made, in order, once the write ends; outside a write it is made at once.
TEST_F(EditsWhileWritten, ACommittedChangeWaitsForTheWriteAndIsThenMade)
{
    QStringList made;
    tab->edits().whenWritten([&](DocumentEdits &edits) {
        made << "at once";
        edits.changeAnnotation(note(), [](PdfAnnotation &a) { a.setContents("Ett"); });
    });
    EXPECT_EQ(made, QStringList{"at once"});
    tab->setModified(true);

    testsupport::DocumentLockHolder holder(tab->document());
    auto saving = tab->save();
    tab->edits().whenWritten([&](DocumentEdits &edits) {
        made << "first";
        edits.changeAnnotation(note(), [](PdfAnnotation &a) { a.setContents("Två"); });
    });
    tab->edits().whenWritten([&](DocumentEdits &edits) {
        made << "second";
        edits.rotatePage(nullptr, 2, 180);
    });
    EXPECT_EQ(made, QStringList{"at once"});
    EXPECT_TRUE(holder.stillHeld());

    holder.letGo();
    EXPECT_EQ(testsupport::await(std::move(saving)), SaveOutcome::saved);
    EXPECT_EQ(made, (QStringList{"at once", "first", "second"}));
    EXPECT_EQ(note().contents(), QStringLiteral("Två"));
    EXPECT_EQ(tab->document().page(2).rotation(), 180);
    // Made after the write: the file does not hold them yet.
    EXPECT_TRUE(tab->isModified());
}

// The line editor's background write holds the document as a save does.
TEST_F(EditsWhileWritten, ABackgroundWriteRefusesEditsUntilItEnds)
{
    testsupport::DocumentLockHolder holder(tab->document());
    QFuture<bool> written = tab->writeInBackground(tab->document(), dir.filePath("a.pdf"));
    EXPECT_TRUE(tab->isWritingDocument());
    EXPECT_FALSE(tab->isSaving());
    EXPECT_FALSE(tab->edits().rotatePage(nullptr, 0, 90));
    EXPECT_TRUE(holder.stillHeld());

    QSignalSpy writing(tab.get(), &DocumentTab::writingDocumentChanged);
    holder.letGo();
    ASSERT_TRUE(testsupport::waitForSignals(writing));
    EXPECT_TRUE(written.result());
    EXPECT_FALSE(tab->isWritingDocument());
    EXPECT_TRUE(tab->edits().rotatePage(nullptr, 0, 90));
}

// Closing a tab never waits for its writer (another thread holds the document, so the write
// waits): the tab goes at once, the write still lands once the document is let go, and the writer
// goes when it is done.
TEST_F(EditsWhileWritten, ClosingTheTabWhileItWritesWaitsForNothingAndTheWriteStillLands)
{
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
    const QString path = dir.filePath("kopia.pdf");
    QFuture<bool> written = tab->writeInBackground(tab->document(), path);
    const QList<QThreadPool *> before = QCoreApplication::instance()->findChildren<QThreadPool *>();
    tab.reset();
    EXPECT_TRUE(holder->stillHeld());
    QList<QThreadPool *> retired = QCoreApplication::instance()->findChildren<QThreadPool *>();
    for (QThreadPool *pool : before)
        retired.removeAll(pool);
    ASSERT_EQ(retired.size(), 1);
    QSignalSpy gone(retired.first(), &QObject::destroyed);

    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(gone));
    EXPECT_TRUE(written.result());
    EXPECT_EQ(platform::PdfDocument::fromFile(path).pageCount(), 3);
}
