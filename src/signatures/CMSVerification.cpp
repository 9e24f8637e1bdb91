#include "signatures/CMSVerification.h"

#include "signatures/EdDsaSignerInfo.h"
#include "signatures/SignerParts.h"
#include "signatures/SigningCertificateAttribute.h"
#include "signatures/TSTInfo.h"

#include <QCryptographicHash>

namespace {

constexpr int kFirstSigner = 0;
// id-kp-timeStamping (RFC 3161 section 2.3).
const QByteArray kTimeStamping = QByteArrayLiteral("1.3.6.1.5.5.7.3.8");
// id-ct-TSTInfo (RFC 3161 section 2.4.2), the content type of a timestamp token.
const QByteArray kTstInfoContent = QByteArrayLiteral("1.2.840.113549.1.9.16.1.4");
// How far a token's time may lie ahead of our clock: clocks differ, so only a time no one can
// have stamped yet is refused.
constexpr qint64 kClockAllowanceSeconds = 24 * 60 * 60;

// Whether the signer must sign which certificate it signs with: a timestamp token must (RFC
// 3161, 2.4.2); for other signers the attribute counts when it is there.
enum class SigningCertificate { required, whenPresent };

// The first signer verifies over the content: through the crypto library, or here for Ed25519
// and Ed448 signers, whose CMS check the library cannot do. The certificate its signed attributes
// name, if any, must be its own.
bool firstSignerVerifies(const platform::CmsDecoder &decoder, QByteArrayView message,
                         const QByteArray &content, SigningCertificate rule)
{
    const std::optional<platform::Certificate> certificate = decoder.signerCertificate(kFirstSigner);
    if (!certificate)
        return false;
    const SigningCertificateAttribute::Naming naming =
        SigningCertificateAttribute::of(decoder, kFirstSigner, *certificate);
    if (naming == SigningCertificateAttribute::Naming::other ||
        (naming == SigningCertificateAttribute::Naming::absent && rule == SigningCertificate::required))
        return false;
    if (const std::optional<EdDsaSignerInfo> signer = EdDsaSignerInfo::read(message))
        return decoder.isContentTypeSigned(kFirstSigner) && signer->verifies(*certificate, content);
    return decoder.isSignerValid(kFirstSigner);
}

// The content as a TSTInfo: only a token's content is one, whatever other content would read as.
std::optional<TSTInfo> timestampInfoOf(const platform::CmsDecoder &decoder, const QByteArray &content)
{
    if (decoder.contentType() != kTstInfoContent)
        return std::nullopt;
    return TSTInfo::parse(content);
}

} // namespace

bool CMSVerification::authorityMayStamp(const platform::Certificate &authority, const QDateTime &genTime)
{
    const std::optional<platform::Certificate::ExtendedKeyUsage> usage = authority.extendedKeyUsage();
    if (!usage || !usage->critical || usage->purposes != QList<QByteArray>{kTimeStamping})
        return false;
    const std::optional<QDateTime> notBefore = authority.notBefore();
    const std::optional<QDateTime> notAfter = authority.notAfter();
    return notBefore && notAfter && *notBefore <= genTime && genTime <= *notAfter &&
           genTime <= QDateTime::currentDateTimeUtc().addSecs(kClockAllowanceSeconds);
}

std::optional<platform::CmsDecoder>
CMSVerification::makeDecoder(QByteArrayView message, const std::optional<QByteArray> &detachedContent)
{
    std::optional<platform::CmsDecoder> decoder = platform::CmsDecoder::decode(message, detachedContent);
    if (!decoder || decoder->signerCount() < 1)
        return std::nullopt;
    return decoder;
}

std::optional<QByteArray> CMSVerification::copyContent(const platform::CmsDecoder &decoder)
{
    return decoder.content();
}

QList<platform::Certificate> CMSVerification::copyAllCertificates(const platform::CmsDecoder &decoder)
{
    return decoder.certificates();
}

std::optional<CMSVerification::Timestamp> CMSVerification::verifyTimestampToken(const SignerParts &parts)
{
    if (!parts.timestampToken)
        return std::nullopt;
    const QByteArray &token = *parts.timestampToken;
    const std::optional<platform::CmsDecoder> first = makeDecoder(token, std::nullopt);
    if (!first)
        return std::nullopt;
    const std::optional<QByteArray> content = copyContent(*first);
    if (!content)
        return std::nullopt;
    const std::optional<TSTInfo> info = timestampInfoOf(*first, *content);
    if (!info)
        return std::nullopt;
    // A signature's timestamp stamps the signature value.
    const std::optional<QByteArray> digest = info->digest(parts.signatureValue);
    if (!digest || *digest != info->hashedMessage)
        return std::nullopt;
    const std::optional<platform::CmsDecoder> second = makeDecoder(token, content);
    if (!second || !firstSignerVerifies(*second, token, *content, SigningCertificate::required))
        return std::nullopt;
    const std::optional<platform::Certificate> authority = second->signerCertificate(kFirstSigner);
    if (!authority || !authorityMayStamp(*authority, info->genTime))
        return std::nullopt;
    return Timestamp{info->genTime, authority, copyAllCertificates(*second)};
}

std::optional<CMSVerification> CMSVerification::verify(QByteArrayView cms, const QByteArray &signedBytes)
{
    std::optional<SignerParts> parts = SignerParts::parse(cms);
    // The crypto library is given the CMS without unsigned attributes when it can be rewritten;
    // a CMS that cannot (BER, several signers) goes as it stands.
    const QByteArray message = parts ? parts->withoutUnsignedAttributes : cms.toByteArray();
    // A BER CMS the library accepts has its signature value and timestamp token read from the
    // library's DER of it. It is verified as it stands all the same: DER sorts the signed
    // attributes, and a signature covers them in the order its signer wrote them.
    if (!parts) {
        if (const std::optional<QByteArray> der = platform::CmsDecoder::reencoded(cms))
            parts = SignerParts::parse(*der);
    }

    const std::optional<platform::CmsDecoder> first = makeDecoder(message, std::nullopt);
    if (!first)
        return std::nullopt;
    const std::optional<QByteArray> encapsulated = copyContent(*first);
    const bool detached = !encapsulated || encapsulated->isEmpty();

    const std::optional<platform::CmsDecoder> second =
        makeDecoder(message, detached ? signedBytes : *encapsulated);
    if (!second)
        return std::nullopt;

    CMSVerification result;
    std::optional<TSTInfo> timestampInfo;
    if (detached) {
        result.cmsVerifies =
            firstSignerVerifies(*second, message, signedBytes, SigningCertificate::whenPresent);
    } else {
        timestampInfo = timestampInfoOf(*first, *encapsulated);
        bool imprintMatches = false;
        if (timestampInfo) {
            const std::optional<QByteArray> digest = timestampInfo->digest(signedBytes);
            imprintMatches = digest && *digest == timestampInfo->hashedMessage;
        } else {
            // Old-style signatures encapsulate the SHA-1 of the signed bytes.
            imprintMatches = *encapsulated == QCryptographicHash::hash(signedBytes, QCryptographicHash::Sha1);
        }
        result.cmsVerifies =
            imprintMatches && firstSignerVerifies(*second, message, *encapsulated,
                                                  timestampInfo ? SigningCertificate::required
                                                                : SigningCertificate::whenPresent);
    }
    result.signatureValid = result.cmsVerifies;
    result.signer = second->signerCertificate(kFirstSigner);
    result.certificates = copyAllCertificates(*second);

    if (timestampInfo) {
        result.isDocumentTimestamp = true;
        // A document timestamp holds only when a time-stamping authority signed it, and its time
        // is nothing without that authority.
        result.signatureValid =
            result.cmsVerifies && result.signer && authorityMayStamp(*result.signer, timestampInfo->genTime);
        if (result.signatureValid) {
            result.signingTime = timestampInfo->genTime;
            result.timestampTime = timestampInfo->genTime;
            result.timestampSigner = result.signer;
            result.timestampCertificates = result.certificates;
        }
        return result;
    }
    result.signingTime = second->signingTime(kFirstSigner);
    if (parts) {
        if (const std::optional<Timestamp> timestamp = verifyTimestampToken(*parts)) {
            result.timestampTime = timestamp->genTime;
            result.timestampSigner = timestamp->signer;
            result.timestampCertificates = timestamp->certificates;
        }
    }
    return result;
}
