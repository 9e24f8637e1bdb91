// Pages of words for the table reader's tests: each word a text and its left edge, 5 pt per
// character, in lines of a 10 pt font 10 pt high; "^" in a text starts its superscript (left out of
// its baseline text); an empty text is no word.
#pragma once

#include "tables/TableReader.h"

#include <initializer_list>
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

// Rows as "[a | b]" lines, for failure messages.
inline std::string shown(const QList<QStringList> &rows)
{
    QString text;
    for (const QStringList &row : rows)
        text += QStringLiteral("\n  [") + row.join(QStringLiteral(" | ")) + QLatin1Char(']');
    return text.toStdString();
}

} // namespace tablewords
