// Icons for the symbol names the interface uses ("doc.viewfinder", "gearshape", …), looked up in the
// desktop's icon theme by a table of freedesktop names, with Adwaita as the fallback theme.
#pragma once

#include <QIcon>
#include <QString>

// The icon of a symbol name; a null icon for a name the table or the themes do not know.
QIcon systemSymbol(const QString &name);
