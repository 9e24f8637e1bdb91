// The assistant's text as rich text for a label: only inline Markdown is read (bold "**", italic
// "*", code "`", strike-through "~~", links "[text](address)" and backslash escapes), each within
// one line; headings, lists and every other block syntax stay as typed, as do spaces and line
// breaks. Everything else is escaped, so no markup of the text's own reaches the label. Only http,
// https and mailto addresses become links; any other link shows as its text alone.
#pragma once

#include <QString>
#include <QUrl>

namespace UboInlineMarkdown {

// How each line's paragraph opens: no margins, spaces kept.
inline const QString kParagraphStart = QStringLiteral("<p style=\"margin:0;white-space:pre-wrap\">");

// HTML for a rich-text label: one paragraph per line of escaped text with <b>, <i>, <code>, <s>
// and <a href> only.
QString toHtml(const QString &markdown);
// Whether an address may be opened from the assistant's text: http, https or mailto.
bool isAllowedLink(const QUrl &url);

} // namespace UboInlineMarkdown
