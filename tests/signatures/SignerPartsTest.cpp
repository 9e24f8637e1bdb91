/*
 * Builds small CMS signed-data structures out of DER elements and checks what SignerParts::parse
 * takes from them: the signature value, the timestamp token and the bytes without the unsigned
 * attributes. The builders nest: attribute() makes entries for signerInfo(), whose results
 * contentInfo() wraps into the structure that is parsed. The expected reduced bytes come from the
 * same builders called without attribute sets, so encode() works out the shorter lengths on its
 * own. Malformed and ambiguous structures must give no parts at all.
 */
#include "signatures/SignerParts.h"

#include <gtest/gtest.h>

namespace {

using DER::encode;

// Only the content bytes of the identifiers are kept here; oid() puts the tag and length in front.
const QByteArray kTimestampOid = QByteArray::fromHex("2a864886f70d010910020e");
const QByteArray kOtherOid = QByteArray::fromHex("2a864886f70d010903"); // content type

QByteArray oid(const QByteArray &contents)
{
    return encode(0x06, contents);
}

// An attribute is a SEQUENCE of its type and a SET of values. An empty list still writes the SET,
// with no contents, which is a different case from having no attribute.
QByteArray attribute(const QByteArray &type, const QList<QByteArray> &values)
{
    QByteArray joined;
    for (const QByteArray &value : values)
        joined += value;
    return encode(0x30, oid(type) + encode(0x31, joined));
}

// A token stand-in: any ContentInfo-shaped element.
QByteArray token(char marker)
{
    // The marker fills the contents, so two tokens of equal length still compare as different and
    // a test can tell which one was taken.
    return encode(0x30, oid(QByteArray::fromHex("2a864886f70d010702")) + encode(0xa0, QByteArray(3, marker)));
}

// Each entry of the list becomes an 0xa1 element of its own and may hold several attributes
// already joined. An empty list writes no 0xa1 element at all, which is the form the reduced bytes
// must have.
QByteArray signerInfo(const QByteArray &signature, const QList<QByteArray> &unsignedAttributeSets)
{
    QByteArray body = encode(0x02, "\x01") + encode(0x30, "sid") + encode(0x30, "alg") +
                      encode(0xa0, "signed attributes") + encode(0x30, "sigalg") + encode(0x04, signature);
    for (const QByteArray &set : unsignedAttributeSets)
        body += encode(0xa1, set);
    return encode(0x30, body);
}

QByteArray contentInfo(const QList<QByteArray> &signerInfos)
{
    QByteArray infos;
    for (const QByteArray &info : signerInfos)
        infos += info;
    // Tag 0x31 occurs twice, for the digests and for the signer infos, so the signer set is told
    // apart by its place at the end and not by its tag.
    const QByteArray signedData =
        encode(0x30, encode(0x02, "\x01") + encode(0x31, "digests") + encode(0x30, "encapsulated") +
                         encode(0xa0, "certificates") + encode(0x31, infos));
    return encode(0x30, oid(QByteArray::fromHex("2a864886f70d010702")) + encode(0xa0, signedData));
}

} // namespace

// The token is compared with its own header included. Taking the attributes out shortens the
// signer info and so every element around it: the signer set, the signed data, the 0xa0 wrapper
// and the outer sequence.
TEST(SignerPartsTest, ATimestampTokenIsTakenOutAndTheLevelsAboveShrink)
{
    const QByteArray tokenBytes = token('t');
    const QByteArray withToken = contentInfo({signerInfo("SIG", {attribute(kTimestampOid, {tokenBytes})})});
    const QByteArray without = contentInfo({signerInfo("SIG", {})});

    const std::optional<SignerParts> parts = SignerParts::parse(withToken);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->signatureValue, "SIG");
    EXPECT_EQ(parts->timestampToken, tokenBytes);
    EXPECT_EQ(parts->withoutUnsignedAttributes, without);
    EXPECT_LT(parts->withoutUnsignedAttributes.size(), withToken.size());
}

TEST(SignerPartsTest, WithoutUnsignedAttributesTheCmsComesBackByteForByte)
{
    // 300 bytes exceed the 127 that fit a one-byte DER length, so the signature and everything
    // around it use the long form: 300 is written 82 01 2c.
    const QByteArray cms = contentInfo({signerInfo(QByteArray(300, 's'), {})});
    const std::optional<SignerParts> parts = SignerParts::parse(cms);
    ASSERT_TRUE(parts);
    EXPECT_EQ(parts->withoutUnsignedAttributes, cms);
    EXPECT_FALSE(parts->timestampToken);
    EXPECT_EQ(parts->signatureValue, QByteArray(300, 's'));
}

TEST(SignerPartsTest, WhichAttributeGivesTheToken)
{
    const QByteArray first = token('1'), second = token('2');
    // Attributes joined with + share one unsigned-attributes element; entries separated by a comma
    // become separate elements. The expected token is the whole value element, or nothing.
    const struct {
        const char *name;
        QList<QByteArray> attributeSets;
        std::optional<QByteArray> token;
    } rows[] = {
        {"another type first", {attribute(kOtherOid, {first}) + attribute(kTimestampOid, {second})}, second},
        {"an empty value set is skipped",
         {attribute(kTimestampOid, {}) + attribute(kTimestampOid, {second})},
         second},
        {"the first value of the set", {attribute(kTimestampOid, {first, second})}, first},
        {"two tokens, the first wins",
         {attribute(kTimestampOid, {first}) + attribute(kTimestampOid, {second})},
         first},
        {"no timestamp attribute", {attribute(kOtherOid, {first})}, std::nullopt},
        {"three parts in an attribute",
         {encode(0x30, oid(kTimestampOid) + encode(0x31, first) + encode(0x31, second))},
         std::nullopt},
        // Only the first unsigned-attributes element is searched, but all of them are left out.
        {"two unsigned-attribute elements",
         {attribute(kOtherOid, {first}), attribute(kTimestampOid, {second})},
         std::nullopt},
    };
    const QByteArray bare = contentInfo({signerInfo("SIG", {})});
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<SignerParts> parts =
            SignerParts::parse(contentInfo({signerInfo("SIG", row.attributeSets)}));
        ASSERT_TRUE(parts);
        EXPECT_EQ(parts->timestampToken, row.token);
        // Whatever the row holds, and whether or not a token was found, removal ends in the same
        // bytes.
        EXPECT_EQ(parts->withoutUnsignedAttributes, bare);
    }
}

TEST(SignerPartsTest, PaddingAfterTheCmsChangesNothing)
{
    const QByteArray cms = contentInfo({signerInfo("SIG", {attribute(kTimestampOid, {token('t')})})});
    const std::optional<SignerParts> plain = SignerParts::parse(cms);
    const std::optional<SignerParts> padded = SignerParts::parse(cms + QByteArray(4000, '\0'));
    // Two empty optionals would also compare equal, so the unpadded parse has to succeed first.
    ASSERT_TRUE(plain);
    EXPECT_EQ(plain, padded);
}

TEST(SignerPartsTest, StructuresWithoutOneReadableSignerHaveNoParts)
{
    const QByteArray signer = signerInfo("SIG", {});
    const QByteArray noSignature = encode(0x30, encode(0x02, "\x01") + encode(0x30, "sid"));
    // Each row breaks one level, from the outer element down to the signer info. In the last one
    // chopped(1) drops the final byte, so the outer length promises one byte more than there is.
    const struct {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"nothing", {}},
        {"not a sequence", encode(0x31, "x")},
        {"two signer infos", contentInfo({signer, signer})},
        {"no signer info", contentInfo({})},
        {"a signer info without signature", contentInfo({noSignature})},
        {"content not explicitly tagged", encode(0x30, oid("x") + encode(0x30, "y"))},
        {"three parts in the ContentInfo", encode(0x30, oid("x") + encode(0xa0, "y") + encode(0x05, ""))},
        {"signed data not a sequence", encode(0x30, oid("x") + encode(0xa0, encode(0x31, "")))},
        {"no signer set last", encode(0x30, oid("x") + encode(0xa0, encode(0x30, encode(0x02, "\x01"))))},
        {"indefinite length", QByteArray::fromHex("30800000")},
        {"cut short", contentInfo({signer}).chopped(1)},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(SignerParts::parse(row.bytes));
    }
}
