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

std::optional<QByteArray> CmsDecoder::reencoded(QByteArrayView bytes)
{
    const auto *start = reinterpret_cast<const unsigned char *>(bytes.data());
    CMS_ContentInfo *parsed =
        d2i_CMS_ContentInfo(nullptr, &start, long(qMin<qsizetype>(bytes.size(), LONG_MAX)));
    if (!parsed)
        return std::nullopt;
    unsigned char *out = nullptr;
    const int size = i2d_CMS_ContentInfo(parsed, &out);
    CMS_ContentInfo_free(parsed);
    if (size <= 0)
        return std::nullopt;
    QByteArray der(reinterpret_cast<const char *>(out), size);
    OPENSSL_free(out);
    return der;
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
    if (!signer || !signerCertificateOf(signer) || !isContentTypeSigned(index))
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

bool CmsDecoder::isContentTypeSigned(int index) const
{
    CMS_SignerInfo *signer = signerAt(m_message.get(), index);
    if (!signer)
        return false;
    if (CMS_signed_get_attr_count(signer) < 0)
        return true;
    // -3: the attribute must be there once, with one value.
    const auto *signedType = static_cast<const ASN1_OBJECT *>(
        CMS_signed_get0_data_by_OBJ(signer, OBJ_nid2obj(NID_pkcs9_contentType), -3, V_ASN1_OBJECT));
    const ASN1_OBJECT *type = CMS_get0_eContentType(m_message.get());
    return signedType && type && OBJ_cmp(signedType, type) == 0;
}

QList<QList<QByteArray>> CmsDecoder::signedAttributes(int index, const QByteArray &type) const
{
    QList<QList<QByteArray>> found;
    CMS_SignerInfo *signer = signerAt(m_message.get(), index);
    ASN1_OBJECT *wanted = OBJ_txt2obj(type.constData(), 1);
    if (!signer || !wanted) {
        ASN1_OBJECT_free(wanted);
        return found;
    }
    for (int at = 0; at < CMS_signed_get_attr_count(signer); ++at) {
        X509_ATTRIBUTE *attribute = CMS_signed_get_attr(signer, at);
        if (OBJ_cmp(X509_ATTRIBUTE_get0_object(attribute), wanted) != 0)
            continue;
        QList<QByteArray> values;
        for (int i = 0; i < X509_ATTRIBUTE_count(attribute); ++i) {
            unsigned char *out = nullptr;
            const int size = i2d_ASN1_TYPE(X509_ATTRIBUTE_get0_type(attribute, i), &out);
            // A value that cannot be written stays in the list, empty, so the count stays true.
            values.append(size > 0 ? QByteArray(reinterpret_cast<const char *>(out), size) : QByteArray());
            OPENSSL_free(out);
        }
        found.append(values);
    }
    ASN1_OBJECT_free(wanted);
    return found;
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
