#include "assistantpane/UboInlineMarkdown.h"

#include <optional>
#include <span>
#include <utility>

namespace UboInlineMarkdown {
namespace {

bool isAsciiPunctuation(QChar c)
{
    return c.unicode() < 128 && (c.isPunct() || c.isSymbol());
}

QString escaped(QStringView text)
{
    QString out;
    out.reserve(text.size() + text.size() / 8);
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&':
            out += QLatin1String("&amp;");
            break;
        case '<':
            out += QLatin1String("&lt;");
            break;
        case '>':
            out += QLatin1String("&gt;");
            break;
        case '"':
            out += QLatin1String("&quot;");
            break;
        default:
            out += c;
        }
    }
    return out;
}

qsizetype runLength(QStringView text, qsizetype at, QChar c)
{
    qsizetype end = at;
    while (end < text.size() && text[end] == c)
        ++end;
    return end - at;
}

// The end of the code span opened by the backtick run at `at` (the index after its closing run),
// or -1 when no run of the same length closes it.
qsizetype codeSpanEnd(QStringView text, qsizetype at)
{
    const qsizetype open = runLength(text, at, QLatin1Char('`'));
    for (qsizetype i = at + open; i < text.size();) {
        if (text[i] != QLatin1Char('`')) {
            ++i;
            continue;
        }
        const qsizetype run = runLength(text, i, QLatin1Char('`'));
        if (run == open)
            return i + run;
        i += run;
    }
    return -1;
}

// Where the mark `delimiter` opened just before `from` closes: the index of the closing delimiter,
// or -1. Escapes and code spans are skipped; a single "*" looks past "**" runs, so that a bold
// inside an italic stays whole. The closer must follow a character that is not white space.
qsizetype closerOf(QStringView text, qsizetype from, QStringView delimiter)
{
    for (qsizetype i = from; i < text.size();) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size()) {
            i += 2;
            continue;
        }
        if (c == QLatin1Char('`')) {
            const qsizetype end = codeSpanEnd(text, i);
            i = end > 0 ? end : i + runLength(text, i, c);
            continue;
        }
        if (text.sliced(i).startsWith(delimiter)) {
            const bool single = delimiter.size() == 1;
            const qsizetype run = runLength(text, i, delimiter[0]);
            if (single && run == 2) {
                i += 2;
                continue;
            }
            if (i > from && !text[i - 1].isSpace())
                return i;
            i += run;
            continue;
        }
        ++i;
    }
    return -1;
}

QString render(QStringView text);

// A link at `at` ("[label](address)"): its HTML and the index after it; nothing when the text
// there is no link.
std::optional<std::pair<QString, qsizetype>> link(QStringView text, qsizetype at)
{
    qsizetype close = -1;
    for (qsizetype i = at + 1; i < text.size(); ++i) {
        if (text[i] == QLatin1Char('\\')) {
            ++i;
            continue;
        }
        if (text[i] == QLatin1Char('['))
            return std::nullopt;
        if (text[i] == QLatin1Char(']')) {
            close = i;
            break;
        }
    }
    if (close < 0 || close + 1 >= text.size() || text[close + 1] != QLatin1Char('('))
        return std::nullopt;
    // The address ends at the ")" that balances the "(" before it.
    qsizetype end = -1;
    int depth = 0;
    for (qsizetype i = close + 2; i < text.size() && end < 0; ++i) {
        if (text[i] == QLatin1Char('('))
            ++depth;
        else if (text[i] == QLatin1Char(')') && depth-- == 0)
            end = i;
    }
    if (end < 0)
        return std::nullopt;
    const QStringView address = text.sliced(close + 2, end - close - 2).trimmed();
    if (address.isEmpty() || address.contains(QLatin1Char(' ')) || address.contains(QLatin1Char('\n')))
        return std::nullopt;
    const QString label = render(text.sliced(at + 1, close - at - 1));
    const QUrl url(address.toString(), QUrl::StrictMode);
    if (!url.isValid() || !isAllowedLink(url))
        return std::pair{label, end + 1};
    return std::pair{QLatin1String("<a href=\"") + escaped(url.toString(QUrl::FullyEncoded)) +
                         QLatin1String("\">") + label + QLatin1String("</a>"),
                     end + 1};
}

QString render(QStringView text)
{
    struct Mark {
        QStringView delimiter;
        QLatin1String tag;
    };
    static const Mark marks[] = {
        {u"**", QLatin1String("b")}, {u"~~", QLatin1String("s")}, {u"*", QLatin1String("i")}};
    QString out;
    qsizetype plainFrom = 0;
    qsizetype i = 0;
    const auto flush = [&](qsizetype to) { out += escaped(text.sliced(plainFrom, to - plainFrom)); };
    while (i < text.size()) {
        const QChar c = text[i];
        if (c == QLatin1Char('\\') && i + 1 < text.size() && isAsciiPunctuation(text[i + 1])) {
            flush(i);
            out += escaped(text.sliced(i + 1, 1));
            i += 2;
            plainFrom = i;
            continue;
        }
        if (c == QLatin1Char('`')) {
            const qsizetype open = runLength(text, i, c);
            const qsizetype end = codeSpanEnd(text, i);
            if (end < 0) {
                i += open;
                continue;
            }
            flush(i);
            out += QLatin1String("<code>") + escaped(text.sliced(i + open, end - open - i - open)) +
                   QLatin1String("</code>");
            i = end;
            plainFrom = i;
            continue;
        }
        if (c == QLatin1Char('[')) {
            if (const auto found = link(text, i)) {
                flush(i);
                out += found->first;
                i = found->second;
                plainFrom = i;
                continue;
            }
        }
        bool marked = false;
        for (const Mark &mark :
             c == QLatin1Char('*') || c == QLatin1Char('~') ? marks : std::span<const Mark>()) {
            const qsizetype inner = i + mark.delimiter.size();
            if (!text.sliced(i).startsWith(mark.delimiter) || inner >= text.size() || text[inner].isSpace())
                continue;
            const qsizetype close = closerOf(text, inner, mark.delimiter);
            if (close < 0)
                continue;
            flush(i);
            out += QLatin1Char('<') + mark.tag + QLatin1Char('>') +
                   render(text.sliced(inner, close - inner)) + QLatin1String("</") + mark.tag +
                   QLatin1Char('>');
            i = close + mark.delimiter.size();
            plainFrom = i;
            marked = true;
            break;
        }
        if (!marked)
            i += (c == QLatin1Char('*') || c == QLatin1Char('~')) ? runLength(text, i, c) : 1;
    }
    flush(text.size());
    return out;
}

} // namespace

QString toHtml(const QString &markdown)
{
    // One paragraph per line: the layout of a long reply stays linear, where one block holding
    // every line would be laid out again from its start for each line.
    QString html;
    html.reserve(markdown.size() + markdown.size() / 4);
    for (const QStringView line : QStringView(markdown).split(QLatin1Char('\n')))
        html += kParagraphStart + render(line) + QLatin1String("</p>");
    return html;
}

bool isAllowedLink(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return scheme == QLatin1String("http") || scheme == QLatin1String("https") ||
           scheme == QLatin1String("mailto");
}

} // namespace UboInlineMarkdown
