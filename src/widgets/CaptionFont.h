// The small font of the text-line editor's captions, rows and edit field, derived from a widget's
// own font so it follows the application's size.
#pragma once

#include <QFont>

class QWidget;

QFont captionFont(const QWidget &widget);
