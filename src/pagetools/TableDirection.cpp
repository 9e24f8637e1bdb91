#include "pagetools/TableDirection.h"

#include "platform/pdf/text/LogicalOrder.h"

#include <QChar>

#include <algorithm>
#include <string>

namespace TableDirection {

namespace {

// What a word is to the bidirectional algorithm: one character of its kind (a right-to-left
// letter, a left-to-right one, a digit of either kind), or its first character when it has none.
char32_t standIn(const tables::Word &word)
{
    if (word.rightToLeft)
        return U'\u05d0';
    for (const char32_t c : word.text.toUcs4()) {
        switch (QChar::direction(c)) {
        case QChar::DirL:
            return U'a';
        case QChar::DirR:
        case QChar::DirAL:
            return U'\u05d0';
        case QChar::DirEN:
            return U'0';
        case QChar::DirAN:
            return U'\u0660';
        default:
            break;
        }
    }
    return word.text.isEmpty() ? U' ' : word.text.toUcs4().front();
}

// A cell's words in reading order in a table that reads right to left: each of its lines (in
// reading order) its words as they lie, put in logical order by the bidirectional algorithm with
// the table's direction, a word one unit (the page-text reader read each line in its own
// paragraph's direction, which a cell of a few words may not share with its table).
std::vector<int> wordsInReadingOrder(const tables::Cell &cell, const std::vector<tables::Word> &words)
{
    std::vector<int> lines;
    for (const int index : cell.words) {
        const int line = words[std::size_t(index)].line;
        if (std::find(lines.begin(), lines.end(), line) == lines.end())
            lines.push_back(line);
    }
    std::sort(lines.begin(), lines.end());
    std::vector<int> order;
    for (const int line : lines) {
        std::vector<int> visual;
        for (const int index : cell.words) {
            if (words[std::size_t(index)].line == line)
                visual.push_back(index);
        }
        std::stable_sort(visual.begin(), visual.end(),
                         [&](int a, int b) { return words[std::size_t(a)].left < words[std::size_t(b)].left; });
        // A word set across the lines is read in its own direction already.
        if (std::any_of(visual.begin(), visual.end(), [&](int i) { return !words[std::size_t(i)].upright(); })) {
            order.insert(order.end(), visual.begin(), visual.end());
            continue;
        }
        std::u32string units;
        for (const int index : visual) {
            if (!units.empty())
                units += U' ';
            units += standIn(words[std::size_t(index)]);
        }
        for (const int place : platform::LogicalOrder::inParagraph(units, true).order) {
            if (place % 2 == 0)
                order.push_back(visual[std::size_t(place / 2)]);
        }
    }
    return order;
}

// The cell's text with its words in reading order, when the reader joined them otherwise.
QString inWordOrder(const tables::Cell &cell, const std::vector<tables::Word> &words)
{
    if (cell.words.size() < 2 || std::any_of(cell.words.begin(), cell.words.end(), [&](int i) {
            return i < 0 || std::size_t(i) >= words.size();
        }))
        return cell.text;
    const std::vector<int> order = wordsInReadingOrder(cell, words);
    if (std::equal(order.begin(), order.end(), cell.words.begin(), cell.words.end()))
        return cell.text;
    QString text;
    for (const int index : order) {
        const tables::Word &word = words[std::size_t(index)];
        if (!text.isEmpty() && !word.attached)
            text += u' ';
        text += word.text;
    }
    return text;
}

} // namespace

int letterBalance(const tables::Table &table)
{
    int balance = 0;
    for (const QList<tables::Cell> &row : table) {
        for (const tables::Cell &cell : row) {
            // Read in place, every cell of a large sheet: a surrogate pair is one letter, a lone
            // surrogate none.
            const QString &text = cell.text;
            for (qsizetype i = 0; i < text.size(); ++i) {
                char32_t c = text[i].unicode();
                if (QChar::isSurrogate(c)) {
                    if (!QChar::isHighSurrogate(c) || i + 1 == text.size() || !text[i + 1].isLowSurrogate())
                        continue;
                    c = QChar::surrogateToUcs4(text[i], text[i + 1]);
                    ++i;
                }
                switch (QChar::direction(c)) {
                case QChar::DirR:
                case QChar::DirAL:
                    ++balance;
                    break;
                case QChar::DirL:
                    --balance;
                    break;
                default:
                    break;
                }
            }
        }
    }
    return balance;
}

tables::Table inReadingOrder(const tables::Table &table, const std::vector<tables::Word> &words)
{
    if (letterBalance(table) <= 0)
        return table;
    tables::Table ordered;
    ordered.reserve(table.size());
    for (const QList<tables::Cell> &row : table) {
        QList<tables::Cell> cells;
        cells.reserve(row.size());
        for (auto cell = row.rbegin(); cell != row.rend(); ++cell) {
            tables::Cell read = *cell;
            read.text = inWordOrder(*cell, words);
            cells.append(std::move(read));
        }
        ordered.append(std::move(cells));
    }
    return ordered;
}

} // namespace TableDirection
