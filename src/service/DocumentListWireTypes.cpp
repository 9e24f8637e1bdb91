/*
 * Converts one page of the document list between JSON and value types, and hashes the results.
 * DocumentList::fromJSON drives the decoding: it passes the decoders of items and page data to the
 * reader, and an item does the same for its tags and parties. Encoding mirrors this under the same
 * member names. The status counts are the exception, since their keys are data rather than fixed
 * names, and are walked by hand in both directions.
 */
#include "service/DocumentListWireTypes.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

// All four numbers are required and taken as sent; nothing here checks that they fit together, for
// instance that currentPage lies within totalPages.
Pagination Pagination::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    Pagination p;
    p.count = r.integer(QStringLiteral("count"));
    p.currentPage = r.integer(QStringLiteral("currentPage"));
    p.perPage = r.integer(QStringLiteral("perPage"));
    p.totalPages = r.integer(QStringLiteral("totalPages"));
    return p;
}

QJsonObject Pagination::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("count"), count)
        .set(QStringLiteral("currentPage"), currentPage)
        .set(QStringLiteral("perPage"), perPage)
        .set(QStringLiteral("totalPages"), totalPages)
        .json();
}

Tag Tag::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    // Filled by position, so the order must match the struct's declaration. All three sources are
    // strings, and a swapped pair would still compile.
    return Tag{r.string(QStringLiteral("id")), r.string(QStringLiteral("name")),
               r.string(QStringLiteral("color"))};
}

QJsonObject Tag::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("color"), color)
        .json();
}

DocumentListItem::Party DocumentListItem::Party::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    Party p;
    p.id = r.string(QStringLiteral("id"));
    p.name = r.string(QStringLiteral("name"));
    // Signing and reading are two separate vocabularies, each with its own decoder; neither is
    // derived from the other.
    p.signingStatus = r.member(QStringLiteral("signingStatus"), &SigningStatus::fromJSON);
    p.readStatus = r.member(QStringLiteral("readStatus"), &ReadStatus::fromJSON);
    return p;
}

QJsonObject DocumentListItem::Party::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("signingStatus"), signingStatus)
        .set(QStringLiteral("readStatus"), readStatus)
        .json();
}

DocumentListItem DocumentListItem::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    DocumentListItem d;
    // Read with identifier(), unlike the ids of tags and parties, which are plain strings.
    d.id = r.identifier(QStringLiteral("id"));
    d.name = r.string(QStringLiteral("name"));
    d.status = r.member(QStringLiteral("status"), &DocumentStatus::fromJSON);
    // Both counts come from the service; they are not computed from the parties below and are not
    // compared with them.
    d.signerCount = r.integer(QStringLiteral("signerCount"));
    d.signedCount = r.integer(QStringLiteral("signedCount"));
    d.folderId = r.optionalString(QStringLiteral("folderId"));
    d.tags = r.list(QStringLiteral("tags"), &Tag::fromJSON);
    d.parties = r.list(QStringLiteral("parties"), &Party::fromJSON);
    d.createdAt = r.date(QStringLiteral("createdAt"));
    d.updatedAt = r.date(QStringLiteral("updatedAt"));
    // These three dates may be missing and then stay nullopt, whereas createdAt and updatedAt are
    // required.
    d.sentAt = r.optionalDate(QStringLiteral("sentAt"));
    d.completedAt = r.optionalDate(QStringLiteral("completedAt"));
    d.expiresAt = r.optionalDate(QStringLiteral("expiresAt"));
    return d;
}

QJsonObject DocumentListItem::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("status"), status)
        .set(QStringLiteral("signerCount"), signerCount)
        .set(QStringLiteral("signedCount"), signedCount)
        .set(QStringLiteral("folderId"), folderId)
        .set(QStringLiteral("tags"), tags)
        .set(QStringLiteral("parties"), parties)
        .set(QStringLiteral("createdAt"), createdAt)
        .set(QStringLiteral("updatedAt"), updatedAt)
        .set(QStringLiteral("sentAt"), sentAt)
        .set(QStringLiteral("completedAt"), completedAt)
        .set(QStringLiteral("expiresAt"), expiresAt)
        .json();
}

namespace {

// Takes whatever keys the object has, so a status word unknown to this program is kept. {"a": 2,
// "b": 5} becomes two entries, a to 2 and b to 5, and an empty object becomes an empty map.
std::map<QString, qint64> readCounts(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    std::map<QString, qint64> counts;
    // The path is built per key, so asInteger() knows which entry it is reading.
    for (auto it = r.json().begin(); it != r.json().end(); ++it)
        counts.emplace(it.key(), JSONReader::asInteger(it.value(), r.pathOf(it.key())));
    return counts;
}

} // namespace

DocumentList DocumentList::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    DocumentList l;
    l.data = r.list(QStringLiteral("data"), &DocumentListItem::fromJSON);
    l.pagination = r.member(QStringLiteral("pagination"), &Pagination::fromJSON);
    // A missing member gives nullopt, which differs from an empty map: the first means no counts
    // were sent, the second that there were none to list.
    l.statusCounts = r.optionalMember(QStringLiteral("statusCounts"), &readCounts);
    return l;
}

QJsonObject DocumentList::toJSON() const
{
    JSONBuilder builder;
    builder.set(QStringLiteral("data"), data).set(QStringLiteral("pagination"), pagination);
    // Keeps that difference when writing: nullopt leaves the member out, while an empty map is
    // written as an empty object.
    if (statusCounts) {
        QJsonObject counts;
        for (const auto &[word, count] : *statusCounts)
            counts.insert(word, QJsonValue(count));
        builder.set(QStringLiteral("statusCounts"), QJsonValue(counts));
    }
    return builder.json();
}

// The hashes in this file take in each member that the matching fromJSON fills. A hash must not
// include anything that equality ignores, or equal values could land in different buckets.
size_t qHash(const Pagination &v, size_t seed)
{
    return wireHash(seed, v.count, v.currentPage, v.perPage, v.totalPages);
}

size_t qHash(const Tag &v, size_t seed)
{
    return wireHash(seed, v.id, v.name, v.color);
}

size_t qHash(const DocumentListItem::Party &v, size_t seed)
{
    return wireHash(seed, v.id, v.name, v.signingStatus, v.readStatus);
}

// Tags and parties are hashed as whole lists, so this relies on the two overloads above.
size_t qHash(const DocumentListItem &v, size_t seed)
{
    return wireHash(seed, v.id, v.name, v.status, v.signerCount, v.signedCount, v.folderId, v.tags, v.parties,
                    v.createdAt, v.updatedAt, v.sentAt, v.completedAt, v.expiresAt);
}

// The counts lie in a std::map, which iterates in key order, so the order in which they were
// inserted cannot influence the hash.
size_t qHash(const DocumentList &v, size_t seed)
{
    return wireHash(seed, v.data, v.pagination, v.statusCounts);
}
