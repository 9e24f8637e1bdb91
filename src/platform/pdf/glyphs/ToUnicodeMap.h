// What a font's ToUnicode CMap says of its character codes, read by our own small parser because
// MuPDF's drops two kinds of entries: a code mapped to nothing (the glyph stands for no text)
// and a code mapped to a glyph name. Only bfchar and bfrange entries count. Private to
// src/platform/.
#pragma once

#include <QByteArray>
#include <QString>

#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace platform::detail {

class ToUnicodeMap {
public:
    static ToUnicodeMap parse(const QByteArray &cmap);

    // The text of the code written in bytes bytes; nullopt when the map says nothing of it. An
    // empty text says the glyph stands for no text.
    std::optional<QString> textOf(quint32 code, int bytes) const;

private:
    struct Range {
        quint32 low = 0, high = 0;
        int bytes = 0;
        QString first;                            // the text of low, the last unit counting up for the others
        std::vector<std::optional<QString>> each; // or one text per code
    };
    std::map<std::pair<int, quint32>, QString> singles; // (bytes, code) → text
    std::vector<Range> ranges;
};

} // namespace platform::detail
