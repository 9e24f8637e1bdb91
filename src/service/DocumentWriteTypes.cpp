/*
 * Builds the JSON bodies for creating and changing documents and parties, and decodes the
 * service's answers to such calls. Bodies go out through the builder, where an unset optional
 * leaves no key; answers come in through a reader that checks each named member. Most bodies are
 * only written, but SignerInput goes both ways because it is also stored and read back. Each type
 * has a hash over the same members its equality compares.
 */
#include "service/DocumentWriteTypes.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

// Uses the writer shared with DocumentMeta, whose code for this type is instantiated in
// DocumentWireTypes.cpp. Keys for both are therefore changed there.
QJsonObject DocumentUpdate::Meta::toJSON() const
{
    return documentMetaJSON(*this);
}

// A nullable member has three states. With folderId unset the key is missing and the folder is
// left out of the change; holding null it is written as null and clears the folder; holding a
// value it sets that folder. Filling in a member just to pass along "nothing" would therefore
// clear it. The plain optionals, such as name, have only the unset and the value state.
QJsonObject DocumentUpdate::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("externalId"), externalId)
        .set(QStringLiteral("expiresAt"), expiresAt)
        .set(QStringLiteral("responsibleUserId"), responsibleUserId)
        .set(QStringLiteral("meta"), meta)
        .set(QStringLiteral("folderId"), folderId)
        .set(QStringLiteral("tagIds"), tagIds)
        .json();
}

// Only the name is required. A key that toJSON left out comes back as an unset optional, so an
// input with just a name and an email returns with those two and nothing else set. Role and
// delivery method are optional here, whereas a DocumentSigner must have both.
SignerInput SignerInput::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    SignerInput s;
    s.name = r.string(QStringLiteral("name"));
    s.email = r.optionalString(QStringLiteral("email"));
    s.phone = r.optionalString(QStringLiteral("phone"));
    s.role = r.optionalMember(QStringLiteral("role"), &SignerRole::fromJSON);
    s.signingOrder = r.optionalInteger(QStringLiteral("signingOrder"));
    s.requiredSignature = r.optionalMember(QStringLiteral("requiredSignature"), &SignatureType::fromJSON);
    s.deliveryMethod = r.optionalMember(QStringLiteral("deliveryMethod"), &DeliveryMethod::fromJSON);
    s.twoStepVerification = r.optionalString(QStringLiteral("twoStepVerification"));
    s.ssn = r.optionalString(QStringLiteral("ssn"));
    return s;
}

// The keys must stay the same as those read in fromJSON. Since unknown members are ignored on
// reading, an optional renamed on one side only would come back unset without any error.
QJsonObject SignerInput::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("email"), email)
        .set(QStringLiteral("phone"), phone)
        .set(QStringLiteral("role"), role)
        .set(QStringLiteral("signingOrder"), signingOrder)
        .set(QStringLiteral("requiredSignature"), requiredSignature)
        .set(QStringLiteral("deliveryMethod"), deliveryMethod)
        .set(QStringLiteral("twoStepVerification"), twoStepVerification)
        .set(QStringLiteral("ssn"), ssn)
        .json();
}

// Optional signers keep "not given" apart from "given but empty": only an unset list counts as
// absent. Each party in the list is written by SignerInput::toJSON.
QJsonObject CreateDocumentRequest::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("fileKey"), fileKey)
        .set(QStringLiteral("externalId"), externalId)
        .set(QStringLiteral("templateId"), templateId)
        .set(QStringLiteral("expiresAt"), expiresAt)
        .set(QStringLiteral("signers"), signers)
        .json();
}

// A shorter record than DocumentSigner: it has no read status, delivery method or dates, so an
// answer to creation cannot be decoded as DocumentSigner, which requires some of these.
CreatedDocument::Signer CreatedDocument::Signer::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    Signer s;
    s.id = r.identifier(QStringLiteral("id"));
    s.name = r.string(QStringLiteral("name"));
    s.email = r.optionalString(QStringLiteral("email"));
    s.role = r.member(QStringLiteral("role"), &SignerRole::fromJSON);
    s.signingStatus = r.member(QStringLiteral("signingStatus"), &SigningStatus::fromJSON);
    s.requiredSignature = r.optionalMember(QStringLiteral("requiredSignature"), &SignatureType::fromJSON);
    return s;
}

QJsonObject CreatedDocument::Signer::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("name"), name)
        .set(QStringLiteral("email"), email)
        .set(QStringLiteral("role"), role)
        .set(QStringLiteral("signingStatus"), signingStatus)
        .set(QStringLiteral("requiredSignature"), requiredSignature)
        .json();
}

// The signers key must be present, and each entry is decoded by the nested Signer, not by
// DocumentSigner. The count of pending sender inputs is required too; the zero in the struct is
// only its value before decoding.
CreatedDocument CreatedDocument::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    CreatedDocument d;
    d.id = r.identifier(QStringLiteral("id"));
    d.status = r.member(QStringLiteral("status"), &DocumentStatus::fromJSON);
    d.externalId = r.optionalString(QStringLiteral("externalId"));
    d.signers = r.list(QStringLiteral("signers"), &Signer::fromJSON);
    d.pendingSenderInputs = r.integer(QStringLiteral("pendingSenderInputs"));
    return d;
}

QJsonObject CreatedDocument::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("status"), status)
        .set(QStringLiteral("externalId"), externalId)
        .set(QStringLiteral("signers"), signers)
        .set(QStringLiteral("pendingSenderInputs"), pendingSenderInputs)
        .json();
}

// The parties sit under a signers key inside an object, so a bare array is not accepted. The
// entries are full DocumentSigner records, decoded by the same rules as in a document.
SignerList SignerList::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    return SignerList{r.list(QStringLiteral("signers"), &DocumentSigner::fromJSON)};
}

QJsonObject SignerList::toJSON() const
{
    return JSONBuilder().set(QStringLiteral("signers"), signers).json();
}

// Carries just the new status and, when given, the sending time; the rest of the document has to
// come from a DocumentDetail.
DocumentStatusChange DocumentStatusChange::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    DocumentStatusChange c;
    c.id = r.identifier(QStringLiteral("id"));
    c.status = r.member(QStringLiteral("status"), &DocumentStatus::fromJSON);
    c.sentAt = r.optionalDate(QStringLiteral("sentAt"));
    return c;
}

QJsonObject DocumentStatusChange::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("id"), id)
        .set(QStringLiteral("status"), status)
        .set(QStringLiteral("sentAt"), sentAt)
        .json();
}

// The struct is filled by position: address first, key second. Both are strings, so swapping the
// members in the struct without swapping them here would still compile and exchange the two
// values.
UploadTarget UploadTarget::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    return UploadTarget{r.string(QStringLiteral("uploadUrl")), r.string(QStringLiteral("key"))};
}

QJsonObject UploadTarget::toJSON() const
{
    return JSONBuilder().set(QStringLiteral("uploadUrl"), uploadUrl).set(QStringLiteral("key"), key).json();
}

DownloadLink DownloadLink::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader r(value, codingPath);
    return DownloadLink{r.string(QStringLiteral("downloadUrl"))};
}

QJsonObject DownloadLink::toJSON() const
{
    return JSONBuilder().set(QStringLiteral("downloadUrl"), downloadUrl).json();
}

// Here an unset optional and one holding null are different values under equality, as they are
// different requests on the wire.
size_t qHash(const DocumentUpdate::Meta &v, size_t seed)
{
    return wireHash(seed, v.signingOrder, v.forceReadFullDocument, v.signableAfterExpired,
                    v.showChatToSigners, v.preferredLanguage, v.reminderIntervalDays, v.value);
}

size_t qHash(const DocumentUpdate &v, size_t seed)
{
    return wireHash(seed, v.name, v.externalId, v.expiresAt, v.responsibleUserId, v.meta, v.folderId,
                    v.tagIds);
}

size_t qHash(const SignerInput &v, size_t seed)
{
    return wireHash(seed, v.name, v.email, v.phone, v.role, v.signingOrder, v.requiredSignature,
                    v.deliveryMethod, v.twoStepVerification, v.ssn);
}

// The list of parties is hashed through the SignerInput overload above, so that one must cover
// whatever tells two inputs apart.
size_t qHash(const CreateDocumentRequest &v, size_t seed)
{
    return wireHash(seed, v.name, v.fileKey, v.externalId, v.templateId, v.expiresAt, v.signers);
}

size_t qHash(const CreatedDocument::Signer &v, size_t seed)
{
    return wireHash(seed, v.id, v.name, v.email, v.role, v.signingStatus, v.requiredSignature);
}

size_t qHash(const CreatedDocument &v, size_t seed)
{
    return wireHash(seed, v.id, v.status, v.externalId, v.signers, v.pendingSenderInputs);
}

size_t qHash(const SignerList &v, size_t seed)
{
    return wireHash(seed, v.signers);
}

size_t qHash(const DocumentStatusChange &v, size_t seed)
{
    return wireHash(seed, v.id, v.status, v.sentAt);
}

size_t qHash(const UploadTarget &v, size_t seed)
{
    return wireHash(seed, v.uploadUrl, v.key);
}

size_t qHash(const DownloadLink &v, size_t seed)
{
    return wireHash(seed, v.downloadUrl);
}
