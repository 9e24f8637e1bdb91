/*
 * Stacks a wrapped message above a right-aligned cancel button and leaves the ending to QDialog's
 * own reject().
 */
#include "app/SignInWaitDialog.h"
#include "widgets/PaddedPushButton.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SignInWaitDialog::SignInWaitDialog(QWidget *parent) : QDialog(parent)
{
    setWindowTitle(tr("Logga in"));
    // Blocks the parent window but not unrelated windows of the application.
    setWindowModality(Qt::WindowModal);

    auto *text = new QLabel(tr("Slutför inloggningen i webbläsaren."), this);
    text->setWordWrap(true);

    m_cancel = new PaddedPushButton(tr("Avbryt"), this);
    // Push buttons in a dialog are auto-default unless told otherwise, and Enter would then cancel
    // the sign-in.
    m_cancel->setAutoDefault(false);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    buttons->addWidget(m_cancel);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(text);
    layout->addLayout(buttons);
    setMinimumWidth(320);
}
