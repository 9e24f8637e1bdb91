// The editor laid over a line being edited in place: the font and colour it shows, the keys that
// end the edit, the first focus and the host's text.
#include "canvas/InlineTextEditorOverlay.h"
#include "canvas/InlineEditorBackground.h"

#include <QApplication>
#include <QFontInfo>
#include <QSignalSpy>
#include <QTest>
#include <QTextCursor>

#include <gtest/gtest.h>

#include <memory>

namespace {

// An editor shown in a window of its own, after its focusing step ran.
struct ShownEditor {
    // The look is set before the text, and showing comes last: the editor takes focus and selects
    // its text only once it is shown and events run, so a test starts with the whole text selected
    // and the keyboard in the editor.
    explicit ShownEditor(const QString &text, bool multiLine = false)
    {
        window.resize(400, 120);
        editor = new InlineTextEditorOverlay(&window);
        editor->setLook(14, QStringLiteral("Helvetica"), Qt::black, multiLine);
        editor->setText(text);
        editor->setGeometry(10, 10, 300, multiLine ? 80 : 30);
        // Attached after setText, so the spy records only what is reported from here on, not the
        // starting text.
        edits = std::make_unique<QSignalSpy>(editor, &InlineTextEditorOverlay::textEdited);
        window.show();
        window.activateWindow();
        // A widget has focus only in the active window, so the window is made active before the
        // pending events run.
        QApplication::setActiveWindow(&window);
        QApplication::processEvents();
    }

    QWidget window;
    // Owned by the window as its child. Members are destroyed in reverse order, so the spy goes
    // first and the window then deletes the editor.
    InlineTextEditorOverlay *editor = nullptr;
    std::unique_ptr<QSignalSpy> edits;
};

} // namespace

TEST(InlineTextEditorOverlay, FontDropsTheSubsetPrefixAndShowsNoLessThanEightPoints)
{
    // The six capitals and the plus sign are dropped, and size 6 is raised to the floor of 8.
    const QFont subset = InlineTextEditorOverlay::effectiveFont(QStringLiteral("ABCDEF+Helvetica"), 6);
    EXPECT_EQ(subset.family(), "Helvetica");
    EXPECT_DOUBLE_EQ(subset.pointSizeF(), 8);
    // The style part of the name becomes a font property: "Times-Bold" gives the family "Times"
    // with bold set. Size 20 is above the floor and stays.
    const QFont bold = InlineTextEditorOverlay::effectiveFont(QStringLiteral("XYZABC+Times-Bold"), 20);
    EXPECT_EQ(bold.family(), "Times");
    EXPECT_TRUE(bold.bold());
    EXPECT_DOUBLE_EQ(bold.pointSizeF(), 20);

    // An installed font by its PostScript name shows in its own family.
    const QFont installed = InlineTextEditorOverlay::effectiveFont(QStringLiteral("DejaVuSans"), 12);
    // QFontInfo tells which font was really matched, while QFont::family() gives back the
    // requested name. This needs DejaVu Sans installed.
    EXPECT_EQ(QFontInfo(installed).family(), "DejaVu Sans");

    // A name no installed font has, with or without a prefix: the system font at the same size.
    for (const char *name : {"NoSuchFontAnywhere", "QWERTY+NoSuchFontAnywhere"}) {
        const QFont unknown = InlineTextEditorOverlay::effectiveFont(QString::fromLatin1(name), 11);
        EXPECT_EQ(unknown.family(), QFont().family()) << name;
        EXPECT_DOUBLE_EQ(unknown.pointSizeF(), 11) << name;
    }
}

TEST(InlineTextEditorOverlay, OnlyColoursLighterThanThreeQuartersGreyAreReplaced)
{
    // The replacement is pinned only as dark, below half lightness, not as one exact colour.
    const QColor label = InlineTextEditorOverlay::effectiveTextColor(Qt::white);
    EXPECT_NE(label, QColor(Qt::white));
    EXPECT_LT(label.lightnessF(), 0.5);
    // 0.75 is the limit itself and is still kept; replacement starts above it.
    for (double grey : {0.5, 0.75}) {
        const QColor kept = QColor::fromRgbF(grey, grey, grey);
        EXPECT_EQ(InlineTextEditorOverlay::effectiveTextColor(kept), kept) << grey;
    }
    const QColor blue = QColor::fromRgbF(0.2f, 0.4f, 0.6f);
    EXPECT_EQ(InlineTextEditorOverlay::effectiveTextColor(blue), blue);
}

TEST(InlineTextEditorOverlay, ShowsTheLooksFontAndColour)
{
    InlineTextEditorOverlay editor;
    editor.setLook(18, QStringLiteral("ABCDEF+Helvetica"), QColor::fromRgbF(0.2f, 0.4f, 0.6f), false);
    EXPECT_EQ(editor.font().family(), "Helvetica");
    EXPECT_DOUBLE_EQ(editor.font().pointSizeF(), 18);
    EXPECT_EQ(editor.palette().color(QPalette::Text), QColor::fromRgbF(0.2f, 0.4f, 0.6f));
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::NoWrap);
    // The same editor takes a second look, so wrapping must follow each call and not just the
    // first.
    editor.setLook(18, QStringLiteral("Helvetica"), Qt::black, true);
    EXPECT_EQ(editor.lineWrapMode(), QPlainTextEdit::WidgetWidth);
    EXPECT_TRUE(editor.isMultiLine());
}

TEST(InlineTextEditorOverlay, TakesTheKeyboardOnceWithTheWholeTextSelected)
{
    ShownEditor shown(QStringLiteral("Gammal rad"));
    EXPECT_TRUE(shown.editor->hasFocus());
    EXPECT_EQ(shown.editor->textCursor().selectedText(), "Gammal rad");
    // Typing replaces the selected line, hence "Ny" and not "Gammal radNy".
    QTest::keyClicks(shown.editor, "Ny");
    EXPECT_EQ(shown.editor->text(), "Ny");
    // Every edit is reported as it is made.
    ASSERT_FALSE(shown.edits->isEmpty());
    // The signal carries the whole text after the edit, not the character just typed.
    EXPECT_EQ(shown.edits->last().at(0).toString(), "Ny");

    // Shown again later, it does not select anew.
    shown.editor->hide();
    shown.editor->show();
    QApplication::processEvents();
    // The text is still "Ny" with no selection, so selecting on every show would be seen here.
    EXPECT_FALSE(shown.editor->textCursor().hasSelection());
}

TEST(InlineTextEditorOverlay, ReturnAndTabCommitAndEscapeCancels)
{
    struct Case {
        Qt::Key key;
        bool commits;
    };
    // Multi-line editors are held to the same table: Return ends the edit there too instead of
    // breaking the line.
    for (const Case c : {Case{Qt::Key_Return, true}, Case{Qt::Key_Enter, true}, Case{Qt::Key_Tab, true},
                         Case{Qt::Key_Escape, false}}) {
        for (bool multiLine : {false, true}) {
            // A new editor for each key and mode, since each run ends its edit.
            ShownEditor shown(QStringLiteral("Gammal rad"), multiLine);
            QSignalSpy committed(shown.editor, &InlineTextEditorOverlay::committed);
            QSignalSpy cancelled(shown.editor, &InlineTextEditorOverlay::cancelled);
            QTest::keyClicks(shown.editor, "Ny rad");
            QTest::keyClick(shown.editor, c.key);
            // Exactly one of the two signals fires, and once: Return gives 1 and 0, Escape 0 and
            // 1.
            EXPECT_EQ(committed.count(), c.commits ? 1 : 0) << c.key << multiLine;
            EXPECT_EQ(cancelled.count(), c.commits ? 0 : 1) << c.key << multiLine;
            // The key adds nothing, and the text was reported before the edit ended.
            EXPECT_EQ(shown.editor->text(), "Ny rad");
            EXPECT_EQ(shown.edits->last().at(0).toString(), "Ny rad");
        }
    }
}

TEST(InlineTextEditorOverlay, TheHostsTextReplacesTheFieldOnlyWhenItDiffers)
{
    ShownEditor shown(QStringLiteral("Gammal rad"));
    // End clears the selection from the first focus; otherwise "!" would replace the line. The
    // text becomes "Gammal rad!" with the cursor at 11, after its last character.
    QTest::keyClick(shown.editor, Qt::Key_End);
    QTest::keyClicks(shown.editor, "!");
    const QTextCursor before = shown.editor->textCursor();
    shown.editor->setText(QStringLiteral("Gammal rad!"));
    EXPECT_EQ(shown.editor->textCursor().position(), before.position());
    shown.editor->setText(QStringLiteral("Annan text"));
    EXPECT_EQ(shown.editor->text(), "Annan text");
}

TEST(InlineEditorBackground, TheEditorFillsTheBackground)
{
    InlineEditorBackground background;
    background.resize(200, 30);
    background.show();
    const QRect field = background.editor()->geometry();
    EXPECT_EQ(field.height(), 30);
    // The full height is required, but up to 10 of the 200 pixels in width may be left as margin.
    EXPECT_GE(field.width(), 190);
    EXPECT_TRUE(background.rect().contains(field));
}
