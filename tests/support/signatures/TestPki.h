// A certificate authority made for tests with OpenSSL when they run: a root, an intermediate CA, a
// signer under it and a timestamp authority under the root, plus whatever else a test issues
// itself (expired signers, a second root no one trusts). Nothing is read from or written to disk.
#pragma once

#include "platform/crypto/Certificate.h"
#include "signatures/CertificateTrust.h"

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <memory>
#include <optional>

struct evp_pkey_st;

namespace testsupport {

// A certificate and its private key.
struct TestIdentity {
    platform::Certificate certificate;
    std::shared_ptr<evp_pkey_st> key;
};

struct CertificateSpec {
    enum class Role { root, intermediate, signer, timestampAuthority };
    enum class Key { ec, rsa, ed25519, ed448 };

    // Left out of the name when empty.
    QString commonName;
    Role role = Role::signer;
    Key key = Key::ec;
    // Unset: from a day ago to a year from now.
    QDateTime notBefore;
    QDateTime notAfter;
    // Further common names after the first, in this order.
    QStringList extraCommonNames;
    // The extended key usage as OpenSSL's configuration writes it ("critical,timeStamping",
    // object identifiers allowed); unset: the role's own (a timestamp authority's
    // "critical,timeStamping", none for the others); empty: none.
    std::optional<QByteArray> extendedKeyUsage;
    // The key usage written the same way ("critical,nonRepudiation"); unset: the role's own;
    // empty: none.
    std::optional<QByteArray> keyUsage;
    // A second extended key usage extension written the same way, as a malformed certificate
    // may carry; empty: none.
    QByteArray secondExtendedKeyUsage;

    static CertificateSpec named(const QString &commonName, Role role);
};

class TestPki {
public:
    // Issued by issuer; self-signed when issuer is null (a root).
    static TestIdentity issue(const CertificateSpec &spec, const TestIdentity *issuer);

    // The same hierarchy for the whole test process, valid from ten years ago to ten years ahead.
    static const TestPki &shared();

    TestIdentity root;
    TestIdentity intermediate;       // issued by root
    TestIdentity signer;             // issued by intermediate, "Test Signer"
    TestIdentity timestampAuthority; // issued by root

    // Trust in root alone: no system anchors, no intermediates of its own.
    CertificateTrust trust() const;

    // A timestamp authority under root whose extended key usage is as given (see
    // CertificateSpec::extendedKeyUsage), valid from notBefore to notAfter (unset: a day ago, a
    // year from now).
    TestIdentity issueTimestampAuthority(const QString &commonName, const QByteArray &extendedKeyUsage,
                                         const QDateTime &notBefore = {},
                                         const QDateTime &notAfter = {}) const;

private:
    TestPki();
};

} // namespace testsupport
