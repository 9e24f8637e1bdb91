// A drop of files on the welcome screen: the local PDFs among them, in drop order, open as one tab
// or merge into one; without any the drop is refused and nothing happens.
#pragma once

#include "welcome/WelcomeActions.h"

// The local files whose extension is "pdf" in any letter case, in drop order.
QList<QUrl> droppedPdfs(const QList<QUrl> &urls);

// Opens or merges the dropped PDFs; returns whether the drop is accepted.
bool handleDrop(const QList<QUrl> &urls, const WelcomeActions &actions);
