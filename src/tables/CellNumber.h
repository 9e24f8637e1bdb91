// How the text of a table cell reads as a number. Swedish text writes a decimal comma and sets
// groups of three digits apart with a space or a point ("10 452 326", "627,4", "273.879.750");
// English text writes a decimal point and sets groups apart with commas ("83,190,556", "8.9").
// A text such as "83,879" or "1.000" reads both ways, to different values: its column decides.
// Digits are ASCII; an optional hyphen-minus or minus sign (U+2212) leads; nothing else may stand
// before or after.
#pragma once

#include <QString>
#include <QStringView>

#include <optional>

struct CellNumber {
    std::optional<double> swedish; // read with a decimal comma
    std::optional<double> english; // read with a decimal point

    // The readings of text; none at all for a text that is no number.
    static CellNumber read(QStringView text);

    bool isNumber() const { return swedish || english; }
    // Reads two ways, to different values.
    bool isAmbiguous() const { return swedish && english && *swedish != *english; }
    // The one value it has, whichever way it is read; none when ambiguous or no number.
    std::optional<double> value() const;

    // A clock time's shape: an hour (0 to 24, one or two digits) and its minutes (00 to 59), a
    // point or a colon between ("9.05", "14.00", "06:12").
    static bool isClockTime(QStringView text);
    // A clock time that can be nothing else: its hour with a leading zero ("06.25") or its minutes
    // after a colon ("9:40").
    static bool isOnlyATime(QStringView text);

    // The text a spreadsheet cell holds for value: an integer below 10^15 in plain digits, any
    // other value in the shortest text that reads back as the same double.
    static QString text(double value);
};
