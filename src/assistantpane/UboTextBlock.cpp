#include "assistantpane/UboTextBlock.h"

#include "assistantpane/UboInlineMarkdown.h"
#include "assistantpane/UboLinePieces.h"

#include <QEvent>
#include <QHash>
#include <QLabel>
#include <QVBoxLayout>

#include <optional>

namespace {

// A line's label that remembers its height for each width asked, and its size hints. The layouts
// above ask every label for its height at several widths and for its hints on every pass; without
// the memory each answer lays the line out again, and a long reply would be laid out whole for
// every chunk drawn.
class LineLabel : public QLabel {
public:
    void setLine(const QString &html)
    {
        forget();
        setText(html);
    }
    QSize sizeHint() const override
    {
        if (!m_sizeHint)
            m_sizeHint = QLabel::sizeHint();
        return *m_sizeHint;
    }
    QSize minimumSizeHint() const override
    {
        if (!m_minimumSizeHint)
            m_minimumSizeHint = QLabel::minimumSizeHint();
        return *m_minimumSizeHint;
    }
    int heightForWidth(int width) const override
    {
        const auto known = m_heights.constFind(width);
        if (known != m_heights.constEnd())
            return *known;
        const int height = QLabel::heightForWidth(width);
        m_heights.insert(width, height);
        return height;
    }

protected:
    void changeEvent(QEvent *event) override
    {
        if (event->type() == QEvent::FontChange || event->type() == QEvent::StyleChange ||
            event->type() == QEvent::ContentsRectChange)
            forget();
        QLabel::changeEvent(event);
    }

private:
    void forget()
    {
        m_heights.clear();
        m_sizeHint.reset();
        m_minimumSizeHint.reset();
    }

    mutable QHash<int, int> m_heights;
    mutable std::optional<QSize> m_sizeHint;
    mutable std::optional<QSize> m_minimumSizeHint;
};

} // namespace

UboTextBlock::UboTextBlock(QWidget *parent) : QWidget(parent), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
}

QLabel *UboTextBlock::lineLabel(qsizetype index)
{
    while (m_labels.size() <= index) {
        auto *label = new LineLabel;
        label->setObjectName(QStringLiteral("text"));
        label->setTextFormat(Qt::RichText);
        label->setWordWrap(true);
        label->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::LinksAccessibleByMouse);
        label->setOpenExternalLinks(false);
        label->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Minimum);
        connect(label, &QLabel::linkActivated, this, &UboTextBlock::linkActivated);
        m_layout->addWidget(label);
        m_labels.append(label);
    }
    return m_labels[index];
}

void UboTextBlock::setText(const QString &markdown)
{
    if (markdown == m_text && !m_pieces.isEmpty())
        return;
    m_text = markdown;
    const QStringList lines = markdown.split(QLatin1Char('\n'));
    QList<QList<qsizetype>> pieceEnds;
    QStringList pieces;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        // A line that grew keeps the pieces it had: only its last one and those after change.
        if (i < m_lines.size() && lines[i] == m_lines[i])
            pieceEnds.append(m_pieceEnds[i]);
        else if (i < m_lines.size() && lines[i].startsWith(m_lines[i]))
            pieceEnds.append(UboLinePieces::ends(lines[i], m_pieceEnds[i]));
        else
            pieceEnds.append(UboLinePieces::ends(lines[i]));
        qsizetype start = 0;
        for (const qsizetype end : pieceEnds.last()) {
            pieces.append(lines[i].mid(start, end - start));
            start = end;
        }
        pieces.append(lines[i].mid(start));
    }
    for (qsizetype i = 0; i < pieces.size(); ++i) {
        const bool known = i < m_pieces.size();
        if (known && m_pieces[i] == pieces[i])
            continue;
        QLabel *label = lineLabel(i);
        static_cast<LineLabel *>(label)->setLine(UboInlineMarkdown::toHtml(pieces[i]));
        if (!known)
            label->setVisible(true);
    }
    for (qsizetype i = pieces.size(); i < m_pieces.size(); ++i)
        m_labels[i]->setVisible(false);
    m_lines = lines;
    m_pieceEnds = pieceEnds;
    m_pieces = pieces;
}
