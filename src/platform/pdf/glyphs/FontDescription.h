// How a PDF font looks, as its font descriptor and name tell: the kind of face (serif, sans,
// monospace, or unknown) and whether it is bold or italic. Picks the stand-in for a font that is
// not installed, the way the platform's font substitution would.
#pragma once

#include <QString>

struct pdf_obj;

namespace platform {

struct FontDescription {
    enum class Face { unknown, serif, sans, monospace };

    Face face = Face::unknown;
    bool bold = false;
    bool italic = false;

    // From the name alone: TeX's Computer Modern and EC names (CMR10 serif, CMSS10 sans, CMTT10
    // monospace, CMBX10 bold, CMTI10 italic), then words of the name ("Times", "Mono", "Bold",
    // "Italic"). The subset prefix ("ABCDEF+") is ignored.
    static FontDescription fromName(const QString &postScriptName);
    // From a font dictionary (a Type 0 font's descendant's descriptor included): the fixed-pitch
    // and serif bits of /Flags decide the face, the name when neither is set; bold by /FontWeight
    // of 600 or more, the force-bold bit or the name; italic by a non-zero /ItalicAngle, the italic
    // bit or the name. Reads the document: call it under the document's lock.
    static FontDescription of(pdf_obj *fontDictionary, const QString &postScriptName);
    // The font descriptor of a font dictionary, a Type 0 font's taken from its descendant; null
    // when it has none. Under the document's lock.
    static pdf_obj *descriptorOf(pdf_obj *fontDictionary);

    bool operator==(const FontDescription &) const = default;
};

} // namespace platform
