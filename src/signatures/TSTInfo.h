// What checking a timestamp needs of an RFC 3161 TSTInfo: the message imprint (its hash algorithm
// and the hashed bytes) and the time. Other fields are not read.
#pragma once

#include <QByteArray>
#include <QDateTime>

#include <optional>

struct TSTInfo {
    // The contents octets of the imprint's algorithm identifier.
    QByteArray hashAlgorithm;
    QByteArray hashedMessage;
    QDateTime genTime;

    bool operator==(const TSTInfo &) const = default;

    // None unless the bytes start with a TSTInfo of at least five fields whose imprint and
    // GeneralizedTime can be read.
    static std::optional<TSTInfo> parse(QByteArrayView bytes);

    // The bytes' digest by hashAlgorithm (SHA-256, SHA-384, SHA-512 or SHA-1); none for another.
    std::optional<QByteArray> digest(QByteArrayView bytes) const;
};
