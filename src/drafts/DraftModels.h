// The three records of a local signing draft: the draft itself, its parties and the fields placed
// on its pages. Plain values; the repository loads and saves them. A party or field belongs to the
// draft whose list holds it, and its documentID names that draft once it has been stored.
#pragma once

#include "drafts/DraftSnapshot.h"
#include "service/DocumentWriteTypes.h"
#include "service/JSONCoding.h"
#include "service/PlacedField.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

// One party of a draft: a signer or another role, in the service's words.
struct DraftParty {
    QUuid id;
    std::optional<QString> serverID; // the party's signer id on the service
    qint64 position = 0;             // display and service order; need not be distinct or contiguous
    QString name;
    std::optional<QString> email;
    std::optional<QString> phone;
    QString role; // raw word of a signer role, such as "SIGNER"
    std::optional<qint64> signingOrder;
    std::optional<QString> requiredSignature; // raw word of a signature type
    std::optional<QString> deliveryMethod;    // raw word of a delivery method
    std::optional<QUuid> documentID;          // the draft whose list holds the party

    // A new party with a fresh id; signing order, signature type, delivery method and draft absent.
    static DraftParty create(const std::optional<QString> &serverID, qint64 position, const QString &name,
                             const std::optional<QString> &email, const std::optional<QString> &phone,
                             const QString &role);

    // The party as the service's party body, values as stored (no trimming, no checks);
    // two-step verification and personal number absent.
    SignerInput signerInput() const;

    bool operator==(const DraftParty &) const = default;
};

// One field placed on a page, kept in the service's wire form (JSON) so that members this
// application does not interpret survive. `page` repeats the wire form's page.
struct DraftPlacedField {
    QString id; // the wire form's id; not unique across drafts
    std::optional<QString> blockID;
    qint64 page = 0;              // counts from 1
    std::optional<QUuid> partyID; // a local party id, a plain value (not a link)
    QByteArray wire;
    std::optional<QUuid> documentID; // the draft whose list holds the field

    // A field from the service's placed field: its id, page and wire form. Throws EncodingError
    // when the field cannot be encoded (a number that is not finite): an empty wire form would
    // read as no field and have the service's copy removed.
    static DraftPlacedField create(const PlacedField &field, const std::optional<QString> &blockID,
                                   const std::optional<QUuid> &partyID);

    // The wire form decoded; absent when it does not decode (empty bytes included).
    std::optional<PlacedField> placedField() const;

    // Writes `wire` and then `page` from the field. Absent, or a field that cannot be encoded (a
    // number that is not finite), changes nothing. The id, block and party stay as they are.
    void setPlacedField(const std::optional<PlacedField> &field);

    // Whether the wire form decodes to a field whose input type is SIGNATURE or INITIALS.
    bool isSignatureOrInitials() const;

    bool operator==(const DraftPlacedField &) const = default;
};

// One local draft: a copy of a PDF, its parties and its placed fields.
struct DraftDocument {
    QUuid id;
    std::optional<QString> serverID; // the document's id on the service; absent until created there
    QString externalID;              // "mac-" + a lower-case UUID of its own; what the service is told
    QString name;
    QString status;                       // raw word of the service's document status; "DRAFT" while editable
    std::optional<QString> localFileName; // the file name of the draft's PDF copy
    std::optional<QString> sourcePath;    // the standardized path of the file the copy was made from
    QDateTime createdAt;
    QDateTime updatedAt;
    std::optional<QByteArray> baseSnapshotData; // JSON of the service's state as last read
    QList<DraftParty> parties;                  // in no defined order; see sortedParties()
    QList<DraftPlacedField> fields;

    // A new draft: fresh id, its own external id, created and updated now, no parties or fields.
    static DraftDocument create(const QString &name, const std::optional<QString> &serverID,
                                const QString &status, const std::optional<QString> &localFileName);

    // The parties by position, ascending; equal positions keep their order in `parties`.
    QList<DraftParty> sortedParties() const;

    // The snapshot kept in baseSnapshotData; absent when none is kept or it does not decode.
    std::optional<DraftSnapshot> baseSnapshot() const;

    // The service block new placed fields belong to: the first field's that has one, else the
    // first block of the base snapshot, else none (a draft that never reached the service).
    std::optional<QString> blockIDForNewFields() const;

    // Keeps the snapshot's JSON in baseSnapshotData; absent clears it. Throws EncodingError for a
    // snapshot that cannot be encoded and keeps the old base: no base would let the next push
    // overwrite the service without noticing its changes.
    void setBaseSnapshot(const std::optional<DraftSnapshot> &snapshot);

    bool operator==(const DraftDocument &) const = default;
};
