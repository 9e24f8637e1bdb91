// The platform's named colours that the canvas and the tool state use, as fixed sRGB values
// (yellow, blue and red as exactly as the settings store keeps them).
#pragma once

#include <QColor>

namespace SystemColor {

QColor yellow();
QColor blue();
QColor red();
QColor orange();
QColor green();
QColor gray();
QColor purple();
QColor pink();
QColor teal();
// Fully transparent: the "no fill" of shapes and the background of text boxes.
QColor clear();

} // namespace SystemColor
