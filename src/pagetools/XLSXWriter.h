// Writes a spreadsheet package (.xlsx) of our own: content types, package and workbook
// relationships, the workbook and one worksheet per sheet, every part stored in a ZIP archive.
// No styles and no shared strings: a cell is a number when the sheet gives it one, or, without
// the sheet's numbers, when its whole text reads as one number (CellNumber), else an inline string.
// Pure functions; any thread may call them.
#pragma once

#include "pagetools/XLSXSheet.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

#include <optional>

class XLSXWriter {
public:
    // The bytes of the whole .xlsx file; sheets holds at least one sheet.
    static QByteArray workbookData(const QList<XLSXSheet> &sheets);

    // The XML declaration, a line feed and the text, in UTF-8.
    static QByteArray xmlData(const QString &xml);
    // The workbook's sheet element of the sheet at position (from 0): its name cut to 31
    // user-perceived characters, then cleaned and escaped.
    static QString sheetXML(int position, const QString &name);
    // numbers: as XLSXSheet::numbers; empty, each text decides. A sheet set right to left says so
    // in its one sheet view.
    static QByteArray worksheetXML(const QList<QStringList> &rows, const XLSXSheet::Numbers &numbers = {},
                                   Qt::LayoutDirection direction = Qt::LeftToRight);
    // numbers: the row's numbers, or null for the texts to decide.
    static QString rowXML(int row, const QStringList &cells,
                          const QList<std::optional<QString>> *numbers = nullptr);
    // Nothing for an empty text; its own text decides whether it is a number.
    static QString cellXML(int column, const QString &text, int row);
    // The cell holding number, else the text.
    static QString cellXML(int column, const QString &text, int row, const std::optional<QString> &number);
    // The number a text holds by itself, or nothing for a text cell: nothing also for a text that
    // reads as two numbers ("83,879"), which only its column can tell apart.
    static std::optional<QString> numericValue(const QString &text);
    // Column letters in bijective base 26: 0 is A, 25 Z, 26 AA, 702 AAA.
    static QString columnName(int column);
    // Drops what XML 1.0 cannot carry: the control characters below U+0020 other than tab, line
    // feed and carriage return, U+FFFE, U+FFFF and unpaired surrogates.
    static QString removeControlCharacters(const QString &text);
    // Replaces & < > and the double quote by their entities; the apostrophe stays.
    static QString escapeXML(const QString &text);
};
