// One table drawn the ways programs set it, for the table reader's sweep: every cell padding,
// vertical alignment, ruling, font size and line spacing; alone on its page, in one column of a
// two-column page with prose beside it, across both columns, twice side by side; with thin rules
// between groups of rows, with section rows, with its last row wrapped. Each layout's page and the
// grid a reader sees on it.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>

#include <string>
#include <utility>
#include <vector>

namespace tablesweep {

enum class Align { top, middle, bottom };
enum class Rules { full, horizontal, none };
// Where the table stands and what stands around it.
enum class Place { alone, oneColumn, acrossColumns, sideBySide };
// What the table's rows hold besides its plain rows.
enum class Rows { plain, groupRules, sectionRows, lastRowWrapped };

struct Layout {
    double padding;
    Align align;
    Rules rules;
    double size;
    double leading; // the step between a cell's lines, in shares of the size
    Place place = Place::alone;
    Rows rows = Rows::plain;

    std::string name() const;
};

// Every layout: the paddings, alignments, rulings, sizes and line spacings of a table alone, and
// each place and kind of rows over a set of them.
std::vector<Layout> layouts();

// A page's content and its media box.
struct Page {
    QByteArray content;
    QByteArray mediaBox;
};
Page pageOf(const Layout &layout);

// What a reader sees: each cell's text and its number ("" for none), the tables one after another
// with an empty row between two.
using Grid = QList<QList<std::pair<QString, QString>>>;
Grid expectedGrid(const Layout &layout);

// The layouts' pages as one PDF, a page each.
QByteArray documentOf(const std::vector<Layout> &layouts);

} // namespace tablesweep
