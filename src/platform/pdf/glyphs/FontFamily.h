// The family name of a page font as word processors name fonts ("Times New Roman", not
// "TimesNewRomanPS-BoldMT"): the font program's own family when the page embeds it, else one made
// from the PostScript name.
#pragma once

#include <QString>

struct fz_font;
struct pdf_obj;

namespace platform {

class FontFamily {
public:
    // The family of a font MuPDF loaded from the font dictionary (null when unknown);
    // postScriptName is its full /BaseFont. Runs in the document's context.
    static QString of(fz_font *font, pdf_obj *dictionary, const QString &postScriptName);
    // Whether the font dictionary (or its descendant's) carries the font program.
    static bool isEmbedded(pdf_obj *dictionary);
    // Subset prefix and style suffix (after "-" or ",") dropped, a trailing "PSMT", "MT" or "PS"
    // dropped, words split where a lower-case letter meets a capital.
    static QString fromPostScriptName(const QString &name);
};

} // namespace platform
