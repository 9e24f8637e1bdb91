#include "signatures/TSTInfo.h"

#include "signatures/DER.h"
#include "signatures/DigestAlgorithm.h"

#include <QCryptographicHash>

std::optional<TSTInfo> TSTInfo::parse(QByteArrayView bytes)
{
    const std::optional<DER::Element> info = DER::read(bytes);
    if (!info || info->tag != DER::Tag::sequence)
        return std::nullopt;
    const QList<DER::Element> fields = DER::children(info->value);
    if (fields.size() < 5 || fields[0].tag != DER::Tag::integer ||
        fields[1].tag != DER::Tag::objectIdentifier || fields[2].tag != DER::Tag::sequence)
        return std::nullopt;
    const QList<DER::Element> imprint = DER::children(fields[2].value);
    if (imprint.size() != 2 || imprint[0].tag != DER::Tag::sequence ||
        imprint[1].tag != DER::Tag::octetString)
        return std::nullopt;
    const QList<DER::Element> algorithm = DER::children(imprint[0].value);
    if (algorithm.isEmpty() || algorithm[0].tag != DER::Tag::objectIdentifier)
        return std::nullopt;
    if (fields[4].tag != DER::Tag::generalizedTime)
        return std::nullopt;
    const std::optional<QDateTime> genTime = DER::parseTime(fields[4].value);
    if (!genTime)
        return std::nullopt;
    return TSTInfo{algorithm[0].value.toByteArray(), imprint[1].value.toByteArray(), *genTime};
}

std::optional<QByteArray> TSTInfo::digest(QByteArrayView bytes) const
{
    const std::optional<QCryptographicHash::Algorithm> algorithm = DigestAlgorithm::named(hashAlgorithm);
    if (!algorithm)
        return std::nullopt;
    return QCryptographicHash::hash(bytes, *algorithm);
}
