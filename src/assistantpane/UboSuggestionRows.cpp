/*
 * Builds a column of clickable rows from a list of texts and fades it through one opacity effect.
 * setSuggestions() stores the list, then either swaps the rows at once when nothing is on screen
 * or starts the animation, whose end runs endTransition(). m_suggestions is the target state, not
 * always what is drawn: during a fade-out it is already empty while the old rows remain. A click
 * on a row leaves as the selected() signal.
 */
#include "assistantpane/UboSuggestionRows.h"

#include "widgets/Divider.h"
#include "widgets/ToneLabel.h"

#include <QFrame>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPropertyAnimation>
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
        // A release outside the row does nothing, so a press can be taken back by dragging away.
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
            m_onClick();
    }

private:
    std::function<void()> m_onClick;
};

} // namespace

UboSuggestionRows::UboSuggestionRows(QWidget *parent)
    : QWidget(parent), m_layout(new QVBoxLayout(this)), m_fade(new QGraphicsOpacityEffect(this)),
      m_transition(new QPropertyAnimation(m_fade, "opacity", this))
{
    m_layout->setContentsMargins(16, 0, 16, 0);
    m_layout->setSpacing(0);
    // Drawn through the effect only while it fades.
    m_fade->setEnabled(false);
    setGraphicsEffect(m_fade);
    m_transition->setDuration(kTransitionMs);
    m_transition->setEasingCurve(QEasingCurve::OutCubic);
    connect(m_transition, &QPropertyAnimation::finished, this, &UboSuggestionRows::endTransition);
    setVisible(false);
}

QAbstractAnimation *UboSuggestionRows::transition() const
{
    return m_transition;
}

double UboSuggestionRows::opacity() const
{
    // The effect keeps its last opacity while disabled, so that value counts only while the effect
    // is on.
    return m_fade->isEnabled() ? m_fade->opacity() : 1.0;
}

void UboSuggestionRows::setSuggestions(const QStringList &suggestions)
{
    if (suggestions == m_suggestions)
        return;
    m_suggestions = suggestions;
    // Read before the effect is touched, so a fade-out that cuts into a fade-in goes on from
    // there: cleared at 0.4, the rows fade from 0.4 to 0 instead of jumping to 1.
    const double from = opacity();
    // stop() does not emit finished, so endTransition() does not run for a fade that is cut short.
    m_transition->stop();
    // The rows hide themselves while the list is empty, so their own visibility cannot tell
    // whether a first list would be seen; the parent's can.
    const bool onScreen = parentWidget() ? parentWidget()->isVisible() : isVisible();
    if (!onScreen || (suggestions.isEmpty() && !isVisible())) {
        // Nothing on screen to fade.
        m_fade->setEnabled(false);
        buildRows(suggestions);
        setVisible(!suggestions.isEmpty());
        return;
    }
    m_fade->setEnabled(true);
    if (suggestions.isEmpty()) {
        // The rows shown fade out and go at the end.
        m_transition->setStartValue(from);
        m_transition->setEndValue(0.0);
    } else {
        buildRows(suggestions);
        setVisible(true);
        m_transition->setStartValue(0.0);
        m_transition->setEndValue(1.0);
    }
    m_fade->setOpacity(m_transition->startValue().toDouble());
    m_transition->start();
}

void UboSuggestionRows::endTransition()
{
    // An empty list here means the fade-out has ended, and only now may the old rows go.
    if (m_suggestions.isEmpty()) {
        buildRows({});
        setVisible(false);
    }
    m_fade->setEnabled(false);
    m_fade->setOpacity(1.0);
}

void UboSuggestionRows::buildRows(const QStringList &suggestions)
{
    while (QLayoutItem *item = m_layout->takeAt(0)) {
        if (QWidget *widget = item->widget()) {
            widget->hide();
            // The click that led here may come from this very row, whose handler is still running,
            // so it must not be deleted at once.
            widget->deleteLater();
        }
        // takeAt() hands over the layout item, which is separate from its widget and has to be
        // deleted as well.
        delete item;
    }
    for (const QString &text : suggestions) {
        m_layout->addWidget(new SuggestionRow(text, [this, text] { emit selected(text); }));
        m_layout->addWidget(makeDivider(Qt::Horizontal));
    }
}
