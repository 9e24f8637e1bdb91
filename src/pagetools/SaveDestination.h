// Where to save a file the user makes (an export, an extracted page): the desktop's save dialog
// over the active window, proposing a name in a folder.
#pragma once

#include <QString>

#include <optional>

// Given the proposed file name, the folder to start in (empty for the dialog's default), the
// name filter and the extension, answers the chosen path or none when cancelled.
std::optional<QString> chooseSaveDestination(const QString &name, const QString &folder,
                                             const QString &filter, const QString &extension);
