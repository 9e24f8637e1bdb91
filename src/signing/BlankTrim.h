// Typed text loses its blanks at both ends before it is tested or stored: the Unicode space
// separators and the tab. Line breaks stay, unlike QString::trimmed().
#pragma once

#include <QString>

QString trimBlanks(const QString &text);
