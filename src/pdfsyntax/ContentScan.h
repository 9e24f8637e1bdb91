// A /DA string or a content stream read token by token (ContentTokens), without running it: which
// names it uses. Strings, hex strings, comments, arrays, dictionaries and inline image data are
// stepped over, so text inside them is never taken for a name. Pure; any thread.
#pragma once

#include <QByteArray>
#include <QSet>

namespace pdfsyntax {

class ContentScan {
public:
    // The names written in it, without their slash ("/Helv 12 Tf 0 g" names Helv).
    static QSet<QByteArray> names(const QByteArray &content);
};

} // namespace pdfsyntax
