/*
 * Shows one comment in a small popup, either for reading or for writing. The opener fills in the
 * fields and callbacks before loadView, which reads them once to choose the title, the button's
 * action and whether the text can be changed. From reading, enterEditMode switches the same
 * widgets over and points the button at commit. Both ways end in fitHeader, because the title and
 * button texts decide how wide the popup must be. commit and cancelOperation only call the
 * opener's callbacks.
 */
#include "canvas/StickyNoteViewController.h"

#include "canvas/PopoverButtons.h"
#include "canvas/PopoverPlacement.h"
#include "widgets/SystemSymbol.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScreen>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int rootWidth = 260;
constexpr int rootHeight = 170;
// The icon ends at 10 + 16 = 26, which leaves a gap of 6 before the title.
constexpr int titleLeft = 32;

} // namespace

StickyNoteViewController::StickyNoteViewController(QWidget *parent)
    : QFrame(parent, Qt::Popup), m_textView(new QPlainTextEdit),
      m_placeholder(new QLabel(tr("Skriv en kommentar…")))
{
    setFixedSize(rootWidth, rootHeight);
}

void StickyNoteViewController::loadView()
{
    setObjectName("stickyNote");
    setStyleSheet("#stickyNote { background: rgb(255, 245, 153); border-radius: 6px; }");

    auto *header = new QWidget(this);
    m_header = header;
    header->setGeometry(bottomUpFrame(rootHeight, 0, 138, rootWidth, 32));
    header->setObjectName("noteHeader");
    header->setAttribute(Qt::WA_StyledBackground);
    header->setStyleSheet("#noteHeader { background: rgb(250, 224, 77); }");
    auto *icon = new QLabel(header);
    icon->setGeometry(bottomUpFrame(32, 10, 7, 16, 16));
    icon->setPixmap(tintedSystemSymbol("note.text", 16, QColor(0, 0, 0, 153), devicePixelRatioF()));
    m_titleField = new QLabel(header);
    m_titleField->setGeometry(bottomUpFrame(32, titleLeft, 8, 150, 16));
    m_titleField->setFont(popoverFont(12, QFont::DemiBold));
    m_titleField->setStyleSheet("color: rgba(0, 0, 0, 191); background: transparent;");
    m_actionButton = new PaddedPushButton(QString(), header);
    m_actionButton->setGeometry(bottomUpFrame(32, 190, 6, 64, 20));
    m_actionButton->setFont(popoverFont(11, QFont::Medium));
    // viewOnly wins over isEditing, which only chooses between the wordings for a new and an
    // existing comment.
    if (viewOnly) {
        m_titleField->setText(tr("Kommentar"));
        m_actionButton->setText(tr("Ändra"));
        connect(m_actionButton, &QPushButton::clicked, this, &StickyNoteViewController::enterEditMode);
    } else {
        m_titleField->setText(isEditing ? tr("Ändra kommentar") : tr("Ny kommentar"));
        m_actionButton->setText(isEditing ? tr("Spara") : tr("Lägg till"));
        connect(m_actionButton, &QPushButton::clicked, this, &StickyNoteViewController::commit);
    }
    auto *body = new QWidget(this);
    m_body = body;
    body->setObjectName("noteBody");
    body->setAttribute(Qt::WA_StyledBackground);
    body->setGeometry(bottomUpFrame(rootHeight, 8, 8, 244, 122));
    body->setStyleSheet("#noteBody { background: rgba(255, 255, 255, 140); border-radius: 4px; }");
    m_textView->setParent(body);
    m_textView->setGeometry(0, 0, 244, 122);
    m_textView->setFrameShape(QFrame::NoFrame);
    m_textView->setStyleSheet("background: transparent; color: black;");
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_textView->setFont(popoverFont(13));
    m_textView->document()->setDocumentMargin(6);
    m_textView->setReadOnly(viewOnly);
    // Set after setReadOnly, which chooses interaction flags of its own. A comment being read can
    // still be selected and copied with mouse and keyboard.
    m_textView->setTextInteractionFlags(viewOnly ? Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard
                                                 : Qt::TextEditorInteraction);
    if (!prefillText.isEmpty())
        m_textView->setPlainText(prefillText);
    // Connected after the prefill, so loading the text does not call textDidChange; the
    // placeholder's first state is therefore set by hand below.
    connect(m_textView, &QPlainTextEdit::textChanged, this, &StickyNoteViewController::textDidChange);

    m_placeholder->setParent(body);
    // Its top lies at 122 - 96 - 20 = 6, equal to the document margin, so the hint stands where
    // the first typed line will appear.
    m_placeholder->setGeometry(bottomUpFrame(122, 12, 96, 228, 20));
    m_placeholder->setFont(popoverFont(13));
    m_placeholder->setStyleSheet("color: rgba(0, 0, 0, 64); background: transparent;");
    // The label lies over the text view; clicks must pass through it to place the caret.
    m_placeholder->setAttribute(Qt::WA_TransparentForMouseEvents);
    m_placeholder->setVisible(prefillText.isEmpty());
    fitHeader();
}

void StickyNoteViewController::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // A comment opened for reading does not ask for the focus; enterEditMode asks for it later.
    if (!viewOnly)
        requestFocus();
}

void StickyNoteViewController::keyPressEvent(QKeyEvent *event)
{
    // Handled here so that onCancel runs; the base class would just close the popup.
    if (event->key() == Qt::Key_Escape) {
        cancelOperation();
        return;
    }
    QFrame::keyPressEvent(event);
}

void StickyNoteViewController::requestFocus()
{
    // The popup's window must exist before its text can take the focus.
    QTimer::singleShot(0, this, [this] {
        // The popup may have been closed between the request and this call.
        if (!isVisible())
            return;
        m_textView->setFocus(Qt::PopupFocusReason);
        m_textView->moveCursor(QTextCursor::End);
    });
}

void StickyNoteViewController::fitHeader()
{
    // The popover widens when the title and the padded button do not fit beside each other (the
    // desktop's fonts are larger than the note was drawn for), so the title is never cut.
    const int buttonWidth = std::max(64, m_actionButton->paddedTextWidth(1));
    const int titleWidth = m_titleField->fontMetrics().horizontalAdvance(m_titleField->text()) + 2;
    // Left edge, title, gap, button and right margin added up. A title of 182 with a button of 80
    // needs 32 + 182 + 6 + 80 + 6 = 306, so the popup grows by 46; a title of 150 with a button of
    // 64 needs 258 and stays at 260.
    const int width = std::max(rootWidth, titleLeft + titleWidth + 6 + buttonWidth + 6);
    if (width != this->width()) {
        const int growth = width - this->width();
        setFixedSize(width, rootHeight);
        m_header->resize(width, m_header->height());
        // The same margins as in loadView: at width 306 the body gets 290 and the placeholder 274,
        // as 260 gave 244 and 228.
        m_body->resize(width - 16, m_body->height());
        m_textView->resize(m_body->size());
        m_placeholder->resize(m_body->width() - 16, m_placeholder->height());
        // Called after the resize, because it measures the new frame.
        keepOnScreen(growth);
    }
    const QRect button = m_actionButton->geometry();
    // The button moves to the right edge before it is fitted, and the title is sized last because
    // its width is taken from the button's final x.
    m_actionButton->setGeometry(width - 6 - button.width(), button.y(), button.width(), button.height());
    fitPopoverButtons({m_actionButton}, 0);
    // The title ends before the button, whose text keeps its padding.
    const QRect title = m_titleField->geometry();
    m_titleField->setGeometry(title.x(), title.y(), m_actionButton->x() - 6 - title.x(), title.height());
}

void StickyNoteViewController::keepOnScreen(int growth)
{
    // A popover already shown grows to the right: it moves left as far as it leaves its screen.
    if (!isVisible() || growth <= 0 || !screen())
        return;
    const QRect available = screen()->availableGeometry();
    // Both right edges are the last pixel inside, so the difference is the exact excess: 1950
    // against 1919 moves the popup 31 to the left, but not past the screen's left edge.
    const int overflow = frameGeometry().right() - available.right();
    if (overflow > 0)
        move(std::max(available.left(), x() - overflow), y());
}

void StickyNoteViewController::textDidChange()
{
    m_placeholder->setVisible(m_textView->toPlainText().isEmpty());
}

// Expects loadView to have run, since the title and button are made there. The text already in the
// view is kept.
void StickyNoteViewController::enterEditMode()
{
    viewOnly = false;
    m_textView->setReadOnly(false);
    m_textView->setTextInteractionFlags(Qt::TextEditorInteraction);
    m_titleField->setText(tr("Ändra kommentar"));
    m_actionButton->setText(tr("Spara"));
    fitHeader();
    // Without this, the next click would run enterEditMode as well as commit. The click being
    // handled now does not commit, because Qt does not call a slot connected during the same
    // emission.
    m_actionButton->disconnect(this);
    connect(m_actionButton, &QPushButton::clicked, this, &StickyNoteViewController::commit);
    requestFocus();
}

// Empty text is handed over too; what it means is left to the receiver.
void StickyNoteViewController::commit()
{
    if (onCommit)
        onCommit(m_textView->toPlainText().trimmed());
}

void StickyNoteViewController::cancelOperation()
{
    if (onCancel)
        onCancel();
}
