// The family under which Qt shows the installed font the PDF layer finds for a PostScript name,
// so what the canvas shows is the face the PDF gets.
#pragma once

#include <QString>

// Empty when the PDF layer finds no installed font file for the name (a base-14 name, or nothing).
QString installedFontFamily(const QString &postScriptName);
