// X.509 path validation against a fixed set of anchors: certificates given as anchors, and the
// system's trust store when asked for. Certificates are never fetched and revocation is not
// checked, so a check needs no network. A value: copies share one store; any thread may verify.
#pragma once

#include "platform/crypto/Certificate.h"

#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

struct x509_store_st;

namespace platform {

class TrustStore {
public:
    // What the first certificate of a chain must be fit for, besides leading to an anchor.
    enum class Purpose {
        any,
        // Signing RFC 3161 timestamps: the extended key usage timeStamping, and nothing else.
        timestampSigning,
        // Signing documents: the key usage, when there is one, allows digitalSignature or
        // nonRepudiation, and the extended key usage, when there is one, allows signing documents.
        documentSigning,
    };

    // Anchors need not be self-signed: each one given is trusted as it stands.
    TrustStore(const QList<Certificate> &anchors, bool systemAnchors);

    // Whether chain's first certificate leads to an anchor through the others (in any order)
    // and every certificate on the way is valid at `at`, the present time when none.
    bool verify(const QList<Certificate> &chain, const std::optional<QDateTime> &at,
                Purpose purpose = Purpose::any) const;

private:
    std::shared_ptr<x509_store_st> m_store;
};

} // namespace platform
