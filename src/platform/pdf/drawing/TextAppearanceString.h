// A free-text annotation's default appearance string (/DA): font name, size and colour, as
// "/Name size Tf r g b rg". The name is written as a PDF name (escaped with #xx) and read back the
// same; a grey or CMYK colour is read too. Private to src/platform/.
#pragma once

#include <QColor>
#include <QString>

namespace platform::detail {

struct TextAppearanceString {
    QString fontName;
    double size = 12;
    QColor color = Qt::black;

    // What the string says; what it leaves out keeps the defaults above.
    static TextAppearanceString parse(const QString &text);
    QString toString() const;
};

} // namespace platform::detail
