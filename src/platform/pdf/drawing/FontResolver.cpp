/*
 * Turns a PostScript font name into a font file and face index, or into a base-14 name when no
 * installed font fits. resolveFont tries its sources in a fixed order and returns the first hit;
 * findFile runs each fontconfig query and nearestBase14 is the last step, so the result carries
 * either a file or a base-14 name. fontsCovering starts from a character and a look instead, and
 * lists the installed fonts that have the character. Both prefer .otf and .ttf files through
 * formatRank. When fontconfig cannot start, the searches come back empty.
 */
#include "platform/pdf/drawing/FontResolver.h"

#include <QList>
#include <QStringList>

#include <algorithm>
#include <utility>

#include <fontconfig/fontconfig.h>

namespace platform {

namespace {

// The comparison with these names is exact and case-sensitive, so "helvetica" is not caught here
// and goes on to the fontconfig search.
const QStringList kBase14 = {"Helvetica",   "Helvetica-Bold", "Helvetica-Oblique", "Helvetica-BoldOblique",
                             "Times-Roman", "Times-Bold",     "Times-Italic",      "Times-BoldItalic",
                             "Courier",     "Courier-Bold",   "Courier-Oblique",   "Courier-BoldOblique",
                             "Symbol",      "ZapfDingbats"};

// Outline formats the PDF writer embeds best come first.
int formatRank(const QString &file)
{
    if (file.endsWith(".otf", Qt::CaseInsensitive) || file.endsWith(".ttf", Qt::CaseInsensitive))
        return 0;
    // Collections (.ttc) and Type 1 files (.pfb) are among those that land here.
    return 1;
}

// The best font file whose property (a fontconfig object name) equals value, and style when given.
FontSource findFile(const char *property, const QString &value, const QString &style = {})
{
    FontSource found;
    if (!FcInit())
        return found;
    FcPattern *pattern = FcPatternCreate();
    const QByteArray utf8 = value.toUtf8();
    FcPatternAddString(pattern, property, reinterpret_cast<const FcChar8 *>(utf8.constData()));
    const QByteArray styleUtf8 = style.toUtf8();
    // An empty style is left out of the pattern, so that faces of every style match and the
    // ranking below chooses between them.
    if (!style.isEmpty())
        FcPatternAddString(pattern, FC_STYLE, reinterpret_cast<const FcChar8 *>(styleUtf8.constData()));
    // FcFontList returns only the properties listed here, so whatever the loop reads must be in
    // this set. The null ends the argument list.
    FcObjectSet *objects = FcObjectSetBuild(FC_FILE, FC_INDEX, FC_STYLE, FC_POSTSCRIPT_NAME, nullptr);
    FcFontSet *fonts = FcFontList(nullptr, pattern, objects);
    // Ranks run from 0 to 3, so the first usable file beats this start value.
    int bestRank = 4;
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcChar8 *file = nullptr;
        int index = 0;
        if (FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &index);
        const QString path = QString::fromUtf8(reinterpret_cast<const char *>(file));
        FcChar8 *faceStyle = nullptr;
        FcPatternGetString(fonts->fonts[i], FC_STYLE, 0, &faceStyle);
        const QString styleName = QString::fromUtf8(reinterpret_cast<const char *>(faceStyle));
        const bool plain =
            style.isEmpty() ? QStringList{"Regular", "Book", "Roman", "Normal"}.contains(styleName) : true;
        // The format weighs more than the style: a bold .otf gets 0 * 2 + 1 = 1 and beats a
        // regular .ttc with 1 * 2 + 0 = 2. On a tie the file listed first stays.
        const int rank = formatRank(path) * 2 + (plain ? 0 : 1);
        if (rank < bestRank) {
            bestRank = rank;
            found.file = path;
            found.index = index;
            // The strings fontconfig hands out belong to the font set, so they are copied into
            // QStrings before the set is destroyed below.
            FcChar8 *psName = nullptr;
            FcPatternGetString(fonts->fonts[i], FC_POSTSCRIPT_NAME, 0, &psName);
            found.postScriptName = QString::fromUtf8(reinterpret_cast<const char *>(psName));
        }
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcObjectSetDestroy(objects);
    FcPatternDestroy(pattern);
    return found;
}

// Fonts the application names that Linux desktops do not have, and the installed font that
// stands in for each (script fonts for typed signatures, a narrow sans for stamp labels).
QString standIn(const QString &postScriptName)
{
    static const QList<std::pair<QString, QString>> kStandIns = {
        {"SnellRoundhand", "DancingScript"},
        {"SnellRoundhand-Bold", "DancingScript-Bold"},
        {"Apple-Chancery", "Z003-MediumItalic"},
        {"Zapfino", "Kristi"},
        {"BrushScriptMT", "KaushanScript-Regular"},
        {"BradleyHandITCTT-Bold", "DancingScript-Bold"},
        {"Noteworthy-Light", "DancingScript"},
        {"MarkerFelt-Thin", "KaushanScript-Regular"},
        {"HelveticaNeue-CondensedBold", "NimbusSansNarrow-Bold"},
    };
    // The result is only a name: the caller still has to find it installed, and falls back to a
    // base-14 font when it is not.
    for (const auto &[name, installed] : kStandIns) {
        if (name == postScriptName)
            return installed;
    }
    return {};
}

// Symbol and ZapfDingbats are not reachable from a description; they are used only when asked for
// by name. An unknown face counts as sans.
QString nearestBase14(const FontDescription &d)
{
    switch (d.face) {
    case FontDescription::Face::monospace:
        return d.bold ? (d.italic ? "Courier-BoldOblique" : "Courier-Bold")
                      : (d.italic ? "Courier-Oblique" : "Courier");
    case FontDescription::Face::serif:
        return d.bold ? (d.italic ? "Times-BoldItalic" : "Times-Bold")
                      : (d.italic ? "Times-Italic" : "Times-Roman");
    case FontDescription::Face::sans:
    case FontDescription::Face::unknown:
        break;
    }
    return d.bold ? (d.italic ? "Helvetica-BoldOblique" : "Helvetica-Bold")
                  : (d.italic ? "Helvetica-Oblique" : "Helvetica");
}

// These are fontconfig's generic aliases, which its configuration expands to real families during
// substitution.
const char *genericFamily(FontDescription::Face face)
{
    switch (face) {
    case FontDescription::Face::serif:
        return "serif";
    case FontDescription::Face::monospace:
        return "monospace";
    case FontDescription::Face::sans:
    case FontDescription::Face::unknown:
        break;
    }
    return "sans-serif";
}

} // namespace

// Builds a pattern from the look and the character, lets fontconfig sort the installed fonts by
// nearness to it, then drops those without the character.
std::vector<FontSource> fontsCovering(char32_t c, const FontDescription &description)
{
    std::vector<FontSource> found;
    if (!FcInit())
        return found;
    FcPattern *pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8 *>(genericFamily(description.face)));
    FcPatternAddInteger(pattern, FC_WEIGHT, description.bold ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, description.italic ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcCharSet *wanted = FcCharSetCreate();
    FcCharSetAddChar(wanted, FcChar32(c));
    FcPatternAddCharSet(pattern, FC_CHARSET, wanted);
    // The pattern holds its own reference to the set, so this one can go.
    FcCharSetDestroy(wanted);
    // FcFontSort expects a pattern that has been through both substitutions; they apply the user's
    // configuration and fill in the defaults.
    FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result = FcResultNoMatch;
    // FcFalse turns trimming off. With it on, fontconfig would leave out fonts that add no
    // characters to those before them, and the caller would lose candidates to try next.
    FcFontSet *fonts = FcFontSort(nullptr, pattern, FcFalse, nullptr, &result);
    for (int i = 0; fonts && i < fonts->nfont; ++i) {
        FcCharSet *charset = nullptr;
        FcChar8 *file = nullptr;
        // The sort only orders by nearness and also returns fonts that lack the character, so each
        // one's own character set is checked.
        if (FcPatternGetCharSet(fonts->fonts[i], FC_CHARSET, 0, &charset) != FcResultMatch ||
            !FcCharSetHasChar(charset, FcChar32(c)) ||
            FcPatternGetString(fonts->fonts[i], FC_FILE, 0, &file) != FcResultMatch)
            continue;
        FontSource source;
        source.file = QString::fromUtf8(reinterpret_cast<const char *>(file));
        FcPatternGetInteger(fonts->fonts[i], FC_INDEX, 0, &source.index);
        FcChar8 *psName = nullptr;
        if (FcPatternGetString(fonts->fonts[i], FC_POSTSCRIPT_NAME, 0, &psName) == FcResultMatch)
            source.postScriptName = QString::fromUtf8(reinterpret_cast<const char *>(psName));
        found.push_back(source);
    }
    if (fonts)
        FcFontSetDestroy(fonts);
    FcPatternDestroy(pattern);
    // A stable sort keeps fontconfig's order of nearness among files of the same rank.
    std::stable_sort(found.begin(), found.end(), [](const FontSource &a, const FontSource &b) {
        return formatRank(a.file) < formatRank(b.file);
    });
    return found;
}

FontSource resolveFont(const QString &postScriptName)
{
    return resolveFont(postScriptName, FontDescription::fromName(postScriptName));
}

// The order matters: an exact PostScript name beats a family name, and the description counts only
// once every lookup by name has failed.
FontSource resolveFont(const QString &postScriptName, const FontDescription &description)
{
    if (postScriptName.isEmpty())
        return FontSource{{}, 0, {}, "Helvetica"};
    // A base-14 name is answered before fontconfig is asked, so an installed font of the same name
    // does not replace the built-in one.
    if (kBase14.contains(postScriptName))
        return FontSource{{}, 0, {}, postScriptName};
    FontSource found = findFile(FC_POSTSCRIPT_NAME, postScriptName);
    if (!found.file.isEmpty())
        return found;
    found = findFile(FC_FAMILY, postScriptName);
    if (!found.file.isEmpty())
        return found;
    // "Family-Style" names of fonts installed under their family ("DejaVu Serif" has no
    // "DejaVuSerif" family, but "Georgia-Bold" may be "Georgia" + "Bold").
    if (const qsizetype dash = postScriptName.indexOf('-'); dash > 0) {
        // For "Georgia-Bold" the dash is at 7, which gives the family "Georgia" and the style
        // "Bold". A name without a dash, or starting with one, skips this step.
        found = findFile(FC_FAMILY, postScriptName.left(dash), postScriptName.mid(dash + 1));
        if (!found.file.isEmpty())
            return found;
    }
    if (const QString installed = standIn(postScriptName); !installed.isEmpty()) {
        found = findFile(FC_POSTSCRIPT_NAME, installed);
        if (!found.file.isEmpty())
            return found;
    }
    return FontSource{{}, 0, {}, nearestBase14(description)};
}

} // namespace platform
