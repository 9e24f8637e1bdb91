#include "document/SearchSnippet.h"

#include <QRegularExpression>

#include <algorithm>

namespace {

constexpr qsizetype kContextBefore = 24;
constexpr qsizetype kContextAfter = 48;
const QString kEllipsis = QStringLiteral("…");

QString collapseWhitespace(QString text)
{
    static const QRegularExpression whitespaceRun(QStringLiteral("\\s+"));
    return text.replace(whitespaceRun, QStringLiteral(" "));
}

} // namespace

SearchSnippet buildSearchSnippet(const QString &pageText, const std::optional<TextRange> &range,
                                 const QString &selectionText)
{
    const qsizetype length = pageText.size();
    if (!range || range->location < 0 || range->length < 0 || range->location + range->length > length)
        return {selectionText, {}, {}};

    const qsizetype hitEnd = range->location + range->length;
    const qsizetype start = std::max<qsizetype>(0, range->location - kContextBefore);
    const qsizetype end = std::min(hitEnd + kContextAfter, length);

    SearchSnippet snippet{collapseWhitespace(pageText.mid(start, range->location - start)),
                          collapseWhitespace(pageText.mid(range->location, range->length)),
                          collapseWhitespace(pageText.mid(hitEnd, end - hitEnd))};
    // A cut side starts or ends at a word boundary when it has one; a side without a space stays
    // whole and unmarked.
    if (start > 0) {
        const qsizetype firstSpace = snippet.before.indexOf(QLatin1Char(' '));
        if (firstSpace >= 0)
            snippet.before = kEllipsis + snippet.before.mid(firstSpace + 1);
    }
    if (end < length) {
        const qsizetype lastSpace = snippet.after.lastIndexOf(QLatin1Char(' '));
        if (lastSpace >= 0)
            snippet.after = snippet.after.left(lastSpace) + kEllipsis;
    }
    return snippet;
}
