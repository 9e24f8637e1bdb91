// Told to a user whose launch found Mirvo running but could not hand its files over: started from
// the desktop, they see no standard error.
#pragma once

#include <QList>
#include <QString>
#include <QUrl>

// The title, main line and detail of the notice.
struct HandOverFailedTexts {
    QString title;
    QString text;
    QString detail;
};

HandOverFailedTexts handOverFailedTexts(const QList<QUrl> &urls);

// Shows the notice and returns once it is answered.
void tellHandOverFailed(const QList<QUrl> &urls);
