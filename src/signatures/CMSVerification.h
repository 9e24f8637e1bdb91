// The check of one CMS signature of a PDF over the bytes it signs, with the timestamp that may
// come with it: a token among the signer's unsigned attributes, or the whole CMS being a document
// timestamp over the bytes. Only the first signer counts. Whether the certificates are trusted is
// decided by CertificateTrust. Never throws; a CMS that cannot be decoded has no result.
#pragma once

#include "platform/crypto/Certificate.h"
#include "platform/crypto/CmsDecoder.h"

#include <QByteArray>
#include <QDateTime>
#include <QList>

#include <optional>

struct SignerParts;

struct CMSVerification {
    // The signature verifies over the signed bytes; a document timestamp besides needs a
    // time-stamping authority that may stamp its time (authorityMayStamp).
    bool signatureValid = false;
    // The CMS itself verifies: its first signer's signature is good over its content, its signed
    // attributes name that content's type and, when they name a signing certificate (which a
    // timestamp token must), the signer's own, and when the content is a digest or a TSTInfo, the
    // digest is the signed bytes'. Only the authority
    // of a document timestamp can make this hold where signatureValid does not: whoever made such
    // a CMS over the signed bytes added that revision, as any later signer does.
    bool cmsVerifies = false;
    // The CMS is a timestamp token over the signed bytes: its content is of type id-ct-TSTInfo
    // and reads as one.
    bool isDocumentTimestamp = false;
    std::optional<platform::Certificate> signer;
    QList<platform::Certificate> certificates;
    // The signing-time attribute; for a document timestamp its time when signatureValid holds.
    std::optional<QDateTime> signingTime;
    // The time of the embedded token when that token verifies; for a document timestamp its time
    // when signatureValid holds. A time no authority vouches for is no timestamp.
    std::optional<QDateTime> timestampTime;
    // Who vouches for timestampTime: the token's signer and certificates (for a document
    // timestamp the CMS's own), so the time is relied on only when they are trusted.
    std::optional<platform::Certificate> timestampSigner;
    QList<platform::Certificate> timestampCertificates;

    // A verified embedded timestamp.
    struct Timestamp {
        QDateTime genTime;
        std::optional<platform::Certificate> signer;
        QList<platform::Certificate> certificates;
    };

    // cms: the CMS found in the signature's /Contents; signedBytes: the byte ranges it covers.
    static std::optional<CMSVerification> verify(QByteArrayView cms, const QByteArray &signedBytes);
    // The token among the parts' unsigned attributes, when its content is of type id-ct-TSTInfo,
    // it stamps their signature value, its own signer verifies, naming its certificate in a
    // signed signing-certificate attribute, and that signer may stamp at its time. Trust in its
    // certificates is not judged here.
    static std::optional<Timestamp> verifyTimestampToken(const SignerParts &parts);
    // Whether a certificate is a time-stamping authority's at genTime: its extended key usage is
    // critical and lists id-kp-timeStamping and nothing else, and genTime lies within its
    // validity and is not over a day ahead of the present. Anyone can sign a token; only such a
    // certificate vouches for its time, and only for a time that has come.
    static bool authorityMayStamp(const platform::Certificate &authority, const QDateTime &genTime);

    // A decoder with at least one signer.
    static std::optional<platform::CmsDecoder> makeDecoder(QByteArrayView message,
                                                           const std::optional<QByteArray> &detachedContent);
    static std::optional<QByteArray> copyContent(const platform::CmsDecoder &decoder);
    static QList<platform::Certificate> copyAllCertificates(const platform::CmsDecoder &decoder);
};
