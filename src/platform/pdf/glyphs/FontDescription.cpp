/*
 * Classifies a font's face, weight and slant from its PostScript name first, then refines the
 * result with the font descriptor when there is one. The name goes through two strict TeX patterns
 * before a looser search for style words, and the first pattern to match settles the name's
 * answer. Descriptor data can replace the face, but it only adds bold or italic and never clears
 * what the name gave.
 */
#include "platform/pdf/glyphs/FontDescription.h"

#include "platform/pdf/mu/MuContext.h"

#include <QRegularExpression>
#include <QStringList>

#include <optional>

namespace platform {

namespace {

using Face = FontDescription::Face;

QString withoutSubsetPrefix(const QString &name)
{
    const qsizetype plus = name.indexOf(u'+');
    return plus >= 0 ? name.mid(plus + 1) : name;
}

// Computer Modern: "CM" + the shape letters + the design size (CMR10, CMBXTI10, CMSSBX10, CMTT12).
std::optional<FontDescription> computerModern(const QString &name)
{
    static const QRegularExpression pattern(QStringLiteral("^CM([A-Z]+)\\d+$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QString shape = match.captured(1);
    FontDescription d;
    // The sans test comes first and looks only at the start, so SSBX is sans; TT counts anywhere,
    // so SLTT is monospace and, through SL below, italic too.
    d.face = shape.startsWith(u"SS") ? Face::sans : shape.contains(u"TT") ? Face::monospace : Face::serif;
    d.bold = shape.contains(u"BX") || shape.startsWith(u'B') || shape == u"MIB";
    d.italic = shape.contains(u"TI") || shape.contains(u"SL") || shape.startsWith(u"MI") ||
               shape.startsWith(u"IT") || shape == u"U" || (shape.startsWith(u"SS") && shape.endsWith(u'I'));
    return d;
}

// The EC fonts of cm-super: "SF" + two shape letters + the size in hundredths (SFRM1000, SFTT1200).
std::optional<FontDescription> europeanComputerModern(const QString &name)
{
    // Exactly two letters and four digits must fill the whole name; anything else falls through to
    // the word search.
    static const QRegularExpression pattern(QStringLiteral("^SF([A-Z]{2})\\d{4}$"));
    const QRegularExpressionMatch match = pattern.match(name);
    if (!match.hasMatch())
        return std::nullopt;
    const QString shape = match.captured(1);
    static const QStringList sans{"SS", "SX", "SI", "SO", "SQ", "QI"};
    static const QStringList mono{"TT", "IT", "ST", "TC"};
    static const QStringList bold{"BX", "BI", "BL", "SX", "XC"};
    static const QStringList italic{"TI", "SL", "BI", "BL", "IT", "ST", "SI", "SO", "QI", "UI"};
    FontDescription d;
    // Shapes in neither list count as serif: RM gives upright serif, BI bold italic serif, ST
    // italic monospace.
    d.face = sans.contains(shape) ? Face::sans : mono.contains(shape) ? Face::monospace : Face::serif;
    d.bold = bold.contains(shape);
    d.italic = italic.contains(shape);
    return d;
}

} // namespace

FontDescription FontDescription::fromName(const QString &postScriptName)
{
    const QString name = withoutSubsetPrefix(postScriptName);
    if (const auto tex = computerModern(name))
        return *tex;
    if (const auto tex = europeanComputerModern(name))
        return *tex;
    const auto has = [&](const char *word) {
        return name.contains(QLatin1String(word), Qt::CaseInsensitive);
    };
    // Without a matching word the face stays unknown.
    FontDescription d;
    d.bold = has("Bold") || has("Black") || has("Heavy") || has("Semibold") || has("Demi");
    d.italic = has("Italic") || has("Oblique");
    // The order decides names with several words: "DejaVuSansMono" is monospace because Mono is
    // tested before Sans, and a name with "SansSerif" is sans because Sans is tested before Serif.
    if (has("Courier") || has("Mono") || has("Consol"))
        d.face = Face::monospace;
    else if (has("Sans") || has("Helvetica") || has("Arial"))
        d.face = Face::sans;
    else if (has("Times") || has("Serif") || has("Roman") || has("Georgia") || has("Palatino") ||
             has("Garamond") || has("Cambria") || has("Minion") || has("Book"))
        d.face = Face::serif;
    return d;
}

FontDescription FontDescription::of(pdf_obj *fontDictionary, const QString &postScriptName)
{
    FontDescription d = fromName(postScriptName);
    fz_context *ctx = mu::context();
    pdf_obj *descriptor = descriptorOf(fontDictionary);
    if (!pdf_is_dict(ctx, descriptor))
        return d;
    constexpr int fixedPitch = 1 << 0, serif = 1 << 1, italic = 1 << 6, forceBold = 1 << 18;
    // A missing entry reads as 0, which leaves the name's answer standing. Flags of 34 (32 + 2)
    // set the serif bit; 35 also sets fixed pitch, which wins because it is tested first.
    const int flags = pdf_to_int(ctx, pdf_dict_gets(ctx, descriptor, "Flags"));
    // pdfLaTeX marks its Type 1 fonts only as symbolic: the name tells their face then.
    if (flags & fixedPitch)
        d.face = Face::monospace;
    else if (flags & serif)
        d.face = Face::serif;
    d.bold = d.bold || (flags & forceBold) ||
             pdf_to_real(ctx, pdf_dict_gets(ctx, descriptor, "FontWeight")) >= 600;
    // Any non-zero angle counts, as slanted fonts usually carry a negative one such as -12.
    d.italic =
        d.italic || (flags & italic) || pdf_to_real(ctx, pdf_dict_gets(ctx, descriptor, "ItalicAngle")) != 0;
    return d;
}

pdf_obj *FontDescription::descriptorOf(pdf_obj *fontDictionary)
{
    fz_context *ctx = mu::context();
    pdf_obj *font = fontDictionary;
    pdf_obj *descendants = pdf_dict_get(ctx, font, PDF_NAME(DescendantFonts));
    // A Type 0 font keeps its descriptor on its descendant, the array's first entry. The result is
    // borrowed from the document, so callers must not drop it.
    if (pdf_is_array(ctx, descendants))
        font = pdf_array_get(ctx, descendants, 0);
    return pdf_dict_get(ctx, font, PDF_NAME(FontDescriptor));
}

} // namespace platform
