// Receives the URLs the system hands to the application and passes the file URLs on in arrival
// order: to the open-file hook once the window has installed it, into `pending` until then.
// Addresses of the sign-in scheme ("mirvo:") go to the sign-in hook and are never kept: one that
// arrives while no sign-in waits is dropped. Used on the GUI thread only.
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
    // Hands a sign-in callback to the sign-in that waits for it (which may refuse it).
    std::function<void(const QUrl &)> signInCallback;

    // Routes each URL in order: sign-in callbacks to their hook, file URLs to the open-file hook
    // or to `pending`; other URLs are skipped. The file type is not checked here.
    void openURLs(const QList<QUrl> &urls);
};
