// Clickable rows of prompts under the messages: the starter prompts of an empty chat or the
// assistant's follow-up questions. Each row is "↵" and its text, with a line under it. While shown,
// a change of the list fades: new rows in, the last rows out, in 0.2 s easing out.
#pragma once

#include <QStringList>
#include <QWidget>

class QAbstractAnimation;
class QGraphicsOpacityEffect;
class QPropertyAnimation;
class QVBoxLayout;

class UboSuggestionRows : public QWidget {
    Q_OBJECT

public:
    static constexpr int kTransitionMs = 200;

    explicit UboSuggestionRows(QWidget *parent = nullptr);

    // Rebuilds the rows when the texts differ from those shown; an empty list hides the rows.
    void setSuggestions(const QStringList &suggestions);
    const QStringList &suggestions() const { return m_suggestions; }
    // The fade of the last change; stopped when none runs.
    QAbstractAnimation *transition() const;
    // The opacity the rows are drawn with now.
    double opacity() const;

signals:
    void selected(const QString &text);

private:
    void buildRows(const QStringList &suggestions);
    void endTransition();

    QStringList m_suggestions;
    QVBoxLayout *m_layout;
    QGraphicsOpacityEffect *m_fade;
    QPropertyAnimation *m_transition;
};
