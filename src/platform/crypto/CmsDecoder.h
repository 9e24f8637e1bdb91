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
    // The ContentInfo at the start of bytes, DER or BER, written again in DER; none when there is
    // none. Encodings the library keeps as they were read (certificates, a value of an
    // attribute) stay byte for byte.
    static std::optional<QByteArray> reencoded(QByteArrayView bytes);

    // The SignerInfos of SignedData; 0 for another kind of content.
    int signerCount() const;
    // The encapsulated content; none when the message has none (a detached signature).
    std::optional<QByteArray> content() const;
    // The encapsulated content's type in dotted form (id-data is "1.2.840.113549.1.7.1"), also
    // when the content itself is detached; none for a message without one.
    std::optional<QByteArray> contentType() const;
    // The signer's signature verifies over its signed attributes, those attributes' message
    // digest matches the content and their content type is the content's (or, without signed
    // attributes, the signature covers the content). The signer's certificate must be among the
    // message's certificates.
    bool isSignerValid(int index) const;
    // Without signed attributes the signature covers the content alone, whatever its type. With
    // them, one content-type attribute of one value names the type the message gives its content
    // (RFC 5652, 11.1): what was signed as content of another type is not this content.
    bool isContentTypeSigned(int index) const;
    // Each signed attribute of the signer whose type is the one given (dotted form), in order, as
    // the DER encodings of its values; empty when the signer has none of that type.
    QList<QList<QByteArray>> signedAttributes(int index, const QByteArray &type) const;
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
