// Creating a draft's document on the service: upload, create, link, and the recovery when an
// earlier attempt created the document but its answer never arrived.
#include "drafts/DraftDiff.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "drafts/SyncError.h"
#include "service/APIClient.h"
#include "service/AppSession.h"

#include <QFileInfo>
#include <QSet>

namespace {

// Creates a draft's document on the service in steps that can be resumed: upload the file, fix the
// signer list, send the create request, link the answer, then merge the service's state. Progress
// is kept in the record's create intent, so an upload or signer list already recorded is not made
// again. Once serverID is stored, an attempt takes a shorter path without a create request. New
// and recovered documents both end in finishCreation, which clears the intent as its last step.
const QString kPdfContentType = QStringLiteral("application/pdf");
const QString kDuplicateExternalID = QStringLiteral("DUPLICATE_EXTERNAL_ID");

bool isDuplicateExternalID(const APIError &error)
{
    // Both the status and the code must match; a 409 with another code does not show that the
    // document exists, and createRemoteDocument passes it on.
    return error.kind() == APIError::Kind::Http && error.status() == 409 && error.body() &&
           error.body()->code == kDuplicateExternalID;
}

// By position, when the service lists exactly the recorded parties.
void linkCreatedSigners(const QList<CreatedDocument::Signer> &signers, const QList<QUuid> &partyIDs,
                        DraftDocument &draft)
{
    // Pairing by index makes sense just when the counts agree. With two signers for three parties
    // nothing is linked here, and finishCreation matches by data instead.
    if (signers.size() != partyIDs.size())
        return;
    for (qsizetype i = 0; i < signers.size(); ++i) {
        for (DraftParty &party : draft.parties) {
            if (party.id == partyIDs[i]) {
                party.serverID = signers[i].id;
                break;
            }
        }
    }
}

// By content: each party of `candidates` without a signer takes the first unclaimed signer whose
// data it matches, in position order.
void linkExistingSigners(const QList<DocumentSigner> &signers, const std::optional<QList<QUuid>> &candidates,
                         DraftDocument &draft)
{
    QSet<QString> claimed;
    for (const DraftParty &party : draft.parties) {
        if (party.serverID)
            claimed.insert(*party.serverID);
    }
    QList<DocumentSigner> unclaimed;
    for (const DocumentSigner &signer : signers) {
        if (!claimed.contains(signer.id))
            unclaimed.append(signer);
    }
    for (const DraftParty &sorted : draft.sortedParties()) {
        if (sorted.serverID || (candidates && !candidates->contains(sorted.id)))
            continue;
        for (qsizetype i = 0; i < unclaimed.size(); ++i) {
            if (!DraftDiff::inputMatches(sorted.signerInput(), unclaimed[i]))
                continue;
            for (DraftParty &party : draft.parties) {
                if (party.id == sorted.id)
                    party.serverID = unclaimed[i].id;
            }
            // A signer serves one party: two unlinked parties with equal data and matching signers
            // s1 and s2 get s1 and s2 in turn.
            unclaimed.removeAt(i);
            break;
        }
    }
}

} // namespace

QCoro::Task<> SyncEngine::createRemoteDocument(QUuid draftID, SyncRecord::CreateIntent intent,
                                               SyncRecord &record)
{
    QPointer<SyncEngine> self(this);
    APIClient *api = m_session.api();
    DraftDocument draft = currentDraft(draftID);
    if (draft.serverID) {
        // Created by an earlier attempt that stopped before the end.
        DocumentUpdate update;
        // The external id is sent again because the earlier attempt may have stopped before its
        // own update got through.
        update.externalId = Nullable<QString>(draft.externalID);
        try {
            co_await api->updateDocument(*draft.serverID, update, intent.externalIDKey);
        } catch (const APIError &error) {
            if (error.kind() != APIError::Kind::Decoding)
                throw;
        }
        ensureAlive(self);
        co_await finishCreation(draftID, *draft.serverID, record);
        co_return;
    }

    if (!intent.fileKey) {
        co_await uploadFile(draftID, intent, record);
        ensureAlive(self);
    }
    if (!intent.signers) {
        // Read again because the draft may have been edited during the upload. Party ids and
        // signer inputs are built in the same order, since linkCreatedSigners pairs them by index.
        draft = currentDraft(draftID);
        QList<QUuid> partyIDs;
        QList<SignerInput> signers;
        for (const DraftParty &party : draft.sortedParties()) {
            partyIDs.append(party.id);
            signers.append(party.signerInput());
        }
        intent.partyIDs = partyIDs;
        intent.signers = signers;
        // Recorded before the request, so a retry sends the same signers and knows their parties
        // even if the draft has changed since.
        updateRecord(record, draftID, [&](SyncRecord &recorded) { recorded.create = intent; });
    }

    draft = currentDraft(draftID);
    CreateDocumentRequest request;
    request.name = intent.name;
    request.fileKey = intent.fileKey;
    request.externalId = draft.externalID;
    request.signers = intent.signers;
    std::optional<CreatedDocument> created;
    std::optional<APIError> refusal;
    try {
        created = co_await api->createDocument(request, intent.key);
    } catch (const APIError &error) {
        // A duplicate external id, or an answer that cannot be read: the document may exist.
        if (!isDuplicateExternalID(error) && error.kind() != APIError::Kind::Decoding)
            throw;
        // C++ does not allow co_await in a handler, so the error is kept and the search runs after
        // it. If the search finds nothing, this error is thrown.
        refusal = error;
    }
    ensureAlive(self);

    if (created) {
        // Stored before the linking and the update: if either fails, the next attempt takes the
        // serverID branch above instead of creating a second document.
        m_repository.setServerID(created->id, draftID);
        m_repository.modifyDraft(draftID, [&](DraftDocument &stored) {
            linkCreatedSigners(created->signers, intent.partyIDs.value_or(QList<QUuid>()), stored);
        });
        if (created->externalId != draft.externalID) {
            DocumentUpdate update;
            update.externalId = Nullable<QString>(draft.externalID);
            try {
                co_await api->updateDocument(created->id, update, intent.externalIDKey);
            } catch (const APIError &error) {
                if (error.kind() != APIError::Kind::Decoding)
                    throw;
            }
            ensureAlive(self);
        }
        co_await finishCreation(draftID, created->id, record);
        co_return;
    }

    const std::optional<QString> found = co_await findDocument(draft.externalID);
    ensureAlive(self);
    if (!found)
        throw *refusal;
    // No signer list came with this result, so linking is left to the matching by data in
    // finishCreation.
    m_repository.setServerID(*found, draftID);
    co_await finishCreation(draftID, *found, record);
}

QCoro::Task<> SyncEngine::uploadFile(QUuid draftID, SyncRecord::CreateIntent &intent, SyncRecord &record)
{
    QPointer<SyncEngine> self(this);
    APIClient *api = m_session.api();
    const std::optional<QUrl> file = m_repository.fileURL(currentDraft(draftID));
    if (!file || !QFileInfo(file->toLocalFile()).isFile())
        throw SyncError::missingFile();
    const QString path = file->toLocalFile();
    const auto remember = [&](const SyncRecord::CreateIntent &changed) {
        updateRecord(record, draftID, [&](SyncRecord &recorded) { recorded.create = changed; });
        intent = changed;
    };

    if (!intent.upload) {
        const UploadTarget target =
            co_await api->createUpload(QFileInfo(path).fileName(), QFileInfo(path).size(), kPdfContentType);
        ensureAlive(self);
        SyncRecord::CreateIntent changed = intent;
        // Recorded before the transfer, so an attempt that ends partway can reuse the target.
        changed.upload = target;
        remember(changed);
    }
    const QUrl target(intent.upload->uploadUrl, QUrl::StrictMode);
    try {
        // The URL comes from the service, so it is checked before the file is sent; a rejected one
        // raises Decoding and is dropped by the handler below.
        if (!target.isValid() || target.isRelative() || !APIClient::isAllowedTransferURL(target))
            throw APIError::decoding(QStringLiteral("Bad upload URL"));
        co_await api->uploadFile(path, target, kPdfContentType);
    } catch (const APIError &error) {
        // A target that cannot be used is not tried again: the next attempt asks for a new one.
        if (error.kind() != APIError::Kind::Decoding && error.kind() != APIError::Kind::Http)
            throw;
        if (!self)
            throw;
        SyncRecord::CreateIntent changed = intent;
        changed.upload.reset();
        remember(changed);
        throw;
    }
    ensureAlive(self);
    SyncRecord::CreateIntent changed = intent;
    // The key replaces the target in a single write. With fileKey set, the next attempt skips
    // uploadFile altogether.
    changed.fileKey = intent.upload->key;
    changed.upload.reset();
    remember(changed);
}

QCoro::Task<> SyncEngine::finishCreation(QUuid draftID, QString documentID, SyncRecord &record)
{
    QPointer<SyncEngine> self(this);
    const DraftSnapshot service = co_await readSnapshot(documentID);
    ensureAlive(self);
    // Limits the matching to parties sent with the create request. One added later with the same
    // data is not linked to an existing signer and stays a separate party. Without a recorded
    // list, all unlinked parties are candidates.
    const std::optional<QList<QUuid>> recordedParties =
        record.create ? record.create->partyIDs : std::optional<QList<QUuid>>();
    m_repository.modifyDraft(draftID, [&](DraftDocument &draft) {
        // Parties the service took but that are not linked yet (its list did not line up with
        // ours, or the answer never arrived) are found by their data, so none is added twice.
        linkExistingSigners(service.signers, recordedParties, draft);
        applyServerState(service, draft, false);
        draft.setBaseSnapshot(service);
    });
    // Cleared last: a failure above leaves the intent in place, and the next attempt comes back
    // here through the stored serverID.
    updateRecord(record, draftID, [](SyncRecord &finished) { finished.create.reset(); });
}

QCoro::Task<std::optional<QString>> SyncEngine::findDocument(QString externalID)
{
    QPointer<SyncEngine> self(this);
    APIClient *api = m_session.api();
    const DocumentList list = co_await api->listDocuments({}, externalID, 1, 20);
    ensureAlive(self);
    for (const DocumentListItem &item : list.data) {
        // The list just supplies candidates; the external id is compared exactly on each one's
        // detail, and the first match ends the search.
        const DocumentDetail detail = co_await api->document(item.id);
        ensureAlive(self);
        if (detail.externalId == externalID)
            co_return item.id;
    }
    co_return std::nullopt;
}
