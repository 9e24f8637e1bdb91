// The buttons of the editor popovers keep the style's padding around their text, inside their
// header and clear of each other and of the title, in every state of each popover.
#include "canvas/SignaturePanelViewController.h"
#include "canvas/StickyNoteViewController.h"
#include "canvas/TextBoxEditViewController.h"

#include <QLabel>
#include <QPushButton>
#include <QStyle>

#include <gtest/gtest.h>

namespace {

// rightToLeft: a header's buttons from the rightmost; title: the header's title, when it has one
// beside them.
void expectPadded(const QList<QPushButton *> &rightToLeft, const QLabel *title)
{
    for (qsizetype at = 0; at < rightToLeft.size(); ++at) {
        const QPushButton *button = rightToLeft[at];
        SCOPED_TRACE(button->text().toStdString());
        // The text stands at least the style's button margin clear of the bevel on both sides.
        const int margin = button->style()->pixelMetric(QStyle::PM_ButtonMargin, nullptr, button);
        const int text = button->fontMetrics().size(Qt::TextShowMnemonic, button->text()).width();
        EXPECT_GE(button->width(), text + 2 * margin);
        EXPECT_GE(button->height(), button->sizeHint().height());
        EXPECT_TRUE(button->parentWidget()->rect().contains(button->geometry()));
        if (at > 0) {
            EXPECT_LT(button->geometry().right(), rightToLeft[at - 1]->geometry().left());
        }
    }
    if (title) {
        EXPECT_LT(title->geometry().right(), rightToLeft.last()->geometry().left());
    }
}

} // namespace

TEST(PopoverButtons, TheTextOfEveryPopoverButtonKeepsItsPadding)
{
    struct Note {
        const char *what;
        bool isEditing;
        bool viewOnly;
        bool thenEdited;
    };
    for (const Note &state :
         {Note{"new comment", false, false, false}, Note{"comment edited", true, false, false},
          Note{"comment read, then edited", false, true, true}}) {
        SCOPED_TRACE(state.what);
        StickyNoteViewController note;
        note.isEditing = state.isEditing;
        note.viewOnly = state.viewOnly;
        note.prefillText = state.isEditing || state.viewOnly ? QStringLiteral("Hej") : QString();
        note.loadView();
        if (state.thenEdited)
            note.enterEditMode();
        expectPadded({note.actionButton()}, note.titleField());
        // The title is shown whole: the note widens rather than cut it.
        const QLabel *title = note.titleField();
        EXPECT_GE(title->width(), title->fontMetrics().horizontalAdvance(title->text()));
        EXPECT_EQ(title->parentWidget()->width(), note.width());
        EXPECT_GE(note.width(), 260);
    }
    {
        SCOPED_TRACE("signature");
        SignaturePanelViewController panel;
        panel.loadView();
        expectPadded({panel.addButton(), panel.cancelButton()}, nullptr);
    }
    {
        SCOPED_TRACE("text box");
        TextBoxEditViewController editor;
        editor.loadView();
        expectPadded({editor.saveButton(), editor.cancelButton()}, nullptr);
    }
}
