/*
 * Builds CMS signatures, timestamp tokens and signed PDF revisions, with deviations chosen through
 * specs. signPdf() collects new and changed objects in a map, appends them as an incremental
 * update with a fixed-width /ByteRange and a zero-filled /Contents, then patches in the real
 * offsets, signs the bytes around the hole and writes the hex into it. The signature comes from
 * cms() or, for a document timestamp, from timestampToken(); both have a route assembled by hand
 * for what OpenSSL's own refuses. Failed steps throw through check(), while signPdf() returns an
 * empty array when it finds no trailer or cannot resolve the form.
 */
#include "support/signatures/TestPdfSigner.h"

#include "pdf/PDFCatalogPatch.h"
#include "signatures/DER.h"
#include "support/CatalogFixtures.h"

#include <openssl/bio.h>
#include <openssl/bn.h>
#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/pkcs7.h>
#include <openssl/ts.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <QCryptographicHash>

#include <algorithm>
#include <stdexcept>

namespace testsupport {

namespace {

// Makes a free function part of the deleter's type, so the unique_ptr stores no function pointer
// and needs none when constructed.
template <class T, void (*Free)(T *)> struct Freer {
    void operator()(T *p) const { Free(p); }
};
using Bio = std::unique_ptr<BIO, Freer<BIO, BIO_free_all>>;
using Cms = std::unique_ptr<CMS_ContentInfo, Freer<CMS_ContentInfo, CMS_ContentInfo_free>>;
// Releases the stack alone. The certificates were pushed by stackOf() without an added reference
// and still belong to their platform::Certificate objects; sk_X509_pop_free would release them a
// second time.
void freeStack(STACK_OF(X509) * stack)
{
    sk_X509_free(stack);
}
using Certs = std::unique_ptr<STACK_OF(X509), Freer<STACK_OF(X509), freeStack>>;

// Callers compare with 1 before passing a library result, since some OpenSSL functions report
// failure with a negative number, which would count as true if converted to bool directly.
void check(bool ok, const char *what)
{
    if (!ok)
        throw std::runtime_error(what);
}

const EVP_MD *mdOf(TestDigest digest)
{
    switch (digest) {
    case TestDigest::sha1:
        return EVP_sha1();
    case TestDigest::sha224:
        return EVP_sha224();
    case TestDigest::sha256:
        return EVP_sha256();
    case TestDigest::sha384:
        return EVP_sha384();
    case TestDigest::sha512:
        return EVP_sha512();
    case TestDigest::shake256:
        return EVP_shake256();
    }
    // Reached only by a value outside the cases above. The switch has no default, so a compiler
    // can warn when a new enumerator is left out.
    return EVP_sha256();
}

QByteArray digestOf(const QByteArray &bytes, TestDigest digest)
{
    // SHAKE256 has no fixed output size, so the length must be given to EVP_DigestFinalXOF;
    // EVP_Digest, used for the others, has no parameter for it.
    if (digest == TestDigest::shake256) {
        QByteArray out(64, '\0'); // the length RFC 8419 gives it beside Ed448
        EVP_MD_CTX *context = EVP_MD_CTX_new();
        const bool done = EVP_DigestInit_ex(context, EVP_shake256(), nullptr) == 1 &&
                          EVP_DigestUpdate(context, bytes.constData(), size_t(bytes.size())) == 1 &&
                          EVP_DigestFinalXOF(context, reinterpret_cast<unsigned char *>(out.data()), 64) == 1;
        EVP_MD_CTX_free(context);
        check(done, "digest");
        return out;
    }
    unsigned char out[EVP_MAX_MD_SIZE];
    unsigned int size = 0;
    check(EVP_Digest(bytes.constData(), size_t(bytes.size()), out, &size, mdOf(digest), nullptr) == 1,
          "digest");
    return QByteArray(reinterpret_cast<const char *>(out), int(size));
}

// The stack borrows the certificates: sk_X509_push adds no reference, so their owners must outlive
// the stack. An empty list gives an empty stack, not a null one.
Certs stackOf(const QList<platform::Certificate> &certificates)
{
    Certs stack(sk_X509_new_null());
    for (const platform::Certificate &certificate : certificates)
        sk_X509_push(stack.get(), certificate.handle());
    return stack;
}

// The BIO reads straight from the array's memory and copies nothing, so bytes must stay alive and
// unchanged as long as the BIO is used. Pass a named array, not a temporary.
Bio memoryOf(const QByteArray &bytes)
{
    return Bio(BIO_new_mem_buf(bytes.constData(), int(bytes.size())));
}

// Copies the data out, since the pointer that BIO_get_mem_data hands over belongs to the BIO and
// dies with it.
QByteArray bytesOf(BIO *bio)
{
    char *data = nullptr;
    const long size = BIO_get_mem_data(bio, &data);
    return QByteArray(data, int(size));
}

QByteArray derOf(CMS_ContentInfo *cms)
{
    const Bio out(BIO_new(BIO_s_mem()));
    check(i2d_CMS_bio(out.get(), cms) == 1, "CMS not written");
    return bytesOf(out.get());
}

// The caller frees the result. ASN1_TIME_set picks UTCTime for the years 1950 to 2049 and
// GeneralizedTime outside them, which is the split CMS asks of a signing time. Milliseconds are
// dropped.
ASN1_TIME *asn1Time(const QDateTime &time)
{
    return ASN1_TIME_set(nullptr, time_t(time.toSecsSinceEpoch()));
}

// The responder's clock: data points to the QDateTime held by timestampToken(), so the token
// states the time of the spec and not the machine's.
int timeOf(TS_RESP_CTX *, void *data, long *seconds, long *microseconds)
{
    *seconds = long(static_cast<const QDateTime *>(data)->toSecsSinceEpoch());
    *microseconds = 0;
    return 1;
}

// The counter lives as long as the process, so two tokens made from equal input in one run still
// differ in their serial number.
ASN1_INTEGER *serialOf(TS_RESP_CTX *, void *)
{
    static long serial = 1;
    ASN1_INTEGER *number = ASN1_INTEGER_new();
    ASN1_INTEGER_set(number, serial++);
    return number;
}

void addSigner(CMS_ContentInfo *cms, const TestIdentity &identity, const QDateTime &signingTime,
               bool withoutCertificate = false)
{
    // CMS_PARTIAL leaves the signature unmade, so attributes can be added until finish() computes
    // it. CMS_NOSMIMECAP keeps the optional S/MIME capabilities out of the signed attributes, and
    // CMS_NOCERTS keeps this signer's certificate out of the message.
    CMS_SignerInfo *signer =
        CMS_add1_signer(cms, identity.certificate.handle(), identity.key.get(), EVP_sha256(),
                        CMS_PARTIAL | CMS_BINARY | CMS_NOSMIMECAP | (withoutCertificate ? CMS_NOCERTS : 0));
    check(signer, "signer not added");
    const QDateTime time = signingTime.isValid() ? signingTime : QDateTime::currentDateTimeUtc();
    ASN1_TIME *asn1 = asn1Time(time);
    // With a length of -1 the library takes asn1 as a whole ASN.1 string of the given type and
    // copies it, so it can be freed right after. Passing asn1->type keeps UTCTime and
    // GeneralizedTime apart.
    check(CMS_signed_add1_attr_by_NID(signer, NID_pkcs9_signingTime, asn1->type, asn1, -1) == 1,
          "signing time");
    ASN1_TIME_free(asn1);
}

// The form dictionary's text with the field added to its /Fields, made when missing.
QByteArray formWithField(const QByteArray &form, const QByteArray &fieldRef)
{
    QByteArray text = form;
    const std::optional<PDFCatalogPatch::ValueRange> fields =
        PDFCatalogPatch::dictionaryValue("/Fields", form);
    // The range starts at the value, so begin + 1 lies just inside the bracket: "[5 0 R]" with the
    // field "12 0 R" becomes "[12 0 R 5 0 R]".
    if (fields && form.at(fields->begin) == '[')
        text.insert(fields->begin + 1, fieldRef + ' ');
    else
        text.insert(form.indexOf("<<") + 2, " /Fields [" + fieldRef + "] /SigFlags 3 ");
    return text;
}

// Decides in cms() between OpenSSL's CMS functions and edwardsCms().
bool isEdwards(EVP_PKEY *key)
{
    return EVP_PKEY_is_a(key, "ED25519") || EVP_PKEY_is_a(key, "ED448");
}

// Takes the identifier's content octets in hex, not its dotted form, and adds tag and length:
// "2b6570" becomes 06 03 2b 65 70.
QByteArray oid(const char *contentsHex)
{
    return DER::encode(DER::Tag::objectIdentifier, QByteArray::fromHex(contentsHex));
}

// An AlgorithmIdentifier of a digest, without parameters; SHAKE256 as id-shake256-len with 512.
QByteArray digestIdentifier(TestDigest digest)
{
    switch (digest) {
    case TestDigest::sha1:
        return DER::encode(DER::Tag::sequence, oid("2b0e03021a"));
    case TestDigest::sha224:
        return DER::encode(DER::Tag::sequence, oid("608648016503040204"));
    case TestDigest::sha256:
        return DER::encode(DER::Tag::sequence, oid("608648016503040201"));
    case TestDigest::sha384:
        return DER::encode(DER::Tag::sequence, oid("608648016503040202"));
    case TestDigest::sha512:
        return DER::encode(DER::Tag::sequence, oid("608648016503040203"));
    case TestDigest::shake256:
        // The only identifier here with a parameter: an INTEGER of two bytes, 0x0200 = 512 bits,
        // which matches the 64 bytes digestOf() produces for SHAKE256.
        return DER::encode(DER::Tag::sequence, oid("608648016503040212") + QByteArray::fromHex("02020200"));
    }
    return {};
}

// An OpenSSL value in DER, through its i2d function.
template <class T> QByteArray encoded(const T *value, int (*write)(const T *, unsigned char **))
{
    // A null start makes the i2d function allocate the buffer and leave out pointing to its
    // beginning. Given a buffer it would write there and move the pointer past the end, and
    // OPENSSL_free would get the wrong address.
    unsigned char *out = nullptr;
    const int size = write(value, &out);
    check(size > 0, "not written");
    const QByteArray der(reinterpret_cast<const char *>(out), size);
    OPENSSL_free(out);
    return der;
}

// The value of a signing-certificate attribute: one certificate identifier.
QByteArray signingCertificateValue(const SigningCertificateSpec &spec, const platform::Certificate &signer)
{
    using IssuerSerial = SigningCertificateSpec::IssuerSerial;
    // Without names the attribute identifies the signer itself; naming another certificate
    // produces an attribute that contradicts the signer.
    const platform::Certificate named = spec.names.value_or(signer);
    const bool v1 = spec.version == SigningCertificateSpec::Version::v1;
    QByteArray identifier;
    // Version 2 defaults to SHA-256 and DER leaves default values out, so the algorithm is written
    // for other digests only. Version 1 is bound to SHA-1 and has no field for it.
    if (!v1 && spec.digest != TestDigest::sha256)
        identifier += digestIdentifier(spec.digest);
    identifier +=
        DER::encode(DER::Tag::octetString, digestOf(named.der(), v1 ? TestDigest::sha1 : spec.digest));
    if (spec.issuerSerial != IssuerSerial::none) {
        X509 *certificate = named.handle();
        BIGNUM *number = ASN1_INTEGER_to_BN(X509_get0_serialNumber(certificate), nullptr);
        // The increment takes place inside the checked expression: for named the short circuit
        // leaves the number alone, while another setting adds one, so serial 41 is written as 42
        // and no longer matches the certificate.
        check(number && (spec.issuerSerial == IssuerSerial::named || BN_add_word(number, 1) == 1), "serial");
        ASN1_INTEGER *serial = BN_to_ASN1_INTEGER(number, nullptr);
        BN_free(number);
        check(serial, "serial");
        const QByteArray serialDer = encoded(serial, i2d_ASN1_INTEGER);
        ASN1_INTEGER_free(serial);
        // 0xa4 is the constructed context tag 4, a GeneralName's directoryName. A Name is a
        // CHOICE, so the tag is explicit and the name keeps its own SEQUENCE inside it.
        const QByteArray directoryName =
            DER::encode(0xa4, encoded(X509_get_issuer_name(certificate), i2d_X509_NAME));
        identifier +=
            DER::encode(DER::Tag::sequence, DER::encode(DER::Tag::sequence, directoryName) + serialDer);
    }
    // From the inside out: the certificate identifier, the list of identifiers, and the attribute
    // value whose first member is that list. The optional policies after it are left out.
    return DER::encode(DER::Tag::sequence,
                       DER::encode(DER::Tag::sequence, DER::encode(DER::Tag::sequence, identifier)));
}

// Has to run before finish(), since signed attributes are part of what the signature covers. An
// empty list adds nothing. V_ASN1_SEQUENCE with an explicit length tells the library that the
// value is already encoded.
void addSigningCertificates(CMS_SignerInfo *signer, const QList<SigningCertificateSpec> &specs,
                            const platform::Certificate &certificate)
{
    for (const SigningCertificateSpec &spec : specs) {
        const QByteArray value = signingCertificateValue(spec, certificate);
        const char *type = spec.version == SigningCertificateSpec::Version::v1 ? "1.2.840.113549.1.9.16.2.12"
                                                                               : "1.2.840.113549.1.9.16.2.47";
        check(CMS_signed_add1_attr_by_txt(signer, type, V_ASN1_SEQUENCE, value.constData(),
                                          int(value.size())) == 1,
              "signing certificate not added");
    }
}

void setContentType(CMS_ContentInfo *cms, const QByteArray &dotted)
{
    // The 1 restricts the parser to dotted numbers, so a registered name is not accepted.
    // CMS_set1_eContentType copies the object, which is why it is freed here.
    ASN1_OBJECT *type = OBJ_txt2obj(dotted.constData(), 1);
    check(type && CMS_set1_eContentType(cms, type) == 1, "content type");
    ASN1_OBJECT_free(type);
}

// The result belongs to cms and must not be freed. A message without signers gives null, so a
// signer has to be added first.
CMS_SignerInfo *firstSignerOf(CMS_ContentInfo *cms)
{
    return sk_CMS_SignerInfo_value(CMS_get0_SignerInfos(cms), 0);
}

// Finishes a CMS made with CMS_PARTIAL over content, its first signer's content-type attribute
// naming attributeType when given: the library signs the type the content has when it finishes,
// so the content is given its own type only after.
void finish(CMS_ContentInfo *cms, const QByteArray &content, const QByteArray &contentType,
            const std::optional<QByteArray> &attributeType, unsigned flags)
{
    setContentType(cms, attributeType.value_or(contentType));
    const Bio data = memoryOf(content);
    check(CMS_final(cms, data.get(), nullptr, flags) == 1, "CMS not signed");
    // Changes what the message states about its content and leaves the finished attribute as
    // signed, so a differing attributeType stays in disagreement with it. The signature still
    // verifies over the attributes, since this field is not among them.
    setContentType(cms, contentType);
}

const QByteArray kTstInfoType = "1.2.840.113549.1.9.16.1.4";
const QByteArray kDataType = "1.2.840.113549.1.7.1";

// The TSTInfo of a token from the shared authority, signed again as a plain CMS: by an identity
// that OpenSSL's responder refuses (a certificate without the timeStamping usage), or with signed
// attributes or a content type of the test's choosing.
QByteArray tokenSignedByHand(const QByteArray &imprinted, const TimestampSpec &spec)
{
    // The fields that lead timestampToken() to this function are cleared and the shared authority
    // takes the signer's place, so the inner call goes through OpenSSL's responder. A field left
    // set would make the two functions call each other without end. A new field that selects this
    // route must be reset here too.
    TimestampSpec genuine = spec;
    genuine.authority = &TestPki::shared().timestampAuthority;
    genuine.spoilSignature = false;
    genuine.contentType.reset();
    genuine.signingCertificates.reset();
    genuine.contentTypeAttribute.reset();
    const QByteArray token = TestPdfSigner::timestampToken(imprinted, genuine);
    // d2i moves the pointer it is given past the bytes it has read, so it gets one of its own.
    const auto *start = reinterpret_cast<const unsigned char *>(token.constData());
    CMS_ContentInfo *parsed = d2i_CMS_ContentInfo(nullptr, &start, long(token.size()));
    check(parsed, "token not parsed");
    ASN1_OCTET_STRING **content = CMS_get0_content(parsed);
    check(content && *content, "token without content");
    // Copied before parsed is freed, since content points into it.
    const QByteArray info(reinterpret_cast<const char *>(ASN1_STRING_get0_data(*content)),
                          ASN1_STRING_length(*content));
    CMS_ContentInfo_free(parsed);

    const Bio data = memoryOf(info);
    const Certs extra = stackOf(spec.certificates);
    // No CMS_DETACHED here: a timestamp token carries its TSTInfo inside.
    const unsigned flags = CMS_BINARY | CMS_PARTIAL | CMS_NOSMIMECAP;
    CMS_ContentInfo *cms = CMS_sign(spec.authority->certificate.handle(), spec.authority->key.get(),
                                    extra.get(), data.get(), flags);
    check(cms, "token not signed");
    // An unset list gives one default identifier, because a timestamp token is required to name
    // its signer's certificate; a list that is set but empty leaves the attribute out.
    addSigningCertificates(firstSignerOf(cms),
                           spec.signingCertificates.value_or(QList{SigningCertificateSpec{}}),
                           spec.authority->certificate);
    finish(cms, info, spec.contentType.value_or(kTstInfoType), spec.contentTypeAttribute, CMS_BINARY);
    // The encoding ends with the signature value, as no unsigned attributes follow it. Flipping
    // the lowest bit of the last byte therefore spoils the signature while tags and lengths stay
    // readable.
    QByteArray der = derOf(cms);
    CMS_ContentInfo_free(cms);
    if (spec.spoilSignature)
        der[der.size() - 1] = char(der.at(der.size() - 1) ^ 0x01);
    return der;
}

// A detached SignedData of an Ed25519 or Ed448 signer, put together here since OpenSSL's CMS
// cannot sign with these keys: the signature made in one pass over the signed attributes (as a
// SET) or, without them, over the content.
QByteArray edwardsCms(const QByteArray &content, const SigningSpec &spec)
{
    // Options that this route does not write are refused, so a test cannot pass on the belief that
    // one of them was in effect.
    check(!spec.timestamp && !spec.secondSigner && !spec.encapsulated && !spec.ber &&
              spec.signingCertificates.isEmpty() && !spec.contentTypeAttribute,
          "not made for Edwards signers");
    EVP_PKEY *key = spec.signer->key.get();
    const bool ed25519 = EVP_PKEY_is_a(key, "ED25519");
    // Ed25519 goes with SHA-512 and Ed448 with SHAKE256 unless the spec chooses otherwise. The
    // message digest attribute below repeats this choice, and the two must stay equal, since a
    // verifier hashes the content with the algorithm stated here.
    const QByteArray digestAlgorithm =
        digestIdentifier(spec.edwardsDigest.value_or(ed25519 ? TestDigest::sha512 : TestDigest::shake256));
    const QByteArray signatureAlgorithm = DER::encode(DER::Tag::sequence, oid(ed25519 ? "2b6570" : "2b6571"));
    const QByteArray data = oid("2a864886f70d010701");
    const auto attribute = [](const char *type, const QByteArray &value) {
        return DER::encode(DER::Tag::sequence, oid(type) + DER::encode(DER::Tag::set, value));
    };

    // With signed attributes the signature reaches the content only through the digest stored
    // among them.
    QByteArray toBeSigned = content;
    QByteArray signedAttributes;
    if (!spec.withoutSignedAttributes) {
        ASN1_TIME *time =
            asn1Time(spec.signingTime.isValid() ? spec.signingTime : QDateTime::currentDateTimeUtc());
        const QByteArray signingTime = encoded(time, i2d_ASN1_TIME);
        ASN1_TIME_free(time);
        const QByteArray digest = digestOf(
            content, spec.edwardsDigest.value_or(ed25519 ? TestDigest::sha512 : TestDigest::shake256));
        QList<QByteArray> attributes{
            attribute("2a864886f70d010903", data), attribute("2a864886f70d010905", signingTime),
            attribute("2a864886f70d010904", DER::encode(DER::Tag::octetString, digest))};
        std::sort(attributes.begin(), attributes.end()); // a DER SET OF is ordered by encoding
        toBeSigned = DER::encode(DER::Tag::set, attributes.join());
        signedAttributes = toBeSigned;
        // The attributes are signed under the SET tag but stored under context tag 0. Both tags
        // take a single byte, so the length behind them stays right, and writing to this copy
        // leaves toBeSigned as it was.
        signedAttributes[0] = char(DER::Tag::explicit0);
    }

    EVP_MD_CTX *context = EVP_MD_CTX_new();
    size_t size = 0;
    const auto *message = reinterpret_cast<const unsigned char *>(toBeSigned.constData());
    // Edwards keys sign the whole message at once, so no digest is named and there are no update
    // calls. The first EVP_DigestSign, without an output buffer, only asks for the size: 64 bytes
    // for Ed25519, 114 for Ed448.
    bool signedIt = EVP_DigestSignInit(context, nullptr, nullptr, nullptr, key) == 1 &&
                    EVP_DigestSign(context, nullptr, &size, message, size_t(toBeSigned.size())) == 1;
    QByteArray signature(qsizetype(size), '\0');
    signedIt = signedIt && EVP_DigestSign(context, reinterpret_cast<unsigned char *>(signature.data()), &size,
                                          message, size_t(toBeSigned.size())) == 1;
    EVP_MD_CTX_free(context);
    check(signedIt, "not signed");
    signature.truncate(qsizetype(size));

    X509 *certificate = spec.signer->certificate.handle();
    // Version 1 fits both structures: the SignedData holds plain data, and the SignerInfo
    // identifies its signer by issuer and serial number.
    const QByteArray one = DER::encode(DER::Tag::integer, QByteArray(1, '\x01'));
    const QByteArray signerIdentifier =
        DER::encode(DER::Tag::sequence, encoded(X509_get_issuer_name(certificate), i2d_X509_NAME) +
                                            encoded(X509_get0_serialNumber(certificate), i2d_ASN1_INTEGER));
    const QByteArray signerInfo = DER::encode(
        DER::Tag::sequence, one + signerIdentifier + digestAlgorithm + signedAttributes + signatureAlgorithm +
                                DER::encode(DER::Tag::octetString, signature));
    // Certificates are joined as they come, the signer's first, since the context tag put around
    // them below takes the place of the SET tag.
    QByteArray certificates = spec.withoutSignerCertificate ? QByteArray() : spec.signer->certificate.der();
    for (const platform::Certificate &carried : spec.certificates)
        certificates += carried.der();
    // The content's SEQUENCE holds its type and nothing more, which is what makes the signature
    // detached.
    const QByteArray signedData = DER::encode(
        DER::Tag::sequence,
        one + DER::encode(DER::Tag::set, digestAlgorithm) + DER::encode(DER::Tag::sequence, data) +
            DER::encode(DER::Tag::explicit0, certificates) + DER::encode(DER::Tag::set, signerInfo));
    return DER::encode(DER::Tag::sequence,
                       oid("2a864886f70d010702") + DER::encode(DER::Tag::explicit0, signedData));
}

} // namespace

QByteArray TestPdfSigner::timestampToken(const QByteArray &imprinted, const TimestampSpec &spec)
{
    check(spec.authority, "no timestamp authority");
    // tokenSignedByHand() calls back with these three fields reset. X509_check_purpose can return
    // values other than 0 and 1, so only an exact 1 goes on to the responder.
    if (spec.contentType || spec.signingCertificates || spec.contentTypeAttribute ||
        X509_check_purpose(spec.authority->certificate.handle(), X509_PURPOSE_TIMESTAMP_SIGN, 0) != 1)
        return tokenSignedByHand(imprinted, spec);
    // An override makes the token vouch for bytes other than those it is attached to, giving a
    // well-formed token with an imprint that does not match.
    const QByteArray digest = digestOf(spec.imprintedBytesOverride.value_or(imprinted), spec.imprintDigest);

    // The responder reads an encoded request, so one is built and written to memory first. The
    // setters copy what they are given, which is why each part is freed separately afterwards.
    TS_REQ *request = TS_REQ_new();
    TS_REQ_set_version(request, 1);
    TS_MSG_IMPRINT *imprint = TS_MSG_IMPRINT_new();
    X509_ALGOR *algorithm = X509_ALGOR_new();
    X509_ALGOR_set_md(algorithm, mdOf(spec.imprintDigest));
    TS_MSG_IMPRINT_set_algo(imprint, algorithm);
    TS_MSG_IMPRINT_set_msg(imprint, reinterpret_cast<unsigned char *>(const_cast<char *>(digest.constData())),
                           int(digest.size()));
    TS_REQ_set_msg_imprint(request, imprint);
    // Asks the responder to include the certificates; without this the token would carry neither
    // the authority's certificate nor the extra ones.
    TS_REQ_set_cert_req(request, 1);
    const Bio requestBio(BIO_new(BIO_s_mem()));
    i2d_TS_REQ_bio(requestBio.get(), request);
    X509_ALGOR_free(algorithm);
    TS_MSG_IMPRINT_free(imprint);
    TS_REQ_free(request);

    TS_RESP_CTX *context = TS_RESP_CTX_new();
    check(TS_RESP_CTX_set_signer_cert(context, spec.authority->certificate.handle()) == 1, "TSA certificate");
    check(TS_RESP_CTX_set_signer_key(context, spec.authority->key.get()) == 1, "TSA key");
    const Certs extra = stackOf(spec.certificates);
    TS_RESP_CTX_set_certs(context, extra.get());
    // The request names no policy, so the responder falls back on this default and needs one to be
    // set.
    ASN1_OBJECT *policy = OBJ_txt2obj("1.3.6.1.4.1.99999.1", 1);
    TS_RESP_CTX_set_def_policy(context, policy);
    ASN1_OBJECT_free(policy);
    // The responder grants only imprint digests on this list. Another one, such as SHAKE256, gets
    // a rejection without a token, and the check on der below throws.
    for (const EVP_MD *md : {EVP_sha1(), EVP_sha224(), EVP_sha256(), EVP_sha384(), EVP_sha512()})
        TS_RESP_CTX_add_md(context, md);
    // A copy, because the callback data is a non-const pointer. It has to live until the response
    // has been created.
    QDateTime genTime = spec.genTime;
    TS_RESP_CTX_set_time_cb(context, timeOf, &genTime);
    TS_RESP_CTX_set_serial_cb(context, serialOf, nullptr);
    TS_RESP *response = TS_RESP_create_response(context, requestBio.get());
    TS_RESP_CTX_free(context);
    check(response, "no timestamp response");
    // Belongs to response, so it is encoded before response is freed; null when the request was
    // rejected.
    PKCS7 *token = TS_RESP_get_token(response);
    QByteArray der;
    if (token) {
        // The first call only measures and the second writes. i2d moves out forward, so it gets a
        // separate pointer into der.
        const int size = i2d_PKCS7(token, nullptr);
        der.resize(size);
        auto *out = reinterpret_cast<unsigned char *>(der.data());
        i2d_PKCS7(token, &out);
    }
    TS_RESP_free(response);
    check(!der.isEmpty(), "timestamp not granted");
    // The token ends with its SignerInfo's signature value.
    if (spec.spoilSignature)
        der[der.size() - 1] = char(der.at(der.size() - 1) ^ 0x01);
    return der;
}

QByteArray TestPdfSigner::cms(const QByteArray &content, const SigningSpec &spec)
{
    check(spec.signer, "no signer");
    if (isEdwards(spec.signer->key.get()))
        return edwardsCms(content, spec);
    // A PDF signature of this kind leaves the signed bytes outside the message; encapsulated
    // carries a copy of them inside.
    const unsigned flags = CMS_BINARY | CMS_PARTIAL | (spec.encapsulated ? 0 : CMS_DETACHED);
    const Certs certificates = stackOf(spec.certificates);
    // Started without a signer, so that addSigner() can add one or two, each with its own signing
    // time attribute.
    const Cms message(CMS_sign(nullptr, nullptr, certificates.get(), nullptr, flags));
    check(message != nullptr, "CMS not started");
    // The main signer goes in first, since firstSignerOf() takes index 0 both for the signing
    // certificates and for the timestamp below.
    addSigner(message.get(), *spec.signer, spec.signingTime, spec.withoutSignerCertificate);
    addSigningCertificates(firstSignerOf(message.get()), spec.signingCertificates, spec.signer->certificate);
    if (spec.secondSigner)
        addSigner(message.get(), *spec.secondSigner, spec.signingTime);
    finish(message.get(), content, kDataType, spec.contentTypeAttribute, flags);

    // The token covers the signature value, which exists only after finish(). It goes into the
    // unsigned attributes, so adding it does not disturb the signature.
    if (spec.timestamp) {
        CMS_SignerInfo *signer = firstSignerOf(message.get());
        const ASN1_OCTET_STRING *signature = CMS_SignerInfo_get0_signature(signer);
        const QByteArray value(reinterpret_cast<const char *>(ASN1_STRING_get0_data(signature)),
                               ASN1_STRING_length(signature));
        const QByteArray token = timestampToken(value, *spec.timestamp);
        check(CMS_unsigned_add1_attr_by_NID(signer, NID_id_smime_aa_timeStampToken, V_ASN1_SEQUENCE,
                                            token.constData(), int(token.size())) == 1,
              "token not added");
    }
    const QByteArray der = derOf(message.get());
    return spec.ber ? withIndefiniteLengths(der) : der;
}

// Rewrites the three outer layers, the ContentInfo, its context tag 0 and the SignedData, with the
// length byte 80 and two closing zero bytes: 30 03 02 01 01 becomes 30 80 02 01 01 00 00. What
// lies deeper keeps its DER bytes, signed attributes included, so the signature still holds.
QByteArray TestPdfSigner::withIndefiniteLengths(const QByteArray &der)
{
    const auto indefinite = [](quint8 tag, const QByteArray &contents) {
        return QByteArray(1, char(tag)) + '\x80' + contents + QByteArray(2, '\0');
    };
    const std::optional<DER::Element> contentInfo = DER::read(der);
    check(contentInfo.has_value(), "not DER");
    // The first part is the content type, the second the context tag 0 around the SignedData.
    const QList<DER::Element> parts = DER::children(contentInfo->value);
    check(parts.size() == 2, "not a ContentInfo");
    const std::optional<DER::Element> signedData = DER::read(parts[1].value);
    check(signedData.has_value(), "no SignedData");
    const QByteArray inner = indefinite(0x30, signedData->value.toByteArray());
    return indefinite(0x30, parts[0].raw.toByteArray() + indefinite(0xa0, inner));
}

QByteArray TestPdfSigner::signPdf(const QByteArray &pdf, const PdfSignatureSpec &spec)
{
    using namespace PDFCatalogPatch;
    std::optional<Trailer> trailer = parseTrailer(pdf);
    if (!trailer)
        return {};
    const ObjectMap objects = scanObjects(pdf);
    // The trailer's size is one above the highest object number, so it is the first free one.
    // After newRef() has handed out the last number, next is the size of the updated file.
    qint64 next = trailer->size.toLongLong();
    const auto newRef = [&next] { return Ref{next++, 0}; };
    // The objects of the update, as they will be written.
    QMap<Ref, QByteArray> written;
    // Reads an object as the update leaves it so far, falling back to the file. The catalog or a
    // page can be changed by several steps below; reading from objects directly would drop the
    // earlier changes.
    const auto text = [&](const Ref &ref) { return written.value(ref, objects.value(ref)); };
    // The last ">>" closes the outermost dictionary, so "<< /A << /B 1 >> >>" gets the entries
    // after /A and not inside it.
    const auto insertEntries = [](QByteArray dictionary, const QByteArray &entries) {
        dictionary.insert(dictionary.lastIndexOf(">>"), ' ' + entries + ' ');
        return dictionary;
    };
    // Numbered before its text exists, because the field and the catalog refer to it.
    const Ref value = newRef();

    // The widgets drawn by the signer: an appearance of their own each.
    const auto appearance = [&] {
        const Ref stream = newRef();
        written[stream] =
            spec.appearance
                ? streamObject(*spec.appearance,
                               "/Type /XObject /Subtype /Form /BBox [0 0 80 30] /Resources << /Font "
                               "<< /Helv << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>")
                : streamObject("0 0 1 rg 0 0 80 30 re f", "/Type /XObject /Subtype /Form /BBox [0 0 80 30]");
        // Flag 4 is Print, so the widget also shows on paper.
        return "/AP << /N " + stream.toPdf() + " >> /F 4";
    };
    // Follows the catalog's /Pages and takes the first of its /Kids as the page without descending
    // further, so the page tree is expected to have one level.
    const auto firstPage = [&]() -> std::optional<Ref> {
        const std::optional<ValueRange> pages = dictionaryValue("/Pages", text(trailer->root));
        if (!pages)
            return std::nullopt;
        const QList<Ref> pagesRef =
            parseRefs(text(trailer->root).mid(pages->begin, pages->end - pages->begin));
        const QByteArray tree = pagesRef.isEmpty() ? QByteArray() : text(pagesRef.first());
        const std::optional<ValueRange> kids = dictionaryValue("/Kids", tree);
        const QList<Ref> refs =
            kids ? parseRefs(tree.mid(kids->begin, kids->end - kids->begin)) : QList<Ref>{};
        if (refs.isEmpty())
            return std::nullopt;
        return refs.first();
    };
    // Lists the widget on the first page and returns that page for the widget's /P. The changed
    // page goes into written, where a later call or step finds it through text().
    const auto annotate = [&](const Ref &widget) {
        const std::optional<Ref> page = firstPage();
        check(page.has_value(), "no first page to show the widget on");
        QByteArray pageText = text(*page);
        const std::optional<ValueRange> annots = dictionaryValue("/Annots", pageText);
        if (!annots)
            pageText = insertEntries(pageText, "/Annots [" + widget.toPdf() + "]");
        else if (pageText.at(annots->begin) == '[')
            pageText.insert(annots->begin + 1, widget.toPdf() + ' ');
        else
            check(false, "the page's /Annots is no array written in place");
        written[*page] = pageText;
        return *page;
    };
    // 190 - 110 = 80 wide and 40 - 10 = 30 high, the size of the appearance's /BBox, so it is
    // drawn unscaled.
    const QByteArray widgetEntries = "/Type /Annot /Subtype /Widget /Rect [110 10 190 40]";

    // A prepared field is already known to the form and the page, so only the field object is
    // rewritten here.
    if (spec.preparedField) {
        const Ref field{*spec.preparedField, 0};
        QByteArray fieldText = text(field);
        check(!fieldText.isEmpty(), "no prepared field");
        fieldText = insertEntries(fieldText, "/V " + value.toPdf());
        if (fieldText.contains("/Subtype /Widget")) {
            // The old look is removed with its key before the new one goes in, since a dictionary
            // must not hold a key twice.
            if (const std::optional<ValueRange> look = dictionaryValue("/AP", fieldText))
                fieldText.remove(look->keyStart, look->end - look->keyStart);
            fieldText = insertEntries(fieldText, appearance() + " /M (D:20240105120000Z)");
        }
        written[field] = fieldText;
    } else {
        const Ref field = newRef();
        // The object number keeps the names of successive signatures apart: object 12 becomes
        // "Signature12".
        QByteArray fieldText =
            "<< /FT /Sig /T (Signature" + QByteArray::number(field.number) + ") /V " + value.toPdf() + " >>";
        const QByteArray drawnWidget = widgetEntries + ' ' + spec.widgetEntries;
        if (spec.widget == PdfSignatureSpec::Widget::merged) {
            // Field and widget are one object here, so the page lists the field itself.
            const Ref page = annotate(field);
            fieldText = insertEntries(fieldText, drawnWidget + " /P " + page.toPdf() + ' ' + appearance());
        } else if (spec.widget == PdfSignatureSpec::Widget::kidWithoutParent) {
            // The widget is an object of its own, reached through an indirect /Kids array. It gets
            // no /Parent, so nothing leads from the widget back to its field.
            const Ref kids = newRef(), widget = newRef();
            const Ref page = annotate(widget);
            written[kids] = "[" + widget.toPdf() + "]";
            written[widget] = "<< " + drawnWidget + " /P " + page.toPdf() + ' ' + appearance() + " >>";
            fieldText = insertEntries(fieldText, "/Kids " + kids.toPdf());
        } else if (spec.widget == PdfSignatureSpec::Widget::pageOnly) {
            // An invisible signature: an empty rectangle and no appearance, with the flags 132 =
            // 128 (Locked) + 4 (Print).
            const Ref page = annotate(field);
            fieldText = insertEntries(fieldText, "/Type /Annot /Subtype /Widget /Rect [0 0 0 0] /F 132 /P " +
                                                     page.toPdf());
        } else if (spec.widget == PdfSignatureSpec::Widget::pageOnlyDrawn) {
            const Ref page = annotate(field);
            fieldText = insertEntries(fieldText, drawnWidget + " /P " + page.toPdf() + ' ' + appearance());
        }
        written[field] = fieldText;

        // The form may be missing, a dictionary of the catalog's own or an object of its own; a
        // field only the page lists leaves it as it is.
        QByteArray owner = text(trailer->root);
        const std::optional<ValueRange> form = dictionaryValue("/AcroForm", owner);
        const bool pageOnly = spec.widget == PdfSignatureSpec::Widget::pageOnly ||
                              spec.widget == PdfSignatureSpec::Widget::pageOnlyDrawn;
        if (!pageOnly && !form) {
            const QByteArray made =
                "<< /Fields [" + field.toPdf() + "] /SigFlags 3 " + spec.formEntries + " >>";
            if (spec.formObject) {
                const Ref formRef = newRef();
                written[formRef] = made;
                written[trailer->root] = insertEntries(owner, "/AcroForm " + formRef.toPdf());
            } else {
                written[trailer->root] = insertEntries(owner, "/AcroForm " + made);
            }
        } else if (!pageOnly && owner.mid(form->begin).startsWith("<<")) {
            // The form stands inside the catalog, so the catalog is rewritten with the changed
            // form in place.
            const QByteArray dictionary = owner.mid(form->begin, form->end - form->begin);
            owner.replace(form->begin, dictionary.size(), formWithField(dictionary, field.toPdf()));
            written[trailer->root] = owner;
        } else if (!pageOnly) {
            // The form is a separate object, so that object is rewritten and the catalog keeps its
            // reference. A reference to an object the file does not have ends in an empty result
            // instead of an exception.
            const QList<Ref> refs = parseRefs(owner.mid(form->begin, form->end - form->begin));
            if (refs.isEmpty() || !objects.contains(refs.first()))
                return {};
            written[refs.first()] = formWithField(text(refs.first()), field.toPdf());
        }
    }

    if (!spec.catalogEntries.isEmpty() || spec.metadata) {
        // Read through text() again, since the form step may have rewritten the catalog. An
        // existing /Metadata entry is cut out below before the new one is added, so the key stays
        // single.
        QByteArray catalog = text(trailer->root);
        QByteArray entries = spec.catalogEntries;
        if (spec.metadata) {
            if (const std::optional<ValueRange> old = dictionaryValue("/Metadata", catalog))
                catalog.remove(old->keyStart, old->end - old->keyStart);
            const Ref metadata = newRef();
            written[metadata] = streamObject(*spec.metadata, "/Type /Metadata /Subtype /XML");
            entries += " /Metadata " + metadata.toPdf();
        }
        written[trailer->root] = insertEntries(catalog, entries);
    }

    // Marks the value as the certification signature in the catalog; the permission level itself
    // goes into the value's /Reference further down.
    if (spec.certifying)
        written[trailer->root] =
            insertEntries(text(trailer->root), "/Perms << /DocMDP " + value.toPdf() + " >>");

    const bool timestamp = spec.kind == PdfSignatureSpec::Kind::documentTimestamp;
    // Ten digits for each number leave room for the real offsets, which are padded to the same
    // width below. A different width would shift the bytes behind it and make the computed offsets
    // wrong.
    const QByteArray placeholder = "/ByteRange [0 0000000000 0000000000 0000000000]";
    // /Contents is reserved at two hex digits for each byte: 100 reserved bytes give 200 zeros.
    QByteArray valueText = QByteArray("<< /Type ") + (timestamp ? "/DocTimeStamp" : "/Sig") +
                           " /Filter /Adobe.PPKLite /SubFilter " +
                           (timestamp ? "/ETSI.RFC3161" : "/adbe.pkcs7.detached") + ' ' + placeholder +
                           " /Contents <" + QByteArray(2 * spec.reservedBytes, '0') + ">";
    if (spec.claimedTime)
        valueText += " /M (" + *spec.claimedTime + ")";
    QByteArray references;
    if (spec.certifying)
        references +=
            "<< /Type /SigRef /TransformMethod /DocMDP /TransformParams << /Type /TransformParams /P " +
            QByteArray::number(*spec.certifying) + " /V /1.2 >> >>";
    // /Include with an empty /Fields names no field, so the transform locks nothing; what it adds
    // is a /Data reference to the catalog.
    if (spec.referencesCatalog)
        references +=
            "<< /Data " + trailer->root.toPdf() +
            " /TransformMethod /FieldMDP /Type /SigRef /TransformParams << /Action /Include /Fields [] "
            "/Type /TransformParams /V /1.2 >> >>";
    if (!references.isEmpty())
        valueText += " /Reference [" + references + "]";
    valueText += " >>";
    written[value] = valueText;

    trailer->size = QByteArray::number(next);
    ChangeList changes;
    for (auto object = written.cbegin(); object != written.cend(); ++object)
        changes.append({object.key(), object.value()});
    QByteArray out = appendIncrementalUpdate(changes, pdf, *trailer);

    // The search starts at the end of the old file, so the same text in an earlier revision cannot
    // be taken for this signature's.
    const qsizetype at = out.indexOf(placeholder, pdf.size());
    // b is the offset of "<" and c the one after ">", so the hole includes both brackets. With
    // "<0000>" at 1000 in a file of 1500 bytes, c is 1006 and d is 494, giving /ByteRange [0 1000
    // 1006 494] once the padding is taken away.
    const qint64 b = out.indexOf("/Contents <", at) + qstrlen("/Contents ");
    const qint64 c = out.indexOf('>', b) + 1;
    const qint64 d = out.size() - c;
    const QByteArray numbers = "/ByteRange [0 " + QByteArray::number(b).rightJustified(10, '0') + ' ' +
                               QByteArray::number(c).rightJustified(10, '0') + ' ' +
                               QByteArray::number(d).rightJustified(10, '0') + ']';
    // Patched before signing, because the /ByteRange lies within the signed bytes; changing it
    // later would break the digest.
    out.replace(at, placeholder.size(), numbers);

    const QByteArray signedBytes = out.left(b) + out.mid(c);
    QByteArray signature;
    if (spec.contentsOverride) {
        signature = *spec.contentsOverride;
    } else if (timestamp) {
        check(spec.signing.timestamp.has_value(), "no timestamp for a document timestamp");
        signature = timestampToken(signedBytes, *spec.signing.timestamp);
    } else {
        signature = cms(signedBytes, spec.signing);
    }
    const QByteArray hex = signature.toHex();
    // A shorter signature leaves the zeros behind it as padding: 3 bytes in a room of 5 fill six
    // digits and leave four. A longer one would overwrite the closing bracket and the signed bytes
    // after it.
    check(hex.size() <= 2 * spec.reservedBytes, "signature larger than the room reserved");
    out.replace(b + 1, hex.size(), hex);
    return out;
}

QByteArray TestPdfSigner::appendUpdate(const QByteArray &pdf,
                                       const QList<std::pair<int, QByteArray>> &objects)
{
    using namespace PDFCatalogPatch;
    std::optional<Trailer> trailer = parseTrailer(pdf);
    check(trailer.has_value(), "no trailer to update");
    qint64 size = trailer->size.toLongLong();
    ChangeList changes;
    for (const auto &[number, text] : objects) {
        changes.append({Ref{number, 0}, text});
        // Only a number beyond the present size raises it: with size 12, object 15 gives 16, while
        // replacing object 5 leaves 12.
        size = std::max(size, qint64(number) + 1);
    }
    trailer->size = QByteArray::number(size);
    return appendIncrementalUpdate(changes, pdf, *trailer);
}

// Finds objects of generation 0 only; an unknown number gives an empty array.
QByteArray TestPdfSigner::objectText(const QByteArray &pdf, int number)
{
    return PDFCatalogPatch::scanObjects(pdf).value(PDFCatalogPatch::Ref{number, 0});
}

// Zero means that no trailer was found; it cannot be taken for a free number, since object 0 is
// reserved in a PDF.
int TestPdfSigner::nextObjectNumber(const QByteArray &pdf)
{
    const std::optional<PDFCatalogPatch::Trailer> trailer = PDFCatalogPatch::parseTrailer(pdf);
    return trailer ? trailer->size.toInt() : 0;
}

// The references count on the objects being numbered from 1 in list order: the catalog is 1 and
// the page's content 4. Inserting an object before the end means renumbering them.
QByteArray TestPdfSigner::unsignedPdf()
{
    return buildPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
         "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
         streamObject("BT /F1 12 Tf 20 100 Td (Signed text) Tj ET")});
}

// Objects 5 and 6 are the empty signature fields, whose numbers can be given as preparedField.
// They share the blank appearance 7, which signPdf() replaces with one of its own in the field it
// signs. Object 11 is a filled text field in the same form. As above, the references follow the
// list order, so reordering the objects breaks them.
QByteArray TestPdfSigner::preparedForTwoSigners()
{
    const QByteArray widget = "<< /Type /Annot /Subtype /Widget /FT /Sig /P 3 0 R /AP << /N 7 0 R >> ";
    return buildPdf(
        {"<< /Type /Catalog /Pages 2 0 R /AcroForm << /Fields [5 0 R 6 0 R 11 0 R] /NeedAppearances true "
         "/DR << /Font << /Helv 10 0 R >> >> /DA (/Helv 0 Tf 0 g) >> /Metadata 8 0 R >>",
         "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R 6 0 R 11 0 R] "
         "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
         streamObject("BT /F1 12 Tf 20 100 Td (Signed text) Tj ET"),
         widget + "/T (Signer A) /Rect [10 10 90 40] >>", widget + "/T (Signer B) /Rect [110 10 190 40] >>",
         streamObject("", "/Type /XObject /Subtype /Form /BBox [0 0 80 30]"),
         streamObject("<x:xmpmeta>first</x:xmpmeta>", "/Type /Metadata /Subtype /XML"),
         "<< /Title (Avtal) >>",
         "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>",
         "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Belopp) /V (12 500 SEK) /DA (/Cour 12 Tf 0 g) /P 3 0 "
         "R "
         "/Rect [10 150 190 190] >>"},
        "/Info 9 0 R");
}

} // namespace testsupport
