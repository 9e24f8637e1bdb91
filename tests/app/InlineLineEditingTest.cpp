// Editing a line of page text in place in the document layout: the text-editing tool pressed on
// a line opens the editor over it, Return writes the new text on that line's page and into the
// file, Escape and another tool close it, and undo after such an edit acts on the tab's document.
#include "AppCommandsTesting.h"

#include "annotations/NewAnnotation.h"
#include "app/CanvasInlineEditBinding.h"
#include "app/DocumentSplitView.h"
#include "app/ToolShortcutKeys.h"
#include "canvas/InlineEditorBackground.h"
#include "canvas/InlineTextEditorOverlay.h"
#include "canvas/PDFKitView.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "pagetools/ContentEditorView.h"
#include "pagetools/DocumentScreenInlineEdit.h"
#include "pagetools/TextLineEditRow.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "support/PageViewTesting.h"
#include "support/PdfFixture.h"
#include "support/TransformedPdf.h"
#include "widgets/WrappingTextField.h"

#include "pdf/CorePDFEngine.h"
#include "platform/pdf/text/PdfPageSearch.h"

#include <QDir>
#include <QFile>
#include <QFontMetricsF>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScrollBar>
#include <QSignalSpy>
#include <QUndoStack>

using menutest::MenuFixture;

namespace {

QByteArray directionsFixture(const char *name)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/") + QLatin1String(name));
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

class InlineLineEditingTest : public MenuFixture {
protected:
    // Two pages of one line each, both in view at a small zoom, the text-editing tool chosen.
    DocumentTab *openTwoPages(const QString &name = QStringLiteral("sidor.pdf"))
    {
        if (!split) {
            split = new DocumentSplitView(state, settings);
            // As the window content has them: letters that choose tools.
            new ToolShortcutKeys(state, split);
            window.setCentralWidget(split);
            window.resize(900, 1000);
            showActive();
        }
        DocumentTab *tab = open(name, {QStringLiteral("Forsta sidan"), QStringLiteral("Andra sidan")});
        tab->viewerViewModel().setScaleFactor(0.5);
        state.setActiveTool(ActiveTool::editText);
        const platform::PdfView *view = canvas()->pdfView();
        EXPECT_TRUE(testsupport::waitUntil([&] { return view->visiblePages().size() >= 2; }));
        return tab;
    }

    PDFKitView *canvas() const { return split->currentCanvas(); }
    CanvasInlineEditBinding *binding() const { return canvas()->findChild<CanvasInlineEditBinding *>(); }
    InlineTextEditorOverlay *field() const
    {
        InlineEditorBackground *editor = binding()->editor();
        return editor && editor->isVisible() ? editor->editor() : nullptr;
    }

    // Where a word of a page lies in the page view.
    QRectF wordInView(int page, const char *word) const
    {
        const DocumentTab *tab = state.activeTab();
        return canvas()->pdfView()->convertToView(
            platform::find(tab->document().page(page), word).front().bounds(), page);
    }

    void clickOn(QPointF at) const
    {
        QWidget *port = canvas()->pdfView()->viewport();
        testsupport::sendMouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
        testsupport::sendMouse(port, QEvent::MouseButtonRelease, at, Qt::NoButton);
        QApplication::processEvents();
    }

    // Presses the second page's line and waits for the editor to take the keyboard.
    InlineTextEditorOverlay *editSecondPage()
    {
        clickOn(wordInView(1, "Andra").center());
        InlineTextEditorOverlay *shown = field();
        EXPECT_NE(shown, nullptr);
        EXPECT_TRUE(shown && testsupport::waitUntil([&] { return shown->hasFocus(); }));
        return shown;
    }

    // What poppler reads on a page (0-based) of the tab's file.
    QString pageText(int page) const
    {
        return testsupport::popplerText(tabtest::readFile(state.activeTab()->url()->toLocalFile()), page)
            .simplified();
    }

    SettingsStore settings{dir.filePath(QStringLiteral("settings.ini"))};
    DocumentSplitView *split = nullptr;
};

} // namespace

TEST_F(InlineLineEditingTest, ReturnWritesTheNewTextOnThePressedPageOnly)
{
    DocumentTab *tab = openTwoPages();
    ASSERT_EQ(tab->currentPageIndex(), 0);
    InlineTextEditorOverlay *editor = editSecondPage();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->text(), "Andra sidan");
    EXPECT_EQ(editor->textCursor().selectedText(), "Andra sidan");
    // Over the line: the editor starts on the line's top-left corner.
    const QRectF line = wordInView(1, "Andra");
    const QRect frame = binding()->editor()->geometry();
    EXPECT_NEAR(frame.left(), line.left(), 3);
    EXPECT_NEAR(frame.top(), line.top(), 3);
    // Wide enough for the line's own text in the face shown, however the PDF's font ran.
    EXPECT_GE(editor->width(), QFontMetricsF(editor->font()).horizontalAdvance(editor->text()));

    QSignalSpy replaced(&binding()->inlineEdit(), &DocumentScreenInlineEdit::lineReplaced);
    QTest::keyClicks(editor, "Ny text");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(field(), nullptr);
    EXPECT_FALSE(binding()->inlineEdit().inlineEditLine());
    ASSERT_TRUE(testsupport::waitUntil([&] { return replaced.count() == 1 && !tab->isModified(); }));

    EXPECT_EQ(pageText(0), "Forsta sidan");
    EXPECT_EQ(pageText(1), "Ny text");
}

// Return in the editor on the page, with the file in a folder that refuses the user (or, for the
// superuser, whom no folder's mode refuses, a folder gone): the line changes in the tab, the box of
// a failed save tells why in the save's own words, nothing tells of a success, and the tab stays
// unsaved.
TEST_F(InlineLineEditingTest, AWriteThatFailsIsToldAsAFailedSaveAndTheTabStaysUnsaved)
{
    ASSERT_TRUE(QDir(dir.path()).mkdir(QStringLiteral("mapp")));
    DocumentTab *tab = openTwoPages(QStringLiteral("mapp/sidor.pdf"));
    const QString folder = dir.filePath(QStringLiteral("mapp"));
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

    InlineTextEditorOverlay *editor = editSecondPage();
    ASSERT_NE(editor, nullptr);
    QSignalSpy failed(&binding()->inlineEdit(), &DocumentScreenInlineEdit::writeFailed);
    QTest::keyClicks(editor, "Ny text");
    QTest::keyClick(editor, Qt::Key_Return);
    EXPECT_EQ(field(), nullptr);

    const auto shownBox = [] {
        for (QWidget *widget : QApplication::topLevelWidgets())
            if (auto *box = qobject_cast<QMessageBox *>(widget); box && box->isVisible())
                return box;
        return static_cast<QMessageBox *>(nullptr);
    };
    ASSERT_TRUE(testsupport::waitUntil([&] { return shownBox() != nullptr; }));
    QMessageBox *box = shownBox();
    const QString reason = refused ? QStringLiteral("Du har inte behörighet att spara i mappen.")
                                   : QStringLiteral("Mappen finns inte.");
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Kunde inte spara"));
    EXPECT_EQ(box->text(), QStringLiteral("”sidor.pdf” kunde inte sparas."));
    EXPECT_EQ(box->informativeText(), reason);
    ASSERT_EQ(failed.count(), 1);
    EXPECT_EQ(failed[0][0].toString(), QStringLiteral("”sidor.pdf” kunde inte sparas. ") + reason);
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(platform::pageText(tab->document().page(1)).simplified(), QStringLiteral("Ny text"));
    // No word of a success, in the editor column beside the page either.
    auto *column = split->findChild<ContentEditorView *>();
    ASSERT_NE(column, nullptr);
    EXPECT_FALSE(column->lastSuccessMessage());
    for (QLabel *label : split->findChildren<QLabel *>())
        EXPECT_FALSE(label->isVisible() && label->text() == QStringLiteral("Texten är ändrad."));

    QTest::keyClick(box, Qt::Key_Escape);
    EXPECT_TRUE(testsupport::waitUntil([&] { return shownBox() == nullptr; }));
    EXPECT_TRUE(tab->isModified());
}

TEST_F(InlineLineEditingTest, EscapeOrAnotherToolClosesTheEditorWithoutAChange)
{
    DocumentTab *tab = openTwoPages();
    const QByteArray before = tabtest::readFile(tab->url()->toLocalFile());
    InlineTextEditorOverlay *editor = editSecondPage();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Bort");
    QTest::keyClick(editor, Qt::Key_Escape);
    EXPECT_EQ(field(), nullptr);
    EXPECT_TRUE(binding()->inlineEdit().inlineEditText().isEmpty());

    editor = editSecondPage();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Bort");
    state.setActiveTool(ActiveTool::highlight);
    EXPECT_EQ(field(), nullptr);

    QApplication::processEvents();
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), 0);
    EXPECT_EQ(tabtest::readFile(tab->url()->toLocalFile()), before);
}

// An in-place edit changes the tab's document itself, so the undo steps made before and after it
// still act on the document the tab shows and writes, whichever came first.
TEST_F(InlineLineEditingTest, UndoAfterAnInPlaceEditAndAnAnnotationActsOnTheTabsDocument)
{
    for (const bool annotationFirst : {false, true}) {
        SCOPED_TRACE(annotationFirst ? "annotation first" : "edit first");
        DocumentTab *tab = openTwoPages(annotationFirst ? QStringLiteral("b.pdf") : QStringLiteral("a.pdf"));
        const platform::PdfDocument document = tab->document();
        const auto annotate = [&] {
            tab->edits().addAnnotation(
                1,
                NewAnnotation::shape(QStringLiteral("Square"), {100, 100, 80, 40}, Qt::red, std::nullopt, 2),
                true);
        };
        if (annotationFirst)
            annotate();
        InlineTextEditorOverlay *editor = editSecondPage();
        ASSERT_NE(editor, nullptr);
        QSignalSpy replaced(&binding()->inlineEdit(), &DocumentScreenInlineEdit::lineReplaced);
        QTest::keyClicks(editor, "Ny text");
        QTest::keyClick(editor, Qt::Key_Return);
        ASSERT_TRUE(testsupport::waitUntil([&] { return replaced.count() == 1; }));
        // The file is written next; the document takes edits and undo again once that ends.
        ASSERT_TRUE(testsupport::waitUntil([&] { return !tab->isWritingDocument(); }));
        if (!annotationFirst)
            annotate();
        ASSERT_EQ(platform::PdfAnnotation::onPage(tab->document().page(1)).size(), 1u);

        press(Qt::Key_Z, Qt::ControlModifier);
        EXPECT_TRUE(tab->document().isSameDocument(document));
        EXPECT_TRUE(platform::PdfAnnotation::onPage(tab->document().page(1)).empty());
        EXPECT_EQ(platform::find(tab->document().page(1), "Ny text").size(), 1u);
        EXPECT_TRUE(platform::find(tab->document().page(1), "Andra").empty());

        press(Qt::Key_Z, Qt::ControlModifier | Qt::ShiftModifier);
        EXPECT_EQ(platform::PdfAnnotation::onPage(tab->document().page(1)).size(), 1u);
    }
}

// The editor stays on its line while the pages scroll or zoom, keeping what was typed.
TEST_F(InlineLineEditingTest, TheEditorFollowsItsLineWhenThePagesScrollOrZoom)
{
    DocumentTab *tab = openTwoPages();
    InlineTextEditorOverlay *editor = editSecondPage();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, "Ny text");
    const QRect before = binding()->editor()->geometry();

    QScrollBar *scroll = canvas()->pdfView()->verticalScrollBar();
    scroll->setValue(scroll->value() + 100);
    QApplication::processEvents();
    const QRectF line = wordInView(1, "Andra");
    EXPECT_NEAR(binding()->editor()->y(), line.top(), 3);
    EXPECT_NEAR(binding()->editor()->y(), before.y() - 100, 3);

    tab->viewerViewModel().setScaleFactor(0.8);
    ASSERT_TRUE(testsupport::waitUntil(
        [&] { return std::abs(binding()->editor()->y() - wordInView(1, "Andra").top()) < 3; }));
    EXPECT_NEAR(binding()->editor()->x(), wordInView(1, "Andra").left(), 3);
    EXPECT_DOUBLE_EQ(editor->font().pointSizeF(), 0.8 * 12);
    EXPECT_EQ(editor->text(), "Ny text");
}

// Letters typed into the editor are text, not the keys that choose tools.
TEST_F(InlineLineEditingTest, TheEditorKeepsTheLettersThatChooseTools)
{
    openTwoPages();
    InlineTextEditorOverlay *editor = editSecondPage();
    ASSERT_NE(editor, nullptr);
    QTest::keyClicks(editor, QStringLiteral("hugs"));
    EXPECT_EQ(state.activeTool(), ActiveTool::editText);
    EXPECT_EQ(editor->text(), "hugs");
    EXPECT_EQ(field(), editor);
}

// A line shown upside down or on its side gets its editor turned with it, over the line; Return
// writes the new text along the line. A right-to-left line's editor starts at its right end. A
// line in vertical writing shows why it cannot be replaced instead, until Escape.
TEST_F(InlineLineEditingTest, ATurnedLineGetsATurnedEditorAndVerticalWritingARefusal)
{
    split = new DocumentSplitView(state, settings);
    new ToolShortcutKeys(state, split);
    window.setCentralWidget(split);
    window.resize(900, 1000);
    showActive();
    const QByteArray sideways =
        testsupport::transformedPdf(tabtest::textPdf({QStringLiteral("Sidledes rad")}), {90, 1, {}, false});
    const struct {
        QString name;
        QByteArray pdf;
        QString old;
        int turns;
    } cases[] = {
        {QStringLiteral("upp-och-ner.pdf"), directionsFixture("turned-180.pdf"),
         QStringLiteral("Offert till Kund AB"), 2},
        {QStringLiteral("sidledes.pdf"), sideways, QStringLiteral("Sidledes rad"), 3},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name.toStdString());
        state.open(tabtest::writeFile(dir.filePath(c.name), c.pdf));
        DocumentTab *tab = state.activeTab();
        tab->viewerViewModel().setScaleFactor(0.8);
        state.setActiveTool(ActiveTool::editText);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !canvas()->pdfView()->visiblePages().empty(); }));
        const auto lines = CorePDFDocument::extractTextLines(tab->document().page(0));
        const auto old =
            std::find_if(lines.begin(), lines.end(), [&](const PDFTextLine &l) { return l.text == c.old; });
        ASSERT_NE(old, lines.end());
        const QRectF line =
            canvas()->pdfView()->convertToView(QRectF(old->x, old->y, old->width, old->height), 0);
        clickOn(line.center());
        InlineTextEditorOverlay *editor = field();
        ASSERT_NE(editor, nullptr);
        EXPECT_EQ(binding()->editorTurns(), c.turns);
        EXPECT_TRUE(editor->text().startsWith(c.old)); // the paragraph as it reads, from the line pressed
        // Turned over the line: as long as the line is, along it.
        const QWidget *host = canvas()->findChild<QWidget *>(QStringLiteral("turnedInlineEditor"));
        ASSERT_NE(host, nullptr);
        EXPECT_TRUE(host->geometry().contains(line.center().toPoint()));
        const bool across = c.turns % 2 != 0;
        EXPECT_GE(across ? host->height() : host->width(), int(across ? line.height() : line.width()) - 1);
        ASSERT_TRUE(testsupport::waitUntil([&] { return editor->hasFocus(); }));

        QSignalSpy replaced(&binding()->inlineEdit(), &DocumentScreenInlineEdit::lineReplaced);
        editor->selectAll();
        QTest::keyClicks(editor, "Ny rad");
        QTest::keyClick(editor, Qt::Key_Return);
        EXPECT_EQ(field(), nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return replaced.count() == 1 && !tab->isModified(); }));
        const auto after = CorePDFDocument::extractTextLines(
            platform::PdfDocument::fromData(tabtest::readFile(tab->url()->toLocalFile())).page(0));
        const auto now =
            std::find_if(after.begin(), after.end(), [](const PDFTextLine &l) { return l.text == "Ny rad"; });
        ASSERT_NE(now, after.end());
        EXPECT_EQ(now->direction, old->direction);
    }

    // A right-to-left line upright: an editor of its own, from the line's right end.
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("hebreiska.pdf")),
                                  directionsFixture("writer-hebrew-arabic.pdf")));
    state.setActiveTool(ActiveTool::editText);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !canvas()->pdfView()->visiblePages().empty(); }));
    const PDFTextLine hebrew = CorePDFDocument::extractTextLines(state.activeTab()->document().page(0))[1];
    const QRectF hebrewInView =
        canvas()->pdfView()->convertToView(QRectF(hebrew.x, hebrew.y, hebrew.width, hebrew.height), 0);
    clickOn(hebrewInView.center());
    InlineTextEditorOverlay *upright = field();
    ASSERT_NE(upright, nullptr);
    EXPECT_EQ(binding()->editorTurns(), 0);
    EXPECT_EQ(canvas()->findChild<QWidget *>(QStringLiteral("turnedInlineEditor")), nullptr);
    EXPECT_TRUE(upright->text().contains(hebrew.text));
    EXPECT_NEAR(binding()->editor()->geometry().right(), hebrewInView.right(), 3);
    QTest::keyClick(upright, Qt::Key_Escape);

    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("lodratt.pdf")),
                                  directionsFixture("vertical-cjk.pdf")));
    DocumentTab *tab = state.activeTab();
    state.setActiveTool(ActiveTool::editText);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !canvas()->pdfView()->visiblePages().empty(); }));
    const PDFTextLine column = CorePDFDocument::extractTextLines(tab->document().page(0)).front();
    clickOn(canvas()
                ->pdfView()
                ->convertToView(QRectF(column.x, column.y, column.width, column.height), 0)
                .center());
    InlineEditorBackground *shown = binding()->editor();
    ASSERT_NE(shown, nullptr);
    EXPECT_FALSE(shown->editor()->isVisible());
    ASSERT_NE(shown->refusal(), nullptr);
    EXPECT_EQ(shown->refusal()->text(),
              QStringLiteral("Raden kan inte ersättas: dess text löper inte från vänster till höger."));
    ASSERT_TRUE(testsupport::waitUntil([&] { return shown->hasFocus(); }));
    QTest::keyClick(shown, Qt::Key_Escape);
    EXPECT_FALSE(binding()->inlineEdit().inlineEditLine());
    QApplication::processEvents();
    EXPECT_FALSE(tab->isModified());
}

// The text-line editor's column: a line picked there takes the keyboard in its field, so letters
// typed next (the tools' one-letter keys among them) go into it and the tool stays; nor does a
// letter typed into any text field of the window change the tool.
TEST_F(InlineLineEditingTest, TheEditorColumnsFieldKeepsTheLettersTyped)
{
    DocumentTab *tab = openTwoPages();
    // As the window content shows it with the text-editing tool.
    state.setContentEditorVisible(true);
    ContentEditorView *editor = split->findChild<ContentEditorView *>();
    ASSERT_TRUE(editor && testsupport::waitUntil([&] { return editor->isVisible(); }));
    tab->setCurrentPageIndex(1);
    auto *load = editor->findChild<QPushButton *>(QStringLiteral("loadLines"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return load->isEnabled(); }));
    QTest::mouseClick(load, Qt::LeftButton);
    ASSERT_TRUE(testsupport::waitUntil([&] { return !editor->extractedLines().empty(); }));
    TextLineEditRow *row = editor->findChild<TextLineEditRow *>();
    ASSERT_NE(row, nullptr);
    QTest::mouseClick(row->findChild<QPushButton *>(QStringLiteral("lineButton")), Qt::LeftButton);
    auto *field = row->findChild<WrappingTextField *>(QStringLiteral("newText"));
    ASSERT_TRUE(testsupport::waitUntil([&] { return field->hasFocus(); }));
    QTest::keyClicks(QApplication::focusWidget(), QStringLiteral("chugs"));
    EXPECT_EQ(state.activeTool(), ActiveTool::editText);
    EXPECT_EQ(editor->editingText(), QStringLiteral("chugs"));
    EXPECT_TRUE(editor->isVisible());

    // A read-only text takes no letters, but the user is in it: no tool changes either.
    auto *note = new QPlainTextEdit(QStringLiteral("Läs bara"), split);
    note->setReadOnly(true);
    note->show();
    note->setFocus();
    ASSERT_TRUE(testsupport::waitUntil([&] { return note->hasFocus(); }));
    QTest::keyClick(note, Qt::Key_C);
    EXPECT_EQ(state.activeTool(), ActiveTool::editText);
    // Elsewhere the letter chooses its tool.
    canvas()->pdfView()->setFocus();
    ASSERT_TRUE(testsupport::waitUntil([&] { return canvas()->pdfView()->hasFocus(); }));
    QTest::keyClick(canvas()->pdfView(), Qt::Key_C);
    EXPECT_EQ(state.activeTool(), ActiveTool::text);
}
