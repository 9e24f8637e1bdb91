/*
 * Runs ContentEditorViewModel against small in-memory PDFs, with no widget involved. A load or
 * replacement only gets queued by the call and finishes on a later turn of the event loop, so a
 * test starts it, may look at the state in between, and then spins the loop until a callback or
 * isWorking() shows the end. The callbacks fill shared records, Loaded and Replaced, that the test
 * inspects afterwards. Replacements go through the edits of a DocumentTab, and the result is read
 * back through the PdfDocument handle the test already holds, since both refer to one document.
 */
#include "pagetools/ContentEditorViewModel.h"
#include "EditorTestSupport.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

#include <memory>
#include <optional>

using editortest::linesOf;
using editortest::linesPdf;
using editortest::textsOf;
using editortest::waitUntil;
using platform::PdfDocument;

namespace {

// Three pages with one, three and no lines. Index 1 has a middle line whose neighbours can be
// checked for damage, and index 2 is the page without text. Valid indexes end at 2, so 3 and 9 are
// out of range in the tests below.
const QList<QStringList> kPages = {{"Forsta sidan"}, {"Rubrik", "Andra raden", "Sista raden"}, {}};

// The optional tells "not called back yet" from "called back with no lines", which an empty vector
// alone could not.
struct Loaded {
    std::optional<std::vector<PDFTextLine>> lines;
};

std::shared_ptr<Loaded> load(ContentEditorViewModel &model, const PdfDocument &document, int page)
{
    // The callback holds its own reference, so a result that arrives late is still written to a
    // live object.
    auto loaded = std::make_shared<Loaded>();
    model.loadLines(document, page,
                    [loaded](std::vector<PDFTextLine> lines) { loaded->lines = std::move(lines); });
    return loaded;
}

// A counter rather than a flag, so that a callback run twice would show; a failed replacement
// leaves it at 0. The tab is kept here because the work runs after replaceLine() has returned and
// still needs the tab's edits.
struct Replaced {
    int calls = 0;
    std::unique_ptr<DocumentTab> tab;
};

// Through a tab holding the document, as the editor works on its tab's document.
std::shared_ptr<Replaced> replace(ContentEditorViewModel &model, const PdfDocument &document, int page,
                                  const PDFTextLine &line, const QString &text)
{
    auto replaced = std::make_shared<Replaced>();
    // No file behind the tab, so the replacement touches only the document in memory.
    replaced->tab = std::make_unique<DocumentTab>(document, std::nullopt);
    // Everything but the text is taken from the line as it was read: its box, font, size and
    // colour. A test that wants a special case changes the line before passing it in.
    model.replaceLine(text, replaced->tab->edits(), page, QRectF(line.x, line.y, line.width, line.height),
                      line.fontName, line.fontSize, line.colorR, line.colorG, line.colorB,
                      [replaced] { ++replaced->calls; });
    return replaced;
}

// The pages encrypted with AES-256, opened with "hemligt" (the owner's password is "ägare").
QByteArray lockedPages()
{
    platform::PdfWriteOptions options;
    options.encryption = platform::PdfEncryption::Aes256;
    options.userPassword = QStringLiteral("hemligt");
    options.ownerPassword = QStringLiteral("ägare");
    return PdfDocument::fromData(linesPdf(kPages)).write(options);
}

} // namespace

TEST(ContentEditorViewModel, LoadsThePageLinesInReadingOrderAndIsWorkingUntilThen)
{
    const PdfDocument document = PdfDocument::fromData(linesPdf(kPages));
    ContentEditorViewModel model;
    // Attached before the load, so it counts both changes: to working when the load is asked for,
    // and back when the lines have come. That makes the 2 expected at the end; a third would mean
    // the state flickered on the way.
    QSignalSpy working(&model, &ContentEditorViewModel::workingChanged);

    const auto loaded = load(model, document, 1);
    EXPECT_TRUE(model.isWorking()); // before the work has run
    EXPECT_FALSE(loaded->lines);
    ASSERT_TRUE(waitUntil([&] { return loaded->lines.has_value(); }));

    EXPECT_EQ(textsOf(*loaded->lines), (QStringList{"Rubrik", "Andra raden", "Sista raden"}));
    EXPECT_FALSE(model.isWorking());
    EXPECT_FALSE(model.lastError());
    EXPECT_EQ(working.count(), 2);
}

TEST(ContentEditorViewModel, APageWithoutTextGivesNoLinesAndNoError)
{
    const PdfDocument document = PdfDocument::fromData(linesPdf(kPages));
    ContentEditorViewModel model;
    const auto loaded = load(model, document, 2);
    // The callback comes with an empty vector here, so the wait ends on the optional being set,
    // not on there being lines.
    ASSERT_TRUE(waitUntil([&] { return loaded->lines.has_value(); }));
    EXPECT_TRUE(loaded->lines->empty());
    EXPECT_FALSE(model.lastError());
}

TEST(ContentEditorViewModel, AMissingPageGivesNoLinesAndNamesTheIndex)
{
    const PdfDocument document = PdfDocument::fromData(linesPdf({{"1"}, {"2"}, {"3"}, {"4"}, {"5"}}));
    // The document has five pages, so 0 to 4 are valid: 7 is well past the end, 5 is the first
    // index past it and -1 lies before the start. Each round has a model of its own, so an error
    // cannot be left over from the round before.
    for (const int index : {7, 5, -1}) {
        ContentEditorViewModel model;
        const auto loaded = load(model, document, index);
        // A failed load still calls back, with no lines. Only lastError() separates it from a page
        // that has no text.
        ASSERT_TRUE(waitUntil([&] { return loaded->lines.has_value(); })) << index;
        EXPECT_TRUE(loaded->lines->empty());
        EXPECT_FALSE(model.isWorking());
        ASSERT_TRUE(model.lastError());
        // The payload is the bare text and errorDescription() puts "MuPDF error: " before it. For
        // index 5 they are "Could not open PDF page at index 5" and "MuPDF error: Could not open
        // PDF page at index 5".
        const QString payload = QStringLiteral("Could not open PDF page at index ") + QString::number(index);
        EXPECT_EQ(model.lastError()->payload(), payload);
        EXPECT_EQ(model.lastError()->errorDescription(), QStringLiteral("MuPDF error: ") + payload);
    }
}

TEST(ContentEditorViewModel, ANewOperationClearsTheLastErrorAtOnce)
{
    const PdfDocument document = PdfDocument::fromData(linesPdf(kPages));
    ContentEditorViewModel model;
    const auto failed = load(model, document, 9);
    ASSERT_TRUE(waitUntil([&] { return failed->lines.has_value(); }));
    ASSERT_TRUE(model.lastError());

    // Created after the failure, so it does not count the error being set, only what the next load
    // does to it.
    QSignalSpy errors(&model, &ContentEditorViewModel::lastErrorChanged);
    const auto loaded = load(model, document, 0);
    // Checked before the event loop turns: the old error goes when the load is asked for, not when
    // it succeeds.
    EXPECT_FALSE(model.lastError());
    EXPECT_TRUE(model.isWorking());
    EXPECT_EQ(errors.count(), 1);
    ASSERT_TRUE(waitUntil([&] { return loaded->lines.has_value(); }));
    EXPECT_EQ(textsOf(*loaded->lines), QStringList{"Forsta sidan"});
    // Still 1: a load that succeeds has no error to report and does not signal the clearing a
    // second time.
    EXPECT_EQ(errors.count(), 1);
}

// The document itself changes: handles taken before (its pages) stay valid and show the new line.
TEST(ContentEditorViewModel, ReplacingALineChangesOnlyThatLineOfThatPageInTheDocumentItself)
{
    const QByteArray source = linesPdf(kPages);
    const PdfDocument document = PdfDocument::fromData(source);
    const platform::PdfPage page = document.page(1);
    // Read before the edit, both to pick the line to replace and to have a position to compare the
    // new one with.
    const auto before = linesOf(document, 1);
    ContentEditorViewModel model;

    const auto replaced = replace(model, document, 1, before[1], QStringLiteral("Ny mittrad"));
    EXPECT_TRUE(model.isWorking());
    // The old text is still there because the call has only queued the work.
    EXPECT_EQ(textsOf(linesOf(document, 1)), (QStringList{"Rubrik", "Andra raden", "Sista raden"}));
    // Waits for the model rather than for the callback: a failed replacement never calls back, and
    // a wait for it would just run to its limit.
    ASSERT_TRUE(waitUntil([&] { return !model.isWorking(); }));
    EXPECT_EQ(replaced->calls, 1);
    EXPECT_FALSE(model.lastError());

    // Reads through the page handle taken before the edit, not through a new one.
    const auto after = CorePDFDocument::extractTextLines(page);
    EXPECT_EQ(textsOf(after), (QStringList{"Rubrik", "Ny mittrad", "Sista raden"}));
    EXPECT_NEAR(after[1].x, before[1].x, 0.01);
    EXPECT_EQ(after[1].fontSize, 12.0);
    // The change must also survive being written out. Poppler reads the bytes as a second,
    // independent reader, so the old words have to be gone from the written page and not merely
    // from our own extraction.
    const QByteArray written = document.write();
    EXPECT_FALSE(testsupport::popplerText(written, 1).contains("Andra"));
    EXPECT_EQ(textsOf(linesOf(written, 0)), QStringList{"Forsta sidan"});
    EXPECT_EQ(textsOf(linesOf(written, 1)), (QStringList{"Rubrik", "Ny mittrad", "Sista raden"}));
}

TEST(ContentEditorViewModel, ALineWithoutASizeIsDrawnAtThreeQuartersOfItsHeight)
{
    const PdfDocument document = PdfDocument::fromData(linesPdf(kPages));
    PDFTextLine line = linesOf(document, 0)[0];
    // With no size to go by, the new text's size comes from the height of the box: 16 * 0.75 = 12,
    // which is what the extraction must report at the end.
    line.fontSize = 0;
    line.y -= 2;
    line.height = 16;
    ContentEditorViewModel model;
    const auto replaced = replace(model, document, 0, line, QStringLiteral("Utan storlek"));
    ASSERT_TRUE(waitUntil([&] { return !model.isWorking(); }));
    ASSERT_EQ(replaced->calls, 1);
    const auto after = linesOf(document, 0);
    ASSERT_EQ(textsOf(after), QStringList{"Utan storlek"});
    EXPECT_NEAR(after[0].fontSize, 12.0, 0.01);
}

TEST(ContentEditorViewModel, AnEngineFailureIsStoredWithItsOwnTextAndTheDocumentStaysAsItWas)
{
    const QByteArray source = linesPdf(kPages);
    const PdfDocument document = PdfDocument::fromData(source);
    const PDFTextLine line = linesOf(document, 0)[0];
    ContentEditorViewModel model;
    // Index 3 is one past the last page. A replacement refuses it with a text of its own, "Invalid
    // page index: 3", which differs from the one a load gives for a missing page.
    const auto replaced = replace(model, document, 3, line, QStringLiteral("X"));
    ASSERT_TRUE(waitUntil([&] { return !model.isWorking(); }));
    // Unlike a load, which hands back an empty list, a failed replacement does not run its
    // callback at all.
    EXPECT_EQ(replaced->calls, 0);
    ASSERT_TRUE(model.lastError());
    EXPECT_EQ(model.lastError()->payload(), QStringLiteral("Invalid page index: 3"));
    EXPECT_EQ(model.lastError()->errorDescription(), QStringLiteral("MuPDF error: Invalid page index: 3"));
    // The reference goes through write() as well, because writing may by itself give other bytes
    // than the source had. Comparing with the source directly could fail with nothing edited.
    EXPECT_EQ(document.write(), PdfDocument::fromData(source).write());
}

TEST(ContentEditorViewModel, AModelReleasedBeforeItsWorkRunsCallsNothing)
{
    const PdfDocument document = PdfDocument::fromData(linesPdf(kPages));
    const PDFTextLine line = linesOf(document, 0)[0];
    auto model = std::make_unique<ContentEditorViewModel>();
    const auto loaded = load(*model, document, 0);
    const auto replaced = replace(*model, document, 0, line, QStringLiteral("X"));
    // Both operations are queued and neither has run, since the event loop has not turned since
    // they were asked for.
    model.reset();
    // Nothing will happen that could be waited for, so the loop is turned by hand; the second turn
    // gives anything posted during the first its chance to run.
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_FALSE(loaded->lines);
    EXPECT_EQ(replaced->calls, 0);
}

TEST(ContentEditorError, IsEqualByItsText)
{
    // Two separately built errors with the same text are equal.
    EXPECT_EQ(ContentEditorError::muPDFError("a"), ContentEditorError::muPDFError("a"));
    EXPECT_NE(ContentEditorError::muPDFError("a"), ContentEditorError::muPDFError("b"));
}

TEST(ContentEditorViewModel, ADocumentStillLockedWithItsPasswordIsNotDrawnOn)
{
    // Locked with a password nobody has given: the page's content cannot be read.
    const PdfDocument document = PdfDocument::fromData(lockedPages());
    ASSERT_TRUE(document.needsPassword());

    ContentEditorViewModel model;
    // Made by hand, as no line can be read from the locked page. Width and height are set so that
    // the box is not empty.
    PDFTextLine line;
    line.width = 100;
    line.height = 12;
    const auto replaced = replace(model, document, 0, line, QStringLiteral("X"));
    ASSERT_TRUE(waitUntil([&] { return !model.isWorking(); }));
    EXPECT_EQ(replaced->calls, 0);
    ASSERT_TRUE(model.lastError());
    // Only the start is fixed here; the rest is the engine's own wording, printed if the check
    // fails.
    EXPECT_TRUE(
        model.lastError()->errorDescription().startsWith(QStringLiteral("MuPDF error: PDF save failed: ")))
        << model.lastError()->errorDescription().toStdString();
}

// Opened with its password, an encrypted document takes the new line and stays encrypted with it.
TEST(ContentEditorViewModel, ADocumentOpenedWithItsPasswordIsEditedAndStaysLocked)
{
    PdfDocument document = PdfDocument::fromData(lockedPages());
    // Must come before linesOf(): the page's text cannot be read until the password is given.
    ASSERT_TRUE(document.authenticate(QStringLiteral("hemligt")));
    ASSERT_FALSE(document.needsPassword());
    const auto before = linesOf(document, 1);

    ContentEditorViewModel model;
    const auto replaced = replace(model, document, 1, before[2], QStringLiteral("Ny sista rad"));
    ASSERT_TRUE(waitUntil([&] { return !model.isWorking(); }));
    ASSERT_EQ(replaced->calls, 1) << (model.lastError() ? model.lastError()->errorDescription().toStdString()
                                                        : std::string());

    const QByteArray written = document.write();
    // Opening the written bytes anew starts without the password given above, so this shows that
    // the encryption went into the output although write() was called with no options.
    PdfDocument reopened = PdfDocument::fromData(written);
    ASSERT_TRUE(reopened.needsPassword());
    EXPECT_FALSE(reopened.authenticate(QString()));
    ASSERT_TRUE(reopened.authenticate(QStringLiteral("hemligt")));
    EXPECT_EQ(textsOf(linesOf(reopened, 1)), (QStringList{"Rubrik", "Andra raden", "Ny sista rad"}));
    EXPECT_EQ(textsOf(linesOf(reopened, 0)), QStringList{"Forsta sidan"});
}

// The line is replaced on its page, wherever page edits made before the work ran put that page.
TEST(ContentEditorViewModel, ALineFollowsItsPageAndIsNotDrawnWhenThePageIsGone)
{
    const PdfDocument document = PdfDocument::fromData(linesPdf(kPages));
    const auto lines = linesOf(document, 1);
    ContentEditorViewModel model;
    // The replacement is asked for at index 1, then the page moves to index 2 before the work has
    // run. The new heading must turn up at index 2; a model that kept to the bare number would
    // have drawn on the empty page now at index 1.
    const auto moved = replace(model, document, 1, lines[0], QStringLiteral("Ny rubrik"));
    ASSERT_TRUE(moved->tab->edits().movePage(nullptr, 1, 2));
    ASSERT_TRUE(waitUntil([&] { return !model.isWorking(); }));
    EXPECT_EQ(moved->calls, 1);
    EXPECT_EQ(textsOf(linesOf(document, 2)), (QStringList{"Ny rubrik", "Andra raden", "Sista raden"}));
    EXPECT_EQ(textsOf(linesOf(document, 0)), QStringList{"Forsta sidan"});

    const PdfDocument other = PdfDocument::fromData(linesPdf(kPages));
    // Same model, new document. The lines read from the first one fit here too, as both are built
    // from the same pages.
    const auto gone = replace(model, other, 1, lines[0], QStringLiteral("X"));
    ASSERT_TRUE(gone->tab->edits().deletePage(nullptr, 1));
    ASSERT_TRUE(waitUntil([&] { return !model.isWorking(); }));
    EXPECT_EQ(gone->calls, 0);
    ASSERT_TRUE(model.lastError());
    // The error names the index the page had when the replacement was asked for, though another
    // page has that index now.
    EXPECT_EQ(model.lastError()->payload(), QStringLiteral("Could not open PDF page at index 1"));
    EXPECT_EQ(textsOf(linesOf(other, 0)), QStringList{"Forsta sidan"});
    EXPECT_TRUE(linesOf(other, 1).empty()); // the empty third page is second now
    // The deletion accounts for this one step; the replacement that failed adds none.
    EXPECT_EQ(gone->tab->pageRevision(), 1);
}
