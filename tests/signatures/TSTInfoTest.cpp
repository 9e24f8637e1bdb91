/*
 * Checks how TSTInfo::parse reads the hash algorithm, the hashed message and the time from a
 * timestamp's DER contents, and how digest() hashes data with the algorithm that was read.
 * tstInfo() builds a well-formed structure whose time tag and algorithm parameters can be varied,
 * while the malformed rows are mostly put together by hand. Parsing and digesting are tested
 * apart: the digest test fills a TSTInfo directly.
 */
#include "signatures/TSTInfo.h"

#include "signatures/DER.h"

#include <QCryptographicHash>

#include <gtest/gtest.h>

namespace {

using DER::encode;

// The identifier's contents without tag and length, which is also the form hashAlgorithm is
// compared in.
const QByteArray kSha256 = QByteArray::fromHex("608648016503040201");

// The default tag 0x18 is GeneralizedTime; 0x17 makes it UTCTime. Without parameters the algorithm
// sequence holds the identifier alone, with no NULL after it.
QByteArray tstInfo(const QByteArray &algorithm, const QByteArray &hashed, const QByteArray &time,
                   quint8 timeTag = 0x18, bool withParameters = true)
{
    const QByteArray algorithmId =
        encode(0x30, encode(0x06, algorithm) + (withParameters ? encode(0x05, "") : ""));
    return encode(0x30, encode(0x02, "\x01") + encode(0x06, "\x2a\x03") +
                            encode(0x30, algorithmId + encode(0x04, hashed)) + encode(0x02, "\x2a") +
                            encode(timeTag, time));
}

} // namespace

// The bytes after the structure are ignored, and the fraction .5 becomes 500 milliseconds. The
// last check reads an algorithm without the NULL parameters.
TEST(TSTInfoTest, ReadsTheImprintAndTheTime)
{
    const QByteArray hashed = QCryptographicHash::hash("signed", QCryptographicHash::Sha256);
    const std::optional<TSTInfo> info =
        TSTInfo::parse(tstInfo(kSha256, hashed, "20240301101500.5Z") + "tail");
    ASSERT_TRUE(info);
    EXPECT_EQ(info->hashAlgorithm, kSha256);
    EXPECT_EQ(info->hashedMessage, hashed);
    EXPECT_EQ(info->genTime, QDateTime(QDate(2024, 3, 1), QTime(10, 15, 0, 500), Qt::UTC));
    EXPECT_EQ(TSTInfo::parse(tstInfo(kSha256, hashed, "20240301101500Z", 0x18, false))->hashAlgorithm,
              kSha256);
}

TEST(TSTInfoTest, WhatIsNotATSTInfo)
{
    const QByteArray time = "20240301101500Z";
    // Version, policy, imprint and serial number are all well formed; only the time after them is
    // left out.
    const QByteArray fourFields =
        encode(0x30, encode(0x02, "\x01") + encode(0x06, "\x2a") +
                         encode(0x30, encode(0x30, encode(0x06, kSha256)) + encode(0x04, "h")) +
                         encode(0x02, "\x2a"));
    // Each row departs from the valid layout in one place, so that one departure is enough to be
    // refused. The UTCTime row carries a readable time and fails on the tag.
    const struct {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"four fields", fourFields},
        {"UTCTime", tstInfo(kSha256, "h", "240301101500Z", 0x17)},
        {"a time that does not read", tstInfo(kSha256, "h", "2024030110150xZ")},
        {"not a sequence", encode(0x31, "")},
        {"imprint without hash", encode(0x30, encode(0x02, "\x01") + encode(0x06, "\x2a") +
                                                  encode(0x30, encode(0x30, encode(0x06, kSha256))) +
                                                  encode(0x02, "\x2a") + encode(0x18, time))},
        {"algorithm without identifier", encode(0x30, encode(0x02, "\x01") + encode(0x06, "\x2a") +
                                                          encode(0x30, encode(0x30, "") + encode(0x04, "h")) +
                                                          encode(0x02, "\x2a") + encode(0x18, time))},
        {"version not an integer",
         encode(0x30, encode(0x04, "\x01") + encode(0x06, "\x2a") +
                          encode(0x30, encode(0x30, encode(0x06, kSha256)) + encode(0x04, "h")) +
                          encode(0x02, "\x2a") + encode(0x18, time))},
        {"nothing", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(TSTInfo::parse(row.bytes));
    }
}

// An identifier must match as a whole: 2b0e03021a gives SHA-1, but the same bytes with 00 after
// them give no digest, and neither does an empty identifier.
TEST(TSTInfoTest, DigestsByTheImprintsAlgorithm)
{
    const QByteArray data = "the signed bytes";
    const struct {
        const char *oid;
        std::optional<QCryptographicHash::Algorithm> algorithm;
    } rows[] = {
        {"608648016503040201", QCryptographicHash::Sha256},
        {"608648016503040202", QCryptographicHash::Sha384},
        {"608648016503040203", QCryptographicHash::Sha512},
        {"2b0e03021a", QCryptographicHash::Sha1},
        {"608648016503040204", std::nullopt}, // SHA-224: not known
        {"2b0e03021a00", std::nullopt},       // the count counts too
        {"", std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.oid);
        // digest() gets by with the algorithm alone; the hashed message and the time stay empty
        // here.
        const TSTInfo info{QByteArray::fromHex(row.oid), {}, {}};
        const std::optional<QByteArray> digest = info.digest(data);
        // Stops the test on a mismatch, so that a digest below implies a row with an algorithm to
        // dereference.
        ASSERT_EQ(digest.has_value(), row.algorithm.has_value());
        if (digest) {
            EXPECT_EQ(*digest, QCryptographicHash::hash(data, *row.algorithm));
        }
    }
}
