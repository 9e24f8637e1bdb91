/*
 * Asks for a password in two masked fields and hands it to the owner through a callback. Each
 * change of text runs refresh, which sets the warnings and decides whether export is enabled.
 * m_ended is false while the sheet waits for the user and true once it has handed over, finished
 * or been cancelled; it keeps either callback from running again for the same round. After a
 * hand-over the sheet is only hidden, and the owner goes on with tryAgain or finish.
 */
#include "pagetools/ProtectedCopySheet.h"

#include "pagetools/PDFTools.h"
#include "widgets/PaddedPushButton.h"
#include "widgets/ToneLabel.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kWidth = 380;
constexpr int kMargin = 20;
constexpr int kSpacing = 16;
constexpr int kHeaderSpacing = 4;

// The same letter can be stored in two ways: å as one code point, or as a followed by a combining
// ring. Both have the same composed form and compare equal, while the password handed over stays
// as typed in the first field.
bool equalAsText(const QString &a, const QString &b)
{
    return a == b || a.normalized(QString::NormalizationForm_C) == b.normalized(QString::NormalizationForm_C);
}

QLineEdit *secureField(QWidget *parent)
{
    auto *field = new QLineEdit(parent);
    field->setEchoMode(QLineEdit::Password);
    return field;
}

} // namespace

ProtectedCopySheet::ProtectedCopySheet(std::function<void()> onCancel,
                                       std::function<void(const QString &)> onExport, QWidget *parent)
    : QDialog(parent), m_onCancel(std::move(onCancel)), m_onExport(std::move(onExport)),
      m_password(secureField(this)), m_repeated(secureField(this))
{
    setWindowTitle(tr("Exportera skyddad kopia"));

    auto *title = new ToneLabel(tr("Exportera skyddad kopia"), TextTone::primary, this);
    title->setRelativeFont(1.15, QFont::DemiBold);
    auto *subtitle = new ToneLabel(tr("Kopian kräver lösenordet för att öppnas. Originalet ändras inte."),
                                   TextTone::secondary, this);
    subtitle->setWordWrap(true);
    // The wrapped texts span the content's width, which makes the sheet kWidth wide.
    subtitle->setFixedWidth(kWidth - 2 * kMargin);
    auto *header = new QVBoxLayout;
    header->setSpacing(kHeaderSpacing);
    header->addWidget(title);
    header->addWidget(subtitle);

    auto *mismatch = new ToneLabel(tr("Lösenorden matchar inte."), TextTone::secondary, this);
    mismatch->setRelativeFont(0.92);
    m_mismatch = mismatch;
    auto *tooLong =
        new ToneLabel(tr("Lösenordet är för långt. Det får vara högst %1 tecken, där å, ä, ö och andra "
                         "specialtecken räknas som två eller fler.")
                          .arg(PDFTools::kMaximumPasswordBytes),
                      TextTone::secondary, this);
    tooLong->setRelativeFont(0.92);
    tooLong->setWordWrap(true);
    tooLong->setFixedWidth(kWidth - 2 * kMargin);
    m_tooLong = tooLong;

    auto *form = new QFormLayout;
    form->addRow(tr("Lösenord"), m_password);
    form->addRow(tr("Upprepa"), m_repeated);

    m_cancel = new PaddedPushButton(tr("Avbryt"), this);
    // Push buttons in a dialog are auto-default and would take over Return when focused; turned
    // off here, so Return stays with the export button.
    m_cancel->setAutoDefault(false);
    m_export = new PaddedPushButton(tr("Exportera…"), this);
    m_export->setDefault(true);
    auto *buttons = new QHBoxLayout;
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_export);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(kMargin, kMargin, kMargin, kMargin);
    layout->setSpacing(kSpacing);
    layout->addLayout(header);
    layout->addWidget(m_mismatch);
    layout->addWidget(m_tooLong);
    layout->addLayout(form);
    layout->addLayout(buttons);
    // As high as what is shown: the warnings come and go.
    layout->setSizeConstraint(QLayout::SetFixedSize);

    connect(m_password, &QLineEdit::textChanged, this, &ProtectedCopySheet::refresh);
    connect(m_repeated, &QLineEdit::textChanged, this, &ProtectedCopySheet::refresh);
    connect(m_cancel, &QPushButton::clicked, this, &ProtectedCopySheet::reject);
    connect(m_export, &QPushButton::clicked, this, &ProtectedCopySheet::exportPassword);
    // No text has changed yet, so the first state is set by hand: both warnings hidden and export
    // disabled. It must come after all the widgets exist, as refresh uses them.
    refresh();
}

void ProtectedCopySheet::refresh()
{
    const QString password = m_password->text();
    const QString repeated = m_repeated->text();
    // The mismatch warning waits until something is typed in the second field. With "abc" and an
    // empty repeat there is no warning, yet export stays disabled, because it needs equal texts.
    const bool mismatched = !repeated.isEmpty() && !equalAsText(password, repeated);
    // The limit applies to UTF-8 bytes, not characters: "åäö" is 3 characters but 6 bytes.
    const bool tooLong = password.toUtf8().size() > PDFTools::kMaximumPasswordBytes;
    m_mismatch->setVisible(mismatched);
    m_tooLong->setVisible(tooLong);
    m_export->setEnabled(!password.isEmpty() && equalAsText(password, repeated) && !tooLong);
}

void ProtectedCopySheet::exportPassword()
{
    if (m_ended || !m_export->isEnabled())
        return;
    // Set before the callback, and the sheet is hidden before it too, so an owner that calls
    // tryAgain from within the callback finds the state tryAgain requires. hide does not go
    // through reject, so onCancel is not called.
    m_ended = true;
    // Out of the way of the save dialog, keeping the texts for a second attempt.
    hide();
    if (m_onExport)
        m_onExport(m_password->text());
}

void ProtectedCopySheet::tryAgain()
{
    // Does nothing unless a hand-over has hidden the sheet.
    if (!m_ended || isVisible())
        return;
    m_ended = false;
    open();
    m_password->setFocus(Qt::OtherFocusReason);
}

void ProtectedCopySheet::finish()
{
    // Clearing the fields runs refresh, which disables export, and with m_ended set a later reject
    // does not report a cancel.
    m_ended = true;
    m_password->clear();
    m_repeated->clear();
    done(QDialog::Accepted);
}

void ProtectedCopySheet::reject()
{
    // Cancel, Escape and closing the window all come here. After a hand-over the owner is not told
    // of a cancel. m_ended is set before the callback, so a callback that closes the sheet does
    // not start a second one.
    if (!m_ended) {
        m_ended = true;
        m_password->clear();
        m_repeated->clear();
        if (m_onCancel)
            m_onCancel();
    }
    QDialog::reject();
}
