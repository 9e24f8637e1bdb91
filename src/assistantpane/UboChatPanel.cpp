/*
 * Lays out the chat pane and keeps its controls in step with the chat. The chat's signals and each
 * edit of the draft lead to followStatus, which works everything out again from the current values
 * instead of tracking changes. User actions go the other way, as calls on the chat. The chat is
 * held by a guarded pointer that the slots check before use. The history popover is made for each
 * opening and deletes itself when closed.
 */
#include "assistantpane/UboChatPanel.h"

#include "assistant/UboChat.h"
#include "assistantpane/UboComposerField.h"
#include "assistantpane/UboHistoryList.h"
#include "assistantpane/UboMessageList.h"
#include "assistantpane/UboSuggestionRows.h"
#include "widgets/Divider.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QPainter>
#include <QPainterPath>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// The button is returned without a parent; the layout it is added to gives it one. The help text
// doubles as the button's face when the symbol yields no icon.
QToolButton *symbolButton(const QString &symbol, const QString &help)
{
    auto *button = new QToolButton;
    button->setIcon(systemSymbol(symbol));
    if (button->icon().isNull())
        button->setText(help);
    button->setToolTip(help);
    button->setAccessibleName(help);
    button->setAutoRaise(true);
    button->setIconSize(QSize(20, 20));
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The composer's rounded field on the base colour with a thin border.
class ComposerFrame : public QWidget {
protected:
    void paintEvent(QPaintEvent *) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        QPainterPath shape;
        // A pen one pixel wide straddles its path, so the half-pixel inset keeps the whole border
        // inside the widget.
        shape.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 10, 10);
        painter.fillPath(shape, palette().color(QPalette::Base));
        QColor border = palette().color(QPalette::WindowText);
        border.setAlphaF(0.18f);
        painter.setPen(QPen(border, 1));
        painter.drawPath(shape);
    }
};

} // namespace

const QStringList &UboChatPanel::documentPrompts()
{
    // Translated once, at the first call, and kept for the rest of the run.
    static const QStringList prompts{tr("Sammanfatta dokumentet"), tr("Vilka behöver signera?"),
                                     tr("Förklara villkoren")};
    return prompts;
}

const QStringList &UboChatPanel::workspacePrompts()
{
    static const QStringList prompts{tr("Sammanfatta dokumentet"), tr("Vilka parter och datum nämns?"),
                                     tr("Finns det något jag bör se upp med?")};
    return prompts;
}

QStringList UboChatPanel::suggestions(const UboChat &chat)
{
    // While the chat is not ready sendDraft refuses too, so no rows are offered that would start
    // another message.
    if (chat.status() != UboChat::Status::ready)
        return {};
    if (chat.messages().isEmpty())
        return chat.documentID() ? documentPrompts() : workspacePrompts();
    const UboMessage &last = chat.messages().constLast();
    // The early return for an empty chat makes constLast valid here. An open approval hides the
    // follow-ups, so the user answers that first.
    if (last.role == UboMessage::Role::assistant && last.pendingApprovals().isEmpty())
        return last.followUpSuggestions();
    return {};
}

UboChatPanel::UboChatPanel(UboChat &chat, QWidget *parent)
    : QWidget(parent), m_chat(&chat), m_messages(new UboMessageList(chat)),
      m_suggestions(new UboSuggestionRows), m_composer(new UboComposerField),
      m_send(symbolButton(QStringLiteral("arrow.up.circle.fill"), tr("Skicka"))),
      m_stop(symbolButton(QStringLiteral("stop.circle.fill"), tr("Avbryt"))),
      m_historyButton(symbolButton(QStringLiteral("clock"), tr("Historik"))),
      m_newChat(symbolButton(QStringLiteral("square.and.pencil"), tr("Ny chatt")))
{
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QWidget;
    header->setFixedHeight(44);
    auto *headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 0, 16, 0);
    headerLayout->setSpacing(4);
    auto *title = new ToneLabel(QStringLiteral("Ubo"), TextTone::primary);
    title->setRelativeFont(1.1, QFont::DemiBold);
    headerLayout->addWidget(title);
    headerLayout->addStretch(1);
    headerLayout->addWidget(m_historyButton);
    headerLayout->addWidget(m_newChat);
    layout->addWidget(header);
    layout->addWidget(makeDivider(Qt::Horizontal));
    layout->addWidget(m_messages, 1);
    layout->addWidget(m_suggestions);

    auto *composerFrame = new ComposerFrame;
    auto *composerLayout = new QHBoxLayout(composerFrame);
    composerLayout->setContentsMargins(12, 9, 12, 9);
    composerLayout->setSpacing(8);
    composerLayout->addWidget(m_composer, 1, Qt::AlignBottom);
    composerLayout->addWidget(m_send, 0, Qt::AlignBottom);
    composerLayout->addWidget(m_stop, 0, Qt::AlignBottom);
    auto *composerHolder = new QWidget;
    auto *holderLayout = new QVBoxLayout(composerHolder);
    holderLayout->setContentsMargins(12, 12, 12, 12);
    holderLayout->addWidget(composerFrame);
    layout->addWidget(composerHolder);

    connect(m_historyButton, &QToolButton::clicked, this, &UboChatPanel::showHistory);
    connect(m_newChat, &QToolButton::clicked, this, &UboChatPanel::startNewChat);
    connect(m_send, &QToolButton::clicked, this, &UboChatPanel::sendDraft);
    connect(m_stop, &QToolButton::clicked, this, [this] {
        if (m_chat)
            m_chat->stop();
    });
    connect(m_composer, &UboComposerField::submitted, this, &UboChatPanel::sendDraft);
    connect(m_composer, &QPlainTextEdit::textChanged, this, &UboChatPanel::followStatus);
    connect(m_suggestions, &UboSuggestionRows::selected, this, [this](const QString &text) {
        if (m_chat)
            m_chat->send(text);
    });
    connect(&chat, &UboChat::statusChanged, this, &UboChatPanel::followStatus);
    connect(&chat, &UboChat::messagesChanged, this, &UboChatPanel::followStatus);
    // The signals only report later changes, so the first state has to be set by hand.
    followStatus();
}

void UboChatPanel::followStatus()
{
    if (!m_chat)
        return;
    const bool ready = m_chat->status() == UboChat::Status::ready;
    m_send->setVisible(ready);
    // Every status other than ready shows the stop button, so exactly one of the two buttons is
    // meant to be visible.
    m_stop->setVisible(!ready);
    m_send->setEnabled(!m_composer->toPlainText().trimmed().isEmpty());
    m_suggestions->setSuggestions(suggestions(*m_chat));
}

void UboChatPanel::sendDraft()
{
    // Return in the composer arrives here even when the send button is hidden or disabled, so both
    // conditions are checked again.
    if (!m_chat || m_chat->status() != UboChat::Status::ready)
        return;
    const QString draft = m_composer->toPlainText();
    if (draft.trimmed().isEmpty())
        return;
    // Blanks at the ends are trimmed only for the test; the draft is sent as typed. Clearing the
    // field then fires textChanged, and followStatus disables the send button.
    m_chat->send(draft);
    m_composer->clear();
}

void UboChatPanel::startNewChat()
{
    if (!m_chat)
        return;
    // The running turn is stopped before its messages are removed. The error goes as well, since
    // it belonged to the conversation being left, and the new id separates what follows from the
    // saved one.
    m_chat->stop();
    m_chat->setMessages({});
    m_chat->setErrorMessage(std::nullopt);
    m_chat->setConversationID(UboChat::makeIdentifier());
}

UboHistoryList *UboChatPanel::historyList() const
{
    return m_popover ? m_popover->findChild<UboHistoryList *>() : nullptr;
}

bool UboChatPanel::showsHistory() const
{
    // The pointer alone is not enough: a closed popover is hidden at once but lives until the
    // event loop deletes it.
    return m_popover && m_popover->isVisible();
}

void UboChatPanel::showHistory()
{
    if (!m_chat || showsHistory())
        return;
    // A new list each time the popover opens, so the conversations are listed again.
    m_popover = new QFrame(this, Qt::Popup);
    // Qt::Popup also closes on a click outside, without closeHistory. Deleting on close covers
    // both ways, and the guarded m_popover then becomes null by itself.
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    m_popover->setFrameShape(QFrame::StyledPanel);
    auto *layout = new QVBoxLayout(m_popover);
    layout->setContentsMargins(0, 0, 0, 0);
    // The list calls this back from within its own pick. That works because close only schedules
    // the deletion, so the list still exists when the call returns.
    layout->addWidget(new UboHistoryList(*m_chat, [this] { closeHistory(); }));
    // The size must be settled before the move, which centres the popover under the button by its
    // width: a button centre at x 900 and a width of 300 put the left edge at 750.
    m_popover->adjustSize();
    const QPoint below =
        m_historyButton->mapToGlobal(QPoint(m_historyButton->width() / 2, m_historyButton->height()));
    m_popover->move(below.x() - m_popover->width() / 2, below.y() + 4);
    m_popover->show();
}

void UboChatPanel::closeHistory()
{
    if (m_popover)
        m_popover->close();
}
