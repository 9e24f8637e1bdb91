#include "tables/TablePieces.h"

#include "tables/DisplayedPage.h"
#include "tables/Tuning.h"

#include <QStringList>

#include <algorithm>
#include <cmath>
#include <optional>

namespace tables {

namespace {

void merge(Piece &into, const Piece &piece)
{
    into.minX = std::min(into.minX, piece.minX);
    into.maxX = std::max(into.maxX, piece.maxX);
    into.minY = std::min(into.minY, piece.minY);
    into.maxY = std::max(into.maxY, piece.maxY);
    into.fontSize = std::max(into.fontSize, piece.fontSize);
    into.upright = into.upright && piece.upright;
    into.runningText = into.runningText || piece.runningText;
    into.words.append(piece.words.constData(), piece.words.size());
}

// Where a piece of turned text stands across its own lines: further up, an earlier line.
double acrossTurned(const Piece &piece)
{
    return DisplayedPage::alongReading(QPointF(piece.midX(), piece.midY()), piece.turns).y();
}

void appendWith(Piece &cell, const Piece &piece, const QString &space)
{
    if (cell.text.isEmpty()) {
        cell = piece;
        return;
    }
    // The lines of a turned cell follow each other in their own reading direction, not down the
    // page: a cell read upwards has its first line on the left.
    if (!cell.upright && !piece.upright && cell.turns == piece.turns && acrossTurned(piece) > acrossTurned(cell)) {
        cell.text = piece.text + space + cell.text;
        cell.numberText = piece.numberText + space + cell.numberText;
    } else {
        cell.text += space + piece.text;
        cell.numberText += space + piece.numberText;
    }
    merge(cell, piece);
}

// Ends with a hyphen or a slash right after a letter or a digit: a value broken over two lines.
bool brokenAtHyphen(const QString &text)
{
    return text.size() >= 2 && (text.back() == u'-' || text.back() == u'/') &&
           text[text.size() - 2].isLetterOrNumber();
}

// How a cell's line broken at its hyphen joins the next: a word the typesetter hyphenated (its
// part before the hyphen two letters or more ending in a small letter, the next line going on in
// a small letter) joins without the hyphen ("kollektiv-" "trafik"); a compound's shared part
// before a connective keeps its hyphen and a space ("gång-" "och cykelväg"); a value broken at its
// own hyphen keeps it ("2026-" "1001", "LED-" "armaturer").
enum class Hyphen { kept, dropped, shared };

Hyphen hyphenBefore(const QString &text, const QString &next)
{
    if (!text.endsWith(u'-') || next.isEmpty() || !next.front().isLower())
        return Hyphen::kept;
    static const QStringList connectives = {QStringLiteral("och"), QStringLiteral("eller"),
                                            QStringLiteral("samt"), QStringLiteral("and"),
                                            QStringLiteral("or")};
    const QString first = next.section(u' ', 0, 0);
    if (connectives.contains(first))
        return Hyphen::shared;
    qsizetype letters = 0;
    for (qsizetype i = text.size() - 1; i-- > 0 && text[i].isLetter();)
        ++letters;
    return letters >= 2 && text[text.size() - 2].isLower() ? Hyphen::dropped : Hyphen::kept;
}

} // namespace

bool tieBefore(const Piece &a, const Piece &b)
{
    const int first = a.words.empty() ? -1 : a.words.front();
    const int second = b.words.empty() ? -1 : b.words.front();
    if (first != second)
        return first < second;
    return a.text < b.text;
}

Piece joinedPiece(std::vector<Piece>::const_iterator first, std::vector<Piece>::const_iterator last)
{
    if (std::next(first) == last)
        return *first;
    // Lines of one turned cell side by side join in their own reading direction.
    const bool turned = std::all_of(first, last, [&](const Piece &p) { return !p.upright && p.turns == first->turns; });
    if (turned && !std::is_sorted(first, last, [](const Piece &a, const Piece &b) { return acrossTurned(a) > acrossTurned(b); })) {
        std::vector<Piece> ordered(first, last);
        std::stable_sort(ordered.begin(), ordered.end(),
                         [](const Piece &a, const Piece &b) { return acrossTurned(a) > acrossTurned(b); });
        return joinedPiece(ordered.cbegin(), ordered.cend());
    }
    Piece piece = *first;
    qsizetype length = 0;
    for (auto it = first; it != last; ++it)
        length += it->text.size() + 1;
    piece.text.reserve(length);
    piece.numberText.reserve(length);
    for (auto it = std::next(first); it != last; ++it) {
        if (!it->attached)
            piece.text += u' ';
        piece.text += it->text;
        // A raised mark left out leaves no space behind.
        if (!it->numberText.isEmpty()) {
            if (!it->attached && !piece.numberText.isEmpty())
                piece.numberText += u' ';
            piece.numberText += it->numberText;
        }
        merge(piece, *it);
    }
    return piece;
}

void appendToCell(Piece &cell, const Piece &piece)
{
    appendWith(cell, piece, QStringLiteral(" "));
}

void appendToCell(Piece &cell, Piece &&piece)
{
    if (cell.text.isEmpty())
        cell = std::move(piece);
    else
        appendWith(cell, piece, QStringLiteral(" "));
}

void appendLine(Piece &cell, const Piece &line)
{
    if (!brokenAtHyphen(cell.text)) {
        appendWith(cell, line, QStringLiteral(" "));
        return;
    }
    switch (hyphenBefore(cell.text, line.text)) {
    case Hyphen::shared:
        appendWith(cell, line, QStringLiteral(" "));
        return;
    case Hyphen::dropped:
        cell.text.chop(1);
        if (cell.numberText.endsWith(u'-'))
            cell.numberText.chop(1);
        break;
    case Hyphen::kept:
        break;
    }
    appendWith(cell, line, QString());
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

std::size_t rootOf(std::vector<std::size_t> &parent, std::size_t i)
{
    while (parent[i] != i)
        i = parent[i] = parent[parent[i]];
    return i;
}

std::vector<Span> mergedExtents(std::vector<Span> extents, double gap)
{
    std::sort(extents.begin(), extents.end(),
              [](const Span &a, const Span &b) { return a.lo != b.lo ? a.lo < b.lo : a.hi < b.hi; });
    std::vector<Span> merged;
    for (const Span &extent : extents) {
        if (merged.empty() || extent.lo > merged.back().hi + gap)
            merged.push_back(extent);
        else
            merged.back().hi = std::max(merged.back().hi, extent.hi);
    }
    return merged;
}

bool reachesOver(double lo, double hi, double gapLo, double gapHi, double gap)
{
    return lo < gapLo - gap && hi > gapHi + gap;
}

bool bridges(double lo, double hi, const std::vector<Span> &covered, double gap)
{
    // The gaps that may lie inside [lo, hi]: those after the first range ending past lo.
    auto it = std::lower_bound(covered.begin(), covered.end(), lo,
                               [](const Span &span, double x) { return span.hi < x; });
    for (; it != covered.end() && std::next(it) != covered.end() && it->hi < hi; ++it) {
        if (reachesOver(lo, hi, it->hi, std::next(it)->lo, gap))
            return true;
    }
    return false;
}

bool centredOn(double lo, double hi, const std::vector<Span> &covered)
{
    std::optional<Span> span;
    for (const Span &extent : covered) {
        if (std::min(hi, extent.hi) - std::max(lo, extent.lo) > 0)
            span = Span{span ? span->lo : extent.lo, extent.hi};
    }
    return span &&
           std::abs((lo + hi) / 2 - (span->lo + span->hi) / 2) <= tuning::kCentred * (span->hi - span->lo);
}

} // namespace tables
