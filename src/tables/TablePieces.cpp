#include "tables/TablePieces.h"

#include <QStringView>

#include <algorithm>
#include <cmath>
#include <limits>
#include <optional>

namespace PDFTools::detail {

namespace {

constexpr double kRowTolerance = 0.5;
// A text is centred on columns when its centre lies within this share of their width of theirs.
constexpr double kCentred = 0.05;
// A row's words join into one run unless they stand further apart than its average character
// width (kMinimumCut at least): word spaces stay inside a cell, columns come apart.
constexpr double kCutPerAverageWidth = 1.0;
// A row of at least kRunningTextSpaces word spaces, all narrower than this many average character
// widths, the widest less than kAlike times the narrowest, is running text.
constexpr int kRunningTextSpaces = 4;
constexpr double kRunningTextSpacePerWidth = 2.5;
constexpr double kAlike = 2.0;
// A superscript is at most this share of its run's height and raised by at least kRaisedShare of
// it, within kSuperscriptReach of it either side.
constexpr double kSmallerShare = 0.85;
constexpr double kRaisedShare = 0.2;
constexpr double kSuperscriptReach = 0.5;
// Shares of the font size: digit groups stand at most a space of their font apart (a thin, a
// no-break or a plain space), a unit after its number at most a normal word space.
constexpr double kDigitGroupSpace = 0.36;
constexpr double kUnitSpace = 0.5;
// A vertical ruling this close outside a gap between two words (points) still parts them.
constexpr double kRuledGapSlack = 0.5;

// A piece raised above its neighbour and smaller (a footnote mark, an exponent), beside it.
bool isRaisedBeside(const Piece &mark, const Piece &word)
{
    const double height = word.maxY - word.minY;
    return mark.maxY - mark.minY <= kSmallerShare * height &&
           mark.minY >= word.minY + kRaisedShare * height &&
           mark.maxX >= word.minX - kSuperscriptReach * height &&
           mark.minX <= word.maxX + kSuperscriptReach * height;
}

// A run smaller than its neighbour and raised above its baseline, at its side or within it.
bool isRaisedOver(const PDFTextLine &mark, const PDFTextLine &run)
{
    const double reach = kSuperscriptReach * run.height;
    return mark.height <= kSmallerShare * run.height && mark.y >= run.y + kRaisedShare * run.height &&
           maxX(mark) >= run.x - reach && mark.x <= maxX(run) + reach;
}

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

// One to three digits, a minus before them allowed: the first group of a grouped number.
bool isLeadingGroup(QStringView text)
{
    const qsizetype sign = signLength(text);
    const qsizetype digits = digitsAt(text, sign);
    return digits >= 1 && digits <= 3 && sign + digits == text.size();
}

// Three digits, and when last, a decimal part after them.
bool isGroup(QStringView text, bool last)
{
    if (digitsAt(text, 0) != 3)
        return false;
    if (text.size() == 3)
        return true;
    return last && (text[3] == u',' || text[3] == u'.') && text.size() > 4 &&
           digitsAt(text, 4) == text.size() - 4;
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

// A unit or a currency: up to three letters (a point after them allowed), or a sign of one.
bool isUnit(QStringView text)
{
    static const QString signs = QStringLiteral("%\u2030\u20ac$\u00a3");
    if (text.size() == 1 && signs.contains(text[0]))
        return true;
    const qsizetype letters = text.endsWith(u'.') ? text.size() - 1 : text.size();
    if (letters < 1 || letters > 3)
        return false;
    for (qsizetype i = 0; i < letters; ++i) {
        if (!text[i].isLetter())
            return false;
    }
    return true;
}

// Whether word continues the value that before ends: a group of three digits after digits, or a
// unit or currency after a number.
bool continuesValue(const Piece &before, const Piece &word)
{
    const double size = std::max({before.fontSize, word.fontSize, 0.1});
    const double gap = word.minX - before.maxX;
    const bool groupBefore =
        isLeadingGroup(before.numberText) || (before.sameValue && isGroup(before.numberText, false));
    if (groupBefore && isGroup(word.numberText, true) && gap <= kDigitGroupSpace * size)
        return true;
    return isNumber(before.numberText) && isUnit(word.text) && gap <= kUnitSpace * size;
}

} // namespace

Piece joinedPiece(std::vector<Piece>::const_iterator first, std::vector<Piece>::const_iterator last)
{
    Piece piece = *first;
    for (auto it = std::next(first); it != last; ++it) {
        const QString space = it->attached ? QString() : QStringLiteral(" ");
        piece.text += space + it->text;
        // A superscript left out leaves no space behind.
        if (!it->numberText.isEmpty())
            piece.numberText += (piece.numberText.isEmpty() ? QString() : space) + it->numberText;
        piece.minX = std::min(piece.minX, it->minX);
        piece.maxX = std::max(piece.maxX, it->maxX);
        piece.minY = std::min(piece.minY, it->minY);
        piece.maxY = std::max(piece.maxY, it->maxY);
        piece.fontSize = std::max(piece.fontSize, it->fontSize);
    }
    return piece;
}

namespace {

void appendWith(Piece &cell, const Piece &piece, const QString &space)
{
    if (cell.text.isEmpty()) {
        cell = piece;
        return;
    }
    cell.text += space + piece.text;
    cell.numberText += space + piece.numberText;
    cell.minX = std::min(cell.minX, piece.minX);
    cell.maxX = std::max(cell.maxX, piece.maxX);
    cell.minY = std::min(cell.minY, piece.minY);
    cell.maxY = std::max(cell.maxY, piece.maxY);
}

// Ends with a hyphen or a slash right after a letter or a digit: a value broken over two lines.
bool brokenAtHyphen(const QString &text)
{
    return text.size() >= 2 && (text.back() == u'-' || text.back() == u'/') &&
           text[text.size() - 2].isLetterOrNumber();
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
    std::sort(verticals.begin(), verticals.end(),
              [](const Vertical &a, const Vertical &b) { return a.x < b.x; });
    return verticals;
}

// Whether a vertical ruling stands between x0 and x1 at height y.
bool ruledBetween(const std::vector<Vertical> &verticals, double x0, double x1, double y)
{
    auto it = std::lower_bound(verticals.begin(), verticals.end(), x0 - kRuledGapSlack,
                               [](const Vertical &v, double x) { return v.x < x; });
    for (; it != verticals.end() && it->x <= x1 + kRuledGapSlack; ++it) {
        if (y >= it->from && y <= it->to)
            return true;
    }
    return false;
}

} // namespace

void appendToCell(Piece &cell, const Piece &piece)
{
    appendWith(cell, piece, QStringLiteral(" "));
}

void appendLine(Piece &cell, const Piece &line)
{
    appendWith(cell, line, brokenAtHyphen(cell.text) ? QString() : QStringLiteral(" "));
}

Run runOf(std::vector<Piece> words)
{
    for (std::size_t k = 0; k < words.size(); ++k) {
        const bool after = k > 0 && isRaisedBeside(words[k], words[k - 1]);
        if (after || (k + 1 < words.size() && isRaisedBeside(words[k], words[k + 1]))) {
            words[k].numberText.clear();
            words[k].attached = words[k].attached || after;
        }
    }
    Run run;
    const Piece whole = joinedPiece(words.begin(), words.end());
    run.line.text = whole.text;
    run.line.x = whole.minX;
    run.line.width = whole.maxX - whole.minX;
    run.line.y = whole.minY;
    run.line.height = whole.maxY - whole.minY;
    run.line.fontSize = whole.fontSize;
    run.words = std::move(words);
    return run;
}

std::vector<Run> runsOf(const std::vector<PDFTextWord> &words,
                        const std::vector<platform::PdfRuling> &rulings)
{
    const std::vector<Vertical> verticals = verticalsOf(rulings);
    std::vector<Run> runs;
    for (std::size_t start = 0; start < words.size();) {
        std::size_t end = start;
        int characters = 0;
        double widths = 0;
        while (end < words.size() && words[end].line == words[start].line) {
            characters += words[end].characters;
            widths += words[end].characterWidths;
            ++end;
        }
        const double average = characters > 0 ? widths / characters : 0;
        // Running text spaces its words alike, a sentence's end a little wider: such a row stays
        // whole, as a line of text, however justified; table detection may still cut it where
        // other rows leave a gap.
        double narrowest = std::numeric_limits<double>::max(), widest = 0;
        int spaces = 0;
        for (std::size_t i = start + 1; i < end; ++i) {
            if (words[i].attached)
                continue;
            ++spaces;
            const double space = words[i].x - (words[i - 1].x + words[i - 1].width);
            narrowest = std::min(narrowest, space);
            widest = std::max(widest, space);
        }
        const bool runningText = spaces >= kRunningTextSpaces &&
                                 widest < kRunningTextSpacePerWidth * average && widest < kAlike * narrowest;
        const double cut = runningText ? std::numeric_limits<double>::max()
                                       : std::max(kMinimumCut, kCutPerAverageWidth * average);
        std::vector<Piece> pieces;
        for (std::size_t i = start; i < end; ++i) {
            const PDFTextWord &word = words[i];
            Piece piece{word.text, word.baselineText,    word.x,       word.x + word.width, word.attached,
                        word.y,    word.y + word.height, word.fontSize};
            if (!pieces.empty()) {
                const bool ruled = !verticals.empty() && ruledBetween(verticals, pieces.back().maxX, word.x,
                                                                      word.y + word.height / 2);
                piece.sameValue = !ruled && !word.attached && continuesValue(pieces.back(), piece);
                if (ruled || (!piece.sameValue && word.x - pieces.back().maxX > cut)) {
                    runs.push_back(runOf(std::move(pieces)));
                    pieces.clear();
                }
            }
            pieces.push_back(std::move(piece));
        }
        if (!pieces.empty())
            runs.push_back(runOf(std::move(pieces)));
        start = end;
    }
    return runs;
}

std::vector<Run> runsOf(const std::vector<PDFTextLine> &lines)
{
    std::vector<Run> runs;
    runs.reserve(lines.size());
    for (const PDFTextLine &line : lines)
        runs.push_back(Run{line,
                           {Piece{line.text, line.text, line.x, maxX(line), false, line.y,
                                  line.y + line.height, line.fontSize}}});
    return runs;
}

std::size_t CellRow::filled() const
{
    return std::size_t(
        std::count_if(cells.begin(), cells.end(), [](const Piece &cell) { return !cell.text.isEmpty(); }));
}

bool CellRow::fillsPartOf(const CellRow &other) const
{
    for (std::size_t c = 0; c < cells.size(); ++c) {
        if (!cells[c].text.isEmpty() && other.cells[c].text.isEmpty())
            return false;
    }
    return filled() < other.filled();
}

double medianOf(std::vector<double> values)
{
    if (values.empty())
        return 0;
    const auto middle = values.begin() + std::ptrdiff_t(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

std::size_t rootOf(std::vector<std::size_t> &parent, std::size_t i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

std::vector<ColumnBand> mergedExtents(std::vector<ColumnBand> extents)
{
    std::sort(extents.begin(), extents.end(),
              [](const ColumnBand &a, const ColumnBand &b) { return a.lo < b.lo; });
    std::vector<ColumnBand> merged;
    for (const ColumnBand &extent : extents) {
        if (merged.empty() || extent.lo > merged.back().hi + kColumnGap)
            merged.push_back(extent);
        else
            merged.back().hi = std::max(merged.back().hi, extent.hi);
    }
    return merged;
}

bool reachesOver(double lo, double hi, double gapLo, double gapHi)
{
    return lo < gapLo - kColumnGap && hi > gapHi + kColumnGap;
}

bool bridges(double lo, double hi, const std::vector<ColumnBand> &covered)
{
    for (std::size_t i = 0; i + 1 < covered.size(); ++i) {
        if (reachesOver(lo, hi, covered[i].hi, covered[i + 1].lo))
            return true;
    }
    return false;
}

bool centredOn(double lo, double hi, const std::vector<ColumnBand> &covered)
{
    std::optional<ColumnBand> span;
    for (const ColumnBand &extent : covered) {
        if (std::min(hi, extent.hi) - std::max(lo, extent.lo) > 0)
            span = ColumnBand{span ? span->lo : extent.lo, extent.hi};
    }
    return span && std::abs((lo + hi) / 2 - (span->lo + span->hi) / 2) <= kCentred * (span->hi - span->lo);
}

std::vector<Row> rowsOf(std::vector<Run> runs)
{
    std::stable_sort(runs.begin(), runs.end(),
                     [](const Run &a, const Run &b) { return midY(a.line) > midY(b.line); });
    std::vector<Row> rows;
    for (Run &run : runs) {
        if (!rows.empty()) {
            const PDFTextLine &first = rows.back().front().line;
            if (std::abs(midY(run.line) - midY(first)) <
                kRowTolerance * std::min(run.line.height, first.height)) {
                rows.back().push_back(std::move(run));
                continue;
            }
        }
        rows.push_back({std::move(run)});
    }
    for (Row &row : rows)
        std::stable_sort(row.begin(), row.end(),
                         [](const Run &a, const Run &b) { return a.line.x < b.line.x; });
    return rows;
}

void foldSuperscripts(Row &row)
{
    for (std::size_t m = 0; m < row.size();) {
        std::optional<std::size_t> into;
        for (std::size_t r = 0; r < row.size(); ++r) {
            if (r != m && isRaisedOver(row[m].line, row[r].line) &&
                (!into ||
                 std::abs(row[r].line.x - row[m].line.x) < std::abs(row[*into].line.x - row[m].line.x)))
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
        const PDFTextLine mark = row[m].line;
        const Piece whole = joinedPiece(run.words.begin(), run.words.end());
        run.line.text = whole.text;
        run.line.x = whole.minX;
        run.line.width = whole.maxX - whole.minX;
        const double top = std::max(run.line.y + run.line.height, mark.y + mark.height);
        run.line.height = top - run.line.y;
        row.erase(row.begin() + std::ptrdiff_t(m));
        m = 0;
    }
}

} // namespace PDFTools::detail
