#include "signatures/PDFSignatureReport.h"

#include "support/CatalogFixtures.h"
#include "support/signatures/TestPdfSigner.h"

#include <gtest/gtest.h>

#include <functional>

using testsupport::CertificateSpec;
using testsupport::PdfSignatureSpec;
using testsupport::SigningCertificateSpec;
using testsupport::TestIdentity;
using testsupport::TestPdfSigner;
using testsupport::TestPki;
using testsupport::TimestampSpec;
using Integrity = PDFSignatureReport::Integrity;
using Trust = PDFSignatureReport::Trust;
using Kind = PDFSignatureReport::Kind;
using Role = CertificateSpec::Role;

namespace {

const QDateTime kClaimed(QDate(2024, 1, 5), QTime(12, 0), Qt::UTC);
const QString kSealName = QStringLiteral("Mirvo Seal");

// The test root trusted for everything, and for seals too, under the test CA's name.
PDFSignatureReport::Settings settings(const CertificateTrust &trust = TestPki::shared().trust())
{
    return {trust, TestPki::shared().trust(), kSealName, QStringLiteral("Mirvo Test CA")};
}

PdfSignatureSpec signedBy(const TestIdentity &signer, const platform::Certificate &issuer)
{
    PdfSignatureSpec spec;
    spec.signing.signer = &signer;
    spec.signing.certificates = {issuer};
    spec.signing.signingTime = QDateTime::currentDateTimeUtc().addSecs(-3600);
    return spec;
}

PdfSignatureSpec signature()
{
    return signedBy(TestPki::shared().signer, TestPki::shared().intermediate.certificate);
}

QByteArray signedPdf(const QByteArray &pdf = TestPdfSigner::unsignedPdf(),
                     const PdfSignatureSpec &spec = signature())
{
    const QByteArray signedFile = TestPdfSigner::signPdf(pdf, spec);
    EXPECT_FALSE(signedFile.isEmpty());
    return signedFile;
}

QList<PDFSignatureReport> validate(const QByteArray &pdf,
                                   const PDFSignatureReport::Settings &with = settings())
{
    return PDFSignatureReport::validateSignatures(pdf, with);
}

// A comment annotation added to the page of the unsigned PDF in an update.
QByteArray withComment(const QByteArray &pdf)
{
    const int next = TestPdfSigner::nextObjectNumber(pdf);
    QByteArray page = TestPdfSigner::objectText(pdf, 3);
    page.insert(page.lastIndexOf(">>"), " /Annots [" + QByteArray::number(next) + " 0 R] ");
    return TestPdfSigner::appendUpdate(
        pdf, {{3, page}, {next, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (Hej) >>"}});
}

// The unsigned PDF whose startxref points nowhere, so MuPDF must rebuild its table to open it.
QByteArray needingRepair()
{
    QByteArray broken = TestPdfSigner::unsignedPdf();
    const qsizetype at = broken.lastIndexOf("startxref\n") + qstrlen("startxref\n");
    broken.replace(at, broken.indexOf('\n', at) - at, "17");
    return broken;
}

} // namespace

TEST(PDFSignatureReportTest, NoSignaturesNoReports)
{
    EXPECT_TRUE(validate(TestPdfSigner::unsignedPdf()).isEmpty());
    EXPECT_TRUE(validate(QByteArray()).isEmpty());
    EXPECT_TRUE(validate(QByteArray("not a pdf")).isEmpty());
}

TEST(PDFSignatureReportTest, AValidSignatureOverTheWholeFile)
{
    const PdfSignatureSpec spec = signature();
    const QList<PDFSignatureReport> reports = validate(signedPdf(TestPdfSigner::unsignedPdf(), spec));
    ASSERT_EQ(reports.size(), 1);
    PDFSignatureReport expected;
    expected.id = 0;
    expected.signerName = QStringLiteral("Test Signer");
    expected.issuerName = QStringLiteral("Mirvo Test CA");
    expected.signingTime =
        QDateTime::fromSecsSinceEpoch(spec.signing.signingTime.toSecsSinceEpoch(), Qt::UTC);
    expected.integrity = Integrity::intact;
    expected.trust = Trust::trusted;
    expected.kind = Kind::signature;
    EXPECT_EQ(reports.first(), expected);

    // The same file judged by a trust that does not know the test root.
    const QList<PDFSignatureReport> elsewhere =
        validate(signedPdf(TestPdfSigner::unsignedPdf(), spec), settings(CertificateTrust({{}, {}, false})));
    ASSERT_EQ(elsewhere.size(), 1);
    EXPECT_EQ(elsewhere.first().trust, Trust::untrusted);
    EXPECT_EQ(elsewhere.first().integrity, Integrity::intact);
}

TEST(PDFSignatureReportTest, AnEd25519SignatureIsValidAndTrusted)
{
    CertificateSpec certificate = CertificateSpec::named(QStringLiteral("Edwards Signer"), Role::signer);
    certificate.key = CertificateSpec::Key::ed25519;
    const TestIdentity signer = TestPki::issue(certificate, &TestPki::shared().intermediate);
    const QByteArray pdf =
        signedPdf(TestPdfSigner::unsignedPdf(), signedBy(signer, TestPki::shared().intermediate.certificate));
    for (const QByteArray &file : {pdf, withComment(pdf)}) {
        const QList<PDFSignatureReport> reports = validate(file);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports.first().integrity,
                  file == pdf ? Integrity::intact : Integrity::modifiedAfterSigning);
        EXPECT_EQ(reports.first().trust, Trust::trusted);
        EXPECT_EQ(reports.first().signerName, QStringLiteral("Edwards Signer"));
    }
}

TEST(PDFSignatureReportTest, ACmsWithoutTheSignersCertificateHasUnknownTrust)
{
    PdfSignatureSpec spec = signature();
    spec.signing.withoutSignerCertificate = true;
    const QList<PDFSignatureReport> reports = validate(signedPdf(TestPdfSigner::unsignedPdf(), spec));
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports.first().trust, Trust::unknown);
    EXPECT_EQ(reports.first().signerName, std::nullopt);
    EXPECT_EQ(reports.first().issuerName, std::nullopt);
    EXPECT_FALSE(reports.first().isMirvoSeal);
    EXPECT_EQ(reports.first().kind, Kind::signature);
}

TEST(PDFSignatureReportTest, WhatFollowsTheSignedBytes)
{
    // A signed revision MuPDF must repair never compares as equivalent, so whether the comparison
    // ran shows in the verdict.
    const QByteArray repaired = signedPdf(needingRepair());
    const QByteArray sound = signedPdf();
    const struct {
        const char *name;
        QByteArray file;
        Integrity first;
    } rows[] = {
        {"nothing", sound, Integrity::intact},
        {"CR LF: no comparison", sound + "\r\n", Integrity::intact},
        {"CR LF after a repaired revision: no comparison", repaired + "\r\n", Integrity::intact},
        {"NUL, HT and spaces", repaired + QByteArray("\0\t  \n", 5), Integrity::intact},
        {"a form feed: compared, equivalent", sound + "\f", Integrity::intact},
        {"a form feed after a repaired revision: compared", repaired + "\f", Integrity::modifiedAfterSigning},
        {"a second signature", TestPdfSigner::signPdf(sound, signature()), Integrity::intact},
        {"a second signature after a repaired revision", TestPdfSigner::signPdf(repaired, signature()),
         Integrity::modifiedAfterSigning},
        {"a comment", withComment(sound), Integrity::modifiedAfterSigning},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<PDFSignatureReport> reports = validate(row.file);
        ASSERT_FALSE(reports.isEmpty());
        EXPECT_EQ(reports.first().integrity, row.first);
        // Trust is judged whatever the integrity.
        EXPECT_EQ(reports.first().trust, Trust::trusted);
        EXPECT_EQ(reports.first().id, 0);
        // A later signature covers the whole file.
        for (qsizetype i = 1; i < reports.size(); ++i) {
            EXPECT_EQ(reports[i].id, i);
            EXPECT_EQ(reports[i].integrity, Integrity::intact);
        }
    }
}

TEST(PDFSignatureReportTest, AnExistingSignaturesAppearanceReplacedLater)
{
    const QByteArray signedFile = signedPdf();
    const QByteArray twice = TestPdfSigner::signPdf(signedFile, signature());
    // The first signature's field (object 6) becomes a widget that draws over the whole page.
    const int next = TestPdfSigner::nextObjectNumber(twice);
    QByteArray field = TestPdfSigner::objectText(twice, 6);
    ASSERT_TRUE(field.contains("/FT /Sig"));
    field.insert(field.lastIndexOf(">>"),
                 " /Subtype /Widget /Rect [0 0 200 200] /AP << /N " + QByteArray::number(next) + " 0 R >> ");
    const QByteArray swapped = TestPdfSigner::appendUpdate(
        twice, {{6, field},
                {next, testsupport::streamObject("0 0 200 200 re f",
                                                 "/Type /XObject /Subtype /Form /BBox [0 0 200 200]")}});
    const QList<PDFSignatureReport> reports = validate(swapped);
    ASSERT_EQ(reports.size(), 2);
    EXPECT_EQ(reports[0].integrity, Integrity::modifiedAfterSigning);
    EXPECT_EQ(reports[1].integrity, Integrity::modifiedAfterSigning);
}

TEST(PDFSignatureReportTest, ALaterSignatureFillsAFieldOnlyWhenItVerifies)
{
    // Signer A on the first prepared field (object 5); the second prepared field is object 6.
    PdfSignatureSpec first = signature();
    first.preparedField = 5;
    const QByteArray signedOnce = signedPdf(TestPdfSigner::preparedForTwoSigners(), first);
    // A real signer's CMS over other bytes: it reads, names its signer, and fails here.
    const auto failing = [](PdfSignatureSpec spec) {
        spec.contentsOverride = TestPdfSigner::cms("the bytes of another document", spec.signing);
        return spec;
    };
    PdfSignatureSpec onPrepared = signature();
    onPrepared.preparedField = 6;
    PdfSignatureSpec onNew = signature();
    onNew.widget = PdfSignatureSpec::Widget::merged;
    PdfSignatureSpec onNewUnseen = signature();
    PdfSignatureSpec onPageOnly = signature();
    onPageOnly.widget = PdfSignatureSpec::Widget::pageOnly;
    const TestPki &pki = TestPki::shared();
    static const TestIdentity outsideRoot =
        TestPki::issue(CertificateSpec::named(QStringLiteral("Outside Root"), Role::root), nullptr);
    static const TestIdentity outsider =
        TestPki::issue(CertificateSpec::named(QStringLiteral("Outside Signer"), Role::signer), &outsideRoot);
    PdfSignatureSpec untrusted = signedBy(outsider, outsideRoot.certificate);
    untrusted.preparedField = 6;
    ASSERT_FALSE(pki.trust().evaluate(outsider.certificate, {outsideRoot.certificate}, std::nullopt));

    const struct {
        const char *name;
        PdfSignatureSpec second;
        Integrity first;
        Integrity secondIntegrity;
        Trust secondTrust;
    } rows[] = {
        // These two fill their field with a drawn appearance.
        {"the prepared field, by a signature that fails", failing(onPrepared),
         Integrity::modifiedAfterSigning, Integrity::invalid, Trust::trusted},
        {"a new field, by a signature that fails", failing(onNew), Integrity::modifiedAfterSigning,
         Integrity::invalid, Trust::trusted},
        // A value that signs nothing is no empty field, even where nothing is drawn.
        {"a new field without a widget, by a signature that fails", failing(onNewUnseen),
         Integrity::modifiedAfterSigning, Integrity::invalid, Trust::trusted},
        {"a new field only the page lists, of no area, by a signature that fails", failing(onPageOnly),
         Integrity::modifiedAfterSigning, Integrity::invalid, Trust::trusted},
        {"a new field only the page lists, of no area, by a valid signature", onPageOnly, Integrity::intact,
         Integrity::intact, Trust::trusted},
        {"the prepared field, by a valid signature nobody trusts", untrusted, Integrity::intact,
         Integrity::intact, Trust::untrusted},
        {"the prepared field, by a valid, trusted signature", onPrepared, Integrity::intact,
         Integrity::intact, Trust::trusted},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<PDFSignatureReport> reports = validate(signedPdf(signedOnce, row.second));
        ASSERT_EQ(reports.size(), 2);
        EXPECT_EQ(reports[0].integrity, row.first);
        EXPECT_EQ(reports[0].trust, Trust::trusted);
        EXPECT_EQ(reports[1].integrity, row.secondIntegrity);
        EXPECT_EQ(reports[1].trust, row.secondTrust);
    }
}

TEST(PDFSignatureReportTest, AlteredBytesAreInvalidButStillNamed)
{
    QByteArray file = signedPdf();
    const qsizetype at = file.indexOf("Signed text");
    ASSERT_GT(at, 0);
    file[at] = 's';
    const QList<PDFSignatureReport> reports = validate(file);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].integrity, Integrity::invalid);
    EXPECT_EQ(reports[0].trust, Trust::trusted);
    EXPECT_EQ(reports[0].signerName, QStringLiteral("Test Signer"));
    EXPECT_EQ(reports[0].issuerName, QStringLiteral("Mirvo Test CA"));
    EXPECT_TRUE(reports[0].signingTime);
    EXPECT_NE(reports[0].signingTime, kClaimed);
}

TEST(PDFSignatureReportTest, ASignatureIsValidOnlyAsWhatItsSignerSigned)
{
    const TestPki &pki = TestPki::shared();
    SigningCertificateSpec own;
    own.names = pki.signer.certificate;
    SigningCertificateSpec intermediate;
    intermediate.names = pki.intermediate.certificate;
    const struct {
        const char *name;
        std::function<void(PdfSignatureSpec &)> change;
        Integrity integrity;
    } rows[] = {
        {"naming its own certificate",
         [&](PdfSignatureSpec &spec) { spec.signing.signingCertificates = {own}; }, Integrity::intact},
        {"naming its CA's certificate as its own",
         [&](PdfSignatureSpec &spec) { spec.signing.signingCertificates = {intermediate}; },
         Integrity::invalid},
        {"signed as a TSTInfo",
         [](PdfSignatureSpec &spec) { spec.signing.contentTypeAttribute = "1.2.840.113549.1.9.16.1.4"; },
         Integrity::invalid},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PdfSignatureSpec spec = signature();
        row.change(spec);
        const QList<PDFSignatureReport> reports = validate(signedPdf(TestPdfSigner::unsignedPdf(), spec));
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].integrity, row.integrity);
        // Still named and judged for trust.
        EXPECT_EQ(reports[0].signerName, QStringLiteral("Test Signer"));
        EXPECT_EQ(reports[0].trust, Trust::trusted);
    }
}

TEST(PDFSignatureReportTest, NoReadableCmsGivesTheFallbackReport)
{
    const struct {
        const char *name;
        QByteArray contents;
        std::optional<QByteArray> claimed;
    } rows[] = {
        {"zeros only", QByteArray(64, '\0'), QByteArray("D:20240105120000Z")},
        {"bytes that are no CMS", QByteArray("\x30\x03\x02\x01\x05", 5), QByteArray("D:20240105120000Z")},
        {"no claimed time", QByteArray(64, '\0'), std::nullopt},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PdfSignatureSpec spec = signature();
        spec.contentsOverride = row.contents;
        spec.claimedTime = row.claimed;
        const QList<PDFSignatureReport> reports = validate(signedPdf(TestPdfSigner::unsignedPdf(), spec));
        ASSERT_EQ(reports.size(), 1);
        PDFSignatureReport expected;
        expected.id = 0;
        if (row.claimed)
            expected.signingTime = kClaimed;
        expected.integrity = Integrity::invalid;
        expected.trust = Trust::unknown;
        EXPECT_EQ(reports[0], expected);
    }
}

TEST(PDFSignatureReportTest, AnExpiredSignerIsJudgedAtItsTimestampOnlyWhenTheAuthorityMayStamp)
{
    const TestPki &pki = TestPki::shared();
    CertificateSpec expired = CertificateSpec::named(QStringLiteral("Expired Signer"), Role::signer);
    expired.notBefore = QDateTime::currentDateTimeUtc().addDays(-400);
    expired.notAfter = QDateTime::currentDateTimeUtc().addDays(-30);
    static const TestIdentity signer = TestPki::issue(expired, &pki.intermediate);
    static const TestIdentity noTimestamping =
        TestPki::issue(CertificateSpec::named(QStringLiteral("Not A TSA"), Role::signer), &pki.root);
    SigningCertificateSpec namingTheSigner;
    namingTheSigner.names = signer.certificate;
    const struct {
        const char *name;
        const TestIdentity *authority;
        std::function<void(TimestampSpec &)> change;
        Trust trust;
        bool timestampShown;
        // The signature's CMS written with indefinite lengths.
        bool ber = false;
    } rows[] = {
        {"a timestamp authority", &pki.timestampAuthority, [](TimestampSpec &) {}, Trust::trusted, true},
        {"a certificate without the timestamping usage", &noTimestamping, [](TimestampSpec &) {},
         Trust::untrusted, false},
        {"a token naming no signing certificate", &pki.timestampAuthority,
         [](TimestampSpec &token) { token.signingCertificates = QList<SigningCertificateSpec>{}; },
         Trust::untrusted, false},
        {"a token naming the signer's certificate as its own", &pki.timestampAuthority,
         [&](TimestampSpec &token) { token.signingCertificates = QList{namingTheSigner}; }, Trust::untrusted,
         false},
        {"a token whose TSTInfo was signed as id-data", &pki.timestampAuthority,
         [](TimestampSpec &token) { token.contentTypeAttribute = "1.2.840.113549.1.7.1"; }, Trust::untrusted,
         false},
        {"a timestamp authority, in a BER signature", &pki.timestampAuthority, [](TimestampSpec &) {},
         Trust::trusted, true, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        PdfSignatureSpec spec = signedBy(signer, pki.intermediate.certificate);
        spec.signing.signingTime = QDateTime::currentDateTimeUtc().addDays(-60);
        spec.signing.ber = row.ber;
        TimestampSpec timestamp;
        timestamp.authority = row.authority;
        timestamp.genTime = QDateTime::currentDateTimeUtc().addDays(-60);
        row.change(timestamp);
        spec.signing.timestamp = timestamp;
        const QList<PDFSignatureReport> reports = validate(signedPdf(TestPdfSigner::unsignedPdf(), spec));
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].integrity, Integrity::intact);
        EXPECT_EQ(reports[0].trust, row.trust);
        EXPECT_EQ(reports[0].timestampTime.has_value(), row.timestampShown);
    }
}

TEST(PDFSignatureReportTest, ATimestampCountsOnlyFromATimeStampingAuthorityWithinItsValidity)
{
    const TestPki &pki = TestPki::shared();
    const QDateTime now = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch(), Qt::UTC);
    static const TestIdentity noUsage = pki.issueTimestampAuthority(QStringLiteral("No Usage"), "");
    static const TestIdentity notCritical =
        pki.issueTimestampAuthority(QStringLiteral("Not Critical"), "timeStamping");
    static const TestIdentity besideUnknown = pki.issueTimestampAuthority(
        QStringLiteral("Beside Unknown"), "critical,timeStamping,1.3.6.1.4.1.99999.7");
    static const TestIdentity issuedLater =
        pki.issueTimestampAuthority(QStringLiteral("Issued Later"), "critical,timeStamping");
    // Valid past every time below, so that only the present bounds them.
    static const TestIdentity longLived =
        pki.issueTimestampAuthority(QStringLiteral("Long-lived TSA"), "critical,timeStamping",
                                    now.addDays(-1), QDateTime(QDate(2101, 1, 1), QTime(0, 0), Qt::UTC));
    constexpr qint64 day = 24 * 3600;
    const struct {
        const char *name;
        const TestIdentity *authority;
        QDateTime genTime;
        bool counts;
    } rows[] = {
        {"id-kp-timeStamping alone and critical", &pki.timestampAuthority, now.addSecs(-600), true},
        {"no extended key usage", &noUsage, now.addSecs(-600), false},
        {"id-kp-timeStamping not critical", &notCritical, now.addSecs(-600), false},
        {"id-kp-timeStamping beside an unknown purpose", &besideUnknown, now.addSecs(-600), false},
        {"a genTime before the authority's notBefore", &issuedLater, now.addDays(-2), false},
        {"the signer's own key", &pki.signer, now.addSecs(-600), false},
        // A time ahead of the present counts while clocks may differ, up to a day.
        {"an hour ahead", &longLived, now.addSecs(3600), true},
        {"an hour short of a day ahead", &longLived, now.addSecs(day - 3600), true},
        {"an hour over a day ahead", &longLived, now.addSecs(day + 3600), false},
        {"two days ahead", &longLived, now.addDays(2), false},
        {"in 2100", &longLived, QDateTime(QDate(2100, 6, 1), QTime(12, 0), Qt::UTC), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TimestampSpec token;
        token.authority = row.authority;
        token.genTime = row.genTime;

        // Embedded in a signature: shown only when it counts; the signature stays valid and
        // trusted either way.
        PdfSignatureSpec stamped = signature();
        stamped.signing.timestamp = token;
        const QList<PDFSignatureReport> withToken =
            validate(signedPdf(TestPdfSigner::unsignedPdf(), stamped));
        ASSERT_EQ(withToken.size(), 1);
        EXPECT_EQ(withToken[0].timestampTime, row.counts ? std::optional(row.genTime) : std::nullopt);
        EXPECT_EQ(withToken[0].integrity, Integrity::intact);
        EXPECT_EQ(withToken[0].trust, Trust::trusted);
        EXPECT_EQ(withToken[0].kind, Kind::signature);

        // A document timestamp after a signature: one that does not count is invalid and shows no
        // time. Its CMS verifies over the bytes it stamps all the same, so its field is what a
        // later signer added, as the field of a signature whose signer expired is: the signature
        // before it stays intact, whoever stamped.
        PdfSignatureSpec document;
        document.kind = PdfSignatureSpec::Kind::documentTimestamp;
        document.signing.timestamp = token;
        const QList<PDFSignatureReport> reports = validate(signedPdf(signedPdf(), document));
        ASSERT_EQ(reports.size(), 2);
        EXPECT_EQ(reports[1].kind, Kind::documentTimestamp);
        EXPECT_EQ(reports[1].integrity, row.counts ? Integrity::intact : Integrity::invalid);
        const std::optional<QDateTime> time = row.counts ? std::optional(row.genTime) : std::nullopt;
        EXPECT_EQ(reports[1].timestampTime, time);
        EXPECT_EQ(reports[1].signingTime, time);
        EXPECT_EQ(reports[0].integrity, Integrity::intact);
    }
}

TEST(PDFSignatureReportTest, ADocumentTimestampWhoseCmsFailsIsAChangeAndShowsNoTime)
{
    const TestPki &pki = TestPki::shared();
    const QDateTime genTime =
        QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 600, Qt::UTC);
    const struct {
        const char *name;
        std::function<void(TimestampSpec &)> spoil;
        Kind kind;
    } rows[] = {
        {"its own signature broken", [](TimestampSpec &token) { token.spoilSignature = true; },
         Kind::documentTimestamp},
        {"an imprint of other bytes", [](TimestampSpec &token) { token.imprintedBytesOverride = "other"; },
         Kind::documentTimestamp},
        // Not a token at all: a signature whose content is no SHA-1 of the signed bytes.
        {"a TSTInfo signed as content of another type",
         [](TimestampSpec &token) { token.contentType = "1.2.840.113549.1.7.1"; }, Kind::signature},
        {"a TSTInfo whose authority signed it as id-data",
         [](TimestampSpec &token) { token.contentTypeAttribute = "1.2.840.113549.1.7.1"; },
         Kind::documentTimestamp},
        {"naming no signing certificate",
         [](TimestampSpec &token) { token.signingCertificates = QList<SigningCertificateSpec>{}; },
         Kind::documentTimestamp},
        {"naming another certificate as its signer's",
         [](TimestampSpec &token) {
             SigningCertificateSpec another;
             another.names = TestPki::shared().intermediate.certificate;
             token.signingCertificates = QList{another};
         },
         Kind::documentTimestamp},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        TimestampSpec token;
        token.authority = &pki.timestampAuthority;
        token.genTime = genTime;
        row.spoil(token);
        PdfSignatureSpec document;
        document.kind = PdfSignatureSpec::Kind::documentTimestamp;
        document.signing.timestamp = token;
        const QList<PDFSignatureReport> reports = validate(signedPdf(signedPdf(), document));
        ASSERT_EQ(reports.size(), 2);
        EXPECT_EQ(reports[1].kind, row.kind);
        EXPECT_EQ(reports[1].integrity, Integrity::invalid);
        EXPECT_FALSE(reports[1].timestampTime);
        if (row.kind == Kind::documentTimestamp) {
            EXPECT_FALSE(reports[1].signingTime);
        }
        // A field whose value does not verify is a change for the signature before it.
        EXPECT_EQ(reports[0].integrity, Integrity::modifiedAfterSigning);
    }
}

TEST(PDFSignatureReportTest, ADocumentTimestamp)
{
    const TestPki &pki = TestPki::shared();
    // The authority carries the seal's name: a document timestamp is never a seal.
    static const TestIdentity authority =
        TestPki::issue(CertificateSpec::named(kSealName, Role::timestampAuthority), &pki.intermediate);
    PdfSignatureSpec spec;
    spec.kind = PdfSignatureSpec::Kind::documentTimestamp;
    TimestampSpec token;
    token.authority = &authority;
    token.certificates = {pki.intermediate.certificate};
    // Within the authority's validity (from a day ago), to the second as a token has it.
    token.genTime = QDateTime::fromSecsSinceEpoch(QDateTime::currentSecsSinceEpoch() - 3600, Qt::UTC);
    spec.signing.timestamp = token;
    const QList<PDFSignatureReport> reports = validate(signedPdf(signedPdf(), spec));
    ASSERT_EQ(reports.size(), 2);
    const PDFSignatureReport &stamp = reports[1];
    EXPECT_EQ(stamp.kind, Kind::documentTimestamp);
    EXPECT_EQ(stamp.integrity, Integrity::intact);
    EXPECT_EQ(stamp.trust, Trust::trusted);
    EXPECT_EQ(stamp.signerName, kSealName);
    EXPECT_EQ(stamp.timestampTime, token.genTime);
    EXPECT_EQ(stamp.signingTime, token.genTime);
    EXPECT_FALSE(stamp.isMirvoSeal);
    EXPECT_EQ(reports[0].kind, Kind::signature);
    EXPECT_EQ(reports[0].integrity, Integrity::intact);
}

TEST(PDFSignatureReportTest, ASignerIsTrustedOnlyWhenItsCertificateMaySignDocuments)
{
    const TestPki &pki = TestPki::shared();
    // Each signer bears the seal's name under the seal's issuer: a seal needs trust too.
    const struct {
        const char *name;
        std::optional<QByteArray> keyUsage; // unset: digitalSignature and nonRepudiation
        QByteArray extendedKeyUsage;        // empty: none
        Trust trust;
    } rows[] = {
        {"digitalSignature and nonRepudiation", std::nullopt, "", Trust::trusted},
        {"digitalSignature alone", "critical,digitalSignature", "", Trust::trusted},
        {"nonRepudiation alone", "critical,nonRepudiation", "", Trust::trusted},
        {"keyEncipherment alone", "critical,keyEncipherment", "", Trust::untrusted},
        {"keyCertSign and cRLSign only", "critical,keyCertSign,cRLSign", "", Trust::untrusted},
        {"keyAgreement and dataEncipherment", "keyAgreement,dataEncipherment", "", Trust::untrusted},
        {"neither key usage nor extended key usage", "", "", Trust::trusted},
        {"id-kp-timeStamping alone, critical", std::nullopt, "critical,timeStamping", Trust::untrusted},
        {"clientAuth alone", std::nullopt, "clientAuth", Trust::untrusted},
        {"codeSigning and serverAuth", std::nullopt, "critical,codeSigning,serverAuth", Trust::untrusted},
        {"emailProtection", std::nullopt, "emailProtection", Trust::trusted},
        {"id-kp-documentSigning", std::nullopt, "critical,1.3.6.1.5.5.7.3.36", Trust::trusted},
        {"a vendor's document-signing purpose", std::nullopt, "1.2.840.113583.1.1.5", Trust::trusted},
        {"another vendor's document-signing purpose", std::nullopt, "1.3.6.1.4.1.311.10.3.12",
         Trust::trusted},
        {"anyExtendedKeyUsage", std::nullopt, "anyExtendedKeyUsage", Trust::trusted},
        {"clientAuth beside emailProtection", std::nullopt, "clientAuth,emailProtection", Trust::trusted},
        {"nonRepudiation with clientAuth alone", "critical,nonRepudiation", "clientAuth", Trust::untrusted},
        {"keyCertSign with id-kp-documentSigning", "critical,keyCertSign", "1.3.6.1.5.5.7.3.36",
         Trust::untrusted},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CertificateSpec spec = CertificateSpec::named(kSealName, Role::signer);
        spec.keyUsage = row.keyUsage;
        spec.extendedKeyUsage = row.extendedKeyUsage;
        const TestIdentity signer = TestPki::issue(spec, &pki.intermediate);
        const QList<PDFSignatureReport> reports =
            validate(signedPdf(TestPdfSigner::unsignedPdf(), signedBy(signer, pki.intermediate.certificate)));
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].integrity, Integrity::intact);
        EXPECT_EQ(reports[0].trust, row.trust);
        EXPECT_EQ(reports[0].isMirvoSeal, row.trust == Trust::trusted);
    }
}

TEST(PDFSignatureReportTest, TheSealNeedsItsNamesAndTheSealAnchor)
{
    const TestPki &pki = TestPki::shared();
    static const TestIdentity seal =
        TestPki::issue(CertificateSpec::named(kSealName, Role::signer), &pki.intermediate);
    // Another authority, trusted for signatures, whose CA bears the same name as the seal's issuer.
    static const TestIdentity otherRoot =
        TestPki::issue(CertificateSpec::named(QStringLiteral("Public Root"), Role::root), nullptr);
    static const TestIdentity otherCa = TestPki::issue(
        CertificateSpec::named(QStringLiteral("Mirvo Test CA"), Role::intermediate), &otherRoot);
    static const TestIdentity lookalike =
        TestPki::issue(CertificateSpec::named(kSealName, Role::signer), &otherCa);
    const CertificateTrust both({{pki.root.certificate, otherRoot.certificate}, {}, false});

    const struct {
        const char *name;
        PdfSignatureSpec spec;
        PDFSignatureReport::Settings settings;
        Trust trust;
        bool seal;
    } rows[] = {
        {"the seal", signedBy(seal, pki.intermediate.certificate), settings(both), Trust::trusted, true},
        {"the seal, not trusted", signedBy(seal, pki.intermediate.certificate),
         settings(CertificateTrust({{otherRoot.certificate}, {}, false})), Trust::untrusted, false},
        {"the seal's names from another authority", signedBy(lookalike, otherCa.certificate), settings(both),
         Trust::trusted, false},
        {"another signer", signature(), settings(both), Trust::trusted, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QList<PDFSignatureReport> reports =
            validate(signedPdf(TestPdfSigner::unsignedPdf(), row.spec), row.settings);
        ASSERT_EQ(reports.size(), 1);
        EXPECT_EQ(reports[0].trust, row.trust);
        EXPECT_EQ(reports[0].isMirvoSeal, row.seal);
    }

    // The issuer's name is required too.
    PDFSignatureReport::Settings otherIssuer = settings(both);
    otherIssuer.sealIssuerCommonName = QStringLiteral("Someone Else");
    const QList<PDFSignatureReport> reports = validate(
        signedPdf(TestPdfSigner::unsignedPdf(), signedBy(seal, pki.intermediate.certificate)), otherIssuer);
    ASSERT_EQ(reports.size(), 1);
    EXPECT_FALSE(reports[0].isMirvoSeal);
}

TEST(PDFSignatureReportTest, TheShippedSettings)
{
    const PDFSignatureReport::Settings &shipped = PDFSignatureReport::Settings::shipped();
    EXPECT_FALSE(shipped.sealCommonName.isEmpty());
    EXPECT_FALSE(shipped.sealIssuerCommonName.isEmpty());
    // The test authority is nobody the application trusts.
    const QList<PDFSignatureReport> reports = PDFSignatureReport::validateSignatures(signedPdf());
    ASSERT_EQ(reports.size(), 1);
    EXPECT_EQ(reports[0].trust, Trust::untrusted);
    EXPECT_EQ(reports[0].integrity, Integrity::intact);
}
