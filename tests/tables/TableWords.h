// Pages of words for the table reader's tests: each word a text and its left edge, 5 pt per
// character, in lines of a 10 pt font 10 pt high; "^" in a text starts its superscript (left out of
// its baseline text); an empty text is no word.
#pragma once

#include "tables/TableReader.h"

#include "tables/PageText.h"

#include <initializer_list>
#include <numeric>
#include <string>
#include <utility>
#include <vector>

namespace tablewords {

class Page {
public:
    // One line of words at height y (its bottom).
    Page &row(double y, std::initializer_list<std::pair<const char *, double>> words)
    {
        return row(y, std::vector<std::pair<const char *, double>>(words));
    }
    Page &row(double y, const std::vector<std::pair<const char *, double>> &words)
    {
        for (const auto &[text, x] : words) {
            const QString whole = QString::fromUtf8(text);
            if (whole.isEmpty())
                continue;
            tables::Word word;
            word.text = QString(whole).remove(QLatin1Char('^'));
            word.baselineText = whole.section(QLatin1Char('^'), 0, 0);
            word.left = x;
            word.right = x + 5.0 * double(word.text.size());
            word.bottom = y;
            word.top = y + 10;
            word.line = m_row;
            word.characters = int(word.text.size());
            word.characterWidths = word.width();
            word.fontSize = 10;
            m_words.push_back(word);
        }
        ++m_row;
        return *this;
    }
    // The tables one after another, an empty row between two.
    QList<QList<tables::Cell>> tables(const std::vector<platform::PdfRuling> &rulings = {}) const
    {
        QList<QList<tables::Cell>> rows;
        for (const tables::Table &table : reading(rulings).tables) {
            if (!rows.isEmpty())
                rows.append(QList<tables::Cell>());
            rows.append(table);
        }
        return rows;
    }
    tables::Reading reading(const std::vector<platform::PdfRuling> &rulings = {}) const
    {
        return *tables::read(m_words, rulings);
    }
    QList<QStringList> texts(const std::vector<platform::PdfRuling> &rulings = {}) const
    {
        return tables::texts(tables(rulings));
    }
    const std::vector<tables::Word> &words() const { return m_words; }

private:
    std::vector<tables::Word> m_words;
    int m_row = 0;
};

// A word of text at (x, y), characters of width 0.5 × size, a box size high.
inline tables::Word word(const char *text, double x, double y, double size = 10, int line = 0)
{
    tables::Word w;
    w.text = w.baselineText = QString::fromUtf8(text);
    w.left = x;
    w.right = x + 0.5 * size * double(w.text.size());
    w.bottom = y;
    w.top = y + size;
    w.fontSize = size;
    w.line = line;
    w.characters = int(w.text.size());
    w.characterWidths = w.width();
    return w;
}

// The indices of all the words.
inline std::vector<int> all(const std::vector<tables::Word> &words)
{
    std::vector<int> indices(words.size());
    std::iota(indices.begin(), indices.end(), 0);
    return indices;
}

// The reading of a page of these characters, in this order, without rulings or /Rotate.
inline std::optional<tables::Reading> readCharacters(const std::vector<platform::PdfTextChar> &characters)
{
    return tables::read(tables::PageText{[&](const tables::PageText::Visit &visit) {
                                             for (const platform::PdfTextChar &c : characters)
                                                 visit(c);
                                             return std::vector<platform::PdfRuling>();
                                         },
                                         0, {}});
}

// Rows as "[a | b]" lines, for failure messages.
inline std::string shown(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows)
        text += QStringLiteral("\n  [") + row.join(QStringLiteral(" | ")) + QLatin1Char(']');
    return text.toStdString();
}

} // namespace tablewords
