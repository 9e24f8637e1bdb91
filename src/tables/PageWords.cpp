#include "tables/PageWords.h"

#include "pdf/TextLineGrouping.h"
#include "tables/DisplayedPage.h"
#include "tables/RaisedMark.h"
#include "tables/TextRules.h"
#include "tables/TextUnits.h"
#include "tables/Tuning.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <memory>
#include <cmath>
#include <numeric>
#include <span>
#include <tuple>

namespace tables {

namespace {

using tuning::kLinePieceGap;

// One kept character, its box in its line's own frame (DisplayedPage::alongReading): x along
// the line, y up across it.
struct Glyph {
    char32_t code;
    int line;  // the reader's text line
    int order; // place among all characters read, the skipped ones included
    double fontSize;
    double minX, minY, maxX, maxY;
    double baseline;
    int turns; // of its line's direction on the shown page (DisplayedPage::quarterTurns)
    bool blank, mark; // TextLineGrouping::isBlank, isMark

    double width() const { return maxX - minX; }
    // The box as the page is shown: the frame's box turned back.
    QRectF shown() const
    {
        return QRectF(DisplayedPage::alongReading(QPointF(minX, minY), -turns),
                      DisplayedPage::alongReading(QPointF(maxX, maxY), -turns))
            .normalized();
    }
    double height() const { return maxY - minY; }
    double bodySize() const { return fontSize > 0 ? fontSize : height(); }
    TextLineGrouping::Neighbour neighbour() const
    {
        return {minX,
                maxX,
                baseline,
                bodySize(),
                fontSize,
                blank,
                mark,
                line,
                order};
    }
};

// The glyphs of one direction, kept in blocks so that collecting many never moves them.
class Glyphs {
public:
    void push(const Glyph &glyph)
    {
        if (m_size % kBlock == 0)
            m_blocks.push_back(std::make_unique_for_overwrite<Glyph[]>(kBlock));
        m_blocks.back()[m_size % kBlock] = glyph;
        ++m_size;
    }
    std::size_t size() const { return m_size; }
    const Glyph &operator[](std::size_t i) const { return m_blocks[i / kBlock][i % kBlock]; }
    // Each glyph's direction as seen on the page turned clockwise by quarterTurns: its box in its
    // own line's frame stays as it is.
    void turnPage(int quarterTurns)
    {
        for (std::size_t i = 0; i < m_size; ++i) {
            int &turns = m_blocks[i / kBlock][i % kBlock].turns;
            turns = (((turns - quarterTurns) % 4) + 4) % 4;
        }
    }

private:
    static constexpr std::size_t kBlock = 1024;
    std::vector<std::unique_ptr<Glyph[]>> m_blocks;
    std::size_t m_size = 0;
};

// The glyphs of one frame in an order of their own geometry: the engine's order of its lines
// never reaches the lines made of them.
std::vector<const Glyph *> sortedCanonically(const Glyphs &glyphs)
{
    struct Entry {
        double down, left; // the baseline from the top down, the left edge
        const Glyph *glyph;
    };
    const auto entryOf = [](const Glyph *g) { return Entry{-g->baseline, g->minX, g}; };
    const auto rest = [](const Glyph *g) { return std::tuple(g->maxX, g->minY, g->maxY, g->code, g->fontSize); };
    const auto before = [&](const Entry &a, const Entry &b) {
        if (a.down != b.down)
            return a.down < b.down;
        if (a.left != b.left)
            return a.left < b.left;
        return rest(a.glyph) < rest(b.glyph);
    };
    std::vector<const Glyph *> sorted(glyphs.size());
    for (std::size_t i = 0; i < glyphs.size(); ++i)
        sorted[i] = &glyphs[i];
    // Pages mostly set their text from the top down and left to right already: then no keys are
    // kept (a long page's would be megabytes).
    if (std::is_sorted(sorted.begin(), sorted.end(),
                       [&](const Glyph *a, const Glyph *b) { return before(entryOf(a), entryOf(b)); }))
        return sorted;
    std::vector<Entry> entries(sorted.size());
    std::transform(sorted.begin(), sorted.end(), entries.begin(), entryOf);
    std::sort(entries.begin(), entries.end(), before);
    for (std::size_t i = 0; i < entries.size(); ++i)
        sorted[i] = entries[i].glyph;
    return sorted;
}

struct Line {
    std::vector<Word> words;
    bool upright = true;
};

// A word's characters in parts: a new part where a glyph stands apart from where the one before
// it ended, and where a leader starts or ends. Raised marks are left out of the baseline text.
void makeWords(std::span<const Glyph *const> word, std::vector<Word> &words)
{
    double largest = 0;
    for (const Glyph *c : word)
        largest = std::max(largest, c->fontSize);
    QVarLengthArray<double, 32> bottoms; // on the stack for all but the longest words
    for (const Glyph *c : word) {
        if (c->fontSize > tuning::kMarkSize * largest)
            bottoms.push_back(c->minY);
    }
    std::sort(bottoms.begin(), bottoms.end());
    const double baseline = bottoms.empty() ? word.front()->minY : bottoms[bottoms.size() / 2];

    // Parts [from, to) of the word's glyphs.
    const auto part = [&](std::size_t from, std::size_t to, bool attached) {
        Word w;
        w.attached = attached;
        w.fontSize = largest;
        w.text.reserve(qsizetype(to - from));
        bool raised = false;
        double left = word[from]->minX, right = word[from]->maxX, bottom = word[from]->minY, top = word[from]->maxY;
        for (std::size_t i = from; i < to; ++i) {
            const Glyph &c = *word[i];
            TextLineGrouping::appendText(w.text, c.code);
            raised = raised || raisedMark::isRaised(c.fontSize, c.minY, largest, baseline);
            left = std::min(left, c.minX);
            right = std::max(right, c.maxX);
            bottom = std::min(bottom, c.minY);
            top = std::max(top, c.maxY);
            ++w.characters;
            w.characterWidths += c.width();
        }
        if (w.text.isEmpty())
            return;
        if (!raised) {
            w.baselineText = w.text;
        } else {
            for (std::size_t i = from; i < to; ++i) {
                if (!raisedMark::isRaised(word[i]->fontSize, word[i]->minY, largest, baseline))
                    TextLineGrouping::appendText(w.baselineText, word[i]->code);
            }
        }
        // The box in the frame, turned back to the page as shown.
        const QRectF shown = Glyph{0, 0, 0, 0, left, bottom, right, top, 0, word[from]->turns, false, false}.shown();
        w.left = shown.left();
        w.right = shown.right();
        w.bottom = shown.top(); // QRectF's top is its smaller y
        w.top = shown.bottom();
        w.turns = word[from]->turns;
        words.push_back(std::move(w));
    };
    // A leader (dots set from a text to the next) is a part of its own, whatever touches it. Most
    // words hold no dot: they keep no marks.
    std::vector<bool> leader;
    if (std::any_of(word.begin(), word.end(), [](const Glyph *c) { return leaderDots(c->code) > 0; }))
        leader.assign(word.size(), false);
    for (std::size_t i = 0; i < leader.size();) {
        std::size_t end = i;
        int dots = 0;
        while (end < word.size() && leaderDots(word[end]->code) > 0)
            dots += leaderDots(word[end++]->code);
        if (dots >= tuning::kLeaderDots)
            std::fill(leader.begin() + std::ptrdiff_t(i), leader.begin() + std::ptrdiff_t(end), true);
        i = std::max(end, i + 1);
    }
    std::size_t start = 0;
    bool attached = false;
    for (std::size_t i = 1; i < word.size(); ++i) {
        const double jump = word[i]->minX - word[i - 1]->maxX;
        if ((!leader.empty() && leader[i] != leader[i - 1]) ||
            std::abs(jump) > tuning::kPartApart * std::max(word[i]->fontSize, word[i - 1]->fontSize)) {
            part(start, i, attached);
            start = i;
            attached = true;
        }
    }
    part(start, word.size(), attached);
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
        if (row[i]->blank) {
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
std::vector<Line> linesOf(const Glyphs &collected, bool upright)
{
    const std::vector<const Glyph *> glyphs = sortedCanonically(collected);
    std::vector<std::vector<std::size_t>> grouping;
    {
        std::vector<TextLineGrouping::Glyph> grouped;
        grouped.reserve(glyphs.size());
        for (const Glyph *g : glyphs)
            grouped.push_back({g->minX, g->maxX,
                               TextLineGrouping::lineBaseline(g->minY, g->maxY, g->baseline, g->bodySize()),
                               g->bodySize(), g->blank});
        // The pieces of a row part at wide gaps, and never at gaps under kLinePieceGap of the text's
        // usual size (not a length in points: a page scaled reads the same).
        std::vector<double> sizes(grouped.size());
        std::transform(grouped.begin(), grouped.end(), sizes.begin(),
                       [](const TextLineGrouping::Glyph &g) { return g.size; });
        const double least = kLinePieceGap * medianOf(std::move(sizes));
        grouping = TextLineGrouping::lines(grouped, least);
    } // freed here, so that the words below reuse its memory rather than grow the heap
    std::vector<Line> lines;
    lines.reserve(grouping.size());
    std::vector<const Glyph *> row;
    for (const std::vector<std::size_t> &indices : grouping) {
        row.clear();
        // A glyph that stands for no text (an accent set on its letter) neither starts nor parts a word.
        for (const std::size_t i : indices) {
            if (glyphs[i]->code != 0)
                row.push_back(glyphs[i]);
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

// A glyph set at a slant (neither along nor across the page's lines), as the page is shown.
struct SlantedGlyph {
    char32_t code;
    int line;
    int order;
    double fontSize;
    QRectF box;
    QPointF origin, direction;
    bool blank;
};

// Whether a direction on the shown page leaves its nearest quarter turn by more than kSlant.
bool slanted(QPointF direction)
{
    const double angle = std::atan2(direction.y(), direction.x());
    const double offQuarter = std::abs(std::remainder(angle, M_PI / 2));
    return offQuarter > tuning::kSlant * M_PI / 180;
}

// The lines of glyphs set at a slant, each one word in its own direction (a header cell turned by
// 45°): the glyphs of one reader line that share their direction, in order along it, a blank
// between two of them a space.
std::vector<Line> slantedLines(std::vector<SlantedGlyph> glyphs)
{
    const auto along = [](const SlantedGlyph &g) {
        return g.origin.x() * g.direction.x() + g.origin.y() * g.direction.y();
    };
    const auto key = [&](const SlantedGlyph &g) {
        return std::tuple(g.line, g.direction.x(), g.direction.y(), along(g), g.order);
    };
    std::sort(glyphs.begin(), glyphs.end(),
              [&](const SlantedGlyph &a, const SlantedGlyph &b) { return key(a) < key(b); });
    std::vector<Line> lines;
    for (std::size_t start = 0; start < glyphs.size();) {
        std::size_t end = start + 1;
        while (end < glyphs.size() && glyphs[end].line == glyphs[start].line &&
               glyphs[end].direction == glyphs[start].direction)
            ++end;
        Word word;
        bool space = false;
        QRectF box;
        for (std::size_t i = start; i < end; ++i) {
            const SlantedGlyph &g = glyphs[i];
            box = box.isNull() ? g.box : box.united(g.box);
            word.fontSize = std::max(word.fontSize, g.fontSize);
            if (g.blank) {
                space = !word.text.isEmpty();
                continue;
            }
            if (g.code == 0)
                continue;
            if (space)
                word.text += QLatin1Char(' ');
            space = false;
            TextLineGrouping::appendText(word.text, g.code);
        }
        if (!word.text.isEmpty()) {
            word.baselineText = word.text;
            word.left = box.left();
            word.right = box.right();
            word.bottom = box.top(); // QRectF's top is its smaller y
            word.top = box.bottom();
            lines.push_back({{std::move(word)}, false});
        }
        start = end;
    }
    return lines;
}

// The page's words from its glyphs in their frames; its rulings as shown.
PageWords pageWordsOf(const std::array<Glyphs, 4> &frames, std::vector<SlantedGlyph> slantedGlyphs,
                      const std::vector<platform::PdfRuling> &rulings, const DisplayedPage &shown)
{
    std::vector<Line> lines = linesOf(frames[0], true);
    // Lines read across the page's lines, after those along them, top down and left to right.
    std::vector<Line> across;
    for (std::size_t turns = 1; turns < frames.size(); ++turns) {
        std::vector<Line> turned = linesOf(frames[turns], false);
        across.insert(across.end(), std::make_move_iterator(turned.begin()), std::make_move_iterator(turned.end()));
    }
    std::vector<Line> slantedRuns = slantedLines(std::move(slantedGlyphs));
    across.insert(across.end(), std::make_move_iterator(slantedRuns.begin()),
                  std::make_move_iterator(slantedRuns.end()));
    const auto key = [](const Line &line) {
        const Word &w = line.words.front();
        return std::tuple(-w.top, w.left, -w.bottom, w.right, w.text);
    };
    std::sort(across.begin(), across.end(), [&](const Line &a, const Line &b) { return key(a) < key(b); });
    lines.insert(lines.end(), std::make_move_iterator(across.begin()), std::make_move_iterator(across.end()));

    PageWords result;
    std::size_t count = 0;
    for (const Line &line : lines)
        count += line.words.size();
    result.words.reserve(count);
    for (std::size_t l = 0; l < lines.size(); ++l) {
        for (Word &word : lines[l].words) {
            word.line = int(l);
            result.words.push_back(std::move(word));
        }
    }
    result.rulings.reserve(rulings.size());
    for (const platform::PdfRuling &ruling : rulings)
        result.rulings.push_back({shown.rect(ruling.area)});
    return result;
}

} // namespace

PageWords PageWords::of(const PageText &page)
{
    const DisplayedPage shown(page.rotation);
    const bool upright = DisplayedPage::quarterTurns(shown.vector(QPointF(1, 0))) == 0;
    std::array<Glyphs, 4> frames;
    std::vector<SlantedGlyph> slantedGlyphs;
    int order = 0;
    std::vector<platform::PdfRuling> rulings = page.read([&](const platform::PdfTextChar &c) {
        const int at = order++;
        if (c.code == U'\n' || c.code == U'\r' || c.code == U'\t')
            return;
        if (!(c.box.width() > 0) || !(c.box.height() > 0))
            return;
        Glyph glyph{c.code, c.line, at, c.fontSize, 0, 0, 0, 0, 0, 0,
                    TextLineGrouping::isBlank(c.code), TextLineGrouping::isMark(c.code)};
        if (c.direction != QPointF(1, 0) && slanted(shown.vector(c.direction))) {
            slantedGlyphs.push_back({c.code, c.line, at, c.fontSize, shown.rect(c.box), shown.point(c.origin),
                                     shown.vector(c.direction), glyph.blank});
            return;
        }
        if (upright && c.direction == QPointF(1, 0)) {
            // Set left to right on a page not turned: its box as it is.
            glyph.minX = c.box.left();
            glyph.minY = c.box.top(); // QRectF's top is its smaller y
            glyph.maxX = c.box.right();
            glyph.maxY = c.box.bottom();
            glyph.baseline = c.origin.y();
        } else {
            const QRectF box = shown.rect(c.box);
            glyph.turns = DisplayedPage::quarterTurns(shown.vector(c.direction));
            const QPointF a = DisplayedPage::alongReading(box.topLeft(), glyph.turns);
            const QPointF b = DisplayedPage::alongReading(box.bottomRight(), glyph.turns);
            glyph.minX = std::min(a.x(), b.x());
            glyph.minY = std::min(a.y(), b.y());
            glyph.maxX = std::max(a.x(), b.x());
            glyph.maxY = std::max(a.y(), b.y());
            glyph.baseline = DisplayedPage::alongReading(shown.point(c.origin), glyph.turns).y();
        }
        const int turns = glyph.turns;
        // A space wider than it is tall stands for a gap, not for a character.
        if (c.code == U' ' && glyph.height() < glyph.width())
            return;
        frames[std::size_t(turns)].push(glyph);
    });
    // A page whose text mostly runs up or down (a table set on its side without /Rotate), or upside
    // down (such a page turned once more), is read turned so that it reads left to right, as a
    // person turns it.
    std::size_t all = 0;
    for (const Glyphs &frame : frames)
        all += frame.size();
    for (const int turns : {1, 2, 3}) {
        if (2 * frames[std::size_t(turns)].size() <= all)
            continue;
        for (Glyphs &frame : frames)
            frame.turnPage(turns);
        std::rotate(frames.begin(), frames.begin() + turns, frames.end());
        const auto turned = [turns](QPointF p) { return DisplayedPage::alongReading(p, turns); };
        for (SlantedGlyph &g : slantedGlyphs) {
            g.box = QRectF(turned(g.box.topLeft()), turned(g.box.bottomRight())).normalized();
            g.origin = turned(g.origin);
            g.direction = turned(g.direction);
        }
        for (platform::PdfRuling &ruling : rulings) {
            const QRectF area = shown.rect(ruling.area);
            ruling.area = QRectF(turned(area.topLeft()), turned(area.bottomRight())).normalized();
        }
        return pageWordsOf(frames, std::move(slantedGlyphs), rulings, DisplayedPage());
    }
    return pageWordsOf(frames, std::move(slantedGlyphs), rulings, shown);
}

} // namespace tables
