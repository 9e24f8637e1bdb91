// What saving tells and asks the user, in window-modal boxes over the document window: why a
// write failed, and what to do when the file changed on disk since the tab opened or last saved it.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

enum class ChangedFileAnswer { overwrite, saveAs, cancel };

// "Skriv över", "Spara som…" (the default) or "Avbryt" (also Escape and closing the box).
QCoro::Task<ChangedFileAnswer> askAboutChangedFile(QString fileName);

// Tells that the file could not be saved, and why; ends when the box is dismissed.
QCoro::Task<> tellSaveFailed(QString fileName, QString reason);

// The sentences those boxes tell, for a place that tells them in a line of its own: "”a.pdf”
// kunde inte sparas." and the reason, or that another program changed the file.
QString saveFailedText(const QString &fileName, const QString &reason);
QString fileChangedText(const QString &fileName);
