#include "tables/TableRuns.h"

#include "tables/RaisedMark.h"
#include "tables/RunningText.h"
#include "tables/Tuning.h"
#include "tables/WordSpacing.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <optional>
#include <tuple>

namespace tables {

namespace {

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The digits at the start of text, after an optional minus.
qsizetype digitsAt(QStringView text, qsizetype from)
{
    qsizetype end = from;
    while (end < text.size() && isDigit(text[end]))
        ++end;
    return end - from;
}

qsizetype signLength(QStringView text)
{
    return !text.isEmpty() && (text[0] == u'-' || text[0] == u'\u2212') ? 1 : 0;
}

// Digits with points and commas, a minus before them allowed.
bool isNumber(QStringView text)
{
    const qsizetype sign = signLength(text);
    if (text.size() <= sign || !isDigit(text[sign]))
        return false;
    for (qsizetype i = sign; i < text.size(); ++i) {
        if (!isDigit(text[i]) && text[i] != u'.' && text[i] != u',')
            return false;
    }
    return true;
}

// A unit or a currency: up to kUnitLetters letters (a point after them allowed), or a sign of one.
bool isUnit(QStringView text)
{
    static const QString signs = QStringLiteral("%\u2030\u20ac$\u00a3");
    if (text.size() == 1 && signs.contains(text[0]))
        return true;
    const qsizetype letters = text.endsWith(u'.') ? text.size() - 1 : text.size();
    if (letters < 1 || letters > qsizetype(tuning::kUnitLetters))
        return false;
    for (qsizetype i = 0; i < letters; ++i) {
        if (!text[i].isLetter())
            return false;
    }
    return true;
}

// Whether text is a run of digits longer than a group, not led by a zero: in a scan's text, digit
// groups that lost the space between them ("1250" of "1 250 000").
bool isJoinedGroups(QStringView text)
{
    return text.size() > 3 && text[0] != u'0' && digitsAt(text, 0) == text.size();
}

// The digits of text set apart in groups of three from the right ("1250" as "1 250").
QString regrouped(QStringView text)
{
    QString grouped;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i > 0 && (text.size() - i) % 3 == 0)
            grouped += u' ';
        grouped += text[i];
    }
    return grouped;
}

// Whether word continues the value that before ends: a group of three digits after digits, or a
// unit or currency after a number; set apart by a space of their font, or by up to space (a scan's,
// whose digits may have lost a group's space before it).
bool continuesValue(const Piece &before, const Piece &word, double space)
{
    const double size = std::max({before.fontSize, word.fontSize, 0.1});
    const double gap = word.minX - before.maxX;
    const bool groupBefore = isLeadingGroup(before.numberText) ||
                             (before.sameValue && isDigitGroup(before.numberText, false)) ||
                             (space > 0 && !before.sameValue && isJoinedGroups(before.numberText));
    if (groupBefore && isDigitGroup(word.numberText, true) &&
        gap <= std::max(tuning::kDigitGroupSpace * size, space))
        return true;
    return isNumber(before.numberText) && isUnit(word.text) && gap <= std::max(tuning::kUnitSpace * size, space);
}

// The vertical rulings' x and extent, left to right.
struct Vertical {
    double x, from, to;
};

std::vector<Vertical> verticalsOf(const std::vector<platform::PdfRuling> &rulings)
{
    std::vector<Vertical> verticals;
    for (const platform::PdfRuling &ruling : rulings) {
        if (!ruling.horizontal())
            verticals.push_back({ruling.area.center().x(), ruling.area.top(), ruling.area.bottom()});
    }
    std::sort(verticals.begin(), verticals.end(), [](const Vertical &a, const Vertical &b) {
        return std::tie(a.x, a.from, a.to) < std::tie(b.x, b.from, b.to);
    });
    return verticals;
}

// Whether a vertical ruling stands between x0 and x1 at height y.
bool ruledBetween(const std::vector<Vertical> &verticals, double x0, double x1, double y, double slack)
{
    auto it = std::lower_bound(verticals.begin(), verticals.end(), x0 - slack,
                               [](const Vertical &v, double x) { return v.x < x; });
    for (; it != verticals.end() && it->x <= x1 + slack; ++it) {
        if (y >= it->from && y <= it->to)
            return true;
    }
    return false;
}

Piece pieceOf(const Word &word, int index)
{
    Piece piece;
    piece.text = word.text;
    piece.numberText = word.baselineText;
    piece.minX = word.left;
    piece.maxX = word.right;
    piece.minY = word.bottom;
    piece.maxY = word.top;
    piece.fontSize = word.fontSize;
    piece.attached = word.attached;
    piece.upright = word.upright();
    piece.turns = word.turns;
    piece.words.append(index);
    return piece;
}

// The spaces between a run's words.
std::vector<double> spacesOf(const Run &run)
{
    std::vector<double> spaces;
    for (std::size_t k = 1; k < run.words.size(); ++k) {
        if (!run.words[k].attached)
            spaces.push_back(run.words[k].minX - run.words[k - 1].maxX);
    }
    return spaces;
}

bool isRaisedBeside(const Piece &mark, const Piece &word)
{
    return raisedMark::isRaised(mark.height(), mark.minY, word.height(), word.minY) &&
           raisedMark::isBeside(mark.minX, mark.maxX, word.minX, word.maxX, word.height());
}

} // namespace

bool isLeadingGroup(QStringView text)
{
    const qsizetype sign = signLength(text);
    const qsizetype digits = digitsAt(text, sign);
    return digits >= 1 && digits <= 3 && sign + digits == text.size();
}

bool isDigitGroup(QStringView text, bool last)
{
    if (digitsAt(text, 0) != 3)
        return false;
    if (text.size() == 3)
        return true;
    return last && (text[3] == u',' || text[3] == u'.') && text.size() > 4 &&
           digitsAt(text, 4) == text.size() - 4;
}

double runCut(double average, const TextUnits &units)
{
    return std::max(tuning::kMinimumCut * units.em, tuning::kCutPerAverageWidth * average);
}

Run runOf(std::vector<Piece> pieces)
{
    for (std::size_t k = 0; k < pieces.size(); ++k) {
        const bool after = k > 0 && isRaisedBeside(pieces[k], pieces[k - 1]);
        if (after || (k + 1 < pieces.size() && isRaisedBeside(pieces[k], pieces[k + 1]))) {
            pieces[k].numberText.clear();
            pieces[k].attached = pieces[k].attached || after;
        }
    }
    Run run;
    run.whole = joinedPiece(pieces.begin(), pieces.end());
    run.words = std::move(pieces);
    return run;
}

namespace {

// One line of the words: [begin, end) of which, and what its words show.
struct Line {
    std::size_t begin = 0, end = 0;
    double average = 0; // character width
    double wordSpace = 0; // of a scan's text; 0 for typeset text
    double left = 0, right = 0;
    bool running = false;
    bool justified = false; // its spaces alike enough for a justified line

    // What its spaces are measured against: its characters, a scan's word space where wider.
    double spaceUnit() const { return std::max(average, wordSpace); }
    // The widest space that stays inside a run, and between the parts of one value: in a scan's
    // text a word space as wide as they come.
    double cut(const TextUnits &units) const
    {
        return std::max(runCut(average, units), valueSpace());
    }
    double valueSpace() const { return tuning::kChannelPerWordSpace * wordSpace; }
};

// Whether x lies within slack of one of edges (ascending).
bool near(const std::vector<double> &edges, double x, double slack)
{
    const auto it = std::lower_bound(edges.begin(), edges.end(), x - slack);
    return it != edges.end() && *it <= x + slack;
}

} // namespace

std::vector<Run> runsOf(const std::vector<Word> &words, const std::vector<int> &which,
                        const std::vector<platform::PdfRuling> &rulings, const TextUnits &units)
{
    std::vector<int> order = which; // each line's words left to right
    const auto word = [&](std::size_t k) -> const Word & { return words[std::size_t(order[k])]; };
    std::vector<Line> lines;
    for (std::size_t start = 0; start < order.size();) {
        Line line{start, start};
        int characters = 0;
        double widths = 0;
        // The reader's lines of one row, left to right: a justified line whose wide spaces parted it
        // is read whole. A line set across the page's lines or at a slant is a run of its own.
        const auto sameRow = [&](std::size_t k) {
            const Word &w = word(k), &before = word(k - 1);
            return w.line == before.line ||
                   (w.upright() && before.upright() && w.left >= before.right &&
                    std::abs(w.bottom - before.bottom) < tuning::kRowTolerance * std::min(w.height(), before.height()));
        };
        // The end of a reader's line read after the one right of it that it continues on one
        // baseline (a scan's line its reader parted, tilted with the scan); none when k starts
        // no such line.
        std::size_t first = start; // the line's leftmost word
        const auto leftPart = [&](std::size_t k) -> std::optional<std::size_t> {
            std::size_t end = k + 1;
            while (end < order.size() && word(end).line == word(k).line)
                ++end;
            const Word &last = word(end - 1), &next = word(first);
            if (!last.upright() || !next.upright() || last.right > next.left ||
                std::abs(last.bottom - next.bottom) > tuning::kSameLine * units.em)
                return std::nullopt;
            return end;
        };
        bool reordered = false;
        while (line.end < order.size()) {
            std::size_t end = line.end + 1;
            if (line.end != start && !sameRow(line.end)) {
                const std::optional<std::size_t> part = leftPart(line.end);
                if (!part)
                    break;
                end = *part;
                first = line.end;
                reordered = true;
            }
            for (; line.end < end; ++line.end) {
                characters += word(line.end).characters;
                widths += word(line.end).characterWidths;
            }
        }
        if (reordered) {
            std::stable_sort(order.begin() + std::ptrdiff_t(line.begin), order.begin() + std::ptrdiff_t(line.end),
                             [&](int a, int b) { return words[std::size_t(a)].left < words[std::size_t(b)].left; });
        }
        line.average = characters > 0 ? widths / characters : 0;
        line.left = word(line.begin).left;
        line.right = word(line.end - 1).right;
        lines.push_back(line);
        start = line.end;
    }
    // A scan's text measures its spaces against its own word space.
    SpacedLines spaced;
    spaced.words.reserve(order.size());
    spaced.lines.reserve(lines.size());
    for (const Line &line : lines) {
        const std::size_t begin = spaced.words.size();
        for (std::size_t i = line.begin; i < line.end; ++i) {
            if (word(i).attached && i > line.begin)
                spaced.words.back().hi = word(i).right;
            else
                spaced.words.push_back({word(i).left, word(i).right});
        }
        spaced.lines.push_back({begin, spaced.words.size(), line.average, word(line.begin).bottom,
                                word(line.begin).height()});
    }
    const double scanSpace = scanWordSpace(spaced);
    std::vector<double> lefts, rights; // of the lines of running text
    std::vector<double> spaces;
    for (Line &line : lines) {
        line.wordSpace = scanSpace * line.average;
        spaces.clear();
        for (std::size_t i = line.begin + 1; i < line.end; ++i) {
            if (!word(i).attached)
                spaces.push_back(word(i).left - word(i - 1).right);
        }
        // Running text spaces its words alike, however justified: such a line stays whole; table
        // detection may still cut it where other rows leave a gap.
        line.running = runningText::isLine(spaces, line.spaceUnit());
        line.justified = runningText::isJustified(spaces);
        if (line.running) {
            lefts.push_back(line.left);
            rights.push_back(line.right);
        }
    }
    std::sort(lefts.begin(), lefts.end());
    std::sort(rights.begin(), rights.end());
    const std::vector<Vertical> verticals = verticalsOf(rulings);
    const double slack = units.columnGap();
    // Whether every space of line meets a gap of other, a line next to it, over kGutter em at least
    // (wider than any word space of running text): the gaps of a table's columns, which no
    // justified line's spaces share with the lines of its paragraph.
    const double shared = tuning::kGutter * units.em;
    const auto gapsShared = [&](const Line &line, const Line &other) {
        const Word &first = word(line.begin), &next = word(other.begin);
        if (std::abs(first.bottom - next.bottom) >
            tuning::kLinePitch * std::max(first.height(), next.height()))
            return false;
        for (std::size_t i = line.begin + 1; i < line.end; ++i) {
            const double lo = word(i - 1).right, hi = word(i).left;
            if (word(i).attached)
                continue;
            bool meets = false;
            for (std::size_t k = other.begin + 1; k < other.end && !meets; ++k)
                meets = std::min(hi, word(k).left) - std::max(lo, word(k - 1).right) >= shared;
            if (!meets)
                return false;
        }
        return true;
    };
    std::vector<Run> runs;
    runs.reserve(which.size()); // a run holds a word at least
    for (std::size_t l = 0; l < lines.size(); ++l) {
        const Line &line = lines[l];
        // A line set from where the running text beside it starts to where it ends is justified
        // running text, however few and far apart its words, unless its spaces are the gaps of the
        // lines over or under it (a table's row as wide as the page column).
        const auto columns = [&] {
            return (l > 0 && gapsShared(line, lines[l - 1])) || (l + 1 < lines.size() && gapsShared(line, lines[l + 1]));
        };
        const bool running = line.running || (line.justified && near(lefts, line.left, slack) &&
                                              near(rights, line.right, slack) && !columns());
        const double cut = line.cut(units);
        std::vector<Piece> pieces;
        const auto close = [&] {
            Run run = runOf(std::move(pieces));
            run.scanSpace = line.wordSpace;
            run.whole.runningText =
                running || (run.words.size() >= std::size_t(tuning::kRunningTextWords) &&
                            runningText::isLine(spacesOf(run), line.spaceUnit()));
            runs.push_back(std::move(run));
            pieces.clear();
        };
        for (std::size_t i = line.begin; i < line.end; ++i) {
            const Word &w = word(i);
            Piece piece = pieceOf(w, order[i]);
            if (!pieces.empty()) {
                const bool ruled =
                    !verticals.empty() && ruledBetween(verticals, pieces.back().maxX, w.left, w.midY(), slack);
                piece.sameValue = !ruled && !w.attached && continuesValue(pieces.back(), piece, line.valueSpace());
                // A scan's digits that lost their group's space read as the number printed.
                if (piece.sameValue && isJoinedGroups(pieces.back().numberText) && isDigitGroup(piece.numberText, true))
                    pieces.back().numberText = regrouped(pieces.back().numberText);
                // Further apart than the cut by more than a rounding's worth: a monospaced line's
                // space is exactly one character wide, and stays inside the run.
                const bool apart = w.left - pieces.back().maxX - cut > tuning::kRounding * units.em;
                if (ruled || (!running && !piece.sameValue && apart))
                    close();
            }
            pieces.push_back(std::move(piece));
        }
        if (!pieces.empty())
            close();
    }
    return runs;
}

namespace {

// Folds each raised mark of the row into the run it belongs to, the nearest.
void foldRaisedMarks(Row &row)
{
    for (std::size_t m = 0; m < row.size();) {
        std::optional<std::size_t> into;
        for (std::size_t r = 0; r < row.size(); ++r) {
            if (r != m && row[m].whole.upright && row[r].whole.upright &&
                isRaisedBeside(row[m].whole, row[r].whole) &&
                (!into ||
                 std::abs(row[r].whole.minX - row[m].whole.minX) < std::abs(row[*into].whole.minX - row[m].whole.minX)))
                into = r;
        }
        if (!into) {
            ++m;
            continue;
        }
        Run &run = row[*into];
        for (Piece piece : row[m].words) {
            piece.attached = true;
            piece.numberText.clear();
            const auto at = std::upper_bound(run.words.begin(), run.words.end(), piece.minX,
                                             [](double x, const Piece &p) { return x < p.minX; });
            run.words.insert(at, piece);
        }
        const bool running = run.whole.runningText;
        run.whole = joinedPiece(run.words.begin(), run.words.end());
        run.whole.runningText = running;
        row.erase(row.begin() + std::ptrdiff_t(m));
        m = 0;
    }
}

// Whether run lies in the row whose first run is first: their vertical centres within half the
// smaller height; a run set across the lines (as tall as its words run) lies in the row whose centre
// it holds when it is taller than the row's runs: a cell's text turned on its side, not a page number
// in the margin.
bool sameRow(const Piece &run, const Piece &first)
{
    if (run.upright != first.upright) {
        const Piece &across = run.upright ? first : run;
        const Piece &along = run.upright ? run : first;
        return across.height() >= along.height() && along.midY() > across.minY && along.midY() < across.maxY;
    }
    return std::abs(run.midY() - first.midY()) < tuning::kRowTolerance * std::min(run.height(), first.height());
}

} // namespace

std::vector<Row> rowsOf(std::vector<Run> runs)
{
    const auto key = [](const Run &run) {
        return std::tuple(-run.whole.midY(), run.whole.minX, run.whole.maxX, run.whole.minY);
    };
    const auto before = [&](const Run &a, const Run &b) {
        return key(a) != key(b) ? key(a) < key(b) : tieBefore(a.whole, b.whole);
    };
    // Mostly in order already: the words come row by row from the top down.
    if (!std::is_sorted(runs.begin(), runs.end(), before))
        std::sort(runs.begin(), runs.end(), before);
    // Each row's runs counted before they move in: a tall table's rows are made in one go each.
    std::vector<Row> rows;
    for (std::size_t first = 0; first < runs.size();) {
        std::size_t end = first + 1;
        while (end < runs.size() && sameRow(runs[end].whole, runs[first].whole))
            ++end;
        Row &row = rows.emplace_back();
        row.reserve(end - first);
        for (std::size_t k = first; k < end; ++k)
            row.push_back(std::move(runs[k]));
        first = end;
    }
    for (Row &row : rows) {
        std::sort(row.begin(), row.end(), [](const Run &a, const Run &b) {
            const auto ka = std::tuple(a.whole.minX, a.whole.maxX, -a.whole.midY());
            const auto kb = std::tuple(b.whole.minX, b.whole.maxX, -b.whole.midY());
            return ka != kb ? ka < kb : tieBefore(a.whole, b.whole);
        });
        foldRaisedMarks(row);
    }
    return rows;
}

} // namespace tables
