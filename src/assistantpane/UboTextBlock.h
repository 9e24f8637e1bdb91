// One text of an assistant message: a label per line (a long line in pieces), each line's inline
// Markdown as rich text. Setting a longer version of the text touches only the labels that changed
// (while a reply streams, the last one and those added), so the growing tail is laid out and the
// rest keeps its layout.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>
#include <QWidget>

class QLabel;
class QVBoxLayout;

class UboTextBlock : public QWidget {
    Q_OBJECT

public:
    explicit UboTextBlock(QWidget *parent = nullptr);

    // The text as Markdown; the same text again changes nothing.
    void setText(const QString &markdown);
    const QString &text() const { return m_text; }
    // The labels showing the lines now, top to bottom (a long line's pieces one after another).
    QList<QLabel *> lineLabels() const { return m_labels.mid(0, m_pieces.size()); }

signals:
    // A link in the text was clicked: its address as written.
    void linkActivated(const QString &link);

private:
    QLabel *lineLabel(qsizetype index);

    QVBoxLayout *m_layout;
    QString m_text;
    // The lines shown, as Markdown, and where each one's pieces end.
    QStringList m_lines;
    QList<QList<qsizetype>> m_pieceEnds;
    // A label's text each, as Markdown; the labels past their count are hidden for later lines.
    QStringList m_pieces;
    QList<QLabel *> m_labels;
};
