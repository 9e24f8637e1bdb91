#include "platform/pdf/PublicKeySecurity.h"

#include <QFile>

#include <cctype>

namespace platform::detail {
namespace {

constexpr QByteArrayView kHandler = "/Adobe.PubSec";
constexpr QByteArrayView kFilter = "/Filter";

bool isBlank(char c)
{
    return c == ' ' || c == '\n' || c == '\r' || c == '\t' || c == '\f' || c == '\0';
}

// The handler's name as the value of /Filter, the name ending there.
bool isFilterAt(QByteArrayView pdf, qsizetype at)
{
    const qsizetype end = at + kHandler.size();
    if (end < pdf.size() && (std::isalnum(static_cast<unsigned char>(pdf[end])) || pdf[end] == '.'))
        return false;
    qsizetype before = at;
    while (before > 0 && isBlank(pdf[before - 1]))
        --before;
    return before >= kFilter.size() && pdf.sliced(before - kFilter.size(), kFilter.size()) == kFilter;
}

} // namespace

bool namesPublicKeySecurity(QByteArrayView pdf)
{
    for (qsizetype at = pdf.indexOf(kHandler); at >= 0; at = pdf.indexOf(kHandler, at + 1)) {
        if (isFilterAt(pdf, at))
            return true;
    }
    return false;
}

bool fileNamesPublicKeySecurity(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // Pieces that overlap by enough to hold "/Filter" and the name with blanks between.
    constexpr qint64 kPiece = 4 << 20;
    constexpr qint64 kOverlap = 256;
    for (qint64 at = 0; at < file.size(); at += kPiece - kOverlap) {
        if (!file.seek(at))
            return false;
        if (namesPublicKeySecurity(file.read(kPiece)))
            return true;
    }
    return false;
}

} // namespace platform::detail
