// One worksheet to write: its name, its rows of cell texts from its first column, and its
// direction: a sheet set right to left shows its first column rightmost. Rows may differ in length;
// an empty text is an empty cell.
#pragma once

#include <QList>
#include <QtCore/qnamespace.h>
#include <QString>
#include <QStringList>

#include <optional>

struct XLSXSheet {
    using Numbers = QList<QList<std::optional<QString>>>;

    QString name;
    QList<QStringList> rows;
    // The number of each cell, row by row, where the caller has read them (a table's column tells
    // how "83,879" reads): a cell holds its number, or its text when it has none. Left empty, each
    // cell's own text decides.
    Numbers numbers = {};
    Qt::LayoutDirection direction = Qt::LeftToRight;

    bool operator==(const XLSXSheet &) const = default;
};
