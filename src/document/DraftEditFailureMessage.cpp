/*
 * Puts the caller's reason into a Swedish notice box and opens it without waiting for an answer.
 */
#include "document/DraftEditFailureMessage.h"

#include "widgets/DialogAnchor.h"
#include "widgets/NoticeBox.h"

#include <QCoreApplication>

void showDraftEditFailure(const QString &reason)
{
    const auto tr = [](const char *text) {
        return QCoreApplication::translate("DraftEditFailureMessage", text);
    };
    auto *box = new NoticeBox(tr("Utkastet kunde inte uppdateras"),
                              tr("Sidorna har ändrats, men rutorna i utkastet kunde inte flyttas med dem. De "
                                 "ligger kvar på sina tidigare sidnummer."),
                              reason, dialogAnchor());
    // open() returns while the box is still showing and no pointer is kept here, so closing it
    // must also free it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addOkButton();
    box->open();
}
