#include "tables/PageWords.h"

#include "platform/pdf/text/PageTextReader.h"
#include "platform/pdf/text/TextLineGrouping.h"
#include "platform/pdf/text/TextSlant.h"
#include "tables/DisplayedPage.h"
#include "tables/RaisedMark.h"
#include "tables/TextRules.h"
#include "tables/TextUnits.h"
#include "tables/Tuning.h"

#include <QVarLengthArray>

#include <algorithm>
#include <array>
#include <cmath>
#include <memory>
#include <numeric>
#include <optional>
#include <span>
#include <tuple>

namespace tables {

namespace {

using platform::TextLineGrouping;

// One kept character, its box in its line's own frame (DisplayedPage::alongReading): x along
// the line, y up across it.
struct Glyph {
    char32_t code;
    int line; // the reader's text line
    double fontSize;
    double minX, minY, maxX, maxY;
    double baseline;
    int turns; // of its line's direction on the shown page (DisplayedPage::quarterTurns)
    bool blank, mark; // TextLineGrouping::isBlank, isMark
    int logical = 0;  // its place in its line's logical order
    bool rightToLeft = false;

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
        return {minX, maxX, baseline, bodySize(), fontSize, blank, mark, line, TextLineGrouping::joins(code)};
    }
};

struct Line {
    std::vector<Word> words;
    bool upright = true;
};

// A word's characters in parts: a new part where a glyph stands apart from where the one before
// it ended, and where a leader starts or ends. Raised marks are left out of the baseline text.
void makeWords(std::span<const Glyph *const> word, std::vector<Word> &words, std::vector<int> &firsts)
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
        // The text in its logical order (a right-to-left word's glyphs are set the other way).
        QVarLengthArray<const Glyph *, 32> logical(word.begin() + std::ptrdiff_t(from), word.begin() + std::ptrdiff_t(to));
        const auto earlier = [](const Glyph *a, const Glyph *b) { return a->logical < b->logical; };
        if (!std::is_sorted(logical.begin(), logical.end(), earlier))
            std::stable_sort(logical.begin(), logical.end(), earlier);
        for (const Glyph *c : logical)
            TextLineGrouping::appendText(w.text, c->code);
        double left = word[from]->minX, right = word[from]->maxX, bottom = word[from]->minY, top = word[from]->maxY;
        for (std::size_t i = from; i < to; ++i) {
            const Glyph &c = *word[i];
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
        int rightToLeft = 0;
        for (const Glyph *c : logical)
            rightToLeft += c->rightToLeft ? 1 : -1;
        w.rightToLeft = rightToLeft > 0;
        firsts.push_back(logical.front()->logical);
        if (!raised) {
            w.baselineText = w.text;
        } else {
            for (const Glyph *c : logical) {
                if (!raisedMark::isRaised(c->fontSize, c->minY, largest, baseline))
                    TextLineGrouping::appendText(w.baselineText, c->code);
            }
        }
        // The box in the frame, turned back to the page as shown.
        const QRectF shown =
            Glyph{0, 0, 0, left, bottom, right, top, 0, word[from]->turns, false, false, 0}.shown();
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
    // Each word's first glyph in the line's logical order; the thread's one buffer for every line.
    thread_local std::vector<int> firsts;
    firsts.clear();
    std::size_t start = 0;
    const auto close = [&](std::size_t end) {
        if (end > start)
            makeWords(row.subspan(start, end - start), words, firsts);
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
    // Words in logical order: a right-to-left line's from its right end.
    if (!std::is_sorted(firsts.begin(), firsts.end())) {
        std::vector<std::size_t> order(words.size());
        std::iota(order.begin(), order.end(), std::size_t(0));
        std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) { return firsts[a] < firsts[b]; });
        std::vector<Word> sorted;
        sorted.reserve(words.size());
        for (const std::size_t i : order)
            sorted.push_back(std::move(words[i]));
        words = std::move(sorted);
    }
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

// A reader's line in the frame of its direction on the shown page, the glyphs that stand for text
// in order along it; a slanted line kept as read.
struct ShownLine {
    std::vector<Glyph> glyphs;
    int turns = 0; // of its direction on the shown page; -1 for a slanted line
    std::optional<platform::PageTextLine> slanted;
};

// slant: the page's, whose frame every line is read in (a scan fed in crooked reads straight).
ShownLine shownLine(platform::PageTextLine &read, const DisplayedPage &shown, bool pageUpright,
                    const platform::TextSlant &slant)
{
    ShownLine line{{}, read.quarterTurns < 0 ? -1 : 0, std::nullopt};
    if (line.turns < 0) {
        line.slanted = std::move(read);
        return line;
    }
    line.glyphs.reserve(read.visual.size());
    for (const int i : read.visual) {
        const platform::PdfTextChar &c = read.characters[std::size_t(i)];
        Glyph glyph{c.code,
                    c.line,
                    c.fontSize,
                    0,
                    0,
                    0,
                    0,
                    0,
                    0,
                    TextLineGrouping::isBlank(c.code),
                    TextLineGrouping::isMark(c.code),
                    i,
                    c.rightToLeft};
        if (pageUpright && c.direction == QPointF(1, 0) && slant.straight()) {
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
            if (!slant.straight()) {
                const QRectF framed = slant.boxInFrame(
                    QRectF(QPointF(glyph.minX, glyph.minY), QPointF(glyph.maxX, glyph.maxY)),
                    platform::TextSlant::of(shown.vector(c.direction), glyph.turns));
                glyph.minX = framed.left();
                glyph.minY = framed.top(); // QRectF's top is its smaller y
                glyph.maxX = framed.right();
                glyph.maxY = framed.bottom();
                glyph.baseline =
                    slant.toFrame(DisplayedPage::alongReading(shown.point(c.origin), glyph.turns)).y();
            }
        }
        line.turns = glyph.turns;
        line.glyphs.push_back(glyph);
    }
    return line;
}

// The words of a line along or across the page's lines.
std::optional<Line> wordsLine(const ShownLine &shownLine)
{
    // The thread's one buffer for every line.
    thread_local std::vector<const Glyph *> row;
    row.clear();
    // A glyph that stands for no text (an accent set on its letter) neither starts nor parts a word.
    for (const Glyph &g : shownLine.glyphs) {
        if (g.code != 0)
            row.push_back(&g);
    }
    std::vector<Word> words = wordsOf(row);
    if (words.empty())
        return std::nullopt;
    const bool upright = shownLine.turns == 0;
    if (!upright)
        words = {wholeLine(words)};
    return Line{std::move(words), upright};
}

// A line set at a slant as one word in its own direction, a blank between two of its glyphs a
// space; turned by turns when the page is read turned.
std::optional<Line> slantedLine(const platform::PageTextLine &read, const DisplayedPage &shown, int turns,
                                const platform::TextSlant &slant)
{
    Word word;
    bool space = false;
    QRectF box;
    int rightToLeft = 0;
    for (const platform::PdfTextChar &g : read.characters) {
        box = box.isNull() ? g.box : box.united(g.box);
        word.fontSize = std::max(word.fontSize, g.fontSize);
        if (TextLineGrouping::isBlank(g.code)) {
            space = !word.text.isEmpty();
            continue;
        }
        if (g.code == 0)
            continue;
        if (space)
            word.text += QLatin1Char(' ');
        space = false;
        TextLineGrouping::appendText(word.text, g.code);
        rightToLeft += g.rightToLeft ? 1 : -1;
    }
    if (word.text.isEmpty())
        return std::nullopt;
    QRectF area = slant.boundsInFrame(shown.rect(box));
    area = QRectF(DisplayedPage::alongReading(area.topLeft(), turns),
                  DisplayedPage::alongReading(area.bottomRight(), turns))
               .normalized();
    word.baselineText = word.text;
    word.left = area.left();
    word.right = area.right();
    word.bottom = area.top(); // QRectF's top is its smaller y
    word.top = area.bottom();
    word.rightToLeft = rightToLeft > 0;
    return Line{{std::move(word)}, false};
}

// A ruling in the frame the page's words are read in: shown, turned by turns, and straightened by
// slant; none when it leans off that frame's axes (a line the scanner's tilt did not turn).
std::optional<QRectF> framedRuling(const platform::PdfRuling &ruling, const DisplayedPage &shown, int turns,
                                   const platform::TextSlant &slant)
{
    QLineF line = ruling.leaning;
    double width = ruling.width;
    if (line.isNull()) {
        const QRectF &a = ruling.area;
        if (ruling.horizontal()) {
            line = QLineF(a.left(), a.center().y(), a.right(), a.center().y());
            width = a.height();
        } else {
            line = QLineF(a.center().x(), a.top(), a.center().x(), a.bottom());
            width = a.width();
        }
    }
    const auto framed = [&](QPointF p) { return slant.toFrame(DisplayedPage::alongReading(shown.point(p), turns)); };
    const QPointF from = framed(line.p1()), to = framed(line.p2());
    const double dx = std::abs(to.x() - from.x()), dy = std::abs(to.y() - from.y());
    const double half = width / 2;
    const double most = std::tan(tuning::kRulingLean * M_PI / 180);
    if (dy <= most * dx) {
        const double y = (from.y() + to.y()) / 2;
        return QRectF(QPointF(std::min(from.x(), to.x()), y - half), QPointF(std::max(from.x(), to.x()), y + half));
    }
    if (dx <= most * dy) {
        const double x = (from.x() + to.x()) / 2;
        return QRectF(QPointF(x - half, std::min(from.y(), to.y())), QPointF(x + half, std::max(from.y(), to.y())));
    }
    return std::nullopt;
}

} // namespace

PageWords PageWords::of(const PageText &page)
{
    const DisplayedPage shown(page.rotation);
    const bool upright = DisplayedPage::quarterTurns(shown.vector(QPointF(1, 0))) == 0;
    std::vector<platform::PdfRuling> rulings;
    std::vector<ShownLine> shownLines;
    std::array<std::size_t, 4> counts{};
    std::size_t all = 0;
    // The page's slant: that of the lines of the direction most glyphs read in, which come first.
    std::optional<platform::TextSlant> slant;
    // Each line as it is read (the lines search reads, in reading order): the reader's lines are
    // never all kept.
    platform::PageTextReader::read(
        [&](const PageText::Visit &visit) { rulings = page.read(visit); }, platform::PageTextReader::kReading,
        [&](platform::PageTextLine &line) {
            if (!slant && line.quarterTurns >= 0)
                slant = platform::TextSlant(line.slant);
            shownLines.push_back(shownLine(line, shown, upright, slant.value_or(platform::TextSlant())));
            if (shownLines.back().turns >= 0) {
                counts[std::size_t(shownLines.back().turns)] += shownLines.back().glyphs.size();
                all += shownLines.back().glyphs.size();
            }
        });
    // A page whose text mostly runs up or down (a table set on its side without /Rotate), or upside
    // down (such a page turned once more), is read turned so that it reads left to right, as a
    // person turns it.
    int pageTurns = 0;
    for (const int turns : {1, 2, 3}) {
        if (2 * counts[std::size_t(turns)] > all) {
            pageTurns = turns;
            break;
        }
    }
    const platform::TextSlant pageSlant = slant.value_or(platform::TextSlant());
    // A scan's rules are in its pixels only, turned as its text is.
    if (page.scanRulings) {
        std::vector<platform::PdfRuling> scanned = page.scanRulings(pageSlant.angle());
        rulings.insert(rulings.end(), scanned.begin(), scanned.end());
    }
    if (pageTurns != 0) {
        for (ShownLine &line : shownLines) {
            if (line.turns < 0)
                continue;
            line.turns = (((line.turns - pageTurns) % 4) + 4) % 4;
            for (Glyph &g : line.glyphs)
                g.turns = line.turns;
        }
    }

    // Lines along the page's lines in the reader's order; those read across them after them, top
    // down and left to right.
    std::vector<Line> lines;
    std::vector<Line> across;
    for (const ShownLine &line : shownLines) {
        std::optional<Line> words = line.turns < 0 ? slantedLine(*line.slanted, shown, pageTurns, pageSlant)
                                                   : wordsLine(line);
        if (!words)
            continue;
        (words->upright ? lines : across).push_back(std::move(*words));
    }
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
    const auto turned = [pageTurns](QPointF p) { return DisplayedPage::alongReading(p, pageTurns); };
    for (const platform::PdfRuling &ruling : rulings) {
        if (pageSlant.straight() && !ruling.alongAxis)
            continue;
        if (!pageSlant.straight()) {
            // Read in the page's slanted frame: a line of the page leaning with its text is along
            // it, any other is none.
            if (const std::optional<QRectF> area = framedRuling(ruling, shown, pageTurns, pageSlant))
                result.rulings.push_back({*area});
            continue;
        }
        const QRectF area = shown.rect(ruling.area);
        result.rulings.push_back({QRectF(turned(area.topLeft()), turned(area.bottomRight())).normalized()});
    }
    return result;
}

} // namespace tables
