// The application's colour scheme. Qt 6.4 has no colour-scheme switch, so the modes are palettes
// under the Fusion style (ContrastStyle, whose check boxes and radio buttons read in any palette):
// "System" restores the palette the application had before the first change.
#pragma once

#include "settings/AppearanceMode.h"

#include <QMetaObject>

class SettingsStore;

// Sets the Fusion style (as ContrastStyle) and the palette of mode on the application.
void applyAppearance(AppearanceMode mode);

// Applies the store's appearance now and again on every change of it, while store lives.
QMetaObject::Connection followAppearance(SettingsStore &store);
