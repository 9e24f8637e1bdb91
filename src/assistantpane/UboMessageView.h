// One message of the assistant conversation. The user's is a bubble on the trailing side, its text
// as typed. The assistant's is a column: the summary of its tool steps (with a spinner while a step
// runs), its texts as inline Markdown with numbered citations, the cited sources, and one approval
// card per tool call waiting for the user when answers are taken. Showing a new version of the same
// message reuses the rows, so a streamed reply only changes the lines of text that grew.
#pragma once

#include "assistant/UboMessage.h"

#include <QList>
#include <QWidget>

#include <functional>
#include <optional>

class BusyIndicator;
class QHBoxLayout;
class QLabel;
class QVBoxLayout;
class UboSummaryLabel;
class UboTextBlock;

class UboMessageView : public QWidget {
    Q_OBJECT

public:
    // Answers an approval request: its id and whether it was granted.
    using OnApproval = std::function<void(const QString &approvalID, bool approved)>;

    struct StepsSummary {
        QString text;
        bool showsProgress = false;
        // The length of the count of further steps at the end of text (" och ett steg till").
        qsizetype countLength = 0;
        bool operator==(const StepsSummary &) const = default;
    };

    explicit UboMessageView(QWidget *parent = nullptr);

    // Draws `message`; `isStreaming` while the reply still grows into it. Without onApproval no
    // approval cards are shown.
    void setMessage(const UboMessage &message, bool isStreaming, OnApproval onApproval);

    const UboMessage &message() const { return m_message; }
    bool isStreaming() const { return m_isStreaming; }
    bool takesApprovals() const { return bool(m_onApproval); }
    // The assistant's texts as last drawn, citations numbered, before Markdown.
    QStringList shownTexts() const { return m_shownTexts.mid(0, m_visibleTexts); }

    // The one-line summary of a message's visible tool calls: the last call's label and detail, its
    // state, and how many steps came before it. None without calls.
    static std::optional<StepsSummary> stepsSummary(const QList<UboToolCall> &calls, bool isStreaming);
    // "[1] Avtal, s. 3" or "[2] Bilaga".
    static QString sourceLine(qint64 number, const QString &documentName, std::optional<qint64> page);

private:
    void showUser();
    void showAssistant();
    void clearRows();
    UboTextBlock *textRow(qsizetype index);

    UboMessage m_message;
    bool m_isStreaming = false;
    OnApproval m_onApproval;
    std::optional<UboMessage::Role> m_layoutRole;

    QVBoxLayout *m_layout;
    // The user layout.
    QLabel *m_bubbleText = nullptr;
    // The assistant layout.
    QWidget *m_summaryRow = nullptr;
    BusyIndicator *m_summarySpinner = nullptr;
    UboSummaryLabel *m_summaryText = nullptr;
    QVBoxLayout *m_textColumn = nullptr;
    QList<UboTextBlock *> m_texts;
    QStringList m_shownTexts;
    qsizetype m_visibleTexts = 0;
    QLabel *m_sources = nullptr;
    QVBoxLayout *m_cardColumn = nullptr;
    QList<UboToolCall> m_shownCards;
};
