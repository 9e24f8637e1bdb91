#include "platform/pdf/GlyphNames.h"

#include "platform/pdf/MuContext.h"

#include <QByteArray>
#include <QList>
#include <cctype>

namespace platform::detail {
namespace {

bool isHex(const QByteArray &digits)
{
    for (char c : digits) {
        if (!std::isxdigit(static_cast<unsigned char>(c)))
            return false;
    }
    return !digits.isEmpty();
}

bool isScalar(uint code)
{
    return code <= 0x10ffff && (code < 0xd800 || code > 0xdfff);
}

bool appendComponent(QString &text, const QByteArray &component)
{
    if (const int listed = fz_unicode_from_glyph_name_strict(component.constData()); listed > 0) {
        const char32_t code = char32_t(listed);
        text += QString::fromUcs4(&code, 1);
        return true;
    }
    if (component.startsWith("uni") && component.size() > 3 && (component.size() - 3) % 4 == 0 &&
        isHex(component.mid(3))) {
        for (qsizetype at = 3; at < component.size(); at += 4) {
            const uint code = component.mid(at, 4).toUInt(nullptr, 16);
            if (!isScalar(code))
                return false;
            text += QChar(char16_t(code));
        }
        return true;
    }
    if (component.startsWith('u') && component.size() >= 5 && component.size() <= 7 &&
        isHex(component.mid(1))) {
        const char32_t code = component.mid(1).toUInt(nullptr, 16);
        if (!isScalar(code))
            return false;
        text += QString::fromUcs4(&code, 1);
        return true;
    }
    return false;
}

} // namespace

std::optional<QString> textOfGlyphName(const char *name)
{
    QByteArray base(name);
    if (const qsizetype period = base.indexOf('.'); period >= 0)
        base.truncate(period);
    if (base.isEmpty())
        return std::nullopt;
    QString text;
    for (const QByteArray &component : base.split('_')) {
        if (!appendComponent(text, component))
            return std::nullopt;
    }
    return text;
}

} // namespace platform::detail
