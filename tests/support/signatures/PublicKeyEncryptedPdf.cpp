#include "support/signatures/PublicKeyEncryptedPdf.h"

#include "support/PdfFixture.h"

#include <openssl/cms.h>
#include <openssl/evp.h>
#include <openssl/rand.h>
#include <openssl/x509.h>

#include <memory>
#include <stdexcept>

namespace testsupport {
namespace {

// The DER of a CMS EnvelopedData holding content for recipient alone.
QByteArray envelopedFor(const TestIdentity &recipient, const QByteArray &content)
{
    const std::unique_ptr<STACK_OF(X509), void (*)(STACK_OF(X509) *)> certificates(
        sk_X509_new_null(), [](STACK_OF(X509) * stack) { sk_X509_free(stack); });
    sk_X509_push(certificates.get(), recipient.certificate.handle());
    const std::unique_ptr<BIO, decltype(&BIO_free)> in(
        BIO_new_mem_buf(content.constData(), int(content.size())), BIO_free);
    const std::unique_ptr<CMS_ContentInfo, decltype(&CMS_ContentInfo_free)> cms(
        CMS_encrypt(certificates.get(), in.get(), EVP_aes_256_cbc(), CMS_BINARY), CMS_ContentInfo_free);
    if (!cms)
        throw std::runtime_error("CMS_encrypt failed");
    unsigned char *der = nullptr;
    const int length = i2d_CMS_ContentInfo(cms.get(), &der);
    if (length <= 0)
        throw std::runtime_error("i2d_CMS_ContentInfo failed");
    const QByteArray bytes(reinterpret_cast<const char *>(der), length);
    OPENSSL_free(der);
    return bytes;
}

} // namespace

QByteArray publicKeyEncryptedPdf(const TestIdentity &recipient)
{
    // The seed of the file key, then the permissions granted this recipient (all).
    QByteArray seed(20, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(seed.data()), int(seed.size()));
    const QByteArray permissions("\xff\xff\xff\xff", 4);

    PdfFixture pdf;
    // The content is encrypted with a key the test never knows: no reader without the recipient's
    // key gets at it.
    QByteArray sealed(48, '\0');
    RAND_bytes(reinterpret_cast<unsigned char *>(sealed.data()), int(sealed.size()));
    const int contents = pdf.addStream({}, sealed);
    pdf.addPageWithContents(contents);
    const int encrypt =
        pdf.addObject("<< /Filter /Adobe.PubSec /SubFilter /adbe.pkcs7.s5 /V 4 /R 4 /Length 128 /P -4 "
                      "/CF << /DefaultCryptFilter << /CFM /AESV2 /Length 16 /Recipients [<" +
                      envelopedFor(recipient, seed + permissions).toHex() +
                      ">] >> >> /StmF /DefaultCryptFilter /StrF /DefaultCryptFilter >>");
    const QByteArray id = QByteArray("mirvo-pubsec-id!").toHex();
    pdf.trailerExtra = "/Encrypt " + QByteArray::number(encrypt) + " 0 R /ID [<" + id + "> <" + id + ">]";
    return pdf.build();
}

} // namespace testsupport
