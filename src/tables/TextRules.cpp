#include "tables/TextRules.h"

#include <QString>

#include <algorithm>
#include <cmath>
#include <map>

namespace PDFTools::detail {

namespace {

// A horizontal rule has at least this many characters; fewer are a dash in a cell.
constexpr int kShortestRule = 4;
// Bars stacked down at least this many lines make a vertical rule.
constexpr int kStackedBars = 3;
// Bars within this share of a character width of one x are stacked.
constexpr double kStackReach = 0.5;
// The character width of a line without one: a share of its font size.
constexpr double kWidthPerSize = 0.5;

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

bool isRuleText(const QString &text)
{
    return !text.isEmpty() &&
           std::all_of(text.begin(), text.end(), [](QChar c) { return isRuleCharacter(c) || isJunction(c); });
}

int ruleCharactersOf(const QString &text)
{
    return int(std::count_if(text.begin(), text.end(), isRuleCharacter));
}

struct Bar {
    std::size_t word;
    double x; // the bar's centre
    double reach;
};

} // namespace

void takeTextRules(std::vector<PDFTextWord> &words, std::vector<platform::PdfRuling> &rulings)
{
    std::vector<bool> taken(words.size(), false);
    std::vector<Bar> bars;
    for (std::size_t start = 0; start < words.size();) {
        std::size_t end = start;
        int characters = 0, ruleCharacters = 0;
        double widths = 0;
        bool onlyRules = true;
        while (end < words.size() && words[end].line == words[start].line) {
            characters += words[end].characters;
            widths += words[end].characterWidths;
            // A lone dash is a cell's placeholder ("-"), not a piece of a rule.
            const int inWord = ruleCharactersOf(words[end].text);
            onlyRules = onlyRules && isRuleText(words[end].text) && inWord != 1;
            ruleCharacters += inWord;
            ++end;
        }
        const double size = words[start].fontSize;
        const double width = characters > 0 ? widths / characters : kWidthPerSize * size;
        if (onlyRules && ruleCharacters >= kShortestRule) {
            double left = words[start].x, right = words[start].x + words[start].width;
            double bottom = words[start].y, top = words[start].y + words[start].height;
            for (std::size_t i = start; i < end; ++i) {
                taken[i] = true;
                left = std::min(left, words[i].x);
                right = std::max(right, words[i].x + words[i].width);
                bottom = std::min(bottom, words[i].y);
                top = std::max(top, words[i].y + words[i].height);
            }
            const double middle = (bottom + top) / 2;
            rulings.push_back({QRectF(QPointF(left, middle), QPointF(right, middle))});
        } else {
            for (std::size_t i = start; i < end; ++i) {
                if (isBar(words[i].text))
                    bars.push_back({i, words[i].x + words[i].width / 2, kStackReach * width});
            }
        }
        start = end;
    }
    // Bars left to right; each stack those within reach of the stack's first.
    std::sort(bars.begin(), bars.end(), [](const Bar &a, const Bar &b) { return a.x < b.x; });
    for (std::size_t first = 0; first < bars.size();) {
        std::size_t end = first + 1;
        while (end < bars.size() &&
               bars[end].x - bars[first].x <= std::max(bars[first].reach, bars[end].reach))
            ++end;
        std::map<int, std::size_t> lines; // one bar per line counts
        for (std::size_t b = first; b < end; ++b)
            lines.emplace(words[bars[b].word].line, b);
        if (int(lines.size()) >= kStackedBars) {
            double x = 0, bottom = words[bars[first].word].y, top = bottom;
            for (std::size_t b = first; b < end; ++b) {
                const PDFTextWord &bar = words[bars[b].word];
                x += bars[b].x;
                bottom = std::min(bottom, bar.y);
                top = std::max(top, bar.y + bar.height);
            }
            x /= double(end - first);
            rulings.push_back({QRectF(QPointF(x, bottom), QPointF(x, top))});
        } else {
            for (std::size_t b = first; b < end; ++b) {
                const PDFTextWord &bar = words[bars[b].word];
                rulings.push_back(
                    {QRectF(QPointF(bars[b].x, bar.y), QPointF(bars[b].x, bar.y + bar.height))});
            }
        }
        for (std::size_t b = first; b < end; ++b)
            taken[bars[b].word] = true;
        first = end;
    }
    std::size_t kept = 0;
    for (std::size_t i = 0; i < words.size(); ++i) {
        if (!taken[i])
            words[kept++] = std::move(words[i]);
    }
    words.resize(kept);
}

} // namespace PDFTools::detail
