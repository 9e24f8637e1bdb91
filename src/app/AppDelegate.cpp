#include "app/AppDelegate.h"

void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (!url.isLocalFile())
            continue;
        if (openFile)
            openFile(url);
        else
            pending.append(url);
    }
}
