#include "signatures/SigningCertificateAttribute.h"

#include "signatures/DER.h"
#include "signatures/DigestAlgorithm.h"

namespace {

using Naming = SigningCertificateAttribute::Naming;

const QByteArray kSigningCertificate = QByteArrayLiteral("1.2.840.113549.1.9.16.2.12");
const QByteArray kSigningCertificateV2 = QByteArrayLiteral("1.2.840.113549.1.9.16.2.47");
// An ESSCertID is hashed with SHA-1; an ESSCertIDv2 with SHA-256 unless it names another.
const QByteArray kSha1 = QByteArray::fromHex("2b0e03021a");
const QByteArray kSha256 = QByteArray::fromHex("608648016503040201");
// GeneralName's directoryName, [4] (explicit, since a Name is a CHOICE).
constexpr quint8 kDirectoryName = 0xA4;

enum class Version { v1, v2 };

// The elements of bytes when they fill them exactly: nothing unread after them.
std::optional<QList<DER::Element>> exactChildren(QByteArrayView bytes)
{
    const QList<DER::Element> elements = DER::children(bytes);
    qsizetype read = 0;
    for (const DER::Element &element : elements)
        read += element.raw.size();
    if (read != bytes.size())
        return std::nullopt;
    return elements;
}

// IssuerSerial ::= SEQUENCE { issuer GeneralNames, serialNumber INTEGER }, its issuer one
// directory name, as a certificate's issuer is.
bool pointsAt(const DER::Element &issuerSerial, const platform::Certificate &signer)
{
    if (issuerSerial.tag != DER::Tag::sequence)
        return false;
    const std::optional<QList<DER::Element>> parts = exactChildren(issuerSerial.value);
    if (!parts || parts->size() != 2 || (*parts)[0].tag != DER::Tag::sequence ||
        (*parts)[1].tag != DER::Tag::integer)
        return false;
    const std::optional<QList<DER::Element>> names = exactChildren((*parts)[0].value);
    if (!names || names->size() != 1 || (*names)[0].tag != kDirectoryName)
        return false;
    return signer.hasIssuerAndSerial((*names)[0].value, (*parts)[1].raw);
}

// SigningCertificate(V2) ::= SEQUENCE { certs SEQUENCE OF ESSCertID(v2), policies OPTIONAL };
// ESSCertID ::= SEQUENCE { certHash OCTET STRING, issuerSerial OPTIONAL }, and v2 puts an
// optional AlgorithmIdentifier first.
bool namesSigner(const QByteArray &value, Version version, const platform::Certificate &signer)
{
    const std::optional<DER::Element> attribute = DER::read(value);
    if (!attribute || attribute->tag != DER::Tag::sequence || attribute->raw.size() != value.size())
        return false;
    const std::optional<QList<DER::Element>> fields = exactChildren(attribute->value);
    if (!fields || fields->isEmpty() || fields->size() > 2 || (*fields)[0].tag != DER::Tag::sequence)
        return false;
    const std::optional<QList<DER::Element>> identifiers = exactChildren((*fields)[0].value);
    if (!identifiers || identifiers->isEmpty() || (*identifiers)[0].tag != DER::Tag::sequence)
        return false;
    std::optional<QList<DER::Element>> parts = exactChildren((*identifiers)[0].value);
    if (!parts)
        return false;
    QByteArray algorithm = version == Version::v1 ? kSha1 : kSha256;
    if (version == Version::v2 && !parts->isEmpty() && parts->first().tag == DER::Tag::sequence) {
        const QList<DER::Element> identifier = DER::children(parts->first().value);
        if (identifier.isEmpty() || identifier[0].tag != DER::Tag::objectIdentifier)
            return false;
        algorithm = identifier[0].value.toByteArray();
        parts->removeFirst();
    }
    if (parts->isEmpty() || parts->size() > 2 || (*parts)[0].tag != DER::Tag::octetString)
        return false;
    const std::optional<QCryptographicHash::Algorithm> digest = DigestAlgorithm::named(algorithm);
    if (!digest || (*parts)[0].value != QCryptographicHash::hash(signer.der(), *digest))
        return false;
    return parts->size() == 1 || pointsAt((*parts)[1], signer);
}

Naming namingOf(const QList<QList<QByteArray>> &attributes, Version version,
                const platform::Certificate &signer)
{
    if (attributes.isEmpty())
        return Naming::absent;
    if (attributes.size() != 1 || attributes[0].size() != 1)
        return Naming::other;
    return namesSigner(attributes[0][0], version, signer) ? Naming::signer : Naming::other;
}

} // namespace

SigningCertificateAttribute::Naming SigningCertificateAttribute::of(const platform::CmsDecoder &decoder,
                                                                    int index,
                                                                    const platform::Certificate &signer)
{
    const Naming v1 = namingOf(decoder.signedAttributes(index, kSigningCertificate), Version::v1, signer);
    const Naming v2 = namingOf(decoder.signedAttributes(index, kSigningCertificateV2), Version::v2, signer);
    if (v1 == Naming::other || v2 == Naming::other)
        return Naming::other;
    return v1 == Naming::absent && v2 == Naming::absent ? Naming::absent : Naming::signer;
}
