#include "document/SaveMessages.h"

#include "tasks/NextSignal.h"
#include "widgets/DialogAnchor.h"
#include "widgets/NoticeBox.h"

#include <QCoreApplication>
#include <QPointer>
#include <QPushButton>

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("SaveMessages", text);
}

QString couldNotBeSaved(const QString &fileName)
{
    return tr("”%1” kunde inte sparas.").arg(fileName);
}

} // namespace

QString saveFailedText(const QString &fileName, const QString &reason)
{
    return reason.isEmpty() ? couldNotBeSaved(fileName)
                            : couldNotBeSaved(fileName) + QLatin1Char(' ') + reason;
}

QString fileChangedText(const QString &fileName)
{
    return tr("”%1” har ändrats av ett annat program sedan du öppnade eller sparade den.").arg(fileName);
}

QCoro::Task<ChangedFileAnswer> askAboutChangedFile(QString fileName)
{
    QPointer<NoticeBox> box = new NoticeBox(
        tr("Filen har ändrats"), fileChangedText(fileName),
        tr("Vill du skriva över den med din version, eller spara din version under ett annat namn?"),
        dialogAnchor());
    QPushButton *overwrite = box->addButton(tr("Skriv över"), QMessageBox::DestructiveRole);
    QPushButton *saveAs = box->addButton(tr("Spara som…"), QMessageBox::AcceptRole);
    QPushButton *cancel = box->addButton(tr("Avbryt"), QMessageBox::RejectRole);
    box->setDefaultButton(saveAs);
    box->setEscapeButton(cancel);
    box->open();
    co_await NextSignal(box.data(), &QDialog::finished);
    if (!box)
        co_return ChangedFileAnswer::cancel;
    const QAbstractButton *clicked = box->clickedButton();
    box->deleteLater();
    if (clicked == overwrite)
        co_return ChangedFileAnswer::overwrite;
    if (clicked == saveAs)
        co_return ChangedFileAnswer::saveAs;
    co_return ChangedFileAnswer::cancel;
}

QCoro::Task<> tellSaveFailed(QString fileName, QString reason)
{
    QPointer<NoticeBox> box =
        new NoticeBox(tr("Kunde inte spara"), couldNotBeSaved(fileName), reason, dialogAnchor());
    box->addOkButton();
    box->open();
    co_await NextSignal(box.data(), &QDialog::finished);
    if (box)
        box->deleteLater();
}
