/*
 * Turns one document of the service, with its settings and parties, from JSON into plain value
 * structs and back, and hashes those structs. Reading wraps the JSON value in a reader, takes each
 * member by its key and kind, and descends from the document into its settings, signers and tags
 * by handing the reader their own fromJSON functions. Writing mirrors this through a builder under
 * the same keys. The settings writer is shared with the update body, so it is instantiated here
 * for both of its users.
 */
#include "service/DocumentWireTypes.h"

#include "service/DocumentWriteTypes.h"
#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

// Reads the same seven keys that documentMetaJSON writes. The two lists must change together: a
// key renamed on one side only would no longer be found when written settings are read back.
DocumentMeta DocumentMeta::fromJSON(const QJsonValue &json, const QString &codingPath)
{
    const JSONReader r(json, codingPath);
    DocumentMeta m;
    // Text here, although a signer has a member of the same key that is an integer; the two are
    // not interchangeable.
    m.signingOrder = r.string(QStringLiteral("signingOrder"));
    m.forceReadFullDocument = r.boolean(QStringLiteral("forceReadFullDocument"));
    m.signableAfterExpired = r.boolean(QStringLiteral("signableAfterExpired"));
    m.showChatToSigners = r.boolean(QStringLiteral("showChatToSigners"));
    m.preferredLanguage = r.string(QStringLiteral("preferredLanguage"));
    m.reminderIntervalDays = r.optionalString(QStringLiteral("reminderIntervalDays"));
    m.value = r.optionalString(QStringLiteral("value"));
    return m;
}

// One body serves two structs whose members share names but not types; the matching set overload
// is picked per member. From a DocumentMeta the first five keys are always written and only the
// last two can be missing. From a DocumentUpdate::Meta any key can be missing: with only
// showChatToSigners set to false, the result holds that single key, since a held false is not an
// absent value.
template <typename Meta> QJsonObject documentMetaJSON(const Meta &meta)
{
    return JSONBuilder()
        .set(QStringLiteral("signingOrder"), meta.signingOrder)
        .set(QStringLiteral("forceReadFullDocument"), meta.forceReadFullDocument)
        .set(QStringLiteral("signableAfterExpired"), meta.signableAfterExpired)
        .set(QStringLiteral("showChatToSigners"), meta.showChatToSigners)
        .set(QStringLiteral("preferredLanguage"), meta.preferredLanguage)
        .set(QStringLiteral("reminderIntervalDays"), meta.reminderIntervalDays)
        .set(QStringLiteral("value"), meta.value)
        .json();
}

// The header only declares the template, so other source files cannot instantiate it themselves.
// These two lines emit the code they link against; DocumentUpdate::Meta::toJSON depends on the
// second. A further settings type needs its own line here, after the template's definition.
template QJsonObject documentMetaJSON(const DocumentMeta &);
template QJsonObject documentMetaJSON(const DocumentUpdate::Meta &);

QJsonObject DocumentMeta::toJSON() const
{
    return documentMetaJSON(*this);
}

// The role, the signing and read statuses and the delivery method must be present, while the send
// status and required signature may be missing and then stay unset. Each status goes through the
// fromJSON of its own vocabulary type, so the member function passed has to match the field's
// type.
DocumentSigner DocumentSigner::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    DocumentSigner s;
    s.id = r.identifier(QStringLiteral("id"));
    s.name = r.string(QStringLiteral("name"));
    s.email = r.optionalString(QStringLiteral("email"));
    s.role = r.member(QStringLiteral("role"), &SignerRole::fromJSON);
    s.signingStatus = r.member(QStringLiteral("signingStatus"), &SigningStatus::fromJSON);
    s.readStatus = r.member(QStringLiteral("readStatus"), &ReadStatus::fromJSON);
    s.sendStatus = r.optionalMember(QStringLiteral("sendStatus"), &SendStatus::fromJSON);
    s.requiredSignature = r.optionalMember(QStringLiteral("requiredSignature"), &SignatureType::fromJSON);
    s.deliveryMethod = r.member(QStringLiteral("deliveryMethod"), &DeliveryMethod::fromJSON);
    s.phone = r.optionalString(QStringLiteral("phone"));
    s.isMe = r.boolean(QStringLiteral("isMe"));
    s.signedAt = r.optionalDate(QStringLiteral("signedAt"));
    s.sentAt = r.optionalDate(QStringLiteral("sentAt"));
    s.signingOrder = r.optionalInteger(QStringLiteral("signingOrder"));
    return s;
}

// Writes each of the fourteen members that fromJSON reads, under the same keys. A member added to
// the struct has to be added in both, or a signer kept as JSON loses it on the way back.
QJsonObject DocumentSigner::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("email"), email)
        .set(QStringLiteral("role"), role)
        .set(QStringLiteral("signingStatus"), signingStatus)
        .set(QStringLiteral("readStatus"), readStatus)
        .set(QStringLiteral("sendStatus"), sendStatus)
        .set(QStringLiteral("requiredSignature"), requiredSignature)
        .set(QStringLiteral("deliveryMethod"), deliveryMethod)
        .set(QStringLiteral("phone"), phone)
        .set(QStringLiteral("isMe"), isMe)
        .set(QStringLiteral("signedAt"), signedAt)
        .set(QStringLiteral("sentAt"), sentAt)
        .set(QStringLiteral("signingOrder"), signingOrder)
        .json();
}

// Nested records are decoded by the reader calling the given function, which is why every fromJSON
// takes a value and a coding path. One signer that cannot be decoded therefore leaves the caller
// with no document at all, not with a shorter list.
DocumentDetail DocumentDetail::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    DocumentDetail d;
    d.id = r.identifier(QStringLiteral("id"));
    d.name = r.string(QStringLiteral("name"));
    d.status = r.member(QStringLiteral("status"), &DocumentStatus::fromJSON);
    d.subject = r.optionalString(QStringLiteral("subject"));
    d.message = r.optionalString(QStringLiteral("message"));
    d.externalId = r.optionalString(QStringLiteral("externalId"));
    d.expiresAt = r.optionalDate(QStringLiteral("expiresAt"));
    // Read as a plain string, as folderId is below, while the document's own id goes through
    // identifier.
    d.responsibleUserId = r.string(QStringLiteral("responsibleUserId"));
    d.meta = r.member(QStringLiteral("meta"), &DocumentMeta::fromJSON);
    d.createdAt = r.date(QStringLiteral("createdAt"));
    d.updatedAt = r.date(QStringLiteral("updatedAt"));
    d.sentAt = r.optionalDate(QStringLiteral("sentAt"));
    d.completedAt = r.optionalDate(QStringLiteral("completedAt"));
    d.signers = r.list(QStringLiteral("signers"), &DocumentSigner::fromJSON);
    d.folderId = r.optionalString(QStringLiteral("folderId"));
    d.tags = r.list(QStringLiteral("tags"), &Tag::fromJSON);
    d.hasOriginal = r.boolean(QStringLiteral("hasOriginal"));
    d.hasSealed = r.boolean(QStringLiteral("hasSealed"));
    d.hasJournal = r.boolean(QStringLiteral("hasJournal"));
    return d;
}

// Unset optionals leave their key out, so a document never sent has no sentAt key; the three file
// flags are written even when false.
QJsonObject DocumentDetail::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("status"), status)
        .set(QStringLiteral("subject"), subject)
        .set(QStringLiteral("message"), message)
        .set(QStringLiteral("externalId"), externalId)
        .set(QStringLiteral("expiresAt"), expiresAt)
        .set(QStringLiteral("responsibleUserId"), responsibleUserId)
        .set(QStringLiteral("meta"), meta)
        .set(QStringLiteral("createdAt"), createdAt)
        .set(QStringLiteral("updatedAt"), updatedAt)
        .set(QStringLiteral("sentAt"), sentAt)
        .set(QStringLiteral("completedAt"), completedAt)
        .set(QStringLiteral("signers"), signers)
        .set(QStringLiteral("folderId"), folderId)
        .set(QStringLiteral("tags"), tags)
        .set(QStringLiteral("hasOriginal"), hasOriginal)
        .set(QStringLiteral("hasSealed"), hasSealed)
        .set(QStringLiteral("hasJournal"), hasJournal)
        .json();
}

// Covers the members that the defaulted equality compares. Equal values must hash equally, so a
// member taken out of the comparison has to leave the hash as well.
size_t qHash(const DocumentMeta &v, size_t seed)
{
    return wireHash(seed, v.signingOrder, v.forceReadFullDocument, v.signableAfterExpired,
                    v.showChatToSigners, v.preferredLanguage, v.reminderIntervalDays, v.value);
}

size_t qHash(const DocumentSigner &v, size_t seed)
{
    return wireHash(seed, v.id, v.name, v.email, v.role, v.signingStatus, v.readStatus, v.sendStatus,
                    v.requiredSignature, v.deliveryMethod, v.phone, v.isMe, v.signedAt, v.sentAt,
                    v.signingOrder);
}

// The settings, signers and tags enter through their own qHash overloads, so a change deep inside
// one signer also changes what is hashed for the document.
size_t qHash(const DocumentDetail &v, size_t seed)
{
    return wireHash(seed, v.id, v.name, v.status, v.subject, v.message, v.externalId, v.expiresAt,
                    v.responsibleUserId, v.meta, v.createdAt, v.updatedAt, v.sentAt, v.completedAt, v.signers,
                    v.folderId, v.tags, v.hasOriginal, v.hasSealed, v.hasJournal);
}
