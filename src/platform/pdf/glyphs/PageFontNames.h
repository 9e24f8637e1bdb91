// The full PostScript names of a page's fonts. MuPDF keeps at most 31 characters of a font's
// name and may name a substitute by its own name; the page's /BaseFont entries hold the truth.
// Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QString>

#include <map>
#include <vector>

namespace platform::detail {

class PageFontNames {
public:
    PageFontNames(pdf_document *doc, pdf_page *page);

    // The /BaseFont of the font MuPDF loaded as font, else the /BaseFont that the short name
    // begins, else the short name itself (a Type 3 font may have no /BaseFont).
    QString fullName(fz_font *font, const char *shortName) const;

    // The font dictionary MuPDF loaded as font and the resources that name it; borrowed from the
    // document. Null dictionary when the font is not one of the page's.
    struct Source {
        pdf_obj *dictionary = nullptr;
        pdf_obj *resources = nullptr;
    };
    Source sourceOf(const fz_font *font) const;
    // The first font dictionary of the page whose /BaseFont is baseFont; null when none is.
    pdf_obj *dictionaryNamed(const QString &baseFont) const;

private:
    void collect(pdf_obj *resources, int depth);

    struct Loaded {
        QString baseFont;
        Source source;
    };
    pdf_document *doc;
    std::vector<int> visited;
    std::map<const fz_font *, Loaded> byFont;
    std::vector<QString> names;
    std::map<QString, pdf_obj *> byName;
};

} // namespace platform::detail
