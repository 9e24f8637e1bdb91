// Receives the URLs the system hands to the application and passes the file URLs on in arrival
// order: to the open-file hook once the window has installed it, into `pending` until then.
// Used on the GUI thread only.
#pragma once

#include <QList>
#include <QUrl>

#include <functional>

class AppDelegate {
public:
    // File URLs received before `openFile` was installed, oldest first.
    QList<QUrl> pending;
    // The open-file hook; absent until the document window is first shown.
    std::function<void(const QUrl &)> openFile;

    // Routes each URL in order: non-file URLs are skipped, file URLs go to the hook or to
    // `pending`. The file type is not checked here.
    void openURLs(const QList<QUrl> &urls);
};
