#include "tables/CellNumber.h"

#include <QVarLengthArray>

#include <charconv>
#include <cmath>

namespace {

constexpr double kLargestPlainInteger = 1e15;

bool isDigit(QChar c)
{
    return c >= u'0' && c <= u'9';
}

// The blanks that set groups of digits apart: space, no-break space, narrow no-break space and
// thin space.
bool isGroupSpace(QChar c)
{
    return c == u' ' || c == QChar(0x00A0) || c == QChar(0x202F) || c == QChar(0x2009);
}

bool isSeparator(QChar c)
{
    return isGroupSpace(c) || c == u',' || c == u'.';
}

// A number's text cut into its runs of digits and the single characters between them. A cell's
// number is read for every cell, many times over: the parts and digits stay off the heap.
struct Parts {
    bool negative = false;
    QVarLengthArray<QStringView, 8> groups;
    QVarLengthArray<QChar, 8> separators; // separators[i] stands between groups[i] and groups[i + 1]
};

std::optional<Parts> split(QStringView text)
{
    Parts parts;
    qsizetype at = 0;
    // A minus sign reads as the hyphen-minus that stands for it.
    if (at < text.size() && (text[at] == u'-' || text[at] == u'\u2212')) {
        parts.negative = true;
        ++at;
    }
    while (true) {
        const qsizetype start = at;
        while (at < text.size() && isDigit(text[at]))
            ++at;
        if (at == start)
            return std::nullopt;
        parts.groups.append(text.mid(start, at - start));
        if (at == text.size())
            return parts;
        if (!isSeparator(text[at]))
            return std::nullopt;
        parts.separators.append(text[at]);
        ++at;
    }
}

// A number's digits as from_chars reads them.
using Digits = QVarLengthArray<char, 64>;

void appendDigits(Digits &digits, QStringView group)
{
    for (const QChar c : group)
        digits.append(char(c.unicode()));
}

// The whole number of groups[0 .. count - 1] appended to digits: one run of digits without a
// leading zero (a lone zero aside), or groups of three after a first of one to three digits, all
// set apart by the same separator, which `allowed` accepts.
template <class Allowed> bool integerDigits(const Parts &parts, qsizetype count, Allowed allowed, Digits &digits)
{
    const QStringView first = parts.groups[0];
    if (first.size() > 1 && first[0] == u'0')
        return false;
    appendDigits(digits, first);
    if (count == 1)
        return true;
    if (first.size() > 3 || first[0] == u'0')
        return false;
    const QChar separator = parts.separators[0];
    for (qsizetype i = 1; i < count; ++i) {
        if (parts.separators[i - 1] != separator || !allowed(separator) || parts.groups[i].size() != 3)
            return false;
        appendDigits(digits, parts.groups[i]);
    }
    return true;
}

std::optional<double> toDouble(const Digits &text)
{
    double value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    // Beyond a double's range there is no faithful number: the cell stays text.
    if (error != std::errc() || end != text.data() + text.size() || !std::isfinite(value))
        return std::nullopt;
    return value;
}

// Read with `decimal` as the decimal separator and groups set apart as `grouping` allows.
template <class Grouping> std::optional<double> readAs(const Parts &parts, QChar decimal, Grouping grouping)
{
    const qsizetype count = parts.groups.size();
    Digits digits;
    if (parts.negative)
        digits.append('-');
    // The last separator may be the decimal one.
    if (count > 1 && parts.separators.last() == decimal) {
        if (!integerDigits(parts, count - 1, grouping, digits))
            return std::nullopt;
        digits.append('.');
        appendDigits(digits, parts.groups.last());
        return toDouble(digits);
    }
    if (integerDigits(parts, count, grouping, digits))
        return toDouble(digits);
    return std::nullopt;
}

} // namespace

CellNumber CellNumber::read(QStringView text)
{
    const std::optional<Parts> parts = split(text);
    if (!parts)
        return {};
    CellNumber number;
    number.swedish = readAs(*parts, u',', [](QChar c) { return isGroupSpace(c) || c == u'.'; });
    // English text groups with commas; a whole number grouped with spaces reads the same either way.
    const bool hasPoint = parts->separators.contains(u'.');
    number.english =
        readAs(*parts, u'.', [hasPoint](QChar c) { return c == u',' || (!hasPoint && isGroupSpace(c)); });
    return number;
}

bool CellNumber::isClockTime(QStringView text)
{
    const qsizetype at = text.indexOf(u'.') >= 0 ? text.indexOf(u'.') : text.indexOf(u':');
    if ((at != 1 && at != 2) || text.size() != at + 3)
        return false;
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (i != at && !isDigit(text[i]))
            return false;
    }
    const int hour = text.left(at).toInt(), minutes = text.mid(at + 1).toInt();
    return hour <= 24 && minutes <= 59;
}

bool CellNumber::isOnlyATime(QStringView text)
{
    return isClockTime(text) && ((text[0] == u'0' && text[1] != u'.') || text.contains(u':'));
}

std::optional<double> CellNumber::value() const
{
    if (isAmbiguous())
        return std::nullopt;
    return swedish ? swedish : english;
}

QString CellNumber::text(double value)
{
    if (std::trunc(value) == value && std::abs(value) < kLargestPlainInteger)
        return QString::number(static_cast<long long>(value));
    char buffer[64];
    const auto written = std::to_chars(buffer, buffer + sizeof buffer, value);
    return QString::fromLatin1(buffer, written.ptr - buffer);
}
