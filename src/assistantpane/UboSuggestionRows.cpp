#include "assistantpane/UboSuggestionRows.h"

#include "widgets/Divider.h"
#include "widgets/ToneLabel.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QVBoxLayout>

namespace {

// One row: the whole rectangle answers to a click.
class SuggestionRow : public QWidget {
public:
    SuggestionRow(const QString &text, std::function<void()> onClick) : m_onClick(std::move(onClick))
    {
        setObjectName(QStringLiteral("suggestion"));
        setCursor(Qt::PointingHandCursor);
        setAccessibleName(text);
        auto *layout = new QHBoxLayout(this);
        layout->setContentsMargins(0, 7, 0, 7);
        layout->setSpacing(8);
        auto *mark = new ToneLabel(QStringLiteral("↵"), TextTone::tertiary);
        mark->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        auto *label = new ToneLabel(text, TextTone::primary);
        label->setTextFormat(Qt::PlainText);
        label->setWordWrap(true);
        label->setRelativeFont(0.93);
        mark->setRelativeFont(0.93);
        layout->addWidget(mark, 0, Qt::AlignTop);
        layout->addWidget(label, 1);
    }

protected:
    void mouseReleaseEvent(QMouseEvent *event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

UboSuggestionRows::UboSuggestionRows(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(16, 0, 16, 0);
    m_layout->setSpacing(0);
    setVisible(false);
}

void UboSuggestionRows::setSuggestions(const QStringList &suggestions)
{
    if (suggestions == m_suggestions)
        return;
    m_suggestions = suggestions;
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            widget->deleteLater();
        }
        delete item;
    }
    for (const QString &text : suggestions) {
        m_layout->addWidget(new SuggestionRow(text, [this, text] { emit selected(text); }));
        m_layout->addWidget(makeDivider(Qt::Horizontal));
    }
    setVisible(!suggestions.isEmpty());
}
