#include "welcome/WelcomeDrop.h"

#include <QFileInfo>

QList<QUrl> droppedPdfs(const QList<QUrl> &urls)
{
    QList<QUrl> pdfs;
    for (const QUrl &url : urls) {
        // Only local files: a dropped web address ending in .pdf is no file to open.
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).suffix().toLower() == QLatin1String("pdf"))
            pdfs.append(url);
    }
    return pdfs;
}

bool handleDrop(const QList<QUrl> &urls, const WelcomeActions &actions)
{
    const QList<QUrl> pdfs = droppedPdfs(urls);
    if (pdfs.size() >= 2) {
        if (actions.merge)
            actions.merge(pdfs);
    } else if (pdfs.size() == 1) {
        if (actions.open)
            actions.open(pdfs.first());
    }
    return !pdfs.isEmpty();
}
