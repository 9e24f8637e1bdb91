#include "tables/DoubleRules.h"

#include "tables/Tuning.h"

#include <algorithm>
#include <numeric>

namespace tables {

namespace {

// A ruling in its own axis: across it (y of a horizontal one), along it, and its width.
struct Line {
    double across, from, to, width;
    std::size_t index; // in the rulings
};

// A word's middle across the rules and its extent along them.
struct Mark {
    double across, from, to;
};

// Whether a word stands between two lines at across a < b, alongside both over [from, to].
bool textBetween(const std::vector<Mark> &marks, double a, double b, double from, double to)
{
    auto it = std::upper_bound(marks.begin(), marks.end(), a, [](double x, const Mark &m) { return x < m.across; });
    for (; it != marks.end() && it->across < b; ++it) {
        if (it->to > from && it->from < to)
            return true;
    }
    return false;
}

// The lines of one axis grouped into double (or triple) rules: each group's members, ascending.
std::vector<std::vector<std::size_t>> groupsOf(std::vector<Line> &lines, const std::vector<Mark> &marks,
                                               double closer)
{
    std::sort(lines.begin(), lines.end(), [](const Line &a, const Line &b) {
        return std::tie(a.across, a.from, a.to, a.index) < std::tie(b.across, b.from, b.to, b.index);
    });
    std::vector<std::size_t> group(lines.size());
    std::iota(group.begin(), group.end(), std::size_t(0));
    for (std::size_t i = 1; i < lines.size(); ++i) {
        // The nearest line before it that runs alongside it, closer than a line of text.
        for (std::size_t j = i; j-- > 0 && lines[i].across - lines[j].across < closer;) {
            const double from = std::max(lines[i].from, lines[j].from), to = std::min(lines[i].to, lines[j].to);
            const double shorter = std::min(lines[i].to - lines[i].from, lines[j].to - lines[j].from);
            if (lines[i].across == lines[j].across || !(to - from > tuning::kAlongside * shorter))
                continue;
            if (!textBetween(marks, lines[j].across, lines[i].across, from, to))
                group[i] = group[j];
            break;
        }
    }
    std::vector<std::vector<std::size_t>> groups(lines.size());
    for (std::size_t i = 0; i < lines.size(); ++i)
        groups[group[i]].push_back(i);
    std::erase_if(groups, [](const std::vector<std::size_t> &g) { return g.size() < 2; });
    return groups;
}

// A double rule joined: the stretch across that its lines take, its middle, and its extent along.
struct Joined {
    bool horizontal;
    double first, last, middle, from, to;
};

// A ruling across a joined double rule that ends at one of its lines (a bar stopping at each line
// of a \hline\hline) ends at the joined rule instead, so that the two still meet.
void meetJoined(platform::PdfRuling &ruling, const std::vector<Joined> &joined, double reach)
{
    QRectF &a = ruling.area;
    const bool horizontal = ruling.horizontal();
    for (const Joined &rule : joined) {
        if (rule.horizontal == horizontal)
            continue;
        const double at = horizontal ? a.center().y() : a.center().x();
        if (at < rule.from - reach || at > rule.to + reach)
            continue;
        const auto near = [&](double end) { return end >= rule.first - reach && end <= rule.last + reach; };
        if (horizontal) {
            if (near(a.left()))
                a.setLeft(std::min(a.left(), rule.middle));
            if (near(a.right()))
                a.setRight(std::max(a.right(), rule.middle));
        } else {
            if (near(a.top()))
                a.setTop(std::min(a.top(), rule.middle));
            if (near(a.bottom()))
                a.setBottom(std::max(a.bottom(), rule.middle));
        }
    }
}

} // namespace

std::vector<platform::PdfRuling> joinedDoubleRules(std::vector<platform::PdfRuling> rulings,
                                                   const std::vector<Word> &words, const std::vector<int> &which,
                                                   const TextUnits &units)
{
    const double closer = tuning::kDoubleRule * units.em;
    std::vector<bool> gone(rulings.size(), false);
    std::vector<platform::PdfRuling> joined;
    std::vector<Joined> rules;
    for (const bool horizontal : {true, false}) {
        std::vector<Line> lines;
        for (std::size_t i = 0; i < rulings.size(); ++i) {
            const QRectF &a = rulings[i].area;
            if (rulings[i].horizontal() != horizontal)
                continue;
            if (horizontal)
                lines.push_back({a.center().y(), a.left(), a.right(), a.height(), i});
            else
                lines.push_back({a.center().x(), a.top(), a.bottom(), a.width(), i});
        }
        if (lines.size() < 2)
            continue;
        std::vector<Mark> marks;
        marks.reserve(which.size());
        for (const int w : which) {
            const Word &word = words[std::size_t(w)];
            marks.push_back(horizontal ? Mark{word.midY(), word.left, word.right}
                                       : Mark{word.midX(), word.bottom, word.top});
        }
        std::sort(marks.begin(), marks.end(), [](const Mark &a, const Mark &b) { return a.across < b.across; });
        for (const std::vector<std::size_t> &group : groupsOf(lines, marks, closer)) {
            const Line &first = lines[group.front()], &last = lines[group.back()];
            double from = first.from, to = first.to, width = 0;
            for (const std::size_t k : group) {
                from = std::min(from, lines[k].from);
                to = std::max(to, lines[k].to);
                width = std::max(width, lines[k].width);
                gone[lines[k].index] = true;
            }
            const double middle = (first.across + last.across) / 2;
            rules.push_back({horizontal, first.across, last.across, middle, from, to});
            joined.push_back({horizontal ? QRectF(from, middle - width / 2, to - from, width)
                                         : QRectF(middle - width / 2, from, width, to - from)});
        }
    }
    if (joined.empty())
        return rulings;
    std::vector<platform::PdfRuling> kept;
    kept.reserve(rulings.size());
    for (std::size_t i = 0; i < rulings.size(); ++i) {
        if (!gone[i])
            kept.push_back(rulings[i]);
    }
    kept.insert(kept.end(), joined.begin(), joined.end());
    const double reach = tuning::kMeets * units.em;
    for (platform::PdfRuling &ruling : kept)
        meetJoined(ruling, rules, reach);
    return kept;
}

} // namespace tables
