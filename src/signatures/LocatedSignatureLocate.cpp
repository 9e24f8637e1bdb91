// Locating needs the PDF layer's form walk; the rest of LocatedSignature reads bytes only.
#include "signatures/LocatedSignature.h"

#include "platform/pdf/PdfSignatureFields.h"

namespace {

QList<LocatedSignature> fromForm(const QList<platform::FormSignature> &signatures)
{
    QList<LocatedSignature> located;
    for (const platform::FormSignature &signature : signatures)
        located.append({signature.byteRange, signature.claimedTime});
    return located;
}

} // namespace

QList<LocatedSignature> LocatedSignature::locate(const QByteArray &bytes)
{
    return accepted(fromForm(platform::PdfSignatureFields::read(bytes)), bytes);
}

QList<LocatedSignature> LocatedSignature::locate(const QByteArray &bytes,
                                                 const platform::PdfDocument &openedFromBytes)
{
    return accepted(fromForm(platform::PdfSignatureFields::read(openedFromBytes)), bytes);
}
