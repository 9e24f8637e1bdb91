// Signs for tests what a PDF signer would: CMS SignedData detached over given bytes (optionally
// with an RFC 3161 timestamp token among the signer's unsigned attributes), timestamp tokens, and
// PDFs with a new signature field appended as an incremental update whose /ByteRange leaves out
// exactly its /Contents. Everything is made with OpenSSL when the test runs, from TestPki keys.
#pragma once

#include "support/signatures/TestPki.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>
#include <utility>

namespace testsupport {

enum class TestDigest { sha1, sha224, sha256, sha384, sha512, shake256 };

// A signing-certificate attribute (ESS) that a CMS signer signs.
struct SigningCertificateSpec {
    enum class Version { v1, v2 };
    Version version = Version::v2;
    // For v2: the hash of the certificate, named in the identifier unless it is SHA-256.
    TestDigest digest = TestDigest::sha256;
    // The certificate named; the signer's own when unset.
    std::optional<platform::Certificate> names;
    // The identifier's issuerSerial: none, the named certificate's, or the same with its serial
    // number one higher.
    enum class IssuerSerial { none, named, otherSerial };
    IssuerSerial issuerSerial = IssuerSerial::none;
};

struct TimestampSpec {
    // An authority whose certificate lacks the timeStamping usage signs the token as a plain CMS
    // over the TSTInfo, as anyone could.
    const TestIdentity *authority = nullptr;
    QDateTime genTime = QDateTime::currentDateTimeUtc();
    TestDigest imprintDigest = TestDigest::sha256;
    // Carried in the token besides the authority's own certificate.
    QList<platform::Certificate> certificates;
    // Stamps these bytes instead of the ones it is made for (a token taken from elsewhere).
    std::optional<QByteArray> imprintedBytesOverride;
    // The token's own signature made invalid.
    bool spoilSignature = false;
    // The TSTInfo signed as content of another type (dotted, e.g. id-data "1.2.840.113549.1.7.1").
    std::optional<QByteArray> contentType;
    // The signing-certificate attributes of the token's signer, each signed once; unset: one
    // naming the authority, as a time-stamping server writes it.
    std::optional<QList<SigningCertificateSpec>> signingCertificates;
    // The signed content-type attribute names this type (dotted) instead of the content's.
    std::optional<QByteArray> contentTypeAttribute;
};

struct SigningSpec {
    const TestIdentity *signer = nullptr;
    // Carried in the CMS besides the signer's own certificate (e.g. the intermediate CA).
    QList<platform::Certificate> certificates;
    // The signing-time attribute; the time of signing when unset.
    QDateTime signingTime;
    // A token over the signature value, added as an unsigned attribute.
    std::optional<TimestampSpec> timestamp;
    // A second SignerInfo beside the first.
    const TestIdentity *secondSigner = nullptr;
    // Encapsulate the content instead of leaving it detached.
    bool encapsulated = false;
    // Outer levels written with indefinite lengths, as BER streaming encoders do.
    bool ber = false;
    // The signer's own certificate left out of the CMS (only `certificates` are carried).
    bool withoutSignerCertificate = false;
    // For an Ed25519 or Ed448 signer, whose CMS is put together here: the digest named and put
    // in the messageDigest attribute (unset: SHA-512 for Ed25519, SHAKE256 of 64 bytes for
    // Ed448), and whether the signature covers the content itself, without signed attributes.
    std::optional<TestDigest> edwardsDigest;
    bool withoutSignedAttributes = false;
    // Signing-certificate attributes signed besides the usual ones (not for Edwards signers).
    QList<SigningCertificateSpec> signingCertificates;
    // The signed content-type attribute names this type (dotted) instead of the content's.
    std::optional<QByteArray> contentTypeAttribute;
};

struct PdfSignatureSpec {
    enum class Kind { signature, documentTimestamp };

    Kind kind = Kind::signature;
    // For a signature: how it is signed. For a document timestamp: signing.timestamp is the token.
    SigningSpec signing;
    // The dictionary's /M; none for no entry.
    std::optional<QByteArray> claimedTime = QByteArray("D:20240105120000Z");
    // Bytes reserved in /Contents (twice as many hex digits).
    int reservedBytes = 12000;
    // Replaces the CMS written into /Contents (truncated or garbage signatures).
    std::optional<QByteArray> contentsOverride;

    // An empty signature field of the document (its object number) signed instead of a new field
    // being added: it gains /V and, when it is a widget itself, a new appearance, /F 4 and /M.
    std::optional<int> preparedField;
    // How a new field shows on the first page: not at all, as a widget itself, or through a
    // widget without /Parent that only the field's /Kids (an array object of its own) lists. The
    // last two are a widget itself that only the page lists, not the form's /Fields (as pdfsig
    // adds a signature to a form it did not make): of no area and without appearance, or drawn.
    enum class Widget { none, merged, kidWithoutParent, pageOnly, pageOnlyDrawn };
    Widget widget = Widget::none;
    // Entries added to the catalog in the same update (e.g. /DSS, /Extensions).
    QByteArray catalogEntries;
    // Entries besides /Fields and /SigFlags of the form a new field listed in the form makes in a
    // document without one (pdfsig writes /DR), and whether that form is an object of its own (as
    // pdfsig writes it) rather than written in the catalog.
    QByteArray formEntries;
    bool formObject = false;
    // A certifying signature: the value gets a DocMDP /Reference with these permissions (1 to 3)
    // and the catalog /Perms /DocMDP pointing at it.
    std::optional<int> certifying;
    // The value gets a FieldMDP /Reference whose /Data is the catalog, as MuPDF's signer writes.
    bool referencesCatalog = false;
    // Entries added to a new field's widget (Widget::merged, kidWithoutParent, pageOnlyDrawn).
    QByteArray widgetEntries;
    // The content of a drawn widget's appearance, a form of 80 by 30 with Helvetica as /Helv,
    // instead of a blue box.
    std::optional<QByteArray> appearance;
    // An XMP packet written in the same update and made the catalog's /Metadata.
    std::optional<QByteArray> metadata;
};

class TestPdfSigner {
public:
    // A detached (or encapsulating) CMS over content; DER unless spec.ber.
    static QByteArray cms(const QByteArray &content, const SigningSpec &spec);
    // An RFC 3161 token (a CMS ContentInfo) whose imprint is the digest of imprinted.
    static QByteArray timestampToken(const QByteArray &imprinted, const TimestampSpec &spec);

    // The PDF with a signature (or document timestamp) appended as an incremental update. The PDF
    // must end in a classic cross-reference table and trailer, its first page's /Annots (when a
    // widget is added) written in place. Empty when it cannot be signed.
    static QByteArray signPdf(const QByteArray &pdf, const PdfSignatureSpec &spec);

    // The PDF with objects (number, text between "obj" and "endobj") written anew or added in an
    // incremental update, as a later editor would; /Size grows to cover new numbers.
    static QByteArray appendUpdate(const QByteArray &pdf, const QList<std::pair<int, QByteArray>> &objects);
    // The text of a dictionary or array object as the file last defines it; empty when none.
    static QByteArray objectText(const QByteArray &pdf, int number);
    // The number the next new object would get (the trailer's /Size).
    static int nextObjectNumber(const QByteArray &pdf);

    // A small unsigned one-page PDF with a classic cross-reference table.
    static QByteArray unsignedPdf();
    // A one-page contract prepared for two signers: 1 catalog, 2 pages, 3 page, 4 its content, 5
    // and 6 empty signature fields that are their own widgets on the page ("Signer A", "Signer
    // B"), 7 their empty appearance, 8 the XMP metadata, 9 the document information, 10 the form's
    // font, 11 an amount in a text field that readers draw anew (/NeedAppearances) with a font its
    // /DA names and the form's resources lack.
    static QByteArray preparedForTwoSigners();

    // The outer ContentInfo and SignedData levels of a DER CMS rewritten with indefinite lengths.
    static QByteArray withIndefiniteLengths(const QByteArray &der);
};

} // namespace testsupport
