#include "pdfsyntax/ContentScan.h"

#include "pdfsyntax/ContentTokens.h"
#include "pdfsyntax/PdfSyntax.h"

namespace pdfsyntax {

namespace {

using pdfsyntax::hexDigitValue;
using Kind = ContentTokens::Kind;

// "#xx" stands for the byte xx.
QByteArray decodedName(QByteArrayView written)
{
    QByteArray name;
    for (qsizetype i = 0; i < written.size(); ++i) {
        if (written[i] == '#' && i + 2 < written.size() && hexDigitValue(written[i + 1]) >= 0 &&
            hexDigitValue(written[i + 2]) >= 0) {
            name.append(char(hexDigitValue(written[i + 1]) * 16 + hexDigitValue(written[i + 2])));
            i += 2;
        } else {
            name.append(written[i]);
        }
    }
    return name;
}

} // namespace

QSet<QByteArray> ContentScan::names(const QByteArray &content)
{
    QSet<QByteArray> names;
    ContentTokens tokens(content);
    for (ContentTokens::Token token = tokens.next(); token.kind != Kind::end; token = tokens.next()) {
        if (token.kind == Kind::name)
            names.insert(decodedName(token.text.sliced(1)));
    }
    return names;
}

} // namespace pdfsyntax
