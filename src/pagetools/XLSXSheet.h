// One worksheet to write: its name and its rows of cell texts, left to right. Rows may differ in
// length; an empty text is an empty cell.
#pragma once

#include <QList>
#include <QString>
#include <QStringList>

struct XLSXSheet {
    QString name;
    QList<QStringList> rows;

    bool operator==(const XLSXSheet &) const = default;
};
