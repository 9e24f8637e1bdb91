#include "pdfsyntax/PdfSyntax.h"

#include <algorithm>
#include <string_view>

namespace pdfsyntax {

qsizetype skipWhitespace(const QByteArray &text, qsizetype pos)
{
    while (pos < text.size() && isWhitespace(text.at(pos)))
        ++pos;
    return pos;
}

QRegularExpression pattern(const char *text)
{
    return QRegularExpression(
        QString::fromLatin1(text).replace(QLatin1String("\\s"), QLatin1String("[\\x00\\t\\n\\f\\r ]")));
}

std::optional<qsizetype> literalStringEnd(const QByteArray &text, qsizetype start)
{
    int depth = 0;
    for (qsizetype pos = start; pos < text.size(); ++pos) {
        const char c = text.at(pos);
        if (c == '\\') {
            ++pos;
        } else if (c == '(') {
            ++depth;
        } else if (c == ')' && --depth == 0) {
            return pos + 1;
        }
    }
    return std::nullopt;
}

std::optional<qsizetype> hexStringEnd(const QByteArray &text, qsizetype start)
{
    const qsizetype close = text.indexOf('>', start + 1);
    if (close < 0)
        return std::nullopt;
    return close + 1;
}

qsizetype findKeyword(const QByteArray &text, const QByteArray &keyword, qsizetype from, qsizetype limit)
{
    // The search stops at limit: scanning on to the end of a large file for every object would be
    // quadratic.
    const std::string_view range(text.constData(),
                                 size_t(limit < 0 ? text.size() : std::min(limit, text.size())));
    const std::string_view word(keyword.constData(), size_t(keyword.size()));
    for (size_t found = range.find(word, size_t(std::max<qsizetype>(from, 0)));
         found != std::string_view::npos; found = range.find(word, found + 1)) {
        const qsizetype pos = qsizetype(found);
        const qsizetype after = pos + keyword.size();
        const bool startsToken = pos == 0 || !isRegular(text.at(pos - 1));
        const bool endsToken = after == text.size() || !isRegular(text.at(after));
        if (startsToken && endsToken)
            return pos;
    }
    return -1;
}

} // namespace pdfsyntax
