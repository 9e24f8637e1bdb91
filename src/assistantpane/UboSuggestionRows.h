// Clickable rows of prompts under the messages: the starter prompts of an empty chat or the
// assistant's follow-up questions. Each row is "↵" and its text, with a line under it.
#pragma once

#include <QStringList>
#include <QWidget>

class QVBoxLayout;

class UboSuggestionRows : public QWidget {
    Q_OBJECT

public:
    explicit UboSuggestionRows(QWidget *parent = nullptr);

    // Rebuilds the rows when the texts differ from those shown; an empty list hides the rows.
    void setSuggestions(const QStringList &suggestions);
    const QStringList &suggestions() const { return m_suggestions; }

signals:
    void selected(const QString &text);

private:
    QStringList m_suggestions;
    QVBoxLayout *m_layout;
};
