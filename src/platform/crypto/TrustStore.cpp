#include "platform/crypto/TrustStore.h"

#include <openssl/x509.h>
#include <openssl/x509_vfy.h>
#include <openssl/x509v3.h>

namespace platform {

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
