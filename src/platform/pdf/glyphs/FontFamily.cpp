/*
 * Finds a family name by trying the embedded font program first and falling back to taking the
 * PostScript name apart. The fallback also serves when the program's family is missing, blank or
 * contains a plus sign. Whether a font is embedded is read from the descriptor that
 * FontDescription finds.
 */
#include "platform/pdf/glyphs/FontFamily.h"

#include "platform/pdf/glyphs/FontDescription.h"
#include "platform/pdf/mu/MuContext.h"

#include <ft2build.h>
#include FT_FREETYPE_H

namespace platform {

namespace {

bool hasSubsetPrefix(const QString &name)
{
    // The length check keeps the index 6 in range.
    if (name.size() < 7 || name[6] != u'+')
        return false;
    for (int i = 0; i < 6; ++i) {
        if (name[i] < u'A' || name[i] > u'Z')
            return false;
    }
    return true;
}

} // namespace

QString FontFamily::of(fz_font *font, pdf_obj *dictionary, const QString &postScriptName)
{
    // A font the page names but does not embed is drawn with a stand-in of another family.
    if (font && isEmbedded(dictionary)) {
        const auto face = static_cast<FT_Face>(fz_font_ft_face(mu::context(), font));
        if (face && face->family_name) {
            const QString family = QString::fromUtf8(face->family_name).trimmed();
            if (!family.isEmpty() && !family.contains(u'+'))
                return family;
        }
    }
    return fromPostScriptName(postScriptName);
}

bool FontFamily::isEmbedded(pdf_obj *dictionary)
{
    fz_context *ctx = mu::context();
    pdf_obj *descriptor = FontDescription::descriptorOf(dictionary);
    return pdf_dict_get(ctx, descriptor, PDF_NAME(FontFile)) ||
           pdf_dict_get(ctx, descriptor, PDF_NAME(FontFile2)) ||
           pdf_dict_get(ctx, descriptor, PDF_NAME(FontFile3));
}

QString FontFamily::fromPostScriptName(const QString &name)
{
    QString base = hasSubsetPrefix(name) ? name.mid(7) : name;
    // Starting at 1 keeps a leading hyphen or comma from emptying the name.
    for (qsizetype i = 1; i < base.size(); ++i) {
        if (base[i] == u'-' || base[i] == u',') {
            base.truncate(i);
            break;
        }
    }
    // The longest suffix goes first: with "MT" ahead, "TimesNewRomanPSMT" would stop at
    // "TimesNewRomanPS". The size check keeps a name that is nothing but a suffix.
    for (const char *suffix : {"PSMT", "MT", "PS"}) {
        const QLatin1String s(suffix);
        if (base.size() > s.size() && base.endsWith(s)) {
            base.chop(s.size());
            break;
        }
    }
    QString family;
    for (qsizetype i = 0; i < base.size(); ++i) {
        // "TimesNewRoman" becomes "Times New Roman", while a run of capitals stays together.
        if (i > 0 && base[i].isUpper() && base[i - 1].isLower())
            family += u' ';
        family += base[i];
    }
    return family;
}

} // namespace platform
