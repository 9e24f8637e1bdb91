#include "tables/TextRules.h"

#include "tables/TableRuns.h"
#include "tables/Tuning.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <numeric>
#include <tuple>

namespace tables {

namespace {

bool isRuleCharacter(QChar c)
{
    return c == u'-' || c == u'=' || c == u'_' || c == u'\u2500' || c == u'\u2501';
}

// Where a rule meets the columns' rules ("+" and "|" of a text table, ":" of a column's alignment,
// box-drawing junctions).
bool isJunction(QChar c)
{
    static const QString junctions =
        QStringLiteral("+|:\u253c\u251c\u2524\u252c\u2534\u250c\u2510\u2514\u2518\u254b");
    return junctions.contains(c);
}

bool isBar(const QString &text)
{
    return text.size() == 1 && (text[0] == u'|' || text[0] == u'\u00a6' || text[0] == u'\u2502');
}

// What an OCR reads a rule's bar as when it reads it as a letter or a digit.
bool looksLikeABar(const QString &text)
{
    return text.size() == 1 && (text[0] == u'1' || text[0] == u'l' || text[0] == u'I');
}

bool isRuleText(const QString &text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return isRuleCharacter(c) || isJunction(c); });
}

int ruleCharactersOf(const QString &text)
{
    return int(std::count_if(text.begin(), text.end(), isRuleCharacter));
}

// The dots of a word made of leader characters alone; none for any other word.
int leaderDotsOf(const QString &text)
{
    int dots = 0;
    for (const QChar c : text) {
        const int d = leaderDots(c.unicode());
        if (d == 0)
            return 0;
        dots += d;
    }
    return dots;
}

// The words [from, to) taken as drawing, and the area they cover (y up: top() is the bottom).
QRectF takenArea(const std::vector<Word> &words, std::size_t from, std::size_t to, std::vector<bool> &taken)
{
    double left = words[from].left, right = words[from].right, bottom = words[from].bottom, top = words[from].top;
    for (std::size_t i = from; i < to; ++i) {
        taken[i] = true;
        left = std::min(left, words[i].left);
        right = std::max(right, words[i].right);
        bottom = std::min(bottom, words[i].bottom);
        top = std::max(top, words[i].top);
    }
    return QRectF(QPointF(left, bottom), QPointF(right, top));
}

struct Bar {
    std::size_t word;
    double x; // the bar's centre
    double reach;
    bool inRun; // a word space or less from a neighbour on its line
};

// The page's words by the height of their middles, to find the text standing on a bar's x in
// other rows: the words of a row are those whose middles lie within kRowTolerance of a word's
// height of its middle.
class TextOnBars {
public:
    explicit TextOnBars(const std::vector<Word> &words) : m_words(words), m_byHeight(words.size())
    {
        std::iota(m_byHeight.begin(), m_byHeight.end(), std::size_t(0));
        std::sort(m_byHeight.begin(), m_byHeight.end(), [&](std::size_t a, std::size_t b) {
            return std::tuple(words[a].midY(), words[a].left, a) <
                   std::tuple(words[b].midY(), words[b].left, b);
        });
    }

    // The white a bar stands in on its row: from the end of the word before it to the start of the
    // word after it.
    Span whiteOf(std::size_t bar) const
    {
        const Word &b = m_words[bar];
        Span white{-std::numeric_limits<double>::max(), std::numeric_limits<double>::max()};
        const double reach = tuning::kRowTolerance * b.height();
        for (auto it = from(b.midY() - reach);
             it != m_byHeight.end() && m_words[*it].midY() <= b.midY() + reach; ++it) {
            const Word &w = m_words[*it];
            if (*it == bar || isBar(w.text))
                continue;
            if (w.right <= b.midX())
                white.lo = std::max(white.lo, w.right);
            else if (w.left >= b.midX())
                white.hi = std::min(white.hi, w.left);
        }
        return white;
    }

    // Whether a word whose middle lies between bottom and top stands on x within white.
    bool across(double x, const Span &white, double bottom, double top) const
    {
        for (auto it = from(bottom); it != m_byHeight.end() && m_words[*it].midY() <= top; ++it) {
            if (standsOn(m_words[*it], x, white))
                return true;
        }
        return false;
    }

    // Whether a word of the nearest row over or under the bar stands on it within its white.
    bool besideInRows(std::size_t bar) const
    {
        const Word &b = m_words[bar];
        const Span white = whiteOf(bar);
        const double reach = tuning::kRowTolerance * b.height();
        const auto at = from(b.midY());
        // Under: the nearest word lower down than the bar's row, and its row.
        for (auto it = at; it != m_byHeight.begin();) {
            const Word &w = m_words[*--it];
            if (w.midY() < b.midY() - reach) {
                const double row = tuning::kRowTolerance * w.height();
                if (across(b.midX(), white, w.midY() - row, w.midY() + row))
                    return true;
                break;
            }
        }
        for (auto it = at; it != m_byHeight.end(); ++it) {
            const Word &w = m_words[*it];
            if (w.midY() > b.midY() + reach) {
                const double row = tuning::kRowTolerance * w.height();
                return across(b.midX(), white, w.midY() - row, w.midY() + row);
            }
        }
        return false;
    }

private:
    static bool standsOn(const Word &w, double x, const Span &white)
    {
        // (A lone "1" standing there is a scanned rule's bar, as the bars are.)
        return !isBar(w.text) && !looksLikeABar(w.text) && w.left < x && w.right > x && w.left >= white.lo &&
               w.right <= white.hi;
    }

    std::vector<std::size_t>::const_iterator from(double y) const
    {
        return std::lower_bound(m_byHeight.begin(), m_byHeight.end(), y,
                                [&](std::size_t i, double at) { return m_words[i].midY() < at; });
    }

    const std::vector<Word> &m_words;
    std::vector<std::size_t> m_byHeight;
};

std::vector<int> ruleWords(const std::vector<bool> &taken)
{
    std::vector<int> rules;
    for (std::size_t i = 0; i < taken.size(); ++i) {
        if (taken[i])
            rules.push_back(int(i));
    }
    return rules;
}

} // namespace

int leaderDots(char32_t code)
{
    return code == U'.' || code == U'\u00b7' ? 1 : code == U'\u2026' ? 3 : 0;
}

std::vector<int> takeTextRules(const std::vector<Word> &words, std::vector<platform::PdfRuling> &rulings,
                               const TextUnits &units)
{
    std::vector<bool> taken(words.size(), false);
    std::vector<Bar> bars;
    // Lone "1", "l" and "I", as bars are.
    std::vector<Bar> alike;
    for (std::size_t start = 0; start < words.size();) {
        std::size_t end = start;
        int characters = 0, ruleCharacters = 0;
        double widths = 0;
        bool onlyRules = true;
        while (end < words.size() && words[end].line == words[start].line) {
            // A leader's narrow dots are no measure of the line's word spaces.
            if (leaderDotsOf(words[end].text) == 0) {
                characters += words[end].characters;
                widths += words[end].characterWidths;
            }
            // A lone dash is a cell's placeholder ("-"), not a piece of a rule.
            const int inWord = ruleCharactersOf(words[end].text);
            onlyRules = onlyRules && words[end].upright() && isRuleText(words[end].text) && inWord != 1;
            ruleCharacters += inWord;
            ++end;
        }
        const double width = characters > 0 ? widths / characters : tuning::kWidthPerSize * units.em;
        if (onlyRules && ruleCharacters >= tuning::kShortestRule) {
            const QRectF area = takenArea(words, start, end, taken);
            const double middle = area.center().y();
            rulings.push_back({QRectF(QPointF(area.left(), middle), QPointF(area.right(), middle))});
        } else {
            const double cut = runCut(width, units);
            // Leaders: words of dots alone, kLeaderDots together at least, from a text to the next,
            // a word space at most from either (an ellipsis ending a cell stands a column gap from
            // the next); a leader kLongLeader em long or longer, which no ellipsis is, may stop short
            // of the next (a value set flush right where whole dots no longer fit).
            for (std::size_t i = start; i < end;) {
                std::size_t last = i;
                int dots = 0;
                while (last < end && words[last].upright() && leaderDotsOf(words[last].text) > 0)
                    dots += leaderDotsOf(words[last++].text);
                const bool isLong =
                    last > i && words[last - 1].right - words[i].left >= tuning::kLongLeader * units.em;
                if (dots >= tuning::kLeaderDots && i > start && last < end &&
                    words[i].left - words[i - 1].right <= cut &&
                    (isLong || words[last].left - words[last - 1].right <= cut)) {
                    // It parts the texts as a rule that high in its middle would, however short.
                    const QRectF area = takenArea(words, i, last, taken);
                    const double middle = area.center().x();
                    rulings.push_back({QRectF(QPointF(middle, area.top()), QPointF(middle, area.bottom()))});
                }
                i = std::max(last, i + 1);
            }
            for (std::size_t i = start; i < end; ++i) {
                const bool bar = isBar(words[i].text);
                if (!bar && !looksLikeABar(words[i].text))
                    continue;
                const bool closeBefore = i > start && words[i].left - words[i - 1].right <= cut;
                const bool closeAfter = i + 1 < end && words[i + 1].left - words[i].right <= cut;
                (bar ? bars : alike)
                    .push_back({i, words[i].midX(), tuning::kStackReach * width, closeBefore && closeAfter});
            }
        }
        start = end;
    }
    // Bars left to right; each stack those within reach of the stack's first. A bar on which text of
    // other lines stands (between the stack's first and last line, or in the line over or under a
    // bar of its own) is a cell of that column: a timetable's "does not stop".
    std::sort(bars.begin(), bars.end(), [](const Bar &a, const Bar &b) { return std::tie(a.x, a.word) < std::tie(b.x, b.word); });
    if (bars.empty())
        return ruleWords(taken);
    const TextOnBars text(words);
    for (std::size_t first = 0; first < bars.size();) {
        std::size_t end = first + 1;
        while (end < bars.size() && bars[end].x - bars[first].x <= std::max(bars[first].reach, bars[end].reach))
            ++end;
        std::map<int, std::size_t> lines; // one bar per line counts
        double lowest = words[bars[first].word].midY(), highest = lowest;
        Span white = text.whiteOf(bars[first].word);
        for (std::size_t b = first; b < end; ++b) {
            lines.emplace(words[bars[b].word].line, b);
            lowest = std::min(lowest, words[bars[b].word].midY());
            highest = std::max(highest, words[bars[b].word].midY());
            const Span own = text.whiteOf(bars[b].word);
            white = {std::min(white.lo, own.lo), std::max(white.hi, own.hi)};
        }
        if (int(lines.size()) >= tuning::kStackedBars) {
            double x = 0;
            for (std::size_t b = first; b < end; ++b)
                x += bars[b].x;
            x /= double(end - first);
            if (text.across(x, white, lowest, highest)) {
                first = end;
                continue;
            }
            double bottom = words[bars[first].word].bottom, top = bottom;
            for (std::size_t b = first; b < end; ++b) {
                const Word &bar = words[bars[b].word];
                bottom = std::min(bottom, bar.bottom);
                top = std::max(top, bar.top);
                taken[bars[b].word] = true;
            }
            // Where the rule runs, a lone "1", "l" or "I" on it is the OCR of its bar, no cell's
            // value: a column of them stands between the rules.
            // TableTextRules.ALoneOneOnAScannedRuleIsTheRule
            for (const Bar &one : alike) {
                const Word &word = words[one.word];
                if (!one.inRun && std::abs(one.x - x) <= std::max(one.reach, bars[first].reach) &&
                    word.midY() > bottom && word.midY() < top && !lines.count(word.line))
                    taken[one.word] = true;
            }
            rulings.push_back({QRectF(QPointF(x, bottom), QPointF(x, top))});
        } else {
            for (std::size_t b = first; b < end; ++b) {
                if (bars[b].inRun || text.besideInRows(bars[b].word))
                    continue;
                const Word &bar = words[bars[b].word];
                rulings.push_back({QRectF(QPointF(bars[b].x, bar.bottom), QPointF(bars[b].x, bar.top))});
                taken[bars[b].word] = true;
            }
        }
        first = end;
    }
    return ruleWords(taken);
}

} // namespace tables
