#include "service/PKCE.h"

#include <QByteArray>
#include <QCryptographicHash>
#include <QRandomGenerator>

namespace {

QString base64URL(const QByteArray &bytes)
{
    return QString::fromLatin1(
        bytes.toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals));
}

} // namespace

namespace PKCE {

QString randomURLSafeString(int byteCount)
{
    if (byteCount <= 0)
        return {};
    QByteArray bytes(byteCount, Qt::Uninitialized);
    // The system generator reads the operating system's secure source, never a seeded one.
    QRandomGenerator::system()->generate(bytes.begin(), bytes.end());
    return base64URL(bytes);
}

Pair challenge(const QString &verifier)
{
    return {verifier, base64URL(QCryptographicHash::hash(verifier.toUtf8(), QCryptographicHash::Sha256))};
}

} // namespace PKCE
