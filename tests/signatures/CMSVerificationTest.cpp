/*
 * Exercises CMS verification over one fixed byte string: detached signatures, signatures that
 * encapsulate a digest, document timestamps, and timestamp tokens embedded in a signature. A
 * SigningSpec or TimestampSpec describes what to make, TestPdfSigner turns it into CMS bytes, some
 * tests rearrange those at DER level, and CMSVerification::verify judges them against the bytes to
 * check. No result means the input is not a signature at all, while a result with signatureValid
 * false can still name the signer. Tests with many cases run a table under SCOPED_TRACE, so that a
 * failure names its row.
 */
#include "signatures/CMSVerification.h"

#include "signatures/DER.h"
#include "signatures/SignerParts.h"
#include "support/signatures/TestPdfSigner.h"

#include <QCryptographicHash>

#include <functional>

#include <gtest/gtest.h>

using testsupport::PdfSignatureSpec;
using testsupport::SigningCertificateSpec;
using testsupport::SigningSpec;
using testsupport::TestDigest;
using testsupport::TestPdfSigner;
using testsupport::TestPki;
using testsupport::TimestampSpec;

namespace {

// 38 bytes of text and 5000 of filler, 5038 in all. The signatures and document tokens here are
// made over these bytes unless a row says otherwise.
const QByteArray kSigned = QByteArray("%PDF-1.7 the bytes a signature covers ") + QByteArray(5000, 'x');

// The hour is fixed at 10:00 UTC, so two results differ by whole days: the signing time of 3
// February 2024 and the default token time of 4 February are exactly 24 hours apart.
QDateTime utc(int year, int month, int day)
{
    return QDateTime(QDate(year, month, day), QTime(10, 0), Qt::UTC);
}

// The baseline signature, which tests copy and then alter in one respect. The signer is held as a
// pointer into the shared PKI, so the spec does not own it.
SigningSpec signing()
{
    const TestPki &pki = TestPki::shared();
    SigningSpec spec;
    spec.signer = &pki.signer;
    spec.certificates = {pki.intermediate.certificate};
    spec.signingTime = utc(2024, 2, 3);
    return spec;
}

// The baseline token. Its default time is a day after the signing time in signing(), so a result
// that mixed up signingTime and timestampTime would show. The expectation helpers further down
// have this default written into them.
TimestampSpec stamp(const QDateTime &genTime = utc(2024, 2, 4))
{
    TimestampSpec spec;
    spec.authority = &TestPki::shared().timestampAuthority;
    spec.genTime = genTime;
    return spec;
}

// Takes its own copy, so the caller's bytes stay as they were. XOR with 0x20 flips one bit, which
// guarantees a different byte: 'x' (0x78) becomes 'X' (0x58). The index must lie within the array.
QByteArray changedByte(QByteArray bytes, qsizetype at)
{
    bytes[at] = char(bytes.at(at) ^ 0x20);
    return bytes;
}

// The SignedData fields of a CMS and the ContentInfo around them.
struct Unwrapped {
    // The whole encoded element, tag and length included, so that wrap can join it back without
    // encoding it again.
    QByteArray contentType;
    // Also whole elements, in the order they were read. The helpers rely on position: index 2 is
    // the EncapsulatedContentInfo and the last one is the SET of SignerInfos.
    QList<QByteArray> fields;
};

// Goes down through the outer SEQUENCE, takes its second child, the [0] wrapper, and splits the
// SEQUENCE inside that into fields. The input must be a well-formed DER CMS, because the reads are
// dereferenced without a check; indefinite-length BER does not qualify, as DER::read returns
// nothing for it.
Unwrapped unwrap(const QByteArray &cms)
{
    const QList<DER::Element> info = DER::children(DER::read(cms)->value);
    Unwrapped out{info[0].raw.toByteArray(), {}};
    for (const DER::Element &field : DER::children(DER::read(info[1].value)->value))
        out.fields.append(field.raw.toByteArray());
    return out;
}

// The inverse of unwrap: SEQUENCE (0x30) of the content type and a [0] wrapper (0xa0) around the
// SignedData SEQUENCE. The outer lengths are computed afresh here, so a field may be replaced by
// one of another size.
QByteArray wrap(const Unwrapped &parts)
{
    QByteArray joined;
    for (const QByteArray &field : parts.fields)
        joined += field;
    return DER::encode(0x30, parts.contentType + DER::encode(0xa0, DER::encode(0x30, joined)));
}

// Relies on the SET of SignerInfos being the last field of SignedData, and returns its first
// member as a whole element ready to be joined to others.
QByteArray signerInfoOf(const QByteArray &cms)
{
    const QByteArray set = unwrap(cms).fields.last();
    return DER::children(DER::read(set)->value).first().raw.toByteArray();
}

// The CMS with its SET of SignerInfos replaced, in the order given (not sorted as DER would).
QByteArray withSignerInfos(const QByteArray &cms, const QByteArray &signerInfos)
{
    Unwrapped parts = unwrap(cms);
    // 0x31 is the SET tag. Several SignerInfos may be passed, simply joined; their order here is
    // the order the verifier meets them in.
    parts.fields.last() = DER::encode(0x31, signerInfos);
    return wrap(parts);
}

// The CMS with an empty encapsulated content written into its EncapsulatedContentInfo.
QByteArray withEmptyContent(const QByteArray &cms)
{
    Unwrapped parts = unwrap(cms);
    // Keeps the declared content type and rebuilds only what follows it. The SignerInfo is carried
    // over byte for byte, so the signature value and its signed attributes do not change.
    const QByteArray type = DER::children(DER::read(parts.fields[2])->value).first().raw.toByteArray();
    parts.fields[2] = DER::encode(0x30, type + DER::encode(0xa0, DER::encode(0x04, "")));
    return wrap(parts);
}

} // namespace

TEST(CMSVerificationTest, ADetachedSignatureOverTheSignedBytes)
{
    const TestPki &pki = TestPki::shared();
    const std::optional<CMSVerification> result =
        CMSVerification::verify(TestPdfSigner::cms(kSigned, signing()), kSigned);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->signatureValid);
    EXPECT_TRUE(result->cmsVerifies);
    EXPECT_FALSE(result->isDocumentTimestamp);
    EXPECT_EQ(result->signer, pki.signer.certificate);
    // The intermediate listed in the spec and the signer's own certificate, which comes along
    // although signing() does not list it.
    EXPECT_EQ(result->certificates.size(), 2);
    EXPECT_TRUE(result->certificates.contains(pki.intermediate.certificate));
    EXPECT_EQ(result->signingTime, utc(2024, 2, 3));
    EXPECT_FALSE(result->timestampTime);
    EXPECT_FALSE(result->timestampSigner);
}

TEST(CMSVerificationTest, AnyChangedByteOfTheSignedBytesBreaksTheSignature)
{
    const QByteArray cms = TestPdfSigner::cms(kSigned, signing());
    // First, middle and last byte: indexes 0, 2519 and 5037. The first falls in the text, the
    // other two in the filler, so a digest that skipped an end or stopped early would be caught.
    for (const qsizetype at : {qsizetype(0), kSigned.size() / 2, kSigned.size() - 1}) {
        SCOPED_TRACE(at);
        const std::optional<CMSVerification> result = CMSVerification::verify(cms, changedByte(kSigned, at));
        ASSERT_TRUE(result);
        EXPECT_FALSE(result->signatureValid);
        EXPECT_FALSE(result->cmsVerifies);
        // Names and trust can still be shown.
        EXPECT_EQ(result->signer, TestPki::shared().signer.certificate);
        EXPECT_EQ(result->certificates.size(), 2);
        EXPECT_EQ(result->signingTime, utc(2024, 2, 3));
    }
    // Appended bytes must count as a change too, even though the original bytes are all still
    // there at the front.
    ASSERT_TRUE(CMSVerification::verify(cms, kSigned + "more"));
    EXPECT_FALSE(CMSVerification::verify(cms, kSigned + "more")->signatureValid);
}

TEST(CMSVerificationTest, EncapsulatedContentMustBeTheSha1OfTheSignedBytes)
{
    const QByteArray sha1 = QCryptographicHash::hash(kSigned, QCryptographicHash::Sha1);
    SigningSpec spec = signing();
    // The content now travels inside the CMS, so the signature proper covers that content. What
    // ties it to kSigned is the comparison of the content with the SHA-1 of kSigned.
    spec.encapsulated = true;
    const struct {
        const char *name;
        QByteArray content;
        bool valid;
    } rows[] = {
        {"the SHA-1 of the signed bytes", sha1, true},
        {"other twenty bytes", QByteArray(20, 'a'), false},
        {"the SHA-256 of the signed bytes", QCryptographicHash::hash(kSigned, QCryptographicHash::Sha256),
         false},
        {"the signed bytes themselves", kSigned, false},
        // Shaped like a TSTInfo but with four fields only: not a timestamp, so compared as SHA-1.
        {"a TSTInfo of four fields",
         DER::encode(
             0x30, DER::encode(0x02, "\x01") + DER::encode(0x06, "\x2a") +
                       DER::encode(0x30, DER::encode(0x30, DER::encode(0x06, "x")) + DER::encode(0x04, "h")) +
                       DER::encode(0x02, "\x05")),
         false},
    };
    // The failing rows rule out looser checks: twenty arbitrary bytes have the right length for a
    // SHA-1, and the SHA-256 is a true digest of the right bytes by the wrong algorithm. Even the
    // signed bytes themselves are refused once they are encapsulated.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const std::optional<CMSVerification> result =
            CMSVerification::verify(TestPdfSigner::cms(row.content, spec), kSigned);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->signatureValid, row.valid);
        // cmsVerifies falls together with signatureValid: a CMS that agrees with its own content
        // still fails when that content does not match the signed bytes.
        EXPECT_EQ(result->cmsVerifies, row.valid);
        EXPECT_FALSE(result->isDocumentTimestamp);
        EXPECT_EQ(result->signingTime, utc(2024, 2, 3));
        EXPECT_EQ(result->signer, TestPki::shared().signer.certificate);
    }
}

TEST(CMSVerificationTest, AnEmptyEncapsulatedContentCountsAsDetached)
{
    // Made as an ordinary detached signature over kSigned and altered afterwards. If the added
    // content were taken as what was signed, it would be compared with the SHA-1 of kSigned and
    // the signature would fail.
    const QByteArray cms = withEmptyContent(TestPdfSigner::cms(kSigned, signing()));
    const std::optional<CMSVerification> result = CMSVerification::verify(cms, kSigned);
    ASSERT_TRUE(result);
    EXPECT_TRUE(result->signatureValid);
    EXPECT_FALSE(result->isDocumentTimestamp);
}

TEST(CMSVerificationTest, DocumentTimestamps)
{
    const struct {
        const char *name;
        TestDigest digest;
        // When set, the imprint is taken over these bytes instead of kSigned, giving a token that
        // is sound in itself but stamps something else.
        std::optional<QByteArray> otherBytes;
        bool valid;
    } rows[] = {
        {"SHA-256 of the signed bytes", TestDigest::sha256, std::nullopt, true},
        {"SHA-512 of the signed bytes", TestDigest::sha512, std::nullopt, true},
        {"SHA-1 of the signed bytes", TestDigest::sha1, std::nullopt, true},
        {"an imprint algorithm not known", TestDigest::sha224, std::nullopt, false},
        {"an imprint of other bytes", TestDigest::sha256, QByteArray("other"), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // A date other than the default, so the time in the result must have come from this token.
        TimestampSpec spec = stamp(utc(2023, 7, 8));
        spec.imprintDigest = row.digest;
        spec.imprintedBytesOverride = row.otherBytes;
        const std::optional<CMSVerification> result =
            CMSVerification::verify(TestPdfSigner::timestampToken(kSigned, spec), kSigned);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->signatureValid, row.valid);
        EXPECT_EQ(result->cmsVerifies, row.valid);
        EXPECT_TRUE(result->isDocumentTimestamp);
        // A time that does not verify is no time at all.
        const std::optional<QDateTime> time = row.valid ? std::optional(utc(2023, 7, 8)) : std::nullopt;
        // A document timestamp has one time, reported in both fields. When the token fails, both
        // are empty.
        EXPECT_EQ(result->signingTime, time);
        EXPECT_EQ(result->timestampTime, time);
        EXPECT_EQ(result->signer, TestPki::shared().timestampAuthority.certificate);
        // signer is filled in even when the token fails, so a caller can show who made it, but
        // timestampSigner appears only together with a time that verified.
        EXPECT_EQ(result->timestampSigner, row.valid ? result->signer : std::nullopt);
    }
    // The token with a changed signature does not verify.
    TimestampSpec spoiled = stamp();
    // Here the imprint matches kSigned and only the authority's signature over it is damaged, so a
    // check of the imprint alone would wrongly let it pass.
    spoiled.spoilSignature = true;
    const std::optional<CMSVerification> result =
        CMSVerification::verify(TestPdfSigner::timestampToken(kSigned, spoiled), kSigned);
    ASSERT_TRUE(result);
    EXPECT_FALSE(result->signatureValid);
    EXPECT_FALSE(result->cmsVerifies);
    EXPECT_FALSE(result->timestampTime);
    EXPECT_FALSE(result->signingTime);
}

TEST(CMSVerificationTest, EmbeddedTimestampTokens)
{
    const TestPki &pki = TestPki::shared();
    // An embedded token stamps the signature value of the CMS it sits in, not the document, so its
    // imprint must be replaced to simulate a token moved over from another signature.
    TimestampSpec otherBytes = stamp();
    otherBytes.imprintedBytesOverride = QByteArray("the value of another signature");
    TimestampSpec spoiled = stamp();
    spoiled.spoilSignature = true;
    TimestampSpec unknownAlgorithm = stamp();
    // SHA-224 stands for an algorithm the verifier does not accept. The imprint itself is over the
    // right bytes, so the refusal is due to the algorithm alone.
    unknownAlgorithm.imprintDigest = TestDigest::sha224;
    TimestampSpec sha384 = stamp();
    sha384.imprintDigest = TestDigest::sha384;
    const struct {
        const char *name;
        TimestampSpec timestamp;
        bool verified;
    } rows[] = {
        {"over the signature value", stamp(), true},
        {"with a SHA-384 imprint", sha384, true},
        {"over another signature's value", otherBytes, false},
        {"whose own signature is broken", spoiled, false},
        {"with an imprint algorithm not known", unknownAlgorithm, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SigningSpec spec = signing();
        spec.timestamp = row.timestamp;
        const QByteArray cms = TestPdfSigner::cms(kSigned, spec);
        const std::optional<CMSVerification> result = CMSVerification::verify(cms, kSigned);
        ASSERT_TRUE(result);
        // The token never changes the signature's own verdict.
        EXPECT_TRUE(result->signatureValid);
        EXPECT_FALSE(result->isDocumentTimestamp);
        EXPECT_EQ(result->signingTime, utc(2024, 2, 3));
        EXPECT_EQ(result->timestampTime.has_value(), row.verified);
        EXPECT_EQ(result->timestampSigner.has_value(), row.verified);
        if (row.verified) {
            EXPECT_EQ(*result->timestampTime, utc(2024, 2, 4));
            EXPECT_EQ(*result->timestampSigner, pki.timestampAuthority.certificate);
        }
        const std::optional<SignerParts> parts = SignerParts::parse(cms);
        ASSERT_TRUE(parts);
        // Parsing finds the token even in the rows where it is refused: having a token and
        // accepting it are separate steps. The direct call to verifyTimestampToken must then agree
        // with what verify reported above.
        EXPECT_TRUE(parts->timestampToken);
        EXPECT_EQ(CMSVerification::verifyTimestampToken(*parts).has_value(), row.verified);
    }
}

namespace {

// A timestamp authority under the test root with the extended key usage given.
testsupport::TestIdentity authority(const char *name, const QByteArray &usage,
                                    const QDateTime &notBefore = utc(2020, 1, 1),
                                    const QDateTime &notAfter = utc(2030, 1, 1))
{
    // The default validity, 2020 to 2030, contains the default token time of 4 February 2024, so
    // an authority refused at that time is refused for its key usage and not for its dates.
    return TestPki::shared().issueTimestampAuthority(QString::fromLatin1(name), usage, notBefore, notAfter);
}

// A token checked both ways: embedded in a signature over kSigned (with what verifyTimestampToken
// says of it there), and as a document timestamp over kSigned.
struct CheckedToken {
    std::optional<CMSVerification> embedded;
    // Stays false when the CMS cannot be split into signer parts, so a parse failure cannot pass
    // for an accepted token.
    bool tokenVerifies = false;
    std::optional<CMSVerification> document;
};

// Makes two separate tokens from one spec: the embedded one stamps the value of a fresh signature,
// the other stamps kSigned directly. Rules on the token's signer and content should therefore show
// up in both.
CheckedToken checkedBothWays(const TimestampSpec &timestamp)
{
    SigningSpec spec = signing();
    spec.timestamp = timestamp;
    const QByteArray cms = TestPdfSigner::cms(kSigned, spec);
    const std::optional<SignerParts> parts = SignerParts::parse(cms);
    // EXPECT rather than ASSERT, since googletest's ASSERT macros return without a value and
    // cannot be used in a function that returns one. Execution goes on after a failure, which is
    // why the && below guards the dereference.
    EXPECT_TRUE(parts);
    return {CMSVerification::verify(cms, kSigned), parts && CMSVerification::verifyTimestampToken(*parts),
            CMSVerification::verify(TestPdfSigner::timestampToken(kSigned, timestamp), kSigned)};
}

// Embedded, a token that counts shows its time and one that does not shows none; the signature
// it is embedded in stays valid either way.
void expectEmbeddedCountsOnlyWhen(const CheckedToken &checked, bool counts)
{
    // A failed ASSERT leaves only this helper, not the calling test, so a table loop goes on to
    // its next row.
    ASSERT_TRUE(checked.embedded);
    EXPECT_TRUE(checked.embedded->signatureValid);
    // The expected time is the default of stamp(). A caller that sets another genTime cannot use
    // this helper and must compare the times itself.
    EXPECT_EQ(checked.embedded->timestampTime, counts ? std::optional(utc(2024, 2, 4)) : std::nullopt);
    EXPECT_EQ(checked.tokenVerifies, counts);
}

// Over the document, a token that does not count as the CMS of a timestamp does not verify: it
// has no time, and its field is no later signer's.
void expectDocumentVerifiesOnlyWhen(const CheckedToken &checked, bool counts)
{
    ASSERT_TRUE(checked.document);
    // Demanded whatever counts says, so this helper suits only tokens whose content type is that
    // of a timestamp. A token of another content type is not recognised as one at all.
    EXPECT_TRUE(checked.document->isDocumentTimestamp);
    EXPECT_EQ(checked.document->cmsVerifies, counts);
    EXPECT_EQ(checked.document->signatureValid, counts);
    EXPECT_EQ(checked.document->timestampTime, counts ? std::optional(utc(2024, 2, 4)) : std::nullopt);
    EXPECT_EQ(checked.document->signingTime, checked.document->timestampTime);
    // The signer is expected to be the shared authority even when the token is refused, so callers
    // must leave the authority in the spec as stamp() set it.
    EXPECT_EQ(checked.document->signer, TestPki::shared().timestampAuthority.certificate);
}

} // namespace

TEST(CMSVerificationTest, ATimeCountsOnlyFromATimeStampingAuthorityWithinItsValidity)
{
    const TestPki &pki = TestPki::shared();
    const QDateTime from = utc(2024, 1, 1), until = utc(2024, 12, 31);
    // Static, so that the identities are issued once per process even if the test is repeated, and
    // so that the table can hold pointers to them. This one has a validity narrow enough to probe
    // both ends.
    static const testsupport::TestIdentity stamping = authority("TSA", "critical,timeStamping", from, until);
    static const testsupport::TestIdentity noUsage = authority("No Usage", "");
    static const testsupport::TestIdentity notCritical = authority("Not Critical", "timeStamping");
    static const testsupport::TestIdentity besideUnknown =
        authority("Beside Unknown", "critical,timeStamping,1.3.6.1.4.1.99999.7");
    static const testsupport::TestIdentity besideAny =
        authority("Beside Any", "critical,timeStamping,anyExtendedKeyUsage");
    static const testsupport::TestIdentity otherUsage = authority("Code Signing", "critical,codeSigning");
    // Valid past every time below, so that only the present bounds them.
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    static const testsupport::TestIdentity longLived =
        authority("Long-lived TSA", "critical,timeStamping", utc(2020, 1, 1), utc(2101, 1, 1));
    // 86400 seconds. The rows near the limit stay an hour away from it, at 82800 and 90000 seconds
    // ahead, because the clock runs on between taking now and verifying; a row right at the limit
    // could change its outcome from run to run.
    constexpr qint64 day = 24 * 3600;
    const struct {
        const char *name;
        // A pointer, so a row can use an identity of the shared PKI or one of the static ones
        // above; both outlive the loop.
        const testsupport::TestIdentity *authority;
        QDateTime genTime;
        bool counts;
    } rows[] = {
        {"id-kp-timeStamping alone and critical", &pki.timestampAuthority, utc(2024, 2, 4), true},
        {"the signer's own key, no extended key usage", &pki.signer, utc(2024, 2, 4), false},
        {"a timestamp authority without extended key usage", &noUsage, utc(2024, 2, 4), false},
        {"id-kp-timeStamping not critical", &notCritical, utc(2024, 2, 4), false},
        {"id-kp-timeStamping beside an unknown purpose", &besideUnknown, utc(2024, 2, 4), false},
        {"id-kp-timeStamping beside any purpose", &besideAny, utc(2024, 2, 4), false},
        {"another purpose alone", &otherUsage, utc(2024, 2, 4), false},
        // The validity's ends, to the second.
        {"a second before notBefore", &stamping, from.addSecs(-1), false},
        {"at notBefore", &stamping, from, true},
        {"a second after notBefore", &stamping, from.addSecs(1), true},
        {"a second before notAfter", &stamping, until.addSecs(-1), true},
        {"at notAfter", &stamping, until, true},
        {"a second after notAfter", &stamping, until.addSecs(1), false},
        {"years before notBefore", &stamping, utc(2020, 1, 2), false},
        // Ahead of the present: clocks may differ by up to a day; beyond that nobody stamped it.
        {"an hour ahead", &longLived, now.addSecs(3600), true},
        {"an hour short of a day ahead", &longLived, now.addSecs(day - 3600), true},
        {"an hour over a day ahead", &longLived, now.addSecs(day + 3600), false},
        {"two days ahead", &longLived, now.addDays(2), false},
        {"in 2100", &longLived, utc(2100, 6, 1), false},
    };
    // The usage rows fix the time and vary the certificate, while the validity and clock rows fix
    // the certificate and vary the time. Both ends of the validity are inclusive: the exact
    // notBefore and notAfter count, and one second outside does not.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TimestampSpec timestamp = stamp(row.genTime);
        timestamp.authority = row.authority;

        const CheckedToken checked = checkedBothWays(timestamp);

        // Embedded: the signature's own verdict stays; the time shows only when it counts.
        const std::optional<CMSVerification> &embedded = checked.embedded;
        ASSERT_TRUE(embedded);
        EXPECT_TRUE(embedded->signatureValid);
        EXPECT_EQ(embedded->signingTime, utc(2024, 2, 3));
        EXPECT_EQ(embedded->timestampTime, row.counts ? std::optional(row.genTime) : std::nullopt);
        // Time and timestamp signer come as a pair: a refused authority is not named as the
        // timestamp's signer either.
        EXPECT_EQ(embedded->timestampSigner.has_value(), row.counts);
        EXPECT_EQ(checked.tokenVerifies, row.counts);

        // A document timestamp is nothing but its time: it holds, and has a time, only when the
        // time counts. Its CMS verifies over the bytes it stamps whoever signed it.
        const std::optional<CMSVerification> &document = checked.document;
        ASSERT_TRUE(document);
        EXPECT_TRUE(document->isDocumentTimestamp);
        // The one test here where cmsVerifies and signatureValid differ. The first asks whether
        // the cryptography holds over the bytes, the second also whether this authority was
        // entitled to give this time.
        EXPECT_TRUE(document->cmsVerifies);
        EXPECT_EQ(document->signatureValid, row.counts);
        EXPECT_EQ(document->signer, row.authority->certificate);
        EXPECT_EQ(document->timestampTime, row.counts ? std::optional(row.genTime) : std::nullopt);
        EXPECT_EQ(document->signingTime, document->timestampTime);
        EXPECT_EQ(document->timestampSigner.has_value(), row.counts);

        // Asked directly, with only the certificate and the time, the rule gives the same answer
        // as both full verifications. It therefore covers the key usage, the validity period and
        // the limit on future times together.
        EXPECT_EQ(CMSVerification::authorityMayStamp(row.authority->certificate, row.genTime), row.counts);
    }
}

TEST(CMSVerificationTest, OnlyContentOfTheTimestampTypeIsATimestamp)
{
    // The same TSTInfo signed by the authority as content of each type.
    const struct {
        const char *name;
        QByteArray contentType;
        bool timestamp;
    } rows[] = {
        {"id-ct-TSTInfo", "1.2.840.113549.1.9.16.1.4", true},
        {"id-data", "1.2.840.113549.1.7.1", false},
        {"id-ct-authData", "1.2.840.113549.1.9.16.1.2", false},
        {"a private type", "1.3.6.1.4.1.99999.3", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TimestampSpec timestamp = stamp();
        // Only the declared type of the content varies. Authority, imprint and time stay those of
        // the accepted first row, so the type alone decides the outcome.
        timestamp.contentType = row.contentType;
        const CheckedToken checked = checkedBothWays(timestamp);
        expectEmbeddedCountsOnlyWhen(checked, row.timestamp);

        // Other content is what an old-style signature encapsulates: it must be the SHA-1 of the
        // signed bytes, which a TSTInfo is not.
        const std::optional<CMSVerification> &document = checked.document;
        ASSERT_TRUE(document);
        // With another type the CMS is not merely a failed timestamp but no timestamp at all, so
        // the shared document helper, which demands isDocumentTimestamp, cannot be used here.
        EXPECT_EQ(document->isDocumentTimestamp, row.timestamp);
        EXPECT_EQ(document->signatureValid, row.timestamp);
        EXPECT_EQ(document->cmsVerifies, row.timestamp);
        EXPECT_EQ(document->timestampTime, row.timestamp ? std::optional(utc(2024, 2, 4)) : std::nullopt);
        // The signer is found whichever way the content is understood.
        EXPECT_EQ(document->signer, TestPki::shared().timestampAuthority.certificate);
    }
}

namespace {

const QByteArray kTstInfoType = "1.2.840.113549.1.9.16.1.4";
const QByteArray kDataType = "1.2.840.113549.1.7.1";

// Describes an attribute in which a signer names a certificate. The hash and the issuer and serial
// part stay at the spec's defaults; callers that need others set them on the returned value.
SigningCertificateSpec naming(const std::optional<platform::Certificate> &certificate,
                              SigningCertificateSpec::Version version = SigningCertificateSpec::Version::v2)
{
    SigningCertificateSpec spec;
    spec.version = version;
    spec.names = certificate;
    return spec;
}

} // namespace

TEST(CMSVerificationTest, ASignatureSignedAsContentOfAnotherTypeIsInvalid)
{
    // A signature and an old-style signature of the SHA-1, each with the content-type attribute
    // naming the content's own type and another.
    const struct {
        const char *name;
        bool encapsulated;
        std::optional<QByteArray> attributeType; // unset: the content's own
        bool valid;
    } signatures[] = {
        {"detached, named as its own type", false, std::nullopt, true},
        {"detached, named as a TSTInfo", false, kTstInfoType, false},
        {"detached, named as a private type", false, QByteArray("1.3.6.1.4.1.99999.3"), false},
        {"the SHA-1 of the signed bytes, named as its own type", true, std::nullopt, true},
        {"the SHA-1 of the signed bytes, named as a TSTInfo", true, kTstInfoType, false},
    };
    // The two rows without an override are the controls: the same content with its own type named
    // verifies, so the other rows fail because of the attribute alone. The attribute is itself
    // signed, so these are not signatures altered afterwards.
    for (const auto &row : signatures) {
        SCOPED_TRACE(row.name);
        SigningSpec spec = signing();
        spec.encapsulated = row.encapsulated;
        spec.contentTypeAttribute = row.attributeType;
        // Has to follow the encapsulated flag: an encapsulating signature carries the SHA-1, a
        // detached one covers the bytes themselves. Signing the digest as detached content would
        // fail whatever the attribute said.
        const QByteArray content =
            row.encapsulated ? QCryptographicHash::hash(kSigned, QCryptographicHash::Sha1) : kSigned;
        const std::optional<CMSVerification> result =
            CMSVerification::verify(TestPdfSigner::cms(content, spec), kSigned);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->signatureValid, row.valid);
        EXPECT_EQ(result->cmsVerifies, row.valid);
        EXPECT_EQ(result->signer, TestPki::shared().signer.certificate);
    }
}

TEST(CMSVerificationTest, ATokenCountsOnlyWhenItsSignedAttributesNameItsContentAndItsSigner)
{
    using Version = SigningCertificateSpec::Version;
    using IssuerSerial = SigningCertificateSpec::IssuerSerial;
    const TestPki &pki = TestPki::shared();
    const platform::Certificate &authority = pki.timestampAuthority.certificate;
    // Builds attributes that name the right authority but differ in version, hash or issuer and
    // serial, so a refused row made with it fails on that detail and not on the certificate.
    const auto with = [&](Version version, TestDigest digest, IssuerSerial issuerSerial) {
        SigningCertificateSpec spec = naming(authority, version);
        spec.digest = digest;
        spec.issuerSerial = issuerSerial;
        return spec;
    };
    const struct {
        const char *name;
        // Unset and empty are different cases: unset leaves the signer's usual attribute in place
        // and counts, whereas an empty list writes no such attribute and the token is refused.
        std::optional<QList<SigningCertificateSpec>> attributes; // unset: as a server writes it
        bool counts;
        // The content-type attribute naming this type, not the TSTInfo's.
        std::optional<QByteArray> attributeType = std::nullopt;
    } rows[] = {
        {"as a time-stamping server writes it", std::nullopt, true},
        {"its TSTInfo signed as id-data", std::nullopt, false, kDataType},
        {"its TSTInfo signed as a private type", QList{naming(authority)}, false,
         QByteArray("1.3.6.1.4.1.99999.3")},
        {"v1 naming the authority", QList{naming(authority, Version::v1)}, true},
        {"v2 naming the authority", QList{naming(authority)}, true},
        {"v2 naming it by SHA-512", QList{with(Version::v2, TestDigest::sha512, IssuerSerial::none)}, true},
        {"v1 with its issuer and serial", QList{with(Version::v1, TestDigest::sha1, IssuerSerial::named)},
         true},
        {"v2 with its issuer and serial", QList{with(Version::v2, TestDigest::sha256, IssuerSerial::named)},
         true},
        {"v1 and v2 both naming the authority", QList{naming(authority, Version::v1), naming(authority)},
         true},
        // What the token's signer may not leave out or name otherwise.
        {"none", QList<SigningCertificateSpec>{}, false},
        {"v2 naming the signer of the document", QList{naming(pki.signer.certificate)}, false},
        {"v1 naming the root", QList{naming(pki.root.certificate, Version::v1)}, false},
        {"v2 with another serial number",
         QList{with(Version::v2, TestDigest::sha256, IssuerSerial::otherSerial)}, false},
        {"v1 naming the authority, v2 another",
         QList{naming(authority, Version::v1), naming(pki.root.certificate)}, false},
        {"v2 by a hash not known here", QList{with(Version::v2, TestDigest::sha224, IssuerSerial::none)},
         false},
    };
    // With two attributes present, both have to name the authority: a correct v1 does not make up
    // for a v2 naming the root. A right hash does not make up for a wrong serial number either.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TimestampSpec timestamp = stamp();
        timestamp.signingCertificates = row.attributes;
        timestamp.contentTypeAttribute = row.attributeType;
        const CheckedToken checked = checkedBothWays(timestamp);
        expectEmbeddedCountsOnlyWhen(checked, row.counts);
        expectDocumentVerifiesOnlyWhen(checked, row.counts);
    }
}

TEST(CMSVerificationTest, ASignatureNamingACertificateMustNameItsOwn)
{
    using Version = SigningCertificateSpec::Version;
    const TestPki &pki = TestPki::shared();
    const platform::Certificate &own = pki.signer.certificate;
    // Names the right certificate in the older form, with its matching issuer and serial number
    // added. The optional part must be accepted when it agrees.
    SigningCertificateSpec withIssuerSerial = naming(own, Version::v1);
    withIssuerSerial.issuerSerial = SigningCertificateSpec::IssuerSerial::named;
    // The hash still matches the signer's certificate; only the serial number beside it is wrong,
    // and that alone must make the signature invalid.
    SigningCertificateSpec otherSerial = naming(own);
    otherSerial.issuerSerial = SigningCertificateSpec::IssuerSerial::otherSerial;
    const struct {
        const char *name;
        QList<SigningCertificateSpec> attributes;
        bool valid;
    } rows[] = {
        // A signature need not name its certificate.
        {"none", {}, true},
        {"v2 naming its own", {naming(own)}, true},
        {"v1 naming its own with issuer and serial", {withIssuerSerial}, true},
        {"v2 naming the intermediate CA", {naming(pki.intermediate.certificate)}, false},
        {"v2 naming a timestamp authority", {naming(pki.timestampAuthority.certificate)}, false},
        {"v2 naming its own with another serial number", {otherSerial}, false},
        {"v1 naming its own, v2 another", {naming(own, Version::v1), naming(pki.root.certificate)}, false},
    };
    // A document signature is treated more leniently than a token in one point: it may leave the
    // attribute out. Once it has one, the same strictness applies, and one wrong attribute out of
    // two is enough to refuse it.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SigningSpec spec = signing();
        spec.signingCertificates = row.attributes;
        const std::optional<CMSVerification> result =
            CMSVerification::verify(TestPdfSigner::cms(kSigned, spec), kSigned);
        ASSERT_TRUE(result);
        EXPECT_EQ(result->signatureValid, row.valid);
        EXPECT_EQ(result->cmsVerifies, row.valid);
        // The signer reported is the one whose key made the signature, even where the attribute
        // names another certificate.
        EXPECT_EQ(result->signer, own);
        EXPECT_EQ(result->signingTime, utc(2024, 2, 3));
    }
}

TEST(CMSVerificationTest, OnlyTheFirstOfTwoSignersCounts)
{
    // One signer over the signed bytes and one over other bytes, in both orders.
    const TestPki &pki = TestPki::shared();
    SigningSpec good = signing();
    // Puts the second signer's certificate into the CMS as well. Otherwise the case with that
    // signer first could not report who it was.
    good.certificates.append(pki.timestampAuthority.certificate);
    // A token that would count on its own, so the missing time further down is due to the second
    // signer and not to the token.
    good.timestamp = stamp();
    // Only the SignerInfo is taken from this signature, so it gets neither extra certificates nor
    // a signing time.
    SigningSpec other;
    other.signer = &pki.timestampAuthority;
    const QByteArray goodSignerInfo = signerInfoOf(TestPdfSigner::cms(kSigned, good));
    const QByteArray otherSignerInfo = signerInfoOf(TestPdfSigner::cms("other bytes", other));
    const QByteArray cms = TestPdfSigner::cms(kSigned, good);

    const std::optional<CMSVerification> goodFirst =
        CMSVerification::verify(withSignerInfos(cms, goodSignerInfo + otherSignerInfo), kSigned);
    ASSERT_TRUE(goodFirst);
    EXPECT_TRUE(goodFirst->signatureValid);
    EXPECT_EQ(goodFirst->signer, pki.signer.certificate);
    // Two signers have no signer parts, so the first signer's token is not looked at.
    EXPECT_FALSE(goodFirst->timestampTime);

    const std::optional<CMSVerification> otherFirst =
        CMSVerification::verify(withSignerInfos(cms, otherSignerInfo + goodSignerInfo), kSigned);
    // The first signer signed other bytes, so the result is invalid although a good signature over
    // kSigned comes second. Accepting either one would let the valid signature vouch for a signer
    // who never signed these bytes.
    ASSERT_TRUE(otherFirst);
    EXPECT_FALSE(otherFirst->signatureValid);
    EXPECT_EQ(otherFirst->signer, pki.timestampAuthority.certificate);
}

TEST(CMSVerificationTest, BerWithIndefiniteLengthsIsVerifiedByTheCryptoLibrary)
{
    const struct {
        const char *name;
        // Alters the baseline token before signing, so each row states only how it departs from a
        // good one.
        std::function<void(TimestampSpec &)> change;
        bool counts;
    } rows[] = {
        {"a good token", [](TimestampSpec &) {}, true},
        {"a token over other bytes",
         [](TimestampSpec &token) { token.imprintedBytesOverride = QByteArray("another signature"); }, false},
        {"a token naming no certificate",
         [](TimestampSpec &token) { token.signingCertificates = QList<SigningCertificateSpec>{}; }, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SigningSpec spec = signing();
        spec.ber = true;
        // Must be set before row.change runs, which dereferences the optional to edit the token in
        // place.
        spec.timestamp = stamp();
        row.change(*spec.timestamp);
        const QByteArray ber = TestPdfSigner::cms(kSigned, spec);
        // 0x30 is SEQUENCE and 0x80 the mark of an indefinite length. Together with the failed
        // DER::read below, this makes sure the input really cannot go the DER way; otherwise the
        // test could pass without touching the path it is about.
        ASSERT_EQ(ber.left(2), QByteArray::fromHex("3080"));
        ASSERT_FALSE(DER::read(ber));
        const std::optional<CMSVerification> result = CMSVerification::verify(ber, kSigned);
        ASSERT_TRUE(result);
        EXPECT_TRUE(result->signatureValid);
        EXPECT_EQ(result->signer, TestPki::shared().signer.certificate);
        // Its token is read from the library's DER of it, and judged as any other.
        EXPECT_EQ(result->timestampTime, row.counts ? std::optional(utc(2024, 2, 4)) : std::nullopt);
        EXPECT_EQ(result->timestampSigner.has_value(), row.counts);
        // Accepting the looser encoding must not loosen the check itself: one changed byte, 'F' to
        // 'f' at index 3, still breaks the signature.
        EXPECT_FALSE(CMSVerification::verify(ber, changedByte(kSigned, 3))->signatureValid);
    }
}

namespace {

// Signers under the test CA with Edwards keys, made once.
const testsupport::TestIdentity &edwardsSigner(testsupport::CertificateSpec::Key key)
{
    static const auto make = [](testsupport::CertificateSpec::Key kind, const char *name) {
        testsupport::CertificateSpec spec = testsupport::CertificateSpec::named(
            QString::fromLatin1(name), testsupport::CertificateSpec::Role::signer);
        spec.key = kind;
        return TestPki::issue(spec, &TestPki::shared().intermediate);
    };
    static const testsupport::TestIdentity ed25519 =
        make(testsupport::CertificateSpec::Key::ed25519, "Ed25519 Signer");
    static const testsupport::TestIdentity ed448 =
        make(testsupport::CertificateSpec::Key::ed448, "Ed448 Signer");
    return key == testsupport::CertificateSpec::Key::ed25519 ? ed25519 : ed448;
}

} // namespace

TEST(CMSVerificationTest, EdwardsSignersWithTheDigestsTheyArePairedWith)
{
    using Key = testsupport::CertificateSpec::Key;
    const struct {
        const char *name;
        Key key;
        std::optional<TestDigest> digest; // unset: the paired one
        // Without signed attributes the signature covers the content directly, and there is no
        // signed place left for a signing time.
        bool withoutSignedAttributes;
        // The signature is made over kSigned in each row; only the bytes handed to the verifier
        // change.
        QByteArray checkedBytes;
        bool valid;
    } rows[] = {
        {"Ed25519 with SHA-512", Key::ed25519, std::nullopt, false, kSigned, true},
        {"Ed25519 over the content itself", Key::ed25519, std::nullopt, true, kSigned, true},
        {"Ed448 with SHAKE256", Key::ed448, std::nullopt, false, kSigned, true},
        {"Ed448 over the content itself", Key::ed448, std::nullopt, true, kSigned, true},
        {"Ed25519 over other bytes", Key::ed25519, std::nullopt, false, changedByte(kSigned, 100), false},
        {"Ed25519 over the content itself, other bytes", Key::ed25519, std::nullopt, true,
         changedByte(kSigned, 100), false},
        {"Ed448 over other bytes", Key::ed448, std::nullopt, false, changedByte(kSigned, 100), false},
        {"Ed448 with SHA-512", Key::ed448, TestDigest::sha512, false, kSigned, false},
        {"Ed25519 with SHAKE256", Key::ed25519, TestDigest::shake256, false, kSigned, false},
        {"Ed25519 with SHA-256", Key::ed25519, TestDigest::sha256, false, kSigned, false},
    };
    // The last three rows are signed over the right bytes by the right key, but with a digest that
    // does not go with the curve. They must be refused for the pairing alone: SHA-512 belongs to
    // Ed25519 and SHAKE256 to Ed448.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SigningSpec spec = signing();
        spec.signer = &edwardsSigner(row.key);
        spec.edwardsDigest = row.digest;
        spec.withoutSignedAttributes = row.withoutSignedAttributes;
        const std::optional<CMSVerification> verification =
            CMSVerification::verify(TestPdfSigner::cms(kSigned, spec), row.checkedBytes);
        ASSERT_TRUE(verification);
        EXPECT_EQ(verification->signatureValid, row.valid);
        ASSERT_TRUE(verification->signer);
        EXPECT_EQ(*verification->signer, spec.signer->certificate);
        // Depends on the signed attributes and not on validity: a signature that fails still
        // reports the time it claims, while one without attributes has none even when it is valid.
        EXPECT_EQ(verification->signingTime,
                  row.withoutSignedAttributes ? std::nullopt : std::optional(utc(2024, 2, 3)));
    }
}

TEST(CMSVerificationTest, AnEdwardsSignatureNeedsItsSignersKeyOfItsKind)
{
    SigningSpec spec = signing();
    spec.signer = &edwardsSigner(testsupport::CertificateSpec::Key::ed448);
    const QByteArray cms = TestPdfSigner::cms(kSigned, spec);
    // The control: this CMS verifies as made, so the failure below comes from the renamed
    // algorithm.
    ASSERT_TRUE(CMSVerification::verify(cms, kSigned)->signatureValid);

    // Named an Ed25519 signature, made by an Ed448 key: the SignerInfo, last in the CMS, names
    // its algorithm after the certificate's key does.
    const QByteArray ed448 = DER::encode(0x30, DER::encode(0x06, QByteArray::fromHex("2b6571")));
    QByteArray renamed = cms;
    renamed.replace(cms.lastIndexOf(ed448), ed448.size(),
                    DER::encode(0x30, DER::encode(0x06, QByteArray::fromHex("2b6570"))));
    // Makes sure the swap changed something; an unchanged CMS would be the valid one from above.
    ASSERT_NE(renamed, cms);
    const std::optional<CMSVerification> mismatched = CMSVerification::verify(renamed, kSigned);
    ASSERT_TRUE(mismatched);
    EXPECT_FALSE(mismatched->signatureValid);

    // Without its certificate there is no key to check it with.
    spec.withoutSignerCertificate = true;
    const std::optional<CMSVerification> unknown =
        CMSVerification::verify(TestPdfSigner::cms(kSigned, spec), kSigned);
    // There is still a result: the CMS can be read, it just cannot be checked. This differs from
    // bytes that are no signature, which give no result at all.
    ASSERT_TRUE(unknown);
    EXPECT_FALSE(unknown->signatureValid);
    EXPECT_FALSE(unknown->signer);
}

TEST(CMSVerificationTest, BytesThatAreNoSignatureHaveNoResult)
{
    const QByteArray cms = TestPdfSigner::cms(kSigned, signing());
    const struct {
        const char *name;
        QByteArray bytes;
    } rows[] = {
        {"nothing", {}},
        {"garbage", QByteArray("this is not a signature at all")},
        {"zeros", QByteArray(64, '\0')},
        {"cut in half", cms.left(cms.size() / 2)},
        {"one byte short", cms.chopped(1)},
        {"a sequence of nothing", QByteArray::fromHex("3000")},
        {"a certificate", TestPki::shared().signer.certificate.der()},
        {"a ContentInfo of data",
         DER::encode(0x30, DER::encode(0x06, QByteArray::fromHex("2a864886f70d010701")) +
                               DER::encode(0xa0, DER::encode(0x04, "hello")))},
    };
    // The rows reach different depths: some are not DER at all, some are cut short, and the last
    // three are complete DER of the wrong kind, ending with a proper ContentInfo whose type is
    // plain data instead of signed data. All must give an empty optional and not a result marked
    // invalid.
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_FALSE(CMSVerification::verify(row.bytes, kSigned));
    }
}
