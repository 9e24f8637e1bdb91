#include "platform/crypto/TrustStore.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

#include <algorithm>

namespace platform {

namespace {

// Extended key usages that let a certificate sign documents: any purpose, e-mail protection,
// id-kp-documentSigning (RFC 9336), and the document-signing purposes two large PKIs issue.
const QList<QByteArray> kDocumentSigningUsages = {
    QByteArrayLiteral("2.5.29.37.0"),
    QByteArrayLiteral("1.3.6.1.5.5.7.3.4"),
    QByteArrayLiteral("1.3.6.1.5.5.7.3.36"),
    QByteArrayLiteral("1.2.840.113583.1.1.5"),
    QByteArrayLiteral("1.3.6.1.4.1.311.10.3.12"),
};

// OpenSSL's own S/MIME purpose would refuse the document-signing usages, so the signer's
// extensions are read here; the chain's CA checks stay OpenSSL's.
bool maySignDocuments(const Certificate &certificate)
{
    X509 *handle = certificate.handle();
    // An extension that cannot be read, or appears twice, allows nothing.
    if (X509_get_extension_flags(handle) & EXFLAG_INVALID)
        return false;
    // All bits set when there is no key usage extension.
    if (!(X509_get_key_usage(handle) & (KU_DIGITAL_SIGNATURE | KU_NON_REPUDIATION)))
        return false;
    if (!(X509_get_extension_flags(handle) & EXFLAG_XKUSAGE))
        return true;
    const std::optional<Certificate::ExtendedKeyUsage> usage = certificate.extendedKeyUsage();
    return usage &&
           std::any_of(usage->purposes.cbegin(), usage->purposes.cend(),
                       [](const QByteArray &purpose) { return kDocumentSigningUsages.contains(purpose); });
}

} // namespace

TrustStore::TrustStore(const QList<Certificate> &anchors, bool systemAnchors)
    : m_store(X509_STORE_new(), X509_STORE_free)
{
    X509_STORE *store = m_store.get();
    if (!store)
        return;
    if (systemAnchors)
        X509_STORE_set_default_paths(store);
    for (const Certificate &anchor : anchors)
        X509_STORE_add_cert(store, anchor.handle());
    X509_STORE_set_flags(store, X509_V_FLAG_PARTIAL_CHAIN);
}

bool TrustStore::verify(const QList<Certificate> &chain, const std::optional<QDateTime> &at,
                        Purpose purpose) const
{
    if (!m_store || chain.isEmpty())
        return false;
    if (purpose == Purpose::documentSigning && !maySignDocuments(chain.first()))
        return false;
    const auto freeStack = [](STACK_OF(X509) * stack) { sk_X509_free(stack); };
    const std::unique_ptr<STACK_OF(X509), decltype(freeStack)> others(sk_X509_new_null(), freeStack);
    const std::unique_ptr<X509_STORE_CTX, decltype(&X509_STORE_CTX_free)> context(X509_STORE_CTX_new(),
                                                                                  X509_STORE_CTX_free);
    if (!others || !context)
        return false;
    for (qsizetype i = 1; i < chain.size(); ++i) {
        if (!sk_X509_push(others.get(), chain[i].handle()))
            return false;
    }
    if (X509_STORE_CTX_init(context.get(), m_store.get(), chain.first().handle(), others.get()) != 1)
        return false;
    if (at)
        X509_STORE_CTX_set_time(context.get(), 0, time_t(at->toSecsSinceEpoch()));
    if (purpose == Purpose::timestampSigning &&
        X509_STORE_CTX_set_purpose(context.get(), X509_PURPOSE_TIMESTAMP_SIGN) != 1)
        return false;
    return X509_verify_cert(context.get()) == 1;
}

} // namespace platform
