// Icons for the symbol names the interface uses ("doc.viewfinder", "gearshape", …), looked up in the
// desktop's icon theme by a table of freedesktop names, with Adwaita as the fallback theme, and
// drawn in the current text colour.
#pragma once

#include <QIcon>
#include <QString>

// The icon of a symbol name; a null icon for a name the table or the themes do not know.
QIcon systemSymbol(const QString &name);
// The symbol drawn size × size in one colour (symbols are monochrome shapes), for a device pixel
// ratio; a null pixmap when the symbol is unknown.
QPixmap tintedSystemSymbol(const QString &name, int size, const QColor &color, double devicePixelRatio = 1);
