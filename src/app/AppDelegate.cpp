#include "app/AppDelegate.h"

#include "service/AuthService.h"

void AppDelegate::openURLs(const QList<QUrl> &urls)
{
    for (const QUrl &url : urls) {
        if (url.scheme().compare(AuthService::kCallbackScheme, Qt::CaseInsensitive) == 0) {
            if (signInCallback)
                signInCallback(url);
            continue;
        }
        if (!url.isLocalFile())
            continue;
        if (openFile)
            openFile(url);
        else
            pending.append(url);
    }
}
