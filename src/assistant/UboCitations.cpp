/*
 * Replaces passage markers in an assistant message with running numbers and lists the sources they
 * stand for. render() first gathers the sources from all parts, so a marker finds its source
 * wherever in the message the search result stands. It then goes through the visible texts in
 * order, with one table of numbers shared by them all, which keeps a source's number the same from
 * text to text.
 */
#include "assistant/UboCitations.h"

#include "assistant/UboMessage.h"
#include "service/WireHash.h"

#include <QHash>
#include <QJsonDocument>
#include <QRegularExpression>

#include <cmath>

namespace {

struct Source {
    QString documentName;
    std::optional<qint64> page;
};

// A page given as a number, truncated toward zero; none when it is no number or out of range.
std::optional<qint64> pageOf(const JSONValue &source)
{
    const std::optional<JSONValue> page = source.member(QStringLiteral("page"));
    if (!page || page->kind() != JSONValue::Kind::Number)
        return std::nullopt;
    // 3.9 gives 3 and -3.9 gives -3. NaN and infinity come through trunc unchanged and are turned
    // away below, because converting them to qint64 would be undefined.
    const double whole = std::trunc(page->toNumber());
    // 2^63 is exactly representable; every double below it converts without overflow.
    if (!std::isfinite(whole) || whole < -9223372036854775808.0 || whole >= 9223372036854775808.0)
        return std::nullopt;
    return static_cast<qint64>(whole);
}

// The call's output as an object, whether it came as one or as a string holding the JSON text of
// one. Anything else gives nothing, and collectSources() skips that call.
std::optional<JSONValue> outputObject(const UboToolCall &call)
{
    if (!call.output)
        return std::nullopt;
    if (call.output->kind() == JSONValue::Kind::Object)
        return call.output;
    if (call.output->kind() != JSONValue::Kind::String)
        return std::nullopt;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(call.output->toString().toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return JSONValue::fromJSON(document.object());
}

// Every source of the message's finished passage searches, the last one read winning for a key.
QHash<QString, Source> collectSources(const QList<UboPart> &parts)
{
    QHash<QString, Source> sources;
    for (const UboPart &part : parts) {
        const UboToolCall *call = part.asTool();
        if (!call || call->toolName() != QStringLiteral("findDocumentPassages") ||
            call->state != UboToolCall::State::outputAvailable)
            continue;
        const std::optional<JSONValue> output = outputObject(*call);
        if (!output)
            continue;
        const std::optional<JSONValue> list = output->member(QStringLiteral("sources"));
        if (!list || list->kind() != JSONValue::Kind::Array)
            continue;
        for (const JSONValue &element : list->toArray()) {
            const std::optional<QString> ref = element.stringMember(QStringLiteral("ref"));
            const std::optional<QString> document = element.stringMember(QStringLiteral("document"));
            // An element lacking either string is skipped by itself and the rest of the list still
            // counts. The page may be missing.
            if (ref && document)
                sources.insert(*ref, Source{*document, pageOf(element)});
        }
    }
    return sources;
}

} // namespace

// Hashes the same fields that the defaulted == compares. A field hashed here but ignored by ==
// would let equal citations land in different buckets.
size_t qHash(const UboCitation &v, size_t seed)
{
    return wireHash(seed, v.number, v.documentName, v.page);
}

namespace UboCitations {

Rendered render(const QList<UboPart> &parts)
{
    // Matches "[[" with no closing bracket or just one before the very end: "see [[ab.1" and "see
    // [[ab.1]" both become "see ". A complete "[[ab.1]]" does not match, since a second bracket
    // follows.
    static const QRegularExpression unfinishedTail(QStringLiteral("\\[\\[[^\\]]*\\]?\\z"));
    static const QRegularExpression marker(QStringLiteral("( ?)\\[\\[([A-Za-z0-9_-]+\\.[0-9]+)\\]\\]"));

    const QHash<QString, Source> sources = collectSources(parts);
    QHash<QString, qint64> numbers;
    Rendered rendered;
    for (QString text : UboMessage{QString(), UboMessage::Role::assistant, parts}.visibleTexts()) {
        text.remove(unfinishedTail);
        QString out;
        out.reserve(text.size());
        qsizetype copied = 0;
        QRegularExpressionMatchIterator it = marker.globalMatch(text);
        while (it.hasNext()) {
            const QRegularExpressionMatch match = it.next();
            out += QStringView(text).sliced(copied, match.capturedStart(0) - copied);
            // Moved past the marker before the lookup, so an unknown one is dropped together with
            // its captured space: "a [[x.1]] b" becomes "a b".
            copied = match.capturedEnd(0);
            const QString key = match.captured(2);
            const auto source = sources.constFind(key);
            if (source == sources.constEnd())
                continue;
            qint64 number = numbers.value(key, 0);
            // Zero means not cited yet, as numbers start at 1. Citing x.2, x.1, x.2 gives 1, 2, 1
            // and two citations, with number n at index n - 1.
            if (number == 0) {
                number = rendered.citations.size() + 1;
                numbers.insert(key, number);
                rendered.citations.append(UboCitation{number, source->documentName, source->page});
            }
            out += match.captured(1) + QLatin1Char('[') + QString::number(number) + QLatin1Char(']');
        }
        // The rest after the last marker, or the whole text when there was none. The text is
        // appended even if nothing is left of it, so the list keeps one entry per visible text.
        out += QStringView(text).sliced(copied);
        rendered.texts.append(out);
    }
    return rendered;
}

} // namespace UboCitations
