/*
 * Merges the tables of a Reading that continue each other, in place. Each pass measures all tables
 * from their words, then tries ordered pairs with runsOn until one fits. That pair is merged and a
 * new pass starts, because the indices and extents of the old one no longer hold. A table over
 * three page columns therefore needs two merges, each in its own pass.
 */
#include "tables/RunOnTables.h"

#include <algorithm>
#include <limits>
#include <optional>

namespace tables {

namespace {

struct Extent {
    double left = std::numeric_limits<double>::max();
    double right = -std::numeric_limits<double>::max();
    double top = -std::numeric_limits<double>::max();
    double bottom = std::numeric_limits<double>::max();
};

Extent extentOf(const Table &table, const std::vector<Word> &words)
{
    Extent extent;
    for (const QList<Cell> &row : table) {
        for (const Cell &cell : row) {
            for (const int w : cell.words) {
                const Word &word = words[std::size_t(w)];
                extent.left = std::min(extent.left, word.left);
                extent.right = std::max(extent.right, word.right);
                extent.top = std::max(extent.top, word.top);
                extent.bottom = std::min(extent.bottom, word.bottom);
            }
        }
    }
    return extent;
}

bool sameTexts(const QList<Cell> &a, const QList<Cell> &b)
{
    if (a.size() != b.size())
        return false;
    // Rows whose cells are all empty do not match, so blank first rows never pass for a repeated
    // header.
    bool any = false;
    for (qsizetype c = 0; c < a.size(); ++c) {
        if (a[c].text != b[c].text)
            return false;
        any = any || !a[c].text.isEmpty();
    }
    return any;
}

// Whether later continues earlier in the next page column: it starts higher than earlier starts
// or ends higher than earlier ends, by more than a row (tables set side by side at one height are
// two), and starts higher than earlier ends.
bool runsOn(const Table &earlier, const Extent &first, const Table &later, const Extent &second)
{
    if (earlier.size() < 2 || later.size() < 2 || !(first.right < second.left) ||
        !(second.top > first.bottom) || !sameTexts(earlier.front(), later.front()))
        return false;
    // The mean row height: ten rows from 700 down to 500 give 20, so later must start above 720 or
    // end above 520.
    const double row = (first.top - first.bottom) / double(earlier.size());
    return second.top > first.top + row || second.bottom > first.bottom + row;
}

} // namespace

void joinRunOnTables(Reading &reading)
{
    for (bool joined = true; joined;) {
        joined = false;
        std::vector<Extent> extents;
        for (const Table &table : reading.tables)
            extents.push_back(extentOf(table, reading.words));
        for (std::size_t a = 0; a < reading.tables.size() && !joined; ++a) {
            for (std::size_t b = 0; b < reading.tables.size() && !joined; ++b) {
                if (a == b || !runsOn(reading.tables[a], extents[a], reading.tables[b], extents[b]))
                    continue;
                Table &first = reading.tables[a];
                Table second = std::move(reading.tables[b]);
                for (const Cell &cell : second.front())
                    reading.outside.insert(reading.outside.end(), cell.words.begin(), cell.words.end());
                first.append(second.mid(1));
                // The one table stands where the first of the two did.
                Table whole = std::move(first);
                const std::size_t at = std::min(a, b);
                // Erasing the higher index leaves the lower one, at, valid.
                reading.tables.erase(reading.tables.begin() + std::ptrdiff_t(std::max(a, b)));
                reading.tables[at] = std::move(whole);
                joined = true;
            }
        }
    }
    // Header words were appended at the end, so sorting restores ascending order.
    std::sort(reading.outside.begin(), reading.outside.end());
}

} // namespace tables
