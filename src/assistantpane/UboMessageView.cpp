/*
 * Draws one message as either a user bubble or an assistant column, and updates it in place on
 * later calls. setMessage stores the new state first, because showUser and showAssistant read it
 * from the members, and clears the rows when the role changes. Each of those two builds its
 * widgets when its marker pointer is null and otherwise only refreshes them. The assistant path
 * turns the message parts into numbered texts and sources, then adds approval cards if there is a
 * function to take the answers.
 */
#include "assistantpane/UboMessageView.h"

#include "assistant/UboCitations.h"
#include "assistant/UboStepLabels.h"
#include "assistantpane/UboApprovalCard.h"
#include "assistantpane/UboBubbleLabel.h"
#include "assistantpane/UboInlineMarkdown.h"
#include "assistantpane/UboSummaryLabel.h"
#include "assistantpane/UboTextBlock.h"
#include "widgets/BusyIndicator.h"
#include "widgets/RoundedFill.h"
#include "widgets/ToneLabel.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QUrl>
#include <QVBoxLayout>

namespace {

const QString kSeparator = QStringLiteral(" · ");

// The address is checked at the click, so one that is not http, https or mailto is ignored
// whatever label it came from.
void openAllowedLink(const QString &link)
{
    const QUrl url(link);
    if (UboInlineMarkdown::isAllowedLink(url))
        QDesktopServices::openUrl(url);
}

} // namespace

UboMessageView::UboMessageView(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(8);
}

// Only the last call gives the label, state and detail; earlier calls are just counted. With three
// calls, the last one finished and titled "Avtal", the untranslated text is the done label
// followed by " · Avtal och 2 steg till", and countLength is 16.
std::optional<UboMessageView::StepsSummary> UboMessageView::stepsSummary(const QList<UboToolCall> &calls,
                                                                         bool isStreaming)
{
    if (calls.isEmpty())
        return std::nullopt;
    const UboToolCall &last = calls.constLast();
    const UboStepLabels::Label label = UboStepLabels::label(last.toolName());
    // A title on the call wins over a detail taken from its input.
    const std::optional<QString> detail = last.title ? last.title : UboStepLabels::detail(last.input).primary;

    QString head;
    bool progress = false;
    using State = UboToolCall::State;
    switch (last.state) {
    case State::approvalRequested:
        head = tr("%1 · väntar på godkännande").arg(label.active);
        break;
    case State::outputError:
        head = label.active + QStringLiteral(" · misslyckades");
        break;
    case State::outputAvailable:
        head = label.done;
        break;
    default:
        // The remaining states have no result yet. Such a step counts as running only while the
        // reply streams and it was not denied; otherwise it would keep a spinner after the reply
        // had stopped.
        if (last.isDenied() || !isStreaming) {
            head = tr("%1 · avbröts").arg(label.active);
        } else {
            head = label.active + QStringLiteral("…");
            progress = true;
        }
    }
    const QString text = detail ? head + kSeparator + *detail : head;
    QString count;
    const qsizetype n = calls.size();
    // A single call leaves the count empty, so countLength is 0.
    if (n == 2)
        count = tr(" och ett steg till");
    else if (n > 2)
        count = tr(" och %1 steg till").arg(n - 1);
    // The length is measured on the translated text, so it fits the end of the line in any
    // language.
    return StepsSummary{text + count, progress, count.size()};
}

QString UboMessageView::sourceLine(qint64 number, const QString &documentName, std::optional<qint64> page)
{
    return page ? tr("[%1] %2, s. %3").arg(number).arg(documentName).arg(*page)
                : tr("[%1] %2").arg(number).arg(documentName);
}

void UboMessageView::setMessage(const UboMessage &message, bool isStreaming, OnApproval onApproval)
{
    m_message = message;
    m_isStreaming = isStreaming;
    m_onApproval = std::move(onApproval);
    // Any role other than user is drawn in the assistant layout.
    const UboMessage::Role role =
        message.role == UboMessage::Role::user ? UboMessage::Role::user : UboMessage::Role::assistant;
    // m_layoutRole starts empty, so the first message also passes through here, with no rows to
    // remove yet.
    if (m_layoutRole != role) {
        clearRows();
        m_layoutRole = role;
    }
    if (role == UboMessage::Role::user)
        showUser();
    else
        showAssistant();
}

void UboMessageView::clearRows()
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        // takeAt hands over the layout item, and deleting it leaves its widget alone, which is why
        // the widget is dealt with separately above.
        delete item;
    }
    // The child widgets go with their rows, so no pointer to them may stay. A null m_bubbleText or
    // m_summaryRow is also what makes the next drawing build its layout again.
    m_bubbleText = nullptr;
    m_summaryRow = nullptr;
    m_summarySpinner = nullptr;
    m_summaryText = nullptr;
    m_textColumn = nullptr;
    m_texts.clear();
    m_shownTexts.clear();
    m_visibleTexts = 0;
    m_sources = nullptr;
    m_cardColumn = nullptr;
    m_shownCards.clear();
}

void UboMessageView::showUser()
{
    if (!m_bubbleText) {
        auto *row = new QWidget;
        auto *rowLayout = new QHBoxLayout(row);
        rowLayout->setContentsMargins(0, 0, 0, 0);
        // The spacing keeps at least 40 pixels free beside the bubble, and the stretch pushes it
        // to the trailing side.
        rowLayout->addSpacing(40);
        rowLayout->addStretch(1);
        auto *bubble = new RoundedFill(12);
        auto *bubbleLayout = new QVBoxLayout(bubble);
        bubbleLayout->setContentsMargins(12, 8, 12, 8);
        m_bubbleText = new UboBubbleLabel;
        m_bubbleText->setObjectName(QStringLiteral("bubble"));
        bubbleLayout->addWidget(m_bubbleText);
        rowLayout->addWidget(bubble);
        m_layout->addWidget(row);
    }
    const QString text = m_message.visibleTexts().join(QLatin1Char('\n'));
    if (m_bubbleText->text() != text)
        m_bubbleText->setText(text);
}

UboTextBlock *UboMessageView::textRow(qsizetype index)
{
    // Both lists grow together, so an index means the same row in each. The empty string matches a
    // new block, which has no text yet.
    while (m_texts.size() <= index) {
        auto *block = new UboTextBlock;
        connect(block, &UboTextBlock::linkActivated, this, &openAllowedLink);
        m_textColumn->addWidget(block);
        m_texts.append(block);
        m_shownTexts.append(QString());
    }
    return m_texts[index];
}

void UboMessageView::showAssistant()
{
    // Built once; the order of adding fixes the order on screen: summary, texts, sources, cards.
    // Texts and cards get containers of their own, so rows can be added later without disturbing
    // what follows.
    if (!m_summaryRow) {
        m_summaryRow = new QWidget;
        auto *summaryLayout = new QHBoxLayout(m_summaryRow);
        summaryLayout->setContentsMargins(0, 0, 0, 0);
        summaryLayout->setSpacing(6);
        m_summarySpinner = new BusyIndicator(12);
        m_summaryText = new UboSummaryLabel;
        m_summaryText->setObjectName(QStringLiteral("summary"));
        m_summaryText->setRelativeFont(0.93);
        summaryLayout->addWidget(m_summarySpinner);
        summaryLayout->addWidget(m_summaryText, 1);
        m_layout->addWidget(m_summaryRow);

        auto *texts = new QWidget;
        m_textColumn = new QVBoxLayout(texts);
        m_textColumn->setContentsMargins(0, 0, 0, 0);
        m_textColumn->setSpacing(8);
        m_layout->addWidget(texts);

        m_sources = new ToneLabel(QString(), TextTone::secondary);
        m_sources->setObjectName(QStringLiteral("sources"));
        m_sources->setTextFormat(Qt::PlainText);
        m_sources->setWordWrap(true);
        static_cast<ToneLabel *>(m_sources)->setRelativeFont(0.85);
        m_layout->addWidget(m_sources);

        auto *cards = new QWidget;
        m_cardColumn = new QVBoxLayout(cards);
        m_cardColumn->setContentsMargins(0, 0, 0, 0);
        m_cardColumn->setSpacing(8);
        m_layout->addWidget(cards);
    }

    const std::optional<StepsSummary> summary = stepsSummary(m_message.visibleToolCalls(), m_isStreaming);
    m_summaryRow->setVisible(summary.has_value());
    if (summary) {
        m_summaryText->setSummary(summary->text, summary->countLength);
        m_summarySpinner->setVisible(summary->showsProgress);
    }

    const UboCitations::Rendered rendered = UboCitations::render(m_message.parts);
    for (qsizetype i = 0; i < rendered.texts.size(); ++i) {
        UboTextBlock *block = textRow(i);
        // While a reply streams, texts that did not change leave their blocks untouched.
        if (m_shownTexts[i] != rendered.texts[i]) {
            m_shownTexts[i] = rendered.texts[i];
            block->setText(rendered.texts[i]);
        }
        block->setVisible(true);
    }
    // Spare blocks are hidden and kept for reuse, and m_shownTexts still records what they hold.
    // With three blocks and two texts, m_visibleTexts becomes 2 and shownTexts() leaves out the
    // third.
    for (qsizetype i = rendered.texts.size(); i < m_texts.size(); ++i)
        m_texts[i]->setVisible(false);
    m_visibleTexts = rendered.texts.size();

    QStringList sourceLines;
    for (const UboCitation &citation : rendered.citations)
        sourceLines.append(sourceLine(citation.number, citation.documentName, citation.page));
    const QString sources = sourceLines.join(QLatin1Char('\n'));
    if (m_sources->text() != sources)
        m_sources->setText(sources);
    m_sources->setVisible(!sourceLines.isEmpty());

    const QList<UboToolCall> cards = m_onApproval ? m_message.pendingApprovals() : QList<UboToolCall>();
    // The same pending calls keep their cards, so a redraw does not replace a card the user is
    // about to click. Without m_onApproval the list is empty and this only clears the column.
    if (cards != m_shownCards || !m_onApproval) {
        while (QLayoutItem *item = m_cardColumn->takeAt(0)) {
            if (QWidget *widget = item->widget()) {
                widget->hide();
                widget->deleteLater();
            }
            delete item;
        }
        m_shownCards = cards;
        for (const UboToolCall &call : cards) {
            // Copied into the lambda below, since call refers to a list that ends with this
            // method.
            const std::optional<QString> approvalID =
                call.approval ? std::optional<QString>(call.approval->id) : std::nullopt;
            // The lambda reads m_onApproval at the click, so a card kept through several redraws
            // uses the newest function.
            m_cardColumn->addWidget(new UboApprovalCard(call, [this, approvalID](bool approved) {
                // A copy: answering redraws this view, which replaces m_onApproval.
                const OnApproval answer = m_onApproval;
                // Nothing is sent for a call without an approval id, or once answers are no longer
                // taken.
                if (approvalID && answer)
                    answer(*approvalID, approved);
            }));
        }
    }
    // An empty container would still take up the layout's spacing, so it is hidden.
    m_cardColumn->parentWidget()->setVisible(!cards.isEmpty());
}
