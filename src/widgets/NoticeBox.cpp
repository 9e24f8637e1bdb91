/*
 * Fills in a message box but adds no button; callers add theirs, or call addOkButton.
 */
#include "widgets/NoticeBox.h"

#include <QPushButton>

NoticeBox::NoticeBox(const QString &title, const QString &text, const QString &detail, QWidget *parent)
    : QMessageBox(parent)
{
    setIcon(QMessageBox::Warning);
    setWindowTitle(title);
    setTextFormat(Qt::PlainText);
    setText(text);
    setInformativeText(detail);
}

QPushButton *NoticeBox::addOkButton()
{
    QPushButton *ok = addButton(tr("OK"), QMessageBox::AcceptRole);
    setDefaultButton(ok);
    // Closing the box by Escape thus counts as pressing OK.
    setEscapeButton(ok);
    return ok;
}
