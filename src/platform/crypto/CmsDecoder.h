// A decoded CMS message (RFC 5652), DER or BER, with optional detached content: its signers, the
// content it encapsulates, the certificates it carries, and the cryptographic check of one signer
// over the content. Trust in the signer's certificate is not judged here (see TrustStore). One
// decoder belongs to one thread at a time; nothing reaches the network.
#pragma once

#include "platform/crypto/Certificate.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QDateTime>
#include <QList>

#include <memory>
#include <optional>

struct CMS_ContentInfo_st;

namespace platform {

class CmsDecoder {
public:
    // None when the bytes do not start with a CMS ContentInfo. Detached content, when given,
    // stands for the content in every check of the signers.
    static std::optional<CmsDecoder> decode(QByteArrayView message,
                                            const std::optional<QByteArray> &detachedContent = std::nullopt);

    // How many bytes the ContentInfo at the start of bytes takes, DER or BER; none when there is
    // none. What follows it (the padding of a PDF signature) is not read.
    static std::optional<qsizetype> encodedLength(QByteArrayView bytes);

    // The SignerInfos of SignedData; 0 for another kind of content.
    int signerCount() const;
    // The encapsulated content; none when the message has none (a detached signature).
    std::optional<QByteArray> content() const;
    // The encapsulated content's type in dotted form (id-data is "1.2.840.113549.1.7.1"), also
    // when the content itself is detached; none for a message without one.
    std::optional<QByteArray> contentType() const;
    // The signer's signature verifies over its signed attributes and those attributes' message
    // digest matches the content (or, without signed attributes, the signature covers the
    // content). The signer's certificate must be among the message's certificates.
    bool isSignerValid(int index) const;
    std::optional<Certificate> signerCertificate(int index) const;
    // Every certificate the message carries, in its order.
    QList<Certificate> certificates() const;
    // The signer's signing-time attribute.
    std::optional<QDateTime> signingTime(int index) const;

private:
    CmsDecoder() = default;

    std::shared_ptr<CMS_ContentInfo_st> m_message;
    std::optional<QByteArray> m_detachedContent;
};

} // namespace platform
