// A content stream or a /DA string read token by token (ContentTokens), without running it:
// whether it paints anything and which names it uses. Strings, hex strings, comments, arrays,
// dictionaries and inline image data are stepped over, so text inside them is never taken for an
// operator. Pure; any thread.
#pragma once

#include <QByteArray>
#include <QSet>

namespace platform {

class ContentScan {
public:
    // An operator that shows text (Tj, TJ, ', "), paints a path (S, s, f, F, f*, B, B*, b, b*) or
    // a shading (sh), or draws an XObject (Do) or an inline image (BI). The colour does not
    // matter: a white box hides what lies under it.
    static bool paints(const QByteArray &content);
    // The names written in it, without their slash ("/Helv 12 Tf 0 g" names Helv).
    static QSet<QByteArray> names(const QByteArray &content);
};

} // namespace platform
