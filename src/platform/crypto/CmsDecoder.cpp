#include "platform/crypto/CmsDecoder.h"

#include "platform/crypto/Asn1Time.h"
#include "platform/crypto/ObjectIdentifier.h"

#include <openssl/bio.h>
#include <openssl/cms.h>
#include <openssl/x509.h>

#include <array>
#include <climits>

namespace platform {

namespace {

using BioPointer = std::unique_ptr<BIO, decltype(&BIO_free_all)>;

CMS_SignerInfo *signerAt(CMS_ContentInfo *message, int index)
{
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(message);
    if (!signers || index < 0 || index >= sk_CMS_SignerInfo_num(signers))
        return nullptr;
    return sk_CMS_SignerInfo_value(signers, index);
}

X509 *signerCertificateOf(CMS_SignerInfo *signer)
{
    X509 *certificate = nullptr;
    CMS_SignerInfo_get0_algs(signer, nullptr, &certificate, nullptr, nullptr);
    return certificate;
}

// Reads the content through the message's digest filters to its end; false on a read error.
bool drain(BIO *chain)
{
    std::array<char, 64 * 1024> buffer{};
    while (true) {
        const int read = BIO_read(chain, buffer.data(), int(buffer.size()));
        if (read > 0)
            continue;
        return read == 0 || BIO_eof(chain);
    }
}

} // namespace

std::optional<CmsDecoder> CmsDecoder::decode(QByteArrayView message,
                                             const std::optional<QByteArray> &detachedContent)
{
    if (message.size() > LONG_MAX)
        return std::nullopt;
    const auto *start = reinterpret_cast<const unsigned char *>(message.data());
    CMS_ContentInfo *parsed = d2i_CMS_ContentInfo(nullptr, &start, long(message.size()));
    if (!parsed)
        return std::nullopt;
    CmsDecoder decoder;
    decoder.m_message = std::shared_ptr<CMS_ContentInfo_st>(parsed, CMS_ContentInfo_free);
    decoder.m_detachedContent = detachedContent;
    // Finds each signer's certificate among those the message carries; a signer without one
    // stays without and never verifies.
    if (CMS_get0_SignerInfos(parsed))
        CMS_set1_signers_certs(parsed, nullptr, 0);
    return decoder;
}

std::optional<qsizetype> CmsDecoder::encodedLength(QByteArrayView bytes)
{
    const auto *start = reinterpret_cast<const unsigned char *>(bytes.data());
    const unsigned char *end = start;
    CMS_ContentInfo *parsed =
        d2i_CMS_ContentInfo(nullptr, &end, long(qMin<qsizetype>(bytes.size(), LONG_MAX)));
    if (!parsed)
        return std::nullopt;
    CMS_ContentInfo_free(parsed);
    return qsizetype(end - start);
}

int CmsDecoder::signerCount() const
{
    STACK_OF(CMS_SignerInfo) *signers = CMS_get0_SignerInfos(m_message.get());
    return signers ? sk_CMS_SignerInfo_num(signers) : 0;
}

std::optional<QByteArray> CmsDecoder::content() const
{
    ASN1_OCTET_STRING **content = CMS_get0_content(m_message.get());
    if (!content || !*content)
        return std::nullopt;
    return QByteArray(reinterpret_cast<const char *>(ASN1_STRING_get0_data(*content)),
                      ASN1_STRING_length(*content));
}

std::optional<QByteArray> CmsDecoder::contentType() const
{
    const ASN1_OBJECT *type = CMS_get0_eContentType(m_message.get());
    if (!type)
        return std::nullopt;
    return detail::dottedText(type);
}

bool CmsDecoder::isSignerValid(int index) const
{
    CMS_ContentInfo *message = m_message.get();
    CMS_SignerInfo *signer = signerAt(message, index);
    if (!signer || !signerCertificateOf(signer))
        return false;
    if (CMS_signed_get_attr_count(signer) >= 0 && CMS_SignerInfo_verify(signer) != 1)
        return false;

    BIO *content = nullptr;
    if (m_detachedContent) {
        if (m_detachedContent->size() > INT_MAX)
            return false;
        content = BIO_new_mem_buf(m_detachedContent->constData(), int(m_detachedContent->size()));
        if (!content)
            return false;
    }
    BIO *chain = CMS_dataInit(message, content);
    if (!chain) {
        BIO_free(content);
        return false;
    }
    const BioPointer owned(chain, BIO_free_all);
    return drain(chain) && CMS_SignerInfo_verify_content(signer, chain) == 1;
}

std::optional<Certificate> CmsDecoder::signerCertificate(int index) const
{
    CMS_SignerInfo *signer = signerAt(m_message.get(), index);
    X509 *certificate = signer ? signerCertificateOf(signer) : nullptr;
    if (!certificate)
        return std::nullopt;
    return Certificate::sharing(certificate);
}

QList<Certificate> CmsDecoder::certificates() const
{
    QList<Certificate> found;
    STACK_OF(X509) *carried = CMS_get1_certs(m_message.get());
    if (!carried)
        return found;
    for (int i = 0; i < sk_X509_num(carried); ++i)
        found.append(Certificate::sharing(sk_X509_value(carried, i)));
    sk_X509_pop_free(carried, X509_free);
    return found;
}

std::optional<QDateTime> CmsDecoder::signingTime(int index) const
{
    CMS_SignerInfo *signer = signerAt(m_message.get(), index);
    if (!signer)
        return std::nullopt;
    const int at = CMS_signed_get_attr_by_NID(signer, NID_pkcs9_signingTime, -1);
    if (at < 0)
        return std::nullopt;
    const ASN1_TYPE *value = X509_ATTRIBUTE_get0_type(CMS_signed_get_attr(signer, at), 0);
    if (!value || (value->type != V_ASN1_UTCTIME && value->type != V_ASN1_GENERALIZEDTIME))
        return std::nullopt;
    return detail::dateTimeOf(value->value.asn1_string);
}

} // namespace platform
