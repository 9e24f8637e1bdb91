#include "signatures/TSTInfo.h"

#include "signatures/DER.h"

#include <QCryptographicHash>

namespace {

constexpr quint8 kSequence = 0x30;
constexpr quint8 kInteger = 0x02;
constexpr quint8 kOctetString = 0x04;
constexpr quint8 kObjectIdentifier = 0x06;
constexpr quint8 kGeneralizedTime = 0x18;

struct HashAlgorithm {
    QByteArray oid;
    QCryptographicHash::Algorithm algorithm;
};

// In the order they are tried.
const HashAlgorithm kHashAlgorithms[] = {
    {QByteArray::fromHex("608648016503040201"), QCryptographicHash::Sha256},
    {QByteArray::fromHex("608648016503040202"), QCryptographicHash::Sha384},
    {QByteArray::fromHex("608648016503040203"), QCryptographicHash::Sha512},
    {QByteArray::fromHex("2b0e03021a"), QCryptographicHash::Sha1},
};

} // namespace

std::optional<TSTInfo> TSTInfo::parse(QByteArrayView bytes)
{
    const std::optional<DER::Element> info = DER::read(bytes);
    if (!info || info->tag != kSequence)
        return std::nullopt;
    const QList<DER::Element> fields = DER::children(info->value);
    if (fields.size() < 5 || fields[0].tag != kInteger || fields[1].tag != kObjectIdentifier ||
        fields[2].tag != kSequence)
        return std::nullopt;
    const QList<DER::Element> imprint = DER::children(fields[2].value);
    if (imprint.size() != 2 || imprint[0].tag != kSequence || imprint[1].tag != kOctetString)
        return std::nullopt;
    const QList<DER::Element> algorithm = DER::children(imprint[0].value);
    if (algorithm.isEmpty() || algorithm[0].tag != kObjectIdentifier)
        return std::nullopt;
    if (fields[4].tag != kGeneralizedTime)
        return std::nullopt;
    const std::optional<QDateTime> genTime = DER::parseTime(fields[4].value);
    if (!genTime)
        return std::nullopt;
    return TSTInfo{algorithm[0].value.toByteArray(), imprint[1].value.toByteArray(), *genTime};
}

std::optional<QByteArray> TSTInfo::digest(QByteArrayView bytes) const
{
    for (const HashAlgorithm &known : kHashAlgorithms) {
        if (known.oid == hashAlgorithm)
            return QCryptographicHash::hash(bytes, known.algorithm);
    }
    return std::nullopt;
}
