/*
 * Reads and writes the short run of PDF operators that sets a text's font, size and colour.
 * Parsing piles up operands until an operator it knows takes them from the end and clears the
 * pile. Writing gives one fixed form, so a colour read as grey or CMYK goes out as RGB.
 */
#include "platform/pdf/drawing/TextAppearanceString.h"

#include <QRegularExpression>
#include <QStringList>

#include <algorithm>

namespace platform::detail {

namespace {

// '#' is left out because it opens an escape: written bare, it could be read back as one.
bool isRegular(char16_t c)
{
    return c > 0x20 && c < 0x7f && c != '#' && !QStringView(u"()<>[]{}/%").contains(QChar(c));
}

// Works on UTF-8 bytes, as two hex digits hold one byte: é goes out as #C3#A9.
QString escapedName(const QString &name)
{
    QString out;
    for (const char c : name.toUtf8()) {
        const auto byte = static_cast<unsigned char>(c);
        if (isRegular(byte))
            out += QChar(byte);
        else
            out += QStringLiteral("#%1").arg(byte, 2, 16, QLatin1Char('0')).toUpper();
    }
    return out;
}

QString unescapedName(const QString &name)
{
    // Bytes are gathered first and decoded at the end, since one character may be spread over
    // several escapes.
    QByteArray bytes;
    for (qsizetype i = 0; i < name.size(); ++i) {
        bool ok = false;
        if (name[i] == '#' && i + 2 < name.size()) {
            const int value = name.mid(i + 1, 2).toInt(&ok, 16);
            if (ok) {
                bytes.append(char(value));
                i += 2;
                continue;
            }
        }
        bytes.append(name.mid(i, 1).toUtf8());
    }
    return QString::fromUtf8(bytes);
}

QString number(double value)
{
    // Four decimals guarantee a point, so the zeros of a whole number stay: 100.0000 gives 100,
    // 0.5000 gives 0.5.
    return QString::number(value, 'f', 4).remove(QRegularExpression(QStringLiteral("\\.?0+$")));
}

} // namespace

TextAppearanceString TextAppearanceString::parse(const QString &text)
{
    TextAppearanceString result;
    QStringList operands;
    const auto value = [&](qsizetype fromEnd) {
        return operands.size() >= fromEnd ? operands[operands.size() - fromEnd].toDouble() : 0.0;
    };
    const auto unit = [](double x) { return std::clamp(x, 0.0, 1.0); };
    for (const QString &token : text.split(QRegularExpression(QStringLiteral("\\s+")), Qt::SkipEmptyParts)) {
        if (token == QLatin1String("Tf") && operands.size() >= 2) {
            if (operands[operands.size() - 2].startsWith('/'))
                result.fontName = unescapedName(operands[operands.size() - 2].mid(1));
            result.size = value(1);
        } else if (token == QLatin1String("g") && !operands.isEmpty()) {
            result.color = QColor::fromRgbF(unit(value(1)), unit(value(1)), unit(value(1)));
        } else if (token == QLatin1String("rg") && operands.size() >= 3) {
            result.color = QColor::fromRgbF(unit(value(3)), unit(value(2)), unit(value(1)));
        } else if (token == QLatin1String("k") && operands.size() >= 4) {
            result.color =
                QColor::fromCmykF(unit(value(4)), unit(value(3)), unit(value(2)), unit(value(1))).toRgb();
        } else {
            // Operators not handled above land here too; as operands are counted from the end, "0
            // Tc 1 0 0 rg" still gives red.
            operands.append(token);
            continue;
        }
        operands.clear();
    }
    return result;
}

QString TextAppearanceString::toString() const
{
    return QStringLiteral("/%1 %2 Tf %3 %4 %5 rg")
        .arg(escapedName(fontName.isEmpty() ? QStringLiteral("Helv") : fontName), number(size),
             number(color.redF()), number(color.greenF()), number(color.blueF()));
}

} // namespace platform::detail
