/*
 * Checks whether a certificate chains to an anchor, for which purpose, and at which date that is
 * judged, using certificates issued on the fly with validities counted in days from now. For
 * signatures, control runs from TestPdfSigner, which makes the CMS bytes, through
 * CMSVerification::verify to verificationDate, and the date found there goes into evaluate; an
 * empty date means the present. Identities that several rows point to are function-local statics,
 * made on first use and kept until the program ends, because the specifications hold their
 * addresses.
 */
#include "signatures/CertificateTrust.h"

#include "signatures/CMSVerification.h"
#include "support/signatures/TestPdfSigner.h"

#include <QFileInfo>

#include <gtest/gtest.h>

using testsupport::CertificateSpec;
using testsupport::SigningSpec;
using testsupport::TestIdentity;
using testsupport::TestPdfSigner;
using testsupport::TestPki;
using testsupport::TimestampSpec;
using Role = CertificateSpec::Role;

namespace {

// The clock is read anew at each call, so two calls with the same offset differ slightly. The
// tests therefore stay a day or more away from the validity limits and do not compare two such
// results for equality.
QDateTime daysFromNow(int days)
{
    return QDateTime::currentDateTimeUtc().addDays(days);
}

// By default the certificate is valid from yesterday for about a year, so it holds today but at no
// date further back. Negative offsets lie in the past: -400 and -30 give a certificate that ran
// out thirty days ago.
CertificateSpec spec(const char *name, Role role, int fromDays = -1, int toDays = 365)
{
    CertificateSpec made = CertificateSpec::named(QString::fromUtf8(name), role);
    made.notBefore = daysFromNow(fromDays);
    made.notAfter = daysFromNow(toDays);
    return made;
}

// A signer whose certificate ran out thirty days ago, under the shared intermediate.
const TestIdentity &expiredSigner()
{
    // The window from 400 to 30 days ago takes in the sixty days ago at which the tests stamp, and
    // leaves out both today and five hundred days ago.
    static const TestIdentity identity =
        TestPki::issue(spec("Expired Signer", Role::signer, -400, -30), &TestPki::shared().intermediate);
    return identity;
}

// A timestamp authority under a root of its own that no one trusts, valid at the times the tests
// stamp, so that trust alone decides.
const TestIdentity &untrustedAuthority()
{
    // Root and authority both start 400 days ago. With the default start of yesterday the
    // authority would not be valid at a stamp of sixty days ago, and its row would fail for the
    // date instead of the missing anchor.
    static const TestIdentity root = TestPki::issue(spec("Unknown Root", Role::root, -400), nullptr);
    static const TestIdentity authority =
        TestPki::issue(spec("Unknown TSA", Role::timestampAuthority, -400), &root);
    return authority;
}

// The three members are the anchors, the extra intermediates and whether the system's store
// counts. With both lists empty, whatever this accepts is accepted through the system.
CertificateTrust systemOnly()
{
    return CertificateTrust({{}, {}, true});
}

// Goes by the file's existence alone. A system that keeps its bundle at another path counts as
// having none, and the test that asks is skipped there.
bool systemStoreHasShippedRoot()
{
    return QFileInfo::exists(QStringLiteral("/etc/ssl/certs/ca-certificates.crt"));
}

} // namespace

// pki.trust() anchors the root but brings no intermediate, so the link between signer and root has
// to come from the list passed along. Repeats and order in that list must not matter: the signer
// may stand in it twice, and the root before the intermediate.
TEST(CertificateTrustTest, ChainsToTheAnchor)
{
    const TestPki &pki = TestPki::shared();
    const CertificateTrust trust = pki.trust();
    const platform::Certificate &signer = pki.signer.certificate;
    const platform::Certificate &intermediate = pki.intermediate.certificate;
    // Issued without an issuer, so it signs itself just as the shared root does; the missing
    // anchor is what sets the two apart.
    const TestIdentity selfSigned = TestPki::issue(spec("Self Signed", Role::root), nullptr);
    const struct {
        const char *name;
        platform::Certificate leaf;
        QList<platform::Certificate> certificates;
        bool trusted;
    } rows[] = {
        {"the intermediate in the signature", signer, {intermediate}, true},
        {"the signer repeated in the signature", signer, {signer, intermediate, signer}, true},
        {"the whole chain in the signature", signer, {pki.root.certificate, intermediate}, true},
        {"no intermediate anywhere", signer, {}, false},
        {"the anchor itself", pki.root.certificate, {}, true},
        {"a self-signed certificate no one anchors", selfSigned.certificate, {}, false},
        {"an unrelated certificate beside it", selfSigned.certificate, {intermediate}, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(trust.evaluate(row.leaf, row.certificates, std::nullopt), row.trusted);
    }
}

TEST(CertificateTrustTest, WhatTheLeafMayDoDecidesForItsPurpose)
{
    const TestPki &pki = TestPki::shared();
    const CertificateTrust trust = pki.trust();
    // Starts from an ordinary signer and overrides the two usages, with the shared intermediate as
    // issuer, so the chain is the same for each certificate made here and a refusal must come from
    // the usages.
    const auto issued = [&pki](const char *name, const std::optional<QByteArray> &keyUsage,
                               const QByteArray &extendedKeyUsage) {
        CertificateSpec made = spec(name, Role::signer);
        made.keyUsage = keyUsage;
        made.extendedKeyUsage = extendedKeyUsage;
        return TestPki::issue(made, &pki.intermediate).certificate;
    };
    // emailProtection by itself is accepted for signing documents in the table below, so the
    // refusal of this certificate can only come from the extension standing in it twice.
    CertificateSpec twice = spec("Twice", Role::signer);
    twice.extendedKeyUsage = "emailProtection";
    twice.secondExtendedKeyUsage = "emailProtection";
    const platform::Certificate usageTwice = TestPki::issue(twice, &pki.intermediate).certificate;
    using Purpose = platform::TrustStore::Purpose;
    const struct {
        const char *name;
        platform::Certificate leaf;
        bool documentSigning;
        bool timestampSigning;
    } rows[] = {
        {"the test signer", pki.signer.certificate, true, false},
        {"nonRepudiation alone", issued("Non-repudiation", "critical,nonRepudiation", ""), true, false},
        {"keyCertSign and cRLSign only", issued("Certifier", "critical,keyCertSign,cRLSign", ""), false,
         false},
        {"no key usage, no extended key usage", issued("Bare", "", ""), true, false},
        {"emailProtection", issued("Mail", std::nullopt, "emailProtection"), true, false},
        {"id-kp-documentSigning", issued("Documents", std::nullopt, "1.3.6.1.5.5.7.3.36"), true, false},
        {"clientAuth alone", issued("Client", std::nullopt, "clientAuth"), false, false},
        {"a timestamp authority", pki.timestampAuthority.certificate, false, true},
        // The root signs certificates, not documents, though it is trusted as an anchor.
        {"the anchor itself", pki.root.certificate, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<platform::Certificate> chain{pki.intermediate.certificate};
        // Purpose::any has no column because it must hold in each row: it shows that the chain is
        // sound, so that a refusal for one of the two other purposes is due to what the leaf may
        // do.
        EXPECT_TRUE(trust.evaluate(row.leaf, chain, std::nullopt, Purpose::any));
        EXPECT_EQ(trust.evaluate(row.leaf, chain, std::nullopt, Purpose::documentSigning),
                  row.documentSigning);
        EXPECT_EQ(trust.evaluate(row.leaf, chain, std::nullopt, Purpose::timestampSigning),
                  row.timestampSigning);
    }
    // An extension twice: which of the two holds cannot be told, so the certificate is fit for
    // nothing.
    for (const Purpose purpose : {Purpose::any, Purpose::documentSigning, Purpose::timestampSigning})
        EXPECT_FALSE(trust.evaluate(usageTwice, {pki.intermediate.certificate}, std::nullopt, purpose));
    // Fit to sign, yet no anchor: the usage adds nothing to trust.
    const TestIdentity otherRoot = TestPki::issue(spec("Other Root", Role::root), nullptr);
    const TestIdentity stranger = TestPki::issue(spec("Stranger", Role::signer), &otherRoot);
    // The stranger's root is handed over among the signature's certificates. A root brought along
    // that way may help to build the chain but must not become an anchor.
    EXPECT_FALSE(trust.evaluate(stranger.certificate, {otherRoot.certificate}, std::nullopt,
                                Purpose::documentSigning));
    // The same signer is accepted once its root is an anchor, although no certificates are passed
    // along, so the refusal above was about the anchor and not about the signer.
    EXPECT_TRUE(CertificateTrust({{otherRoot.certificate}, {}, false})
                    .evaluate(stranger.certificate, {}, std::nullopt, Purpose::documentSigning));
}

TEST(CertificateTrustTest, IntermediatesOfTheTrustCompleteAChain)
{
    const TestPki &pki = TestPki::shared();
    const CertificateTrust withIntermediate({{pki.root.certificate}, {pki.intermediate.certificate}, false});
    EXPECT_TRUE(withIntermediate.evaluate(pki.signer.certificate, {}, std::nullopt));
    // The counterpart: the same signer and the same empty list, but a trust that does not know the
    // intermediate.
    EXPECT_FALSE(pki.trust().evaluate(pki.signer.certificate, {}, std::nullopt));
    // Without the anchor an intermediate alone trusts nothing.
    const CertificateTrust intermediateOnly({{}, {pki.intermediate.certificate}, false});
    EXPECT_FALSE(intermediateOnly.evaluate(pki.signer.certificate, {}, std::nullopt));
}

TEST(CertificateTrustTest, ACertificateIsJudgedAtTheDateGiven)
{
    const CertificateTrust trust = TestPki::shared().trust();
    const QList<platform::Certificate> chain{TestPki::shared().intermediate.certificate};
    const platform::Certificate &expired = expiredSigner().certificate;
    EXPECT_FALSE(trust.evaluate(expired, chain, std::nullopt));
    // Sixty days ago lies within the signer's 400 to 30 days. The issuers must be valid at that
    // date as well, as the second half of the test shows.
    EXPECT_TRUE(trust.evaluate(expired, chain, daysFromNow(-60)));
    EXPECT_FALSE(trust.evaluate(expired, chain, daysFromNow(-500))); // before it was issued

    // A CA issued a day ago is not valid yet two days ago, and neither is what it issued.
    const TestIdentity youngCa =
        TestPki::issue(spec("Young CA", Role::intermediate), &TestPki::shared().root);
    // Two days ago this signer, valid for three days, was within its own validity, but its CA,
    // valid for one, was not. The refusal at that date therefore comes from the CA.
    const TestIdentity signer = TestPki::issue(spec("Signer", Role::signer, -3, 30), &youngCa);
    EXPECT_TRUE(trust.evaluate(signer.certificate, {youngCa.certificate}, std::nullopt));
    EXPECT_FALSE(trust.evaluate(signer.certificate, {youngCa.certificate}, daysFromNow(-2)));
}

// The signer ran out thirty days ago, so its signature can be accepted only when the timestamp
// moves the date of judgement back to sixty days ago. Each row changes the authority or the
// stamped time and leaves the signature otherwise alike.
TEST(CertificateTrustTest, ATimestampSetsTheDateOnlyWhenItsAuthorityIsTrustedToday)
{
    const TestPki &pki = TestPki::shared();
    const CertificateTrust trust = pki.trust();
    const QByteArray signedBytes = "bytes signed by a certificate that has since run out";
    // Under the trusted root, but no timestamping certificate: no extended key usage.
    static const TestIdentity withoutTimestamping =
        TestPki::issue(spec("Signer Posing As TSA", Role::signer), &pki.root);
    // Under the trusted root and valid today, but not at the time it stamps.
    static const TestIdentity issuedFiveDaysAgo =
        TestPki::issue(spec("Young TSA", Role::timestampAuthority, -5, 365), &pki.root);
    // Valid from yesterday to thirty days ahead, so a stamp sixty days ahead falls after its end.
    static const TestIdentity runningOutInAMonth =
        TestPki::issue(spec("Short-lived TSA", Role::timestampAuthority, -1, 30), &pki.root);
    // The time shows whenever a time-stamping authority stamped it within its validity, trusted
    // or not; it dates the chain only when that authority is trusted too.
    const struct {
        const char *name;
        const TestIdentity *authority;
        int genTimeDays;
        bool timeShown;
        // Serves for two expectations: whether a verification date comes out, and whether the
        // signer is accepted at it. They go together because without a date the expired signer is
        // judged today and refused.
        bool trusted;
    } rows[] = {
        {"a trusted timestamp authority", &pki.timestampAuthority, -60, true, true},
        {"an authority no one trusts", &untrustedAuthority(), -60, true, false},
        {"a certificate without the timestamping usage", &withoutTimestamping, -60, false, false},
        {"an authority not yet valid at the stamped time", &issuedFiveDaysAgo, -60, false, false},
        {"an authority expired at the stamped time", &runningOutInAMonth, 60, false, false},
        {"a time two days ahead of the present", &pki.timestampAuthority, 2, false, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        SigningSpec signing;
        signing.signer = &expiredSigner();
        signing.certificates = {pki.intermediate.certificate};
        // The signer claims sixty days ago in each row, also in those that end in refusal: the
        // time a signer states about itself does not set the date.
        signing.signingTime = daysFromNow(-60);
        TimestampSpec timestamp;
        timestamp.authority = row.authority;
        timestamp.genTime = daysFromNow(row.genTimeDays);
        signing.timestamp = timestamp;

        const std::optional<CMSVerification> verification =
            CMSVerification::verify(TestPdfSigner::cms(signedBytes, signing), signedBytes);
        ASSERT_TRUE(verification);
        // Holds in the rows with a refused timestamp too. A bad timestamp costs the signature its
        // proven time, not its validity.
        ASSERT_TRUE(verification->signatureValid);
        EXPECT_EQ(verification->timestampTime.has_value(), row.timeShown);
        ASSERT_TRUE(verification->signer);
        const std::optional<QDateTime> date = trust.verificationDate(*verification);
        EXPECT_EQ(date.has_value(), row.trusted);
        EXPECT_EQ(trust.evaluate(*verification->signer, verification->certificates, date), row.trusted);
    }
}

// Here the timestamp token is itself the document's signature, so its signer is the authority and
// its time the stamped one. The same specification serves twice with another authority, so that
// the two tokens differ in who signed them.
TEST(CertificateTrustTest, ADocumentTimestampIsJudgedAtItsTimeOnlyWhenItsSignerIsTrustedToday)
{
    const TestPki &pki = TestPki::shared();
    const CertificateTrust trust = pki.trust();
    const QByteArray signedBytes = "bytes of a timestamped document";
    TimestampSpec timestamp;
    timestamp.genTime = daysFromNow(-10);

    timestamp.authority = &pki.timestampAuthority;
    const std::optional<CMSVerification> trusted =
        CMSVerification::verify(TestPdfSigner::timestampToken(signedBytes, timestamp), signedBytes);
    ASSERT_TRUE(trusted && trusted->isDocumentTimestamp);
    EXPECT_EQ(trust.verificationDate(*trusted), trusted->timestampTime);
    // Needed beside the comparison above, which would also hold if both sides were empty.
    EXPECT_TRUE(trust.verificationDate(*trusted));

    timestamp.authority = &untrustedAuthority();
    const std::optional<CMSVerification> untrusted =
        CMSVerification::verify(TestPdfSigner::timestampToken(signedBytes, timestamp), signedBytes);
    ASSERT_TRUE(untrusted);
    EXPECT_TRUE(untrusted->signatureValid);
    EXPECT_FALSE(trust.verificationDate(*untrusted));
    // The authority is valid today, yet its chain ends at a root no one anchors.
    EXPECT_FALSE(trust.evaluate(*untrusted->signer, untrusted->certificates, std::nullopt));
}

TEST(CertificateTrustTest, ANoTimestampMeansToday)
{
    // Filled in by hand instead of by verify, so that single members can be left out.
    CMSVerification verification;
    verification.signer = TestPki::shared().signer.certificate;
    EXPECT_FALSE(TestPki::shared().trust().verificationDate(verification));
    verification.timestampTime = daysFromNow(-5); // a time without a signer to vouch for it
    EXPECT_FALSE(TestPki::shared().trust().verificationDate(verification));
}

// Reads the issuer's name from the leaf alone: the first common name when there are several,
// nullopt when there is none, and letters outside ASCII unharmed. Each lambda runs at once and
// keeps its root in a static.
TEST(CertificateTrustTest, IssuerCommonName)
{
    const TestIdentity twoNames = [] {
        CertificateSpec issuer = spec("First Name", Role::root);
        issuer.extraCommonNames = {QStringLiteral("Second Name")};
        static const TestIdentity root = TestPki::issue(issuer, nullptr);
        return TestPki::issue(spec("Leaf", Role::signer), &root);
    }();
    const TestIdentity noName = [] {
        static const TestIdentity root = TestPki::issue(spec("", Role::root), nullptr);
        return TestPki::issue(spec("Leaf", Role::signer), &root);
    }();
    const TestIdentity swedish = [] {
        static const TestIdentity root = TestPki::issue(spec("Åsa Öberg CA", Role::root), nullptr);
        return TestPki::issue(spec("Leaf", Role::signer), &root);
    }();
    EXPECT_EQ(CertificateTrust::issuerCommonName(TestPki::shared().signer.certificate),
              QStringLiteral("Mirvo Test CA"));
    EXPECT_EQ(CertificateTrust::issuerCommonName(twoNames.certificate), QStringLiteral("First Name"));
    EXPECT_EQ(CertificateTrust::issuerCommonName(noName.certificate), std::nullopt);
    EXPECT_EQ(CertificateTrust::issuerCommonName(swedish.certificate), QStringLiteral("Åsa Öberg CA"));
}

TEST(CertificateTrustTest, TheShippedRootIsAnAnchorAndNoIntermediateIsShipped)
{
    // An assertion, because first() below needs a list that is not empty.
    ASSERT_EQ(CertificateTrust::rootCertificates().size(), 1);
    EXPECT_TRUE(CertificateTrust::intermediateCertificates().isEmpty());
    const platform::Certificate &root = CertificateTrust::rootCertificates().first();
    // A root is its own issuer, so its own name comes back.
    EXPECT_EQ(CertificateTrust::issuerCommonName(root), QStringLiteral("e-Szigno Root CA 2017"));
    EXPECT_TRUE(CertificateTrust::loadCertificateResource(QStringLiteral("no-such-certificate")).isEmpty());

    // Anchored by the resource alone, without the system's store.
    const CertificateTrust resourceOnly({CertificateTrust::rootCertificates(), {}, false});
    EXPECT_TRUE(resourceOnly.evaluate(root, {}, std::nullopt));
    // The shipped trust knows nothing of the test authority.
    EXPECT_FALSE(CertificateTrust::shipped().evaluate(
        TestPki::shared().signer.certificate, {TestPki::shared().intermediate.certificate}, std::nullopt));
    EXPECT_TRUE(CertificateTrust::shipped().evaluate(root, {}, std::nullopt));
}

TEST(CertificateTrustTest, TheSystemsAnchorsCountWithoutAnyResource)
{
    if (!systemStoreHasShippedRoot())
        GTEST_SKIP() << "no system trust store";
    // The same root is in Debian's store: trusted through the system alone.
    const platform::Certificate &root = CertificateTrust::rootCertificates().first();
    // This line and the next differ only in whether the system's store counts, so it alone makes
    // the root an anchor.
    EXPECT_TRUE(systemOnly().evaluate(root, {}, std::nullopt));
    EXPECT_FALSE(CertificateTrust({{}, {}, false}).evaluate(root, {}, std::nullopt));
    EXPECT_FALSE(systemOnly().evaluate(TestPki::shared().signer.certificate,
                                       {TestPki::shared().intermediate.certificate}, std::nullopt));
}
