// The text-line editor and the in-place editing over lines that do not run left to right: a
// right-to-left line or one set upside down is replaced along the line and read back as typed; a
// line in vertical writing is refused before anything changes, with why, in the list and over the
// page alike.
#include "EditorTestSupport.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "pagetools/ContentEditorView.h"
#include "pagetools/ContentEditorViewModel.h"
#include "pagetools/DocumentScreenInlineEdit.h"
#include "pagetools/InlineEditFrame.h"
#include "pagetools/TextLineEditRow.h"
#include "widgets/WrappingTextField.h"

#include <QFile>
#include <QLabel>
#include <QPushButton>
#include <QSignalSpy>
#include <QTest>

#include <gtest/gtest.h>

using editortest::linesOf;
using editortest::TabOnFile;
using editortest::textsOf;
using editortest::waitUntil;

namespace {

const QString kRefusal =
    QStringLiteral("Raden kan inte ersättas: dess text löper inte från vänster till höger.");

QByteArray directionsFile(const char *name)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

} // namespace

TEST(DirectionalLineEditing, TheModelReplacesALineAlongItAndRefusesVerticalWriting)
{
    const struct {
        const char *file;
        int line;
        QString typed;         // empty: refused
        QString lineText = {}; // when given, the line with this text rather than the line'th
    } cases[] = {
        {"writer-hebrew-arabic.pdf", 1, QStringLiteral("המחיר הוא 980 כולל Mirvo לשנה")},
        {"writer-hebrew-arabic.pdf", 3, QStringLiteral("عرض السعر الجديد")},
        {"turned-180.pdf", 0, QStringLiteral("Offert till Nya Kund AB")},
        {"vertical-cjk.pdf", 0, {}},
        // Upright glyphs of a horizontal font, placed one under the other.
        {"upright-columns.pdf", 0, {}, QStringLiteral("縦書きの見積書")},
        {"upright-columns.pdf", 0, {}, QStringLiteral("価格はPDFで千円")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.file);
        TabOnFile on(directionsFile(c.file));
        const platform::PdfDocument document = on.tab->document();
        const std::vector<PDFTextLine> before = linesOf(document, 0);
        std::size_t picked = std::size_t(c.line);
        if (!c.lineText.isEmpty())
            picked = std::size_t(textsOf(before).indexOf(c.lineText));
        ASSERT_LT(picked, before.size()) << textsOf(before).join(" | ").toStdString();
        SCOPED_TRACE(before[picked].text.toStdString());
        const quint64 revision = document.revision();
        ContentEditorViewModel model;
        int completions = 0;
        model.replaceLine(c.typed.isEmpty() ? QStringLiteral("新しい") : c.typed, on.tab->edits(), 0,
                          before[picked], [&] { ++completions; });
        ASSERT_TRUE(waitUntil([&] { return !model.isWorking(); }));
        if (c.typed.isEmpty()) {
            ASSERT_TRUE(model.lastError());
            EXPECT_EQ(*model.lastError(), ContentEditorError::lineNotReplaceable());
            EXPECT_EQ(model.lastError()->errorDescription(), kRefusal);
            EXPECT_EQ(completions, 0);
            EXPECT_EQ(document.revision(), revision);
            EXPECT_EQ(textsOf(linesOf(document, 0)), textsOf(before));
            continue;
        }
        EXPECT_FALSE(model.lastError());
        EXPECT_EQ(completions, 1);
        const QStringList after = textsOf(linesOf(document, 0));
        EXPECT_TRUE(after.contains(c.typed)) << after.join(" | ").toStdString();
        EXPECT_FALSE(after.contains(before[picked].text));
    }
}

// In the list, a refused line says why as soon as it is picked, with no field to type in.
TEST(DirectionalLineEditing, TheListSaysWhyALineCannotBeReplacedWhenItIsPicked)
{
    TabOnFile on(directionsFile("vertical-cjk.pdf"));
    ContentEditorView view(*on.tab);
    view.resize(300, 600);
    view.show();
    QTest::mouseClick(view.findChild<QPushButton *>(QStringLiteral("loadLines")), Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return !view.viewModel().isWorking() && !view.extractedLines().empty(); }));
    EXPECT_EQ(textsOf(view.extractedLines()),
              (QStringList{QStringLiteral("縦書きの見積書"), QStringLiteral("価格は千円です")}));
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    TextLineEditRow *row = view.findChildren<TextLineEditRow *>().front();
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("lineButton")), Qt::LeftButton);
    auto *refusal = row->findChild<QLabel *>(QStringLiteral("refusal"));
    ASSERT_NE(refusal, nullptr);
    EXPECT_TRUE(refusal->isVisibleTo(&view));
    EXPECT_EQ(refusal->text(), kRefusal);
    EXPECT_FALSE(row->findChild<WrappingTextField *>(QStringLiteral("newText"))->isVisibleTo(&view));
    EXPECT_FALSE(row->findChild<QPushButton *>(QStringLiteral("apply"))->isVisibleTo(&view));
    EXPECT_TRUE(row->findChild<QPushButton *>(QStringLiteral("cancel"))->isVisibleTo(&view));

    // A line that can be replaced shows no refusal.
    TabOnFile hebrew(directionsFile("writer-hebrew-arabic.pdf"));
    TextLineEditRow replaceable(linesOf(hebrew.tab->document(), 0).front());
    replaceable.showState(true, QStringLiteral("x"), false);
    EXPECT_FALSE(replaceable.findChild<QLabel *>(QStringLiteral("refusal"))->isVisibleTo(&replaceable));
    EXPECT_TRUE(replaceable.findChild<QPushButton *>(QStringLiteral("apply"))->isVisibleTo(&replaceable));
}

// In place: a refused line shows why instead of an editor, and committing it changes nothing; an
// upside-down line is replaced where it was pressed.
TEST(DirectionalLineEditing, InPlaceARefusedLineShowsWhyAndCommitsNothing)
{
    AppState state;
    state.setActiveTool(ActiveTool::editText);
    TabOnFile on(directionsFile("vertical-cjk.pdf"));
    DocumentScreenInlineEdit edit(state, *on.tab);
    QSignalSpy replaced(&edit, &DocumentScreenInlineEdit::lineReplaced);
    const std::vector<PDFTextLine> lines = linesOf(on.tab->document(), 0);
    const quint64 revision = on.tab->document().revision();
    edit.beginInlineEdit(lines.front(), QRectF(10, 20, 20, 140), 0);
    ASSERT_TRUE(edit.inlineEditLine());
    EXPECT_EQ(edit.inlineEditRefusal(), kRefusal);
    edit.setInlineEditText(QStringLiteral("新しい"));
    edit.commitInlineEdit();
    EXPECT_FALSE(edit.inlineEditLine());
    EXPECT_FALSE(edit.inlineEditRefusal());
    QCoreApplication::processEvents();
    QCoreApplication::processEvents();
    EXPECT_EQ(replaced.count(), 0);
    EXPECT_EQ(on.tab->document().revision(), revision);

    TabOnFile turned(directionsFile("turned-180.pdf"));
    DocumentScreenInlineEdit turnedEdit(state, *turned.tab);
    QSignalSpy turnedReplaced(&turnedEdit, &DocumentScreenInlineEdit::lineReplaced);
    turnedEdit.beginInlineEdit(linesOf(turned.tab->document(), 0).front(), QRectF(10, 20, 120, 16), 0);
    EXPECT_FALSE(turnedEdit.inlineEditRefusal());
    turnedEdit.setInlineEditText(QStringLiteral("Offert till Nya Kund AB"));
    turnedEdit.commitInlineEdit();
    ASSERT_TRUE(waitUntil([&] { return turnedReplaced.count() == 1 && !turned.tab->isModified(); }));
    EXPECT_TRUE(textsOf(linesOf(turned.fileBytes(), 0)).contains(QStringLiteral("Offert till Nya Kund AB")));
}

// The editor's frame in the line's own frame: a right-to-left line's grows from its right end; a
// line set on its side is deep by its width on the page.
TEST(DirectionalLineEditing, TheEditorFrameStartsWhereTheLineStarts)
{
    PDFTextLine line;
    line.fontSize = 10;
    line.height = 12;
    line.width = 20;
    line.rightToLeft = true;
    const InlineEditFrame rightToLeft = InlineEditFrame::forLine(line, 1, QRectF(100, 50, 20, 12));
    EXPECT_EQ(rightToLeft.frame, QRectF(90, 50, 30, 15));

    // On its side: 40 wide across the line for a 10-point font is a paragraph, 12 is not.
    line.rightToLeft = false;
    line.direction = QPointF(0, 1);
    line.width = 40;
    line.height = 200;
    EXPECT_TRUE(InlineEditFrame::forLine(line, 1, QRectF(0, 0, 200, 40)).multiLine);
    line.width = 12;
    EXPECT_FALSE(InlineEditFrame::forLine(line, 1, QRectF(0, 0, 200, 12)).multiLine);
}
