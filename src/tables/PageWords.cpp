#include "tables/PageWords.h"

#include "pdf/TextLineGrouping.h"
#include "tables/DisplayedPage.h"
#include "tables/RaisedMark.h"
#include "tables/Tuning.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <numeric>
#include <span>
#include <tuple>

namespace tables {

namespace {

// One kept character, its box in its line's own frame (DisplayedPage::alongReading): x along
// the line, y up across it.
struct Glyph {
    char32_t code;
    int line;  // the reader's text line
    int order; // place among all characters read, the skipped ones included
    double fontSize;
    double minX, minY, maxX, maxY;
    double baseline;
    QRectF shown; // the box as the page is shown

    double width() const { return maxX - minX; }
    double height() const { return maxY - minY; }
    double bodySize() const { return fontSize > 0 ? fontSize : height(); }
    TextLineGrouping::Neighbour neighbour() const
    {
        return {minX,
                maxX,
                baseline,
                bodySize(),
                fontSize,
                TextLineGrouping::isBlank(code),
                TextLineGrouping::isMark(code),
                line,
                order};
    }
};

void appendCode(QString &text, char32_t code)
{
    if (code == 0) // a glyph that stands for no text
        return;
    if (QChar::requiresSurrogates(code)) {
        text += QChar(QChar::highSurrogate(code));
        text += QChar(QChar::lowSurrogate(code));
    } else {
        text += QChar(char16_t(code));
    }
}

// The glyphs of one frame in an order of their own geometry: the engine's order of its lines
// never reaches the lines made of them.
void sortCanonically(std::vector<Glyph> &glyphs)
{
    const auto key = [](const Glyph &g) {
        return std::tuple(-g.baseline, g.minX, g.maxX, g.minY, g.maxY, g.code, g.fontSize);
    };
    std::stable_sort(glyphs.begin(), glyphs.end(),
                     [&](const Glyph &a, const Glyph &b) { return key(a) < key(b); });
}

struct Line {
    std::vector<Word> words;
    bool upright = true;
};

// A word's characters in parts: a new part where a glyph stands apart from where the one before
// it ended. Raised marks are left out of the baseline text.
void makeWords(std::span<const Glyph *const> word, std::vector<Word> &words)
{
    double largest = 0;
    for (const Glyph *c : word)
        largest = std::max(largest, c->fontSize);
    std::vector<double> bottoms;
    for (const Glyph *c : word) {
        if (c->fontSize > tuning::kMarkSize * largest)
            bottoms.push_back(c->minY);
    }
    std::sort(bottoms.begin(), bottoms.end());
    const double baseline = bottoms.empty() ? word.front()->minY : bottoms[bottoms.size() / 2];

    Word part;
    QRectF box;
    const auto close = [&] {
        if (!part.text.isEmpty()) {
            part.left = box.left();
            part.right = box.right();
            part.bottom = box.top(); // QRectF's top is its smaller y
            part.top = box.bottom();
            words.push_back(part);
        }
        part = Word();
        box = QRectF();
    };
    for (std::size_t i = 0; i < word.size(); ++i) {
        const Glyph &c = *word[i];
        const double jump = i > 0 ? c.minX - word[i - 1]->maxX : 0;
        if (i > 0 && std::abs(jump) > tuning::kPartApart * std::max(c.fontSize, word[i - 1]->fontSize)) {
            close();
            part.attached = true;
        }
        if (part.characters == 0)
            part.fontSize = largest;
        appendCode(part.text, c.code);
        if (!raisedMark::isRaised(c.fontSize, c.minY, largest, baseline))
            appendCode(part.baselineText, c.code);
        box = box.isNull() ? c.shown : box.united(c.shown);
        ++part.characters;
        part.characterWidths += c.width();
    }
    close();
}

// One line cut into words: at blanks and word spaces, and where a glyph stands apart.
std::vector<Word> wordsOf(std::span<const Glyph *const> row)
{
    std::vector<Word> words;
    std::size_t start = 0;
    const auto close = [&](std::size_t end) {
        if (end > start)
            makeWords(row.subspan(start, end - start), words);
    };
    for (std::size_t i = 0; i < row.size(); ++i) {
        if (TextLineGrouping::isBlank(row[i]->code)) {
            close(i);
            start = i + 1;
            continue;
        }
        if (i > start && (TextLineGrouping::separatesWords(row[i - 1]->neighbour(), row[i]->neighbour()) ||
                          row[i]->minX - row[i - 1]->maxX >
                              TextLineGrouping::kWordGap * std::max(row[i - 1]->fontSize, row[i]->fontSize))) {
            close(i);
            start = i;
        }
    }
    close(row.size());
    return words;
}

// A line read across the page's lines, as one word: its words in reading order.
Word wholeLine(const std::vector<Word> &words)
{
    Word whole = words.front();
    for (std::size_t i = 1; i < words.size(); ++i) {
        const QString space = words[i].attached ? QString() : QStringLiteral(" ");
        whole.text += space + words[i].text;
        whole.baselineText += space + words[i].baselineText;
        whole.left = std::min(whole.left, words[i].left);
        whole.right = std::max(whole.right, words[i].right);
        whole.bottom = std::min(whole.bottom, words[i].bottom);
        whole.top = std::max(whole.top, words[i].top);
        whole.fontSize = std::max(whole.fontSize, words[i].fontSize);
    }
    whole.characters = 0;
    whole.characterWidths = 0;
    whole.attached = false;
    return whole;
}

// The lines of one frame's glyphs.
std::vector<Line> linesOf(std::vector<Glyph> glyphs, bool upright)
{
    sortCanonically(glyphs);
    std::vector<TextLineGrouping::Glyph> grouped;
    grouped.reserve(glyphs.size());
    for (const Glyph &g : glyphs)
        grouped.push_back({g.minX, g.maxX, TextLineGrouping::lineBaseline(g.minY, g.maxY, g.baseline, g.bodySize()),
                           g.bodySize(), TextLineGrouping::isBlank(g.code)});
    std::vector<Line> lines;
    std::vector<const Glyph *> row;
    // No floor in points: the row's own glyph widths alone say what gap cuts it.
    for (const std::vector<std::size_t> &indices : TextLineGrouping::lines(grouped, 0)) {
        row.clear();
        // A glyph that stands for no text (an accent set on its letter) neither starts nor parts a word.
        for (const std::size_t i : indices) {
            if (glyphs[i].code != 0)
                row.push_back(&glyphs[i]);
        }
        std::vector<Word> words = wordsOf(row);
        if (words.empty())
            continue;
        if (!upright)
            words = {wholeLine(words)};
        lines.push_back({std::move(words), upright});
    }
    return lines;
}

} // namespace

PageWords PageWords::of(const PageText &page)
{
    const DisplayedPage shown(page.rotation);
    std::array<std::vector<Glyph>, 4> frames;
    frames[0].reserve(page.characters.size());
    int order = 0;
    for (const platform::PdfTextChar &c : page.characters) {
        const int at = order++;
        if (c.code == U'\n' || c.code == U'\r' || c.code == U'\t')
            continue;
        if (!(c.box.width() > 0) || !(c.box.height() > 0))
            continue;
        const QRectF box = shown.rect(c.box);
        const int turns = DisplayedPage::quarterTurns(shown.vector(c.direction));
        const QPointF a = DisplayedPage::alongReading(box.topLeft(), turns);
        const QPointF b = DisplayedPage::alongReading(box.bottomRight(), turns);
        Glyph glyph{c.code,
                    c.line,
                    at,
                    c.fontSize,
                    std::min(a.x(), b.x()),
                    std::min(a.y(), b.y()),
                    std::max(a.x(), b.x()),
                    std::max(a.y(), b.y()),
                    DisplayedPage::alongReading(shown.point(c.origin), turns).y(),
                    box};
        // A space wider than it is tall stands for a gap, not for a character.
        if (c.code == U' ' && glyph.height() < glyph.width())
            continue;
        frames[std::size_t(turns)].push_back(glyph);
    }
    std::vector<Line> lines = linesOf(std::move(frames[0]), true);
    // Lines read across the page's lines, after those along them, top down and left to right.
    std::vector<Line> across;
    for (std::size_t turns = 1; turns < frames.size(); ++turns) {
        std::vector<Line> turned = linesOf(std::move(frames[turns]), false);
        across.insert(across.end(), std::make_move_iterator(turned.begin()), std::make_move_iterator(turned.end()));
    }
    const auto key = [](const Line &line) {
        const Word &w = line.words.front();
        return std::tuple(-w.top, w.left, -w.bottom, w.right, w.text);
    };
    std::sort(across.begin(), across.end(), [&](const Line &a, const Line &b) { return key(a) < key(b); });
    lines.insert(lines.end(), std::make_move_iterator(across.begin()), std::make_move_iterator(across.end()));

    PageWords result;
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (Word &word : lines[l].words) {
            word.line = int(l);
            result.words.push_back(std::move(word));
        }
    }
    result.rulings.reserve(page.rulings.size());
    for (const platform::PdfRuling &ruling : page.rulings)
        result.rulings.push_back({shown.rect(ruling.area)});
    return result;
}

} // namespace tables
