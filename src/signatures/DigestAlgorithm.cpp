#include "signatures/DigestAlgorithm.h"

#include <QByteArray>

#include <utility>

std::optional<QCryptographicHash::Algorithm> DigestAlgorithm::named(QByteArrayView oid)
{
    static const std::pair<QByteArray, QCryptographicHash::Algorithm> known[] = {
        {QByteArray::fromHex("608648016503040201"), QCryptographicHash::Sha256},
        {QByteArray::fromHex("608648016503040202"), QCryptographicHash::Sha384},
        {QByteArray::fromHex("608648016503040203"), QCryptographicHash::Sha512},
        {QByteArray::fromHex("2b0e03021a"), QCryptographicHash::Sha1},
    };
    for (const auto &[identifier, algorithm] : known) {
        if (identifier == oid)
            return algorithm;
    }
    return std::nullopt;
}
