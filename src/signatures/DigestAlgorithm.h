// The digest algorithms that a timestamp's message imprint or a signer's certificate identifier
// may name, by the contents octets of their object identifiers: SHA-256, SHA-384, SHA-512 and
// SHA-1. Any other is not known here and gives no digest.
#pragma once

#include <QByteArrayView>
#include <QCryptographicHash>

#include <optional>

struct DigestAlgorithm {
    static std::optional<QCryptographicHash::Algorithm> named(QByteArrayView oid);
};
