/*
 * Builds the save question with three buttons and turns the one that was clicked into an
 * UnsavedChangesAnswer, so callers need not compare buttons themselves.
 */
#include "app/UnsavedChangesBox.h"

#include <QPushButton>

UnsavedChangesBox::UnsavedChangesBox(QWidget *parent) : QMessageBox(parent)
{
    setIcon(QMessageBox::Warning);
    setWindowTitle(tr("Spara ändringar?"));
    // A title is the user's file name, never markup.
    setTextFormat(Qt::PlainText);
    m_save = addButton(tr("Spara"), QMessageBox::AcceptRole);
    m_discard = addButton(tr("Spara inte"), QMessageBox::DestructiveRole);
    m_cancel = addButton(tr("Avbryt"), QMessageBox::RejectRole);
    setDefaultButton(m_save);
    setEscapeButton(m_cancel);
}

void UnsavedChangesBox::setTabTitle(const QString &title)
{
    // The title goes in through a single arg() call, so a name such as "a%1.pdf" is shown as it
    // stands.
    setText(tr("”%1” har ändringar som inte är sparade. Vill du spara innan du stänger?").arg(title));
}

UnsavedChangesAnswer UnsavedChangesBox::answer() const
{
    const QAbstractButton *clicked = clickedButton();
    if (clicked == m_save)
        return UnsavedChangesAnswer::save;
    if (clicked == m_discard)
        return UnsavedChangesAnswer::discard;
    // Also reached when clickedButton() is null, so no click never counts as discard.
    return UnsavedChangesAnswer::cancel;
}
