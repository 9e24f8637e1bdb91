// The parts of a CMS signature (SignedData with one signer) that are read from its encoding
// rather than through the crypto library: the signature value, the timestamp token carried as an
// unsigned attribute, and the whole CMS written again without the signer's unsigned attributes.
#pragma once

#include "signatures/DER.h"

#include <QByteArray>

#include <optional>

struct SignerParts {
    // The CMS with every unsigned-attributes element of its SignerInfo left out; only the five
    // enclosing levels get new lengths, everything else is copied byte for byte.
    QByteArray withoutUnsignedAttributes;
    // The contents of the SignerInfo's signature OCTET STRING.
    QByteArray signatureValue;
    // The ContentInfo of the first timestamp token among the unsigned attributes.
    std::optional<QByteArray> timestampToken;

    bool operator==(const SignerParts &) const = default;

    // None unless the bytes start with a ContentInfo holding SignedData with exactly one
    // SignerInfo that has a signature; bytes after the ContentInfo are ignored.
    static std::optional<SignerParts> parse(QByteArrayView cms);

    // The token of one unsigned attribute when it is an id-aa-timeStampToken with a value.
    static std::optional<QByteArray> findTimestampToken(const DER::Element &attribute);
};
