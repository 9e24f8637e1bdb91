/*
 * Reads and writes a message and derives from its parts what the pane shows. The views keep no
 * state: each walks the parts in order at every call and copies out what it wants, so they follow
 * a message that is still growing. A role decides whether a message can be read at all, whereas
 * its parts are read leniently by UboPart.
 */
#include "assistant/UboMessage.h"

#include "service/JSONReader.h"
#include "service/WireHash.h"

#include <QJsonArray>

QString UboMessage::roleWord(Role role)
{
    switch (role) {
    case Role::user:
        return QStringLiteral("user");
    case Role::assistant:
        return QStringLiteral("assistant");
    case Role::system:
        // Leaves the switch for the last return, which gives the function a result on every path.
        break;
    }
    return QStringLiteral("system");
}

std::optional<UboMessage::Role> UboMessage::roleFromWord(const QString &word)
{
    // Compares against roleWord() instead of holding a second list of words, so the two directions
    // cannot drift apart. A new role must be added to this list as well.
    for (const Role role : {Role::user, Role::assistant, Role::system}) {
        if (word == roleWord(role))
            return role;
    }
    return std::nullopt;
}

UboMessage UboMessage::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    UboMessage message;
    message.id = r.string(QStringLiteral("id"));
    message.role = r.member(QStringLiteral("role"), [](const QJsonValue &member, const QString &path) {
        const QString word = JSONReader::asString(member, path);
        if (const std::optional<Role> role = roleFromWord(word))
            return *role;
        throw DecodingError(DecodingError::Kind::DataCorrupted, path,
                            QStringLiteral("Cannot initialize Role from invalid String value ") + word);
    });
    // The path is ignored because UboPart::fromJSON reports no errors that would need it.
    message.parts = r.list(QStringLiteral("parts"),
                           [](const QJsonValue &part, const QString &) { return UboPart::fromJSON(part); });
    return message;
}

QJsonObject UboMessage::toJSON() const
{
    QJsonArray array;
    for (const UboPart &part : parts)
        array.append(part.toJSON());
    return QJsonObject{{QStringLiteral("id"), id},
                       {QStringLiteral("role"), roleWord(role)},
                       {QStringLiteral("parts"), array}};
}

namespace {

// A compaction part holds the provider's summary of earlier turns, not an answer to show.
bool isCompaction(const UboText &text)
{
    if (!text.providerMetadata)
        return false;
    const std::optional<JSONValue> provider = text.providerMetadata->member(QStringLiteral("anthropic"));
    // An absent "type" is an empty optional, which never equals the word, so such a text stays
    // visible.
    return provider && provider->stringMember(QStringLiteral("type")) == QStringLiteral("compaction");
}

} // namespace

const QSet<QString> &hiddenToolNames()
{
    static const QSet<QString> names{QStringLiteral("suggestFollowUps"), QStringLiteral("searchTools")};
    return names;
}

QStringList UboMessage::visibleTexts() const
{
    QStringList texts;
    for (const UboPart &part : parts) {
        const UboText *text = part.asText();
        // Trimming serves only the test for blankness; the text is handed on with its own spaces
        // and line breaks.
        if (text && !isCompaction(*text) && !text->text.trimmed().isEmpty())
            texts.append(text->text);
    }
    return texts;
}

QList<UboToolCall> UboMessage::visibleToolCalls() const
{
    QList<UboToolCall> calls;
    for (const UboPart &part : parts) {
        const UboToolCall *call = part.asTool();
        if (call && !hiddenToolNames().contains(call->toolName()))
            calls.append(*call);
    }
    return calls;
}

QList<UboToolCall> UboMessage::pendingApprovals() const
{
    QList<UboToolCall> calls;
    for (const UboPart &part : parts) {
        const UboToolCall *call = part.asTool();
        if (call && call->state == UboToolCall::State::approvalRequested)
            calls.append(*call);
    }
    return calls;
}

QStringList UboMessage::followUpSuggestions() const
{
    // Only the first such call counts. If it has no usable input the result is empty, even when a
    // later call has suggestions.
    const UboToolCall *first = nullptr;
    for (const UboPart &part : parts) {
        const UboToolCall *call = part.asTool();
        if (call && call->toolName() == QStringLiteral("suggestFollowUps")) {
            first = call;
            break;
        }
    }
    if (!first || !first->input)
        return {};
    const std::optional<JSONValue> list = first->input->member(QStringLiteral("suggestions"));
    if (!list || list->kind() != JSONValue::Kind::Array)
        return {};
    QStringList suggestions;
    for (const JSONValue &element : list->toArray()) {
        if (element.kind() != JSONValue::Kind::String)
            continue;
        const QString text = element.toString().trimmed();
        if (text.isEmpty())
            continue;
        suggestions.append(text);
        // Counts kept suggestions, not elements read: [" Yes ", 3, "", "No", "Maybe"] gives "Yes"
        // and "No".
        if (suggestions.size() == 2)
            break;
    }
    return suggestions;
}

size_t qHash(const UboMessage &v, size_t seed)
{
    return wireHash(seed, v.id, static_cast<int>(v.role), v.parts);
}
