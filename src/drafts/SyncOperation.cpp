/*
 * Converts planned writes to and from the JSON kept in the sync record, and hashes them. Reading
 * starts in fromJSON, which finds the single member named after a case and passes its payload to
 * readCase; writing visits the variant with Writer, which wraps the payload under the same name.
 * The two directions share the case names but spell the payload's member names separately, so a
 * change to one must be made in the other.
 */
#include "drafts/SyncOperation.h"

#include "drafts/RecordUuid.h"
#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/WireHash.h"

namespace {

// These names stand in stored records. If one is changed, fromJSON finds no known member in an
// older record that uses it and throws.
const QString kRename = QStringLiteral("rename");
const QString kAddSigner = QStringLiteral("addSigner");
const QString kUpdateSigner = QStringLiteral("updateSigner");
const QString kPlaceFields = QStringLiteral("placeFields");
const QString kRemoveSigner = QStringLiteral("removeSigner");

// Expects one of the five names, as fromJSON ensures: whatever matches none of the tests is read
// as removeSigner, so a new case needs its own branch above the last return.
SyncOperation::Case readCase(const QString &name, const JSONReader &payload)
{
    // Lambdas, so that each member is read only for the cases that have it; a rename payload holds
    // neither party nor input.
    const auto party = [&] { return payload.member(QStringLiteral("party"), &recorduuid::fromJSON); };
    const auto input = [&] { return payload.member(QStringLiteral("input"), &SignerInput::fromJSON); };
    if (name == kRename)
        return SyncOperation::Rename{payload.string(QStringLiteral("_0"))};
    if (name == kAddSigner)
        return SyncOperation::AddSigner{party(), input()};
    if (name == kUpdateSigner)
        return SyncOperation::UpdateSigner{party(), payload.string(QStringLiteral("signerID")), input()};
    if (name == kPlaceFields)
        return SyncOperation::PlaceFields{
            payload.string(QStringLiteral("blockID")),
            payload.list(QStringLiteral("upsert"), &PlannedField::fromJSON),
            payload.list(QStringLiteral("remove"), &JSONReader::asString),
        };
    return SyncOperation::RemoveSigner{payload.string(QStringLiteral("signerID"))};
}

// std::visit needs an overload for every case, so a case added to the variant without one here
// does not compile.
struct Writer {
    QJsonObject operator()(const SyncOperation::Rename &op) const
    {
        return wrap(kRename, JSONBuilder().set(QStringLiteral("_0"), op.name).json());
    }
    QJsonObject operator()(const SyncOperation::AddSigner &op) const
    {
        return wrap(kAddSigner, JSONBuilder()
                                    .set(QStringLiteral("party"), recorduuid::toJSON(op.party))
                                    .set(QStringLiteral("input"), op.input)
                                    .json());
    }
    QJsonObject operator()(const SyncOperation::UpdateSigner &op) const
    {
        return wrap(kUpdateSigner, JSONBuilder()
                                       .set(QStringLiteral("party"), recorduuid::toJSON(op.party))
                                       .set(QStringLiteral("signerID"), op.signerID)
                                       .set(QStringLiteral("input"), op.input)
                                       .json());
    }
    QJsonObject operator()(const SyncOperation::PlaceFields &op) const
    {
        return wrap(kPlaceFields, JSONBuilder()
                                      .set(QStringLiteral("blockID"), op.blockID)
                                      .set(QStringLiteral("upsert"), op.upsert)
                                      .set(QStringLiteral("remove"), QList<QString>(op.remove))
                                      .json());
    }
    QJsonObject operator()(const SyncOperation::RemoveSigner &op) const
    {
        return wrap(kRemoveSigner, JSONBuilder().set(QStringLiteral("signerID"), op.signerID).json());
    }

    // Puts the payload under the case's name: renaming to Avtal gives {"rename": {"_0": "Avtal"}}.
    static QJsonObject wrap(const QString &name, const QJsonObject &payload) { return {{name, payload}}; }
};

} // namespace

SyncOperation SyncOperation::fromJSON(const QJsonValue &value, const QString &codingPath)
{
    const JSONReader reader(value, codingPath);
    QString found;
    // Counted over all names instead of stopping at the first hit: a value with both rename and
    // addSigner gives 2 and is rejected, where stopping early would silently drop one of them.
    // Members with other names do not count.
    int count = 0;
    for (const QString &name : {kRename, kAddSigner, kUpdateSigner, kPlaceFields, kRemoveSigner}) {
        if (reader.json().contains(name)) {
            found = name;
            ++count;
        }
    }
    if (count != 1)
        throw DecodingError(DecodingError::Kind::TypeMismatch, codingPath,
                            QStringLiteral("Invalid number of keys found, expected one."));
    return SyncOperation(readCase(found, reader.object(found)));
}

QJsonObject SyncOperation::toJSON() const
{
    return std::visit(Writer(), value);
}

// The case's index goes into the hash because contents alone can coincide: Rename and RemoveSigner
// with the same string differ only by index, 0 against 4. Only members that operator== compares
// are hashed, so equal operations get equal hashes.
size_t qHash(const SyncOperation &value, size_t seed)
{
    const size_t index = value.value.index();
    return std::visit(
        [&](const auto &op) -> size_t {
            using T = std::decay_t<decltype(op)>;
            // The last branch stands for RemoveSigner without naming it; a new case that also has
            // a signerID would land there and have its other members left out of the hash.
            if constexpr (std::is_same_v<T, SyncOperation::Rename>)
                return wireHash(seed, index, op.name);
            else if constexpr (std::is_same_v<T, SyncOperation::AddSigner>)
                return wireHash(seed, index, op.party, op.input);
            else if constexpr (std::is_same_v<T, SyncOperation::UpdateSigner>)
                return wireHash(seed, index, op.party, op.signerID, op.input);
            else if constexpr (std::is_same_v<T, SyncOperation::PlaceFields>)
                return wireHash(seed, index, op.upsert, op.blockID, QList<QString>(op.remove));
            else
                return wireHash(seed, index, op.signerID);
        },
        value.value);
}
