// What the welcome screen asks of the window around it: open one PDF, merge several into a new tab,
// raise the open panel, show a file in the file manager. Unset callbacks do nothing.
#pragma once

#include <QList>
#include <QUrl>

#include <functional>

struct WelcomeActions {
    std::function<void(const QUrl &)> open;
    std::function<void(const QList<QUrl> &)> merge;
    std::function<void()> showOpenPanel;
    std::function<void(const QUrl &)> reveal;
};

// Opens the file manager on the folder holding the file.
void revealInFileManager(const QUrl &file);
