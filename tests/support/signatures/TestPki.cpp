/*
 * Builds X.509 certificates with fresh keys through OpenSSL, so tests need no stored key material.
 * Certificates come out of issue(), which takes a description and an optional issuer, fills in a
 * certificate and signs it last. The constructor calls it four times to form a small hierarchy: a
 * self-signed root, an intermediate and a timestamp authority under the root, and a signer under
 * the intermediate. OpenSSL failures that are checked surface as std::runtime_error.
 */
#include "support/signatures/TestPki.h"

#include <openssl/evp.h>
#include <openssl/x509.h>
#include <openssl/x509v3.h>

#include <atomic>
#include <stdexcept>

namespace testsupport {

namespace {

// Shared by the whole process and atomic, so certificates issued at the same time still get
// different serial numbers. The first one gets 1000, the next 1001.
std::atomic<quint64> g_serial{1000};

std::shared_ptr<evp_pkey_st> newKey(CertificateSpec::Key kind)
{
    EVP_PKEY *key = nullptr;
    switch (kind) {
    case CertificateSpec::Key::ec:
        key = EVP_EC_gen("P-256");
        break;
    case CertificateSpec::Key::rsa:
        key = EVP_RSA_gen(2048);
        break;
    case CertificateSpec::Key::ed25519:
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED25519");
        break;
    case CertificateSpec::Key::ed448:
        key = EVP_PKEY_Q_keygen(nullptr, nullptr, "ED448");
        break;
    }
    if (!key)
        throw std::runtime_error("test key not generated");
    return std::shared_ptr<evp_pkey_st>(key, EVP_PKEY_free);
}

// The value is in OpenSSL's configuration syntax, where a leading "critical," sets the critical
// flag. X509_add_ext stores a copy, so the extension made here is freed afterwards. It appends
// without looking for an existing extension of the same nid.
void addExtension(X509 *certificate, X509 *issuer, int nid, const char *value)
{
    X509V3_CTX context;
    X509V3_set_ctx(&context, issuer, certificate, nullptr, nullptr, 0);
    X509_EXTENSION *extension = X509V3_EXT_conf_nid(nullptr, &context, nid, value);
    if (!extension)
        throw std::runtime_error("test certificate extension not made");
    X509_add_ext(certificate, extension, -1);
    X509_EXTENSION_free(extension);
}

} // namespace

TestIdentity TestPki::issue(const CertificateSpec &spec, const TestIdentity *issuer)
{
    const std::shared_ptr<evp_pkey_st> key = newKey(spec.key);
    const std::unique_ptr<X509, decltype(&X509_free)> owned(X509_new(), X509_free);
    X509 *certificate = owned.get();
    X509_set_version(certificate, X509_VERSION_3);
    ASN1_INTEGER_set_uint64(X509_get_serialNumber(certificate), g_serial++);

    const QDateTime now = QDateTime::currentDateTimeUtc();
    // Each bound falls back on its own when its date is invalid: one day before now and 365 days
    // after it.
    const QDateTime notBefore = spec.notBefore.isValid() ? spec.notBefore : now.addDays(-1);
    const QDateTime notAfter = spec.notAfter.isValid() ? spec.notAfter : now.addDays(365);
    ASN1_TIME_set(X509_getm_notBefore(certificate), time_t(notBefore.toSecsSinceEpoch()));
    ASN1_TIME_set(X509_getm_notAfter(certificate), time_t(notAfter.toSecsSinceEpoch()));
    X509_set_pubkey(certificate, key.get());

    X509_NAME *name = X509_get_subject_name(certificate);
    X509_NAME_add_entry_by_txt(name, "O", MBSTRING_UTF8,
                               reinterpret_cast<const unsigned char *>("Mirvo Test"), -1, -1, 0);
    // The main name goes first, and each name becomes a CN entry of its own: "A" with extras "B"
    // and "C" gives CN=A, CN=B, CN=C. An empty main name leaves just the extras.
    QStringList commonNames = spec.extraCommonNames;
    if (!spec.commonName.isEmpty())
        commonNames.prepend(spec.commonName);
    for (const QString &commonName : commonNames) {
        const QByteArray utf8 = commonName.toUtf8();
        X509_NAME_add_entry_by_txt(name, "CN", MBSTRING_UTF8,
                                   reinterpret_cast<const unsigned char *>(utf8.constData()), -1, -1, 0);
    }
    // Without an issuer the certificate names itself, so its subject must be complete before it is
    // copied here.
    X509 *issuerCertificate = issuer ? issuer->certificate.handle() : certificate;
    X509_set_issuer_name(certificate, X509_get_subject_name(issuerCertificate));

    using Role = CertificateSpec::Role;
    QByteArray keyUsage;
    switch (spec.role) {
    case Role::root:
    case Role::intermediate:
        addExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:TRUE");
        keyUsage = "critical,keyCertSign,cRLSign";
        break;
    case Role::signer:
        addExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:FALSE");
        keyUsage = "critical,digitalSignature,nonRepudiation";
        break;
    case Role::timestampAuthority:
        addExtension(certificate, issuerCertificate, NID_basic_constraints, "critical,CA:FALSE");
        keyUsage = "critical,digitalSignature";
        break;
    }
    // An unset value keeps the role's default, while one that is set but empty leaves the
    // extension out.
    keyUsage = spec.keyUsage.value_or(keyUsage);
    if (!keyUsage.isEmpty())
        addExtension(certificate, issuerCertificate, NID_key_usage, keyUsage.constData());
    const QByteArray usage = spec.extendedKeyUsage.value_or(
        spec.role == Role::timestampAuthority ? QByteArray("critical,timeStamping") : QByteArray());
    if (!usage.isEmpty())
        addExtension(certificate, issuerCertificate, NID_ext_key_usage, usage.constData());
    // Adds a second extension of the same type instead of merging the usages, which RFC 5280 does
    // not allow in a certificate.
    if (!spec.secondExtendedKeyUsage.isEmpty())
        addExtension(certificate, issuerCertificate, NID_ext_key_usage,
                     spec.secondExtendedKeyUsage.constData());

    // The digest depends on the key that signs, not the one certified: an Ed25519 certificate
    // under a P-256 issuer is signed with SHA-256. Signing comes after every field and extension,
    // since a later change would invalidate the signature.
    EVP_PKEY *signingKey = issuer ? issuer->key.get() : key.get();
    // Edwards keys sign without a digest of the caller's.
    const bool edwards = EVP_PKEY_is_a(signingKey, "ED25519") || EVP_PKEY_is_a(signingKey, "ED448");
    if (X509_sign(certificate, signingKey, edwards ? nullptr : EVP_sha256()) <= 0)
        throw std::runtime_error("test certificate not signed");
    return TestIdentity{platform::Certificate::sharing(certificate), key};
}

CertificateSpec CertificateSpec::named(const QString &commonName, Role role)
{
    CertificateSpec spec;
    spec.commonName = commonName;
    spec.role = role;
    return spec;
}

namespace {

// The shared hierarchy is valid for ten years either side of now, so tests can sign and stamp
// in the past.
CertificateSpec longLived(const char *commonName, CertificateSpec::Role role)
{
    CertificateSpec spec = CertificateSpec::named(QString::fromUtf8(commonName), role);
    const QDateTime now = QDateTime::currentDateTimeUtc();
    spec.notBefore = now.addYears(-10);
    spec.notAfter = now.addYears(10);
    return spec;
}

} // namespace

// Members are initialised in the order the class declares them, whatever the order here, so root
// must be declared before the intermediate and the timestamp authority, and the intermediate
// before the signer.
TestPki::TestPki()
    : root(issue(longLived("Mirvo Test Root", CertificateSpec::Role::root), nullptr)),
      intermediate(issue(longLived("Mirvo Test CA", CertificateSpec::Role::intermediate), &root)),
      signer(issue(longLived("Test Signer", CertificateSpec::Role::signer), &intermediate)),
      timestampAuthority(issue(longLived("Mirvo Test TSA", CertificateSpec::Role::timestampAuthority), &root))
{
}

// Built on the first call and reused until the process ends, so callers see the same keys and
// certificates.
const TestPki &TestPki::shared()
{
    static const TestPki pki;
    return pki;
}

// Only the root is passed on; the intermediate has to reach a verifier another way, such as inside
// the CMS.
CertificateTrust TestPki::trust() const
{
    return CertificateTrust({{root.certificate}, {}, false});
}

// The usage given here always replaces the role's default, so an empty one yields an authority
// without the extension. Invalid dates get issue()'s one-year defaults, not the shared hierarchy's
// ten years.
TestIdentity TestPki::issueTimestampAuthority(const QString &commonName, const QByteArray &extendedKeyUsage,
                                              const QDateTime &notBefore, const QDateTime &notAfter) const
{
    CertificateSpec spec = CertificateSpec::named(commonName, CertificateSpec::Role::timestampAuthority);
    spec.extendedKeyUsage = extendedKeyUsage;
    spec.notBefore = notBefore;
    spec.notAfter = notAfter;
    return issue(spec, &root);
}

} // namespace testsupport
