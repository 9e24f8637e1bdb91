/*
 * Builds a window-modal dialog whose widgets hold nearly all the state; form() reads them afresh
 * into an AddPartyForm, so trimming and validity stay that struct's concern. Both contact sources
 * end in fill(), which writes the three text fields, and the change signals of those fields run
 * update() to refresh the add button and the method row. Pressing the add button runs add(), which
 * calls the callback before it accepts the dialog. Only m_signature is kept beside the widgets, as
 * the choice has to outlast a change of role.
 */
#include "signing/AddPartySheet.h"

#include "signing/ContactPickerButton.h"
#include "signing/ContactSearchField.h"
#include "signing/ContactSuggestions.h"
#include "signing/PartyChoices.h"
#include "signing/VocabularyBox.h"
#include "widgets/PaddedPushButton.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The static cast checks nothing at run time: the combo handed in must really be a VocabularyBox,
// since word() is called on the result.
VocabularyBox *box(QComboBox *combo)
{
    return static_cast<VocabularyBox *>(combo);
}

} // namespace

// The picker's callback reaches m_name and the other fields, which are created after the picker.
// That works because the callback runs only when a card is picked, once construction is over.
AddPartySheet::AddPartySheet(APIClient *api, const QList<SignatureMethod> &methods,
                             QSet<QString> existingEmails, std::function<void(const NewParty &)> onAdd,
                             QWidget *parent)
    : QDialog(parent), m_onAdd(std::move(onAdd)), m_offersMethods(!methods.isEmpty()),
      m_picker(new ContactPickerButton(
          tr("Från Kontakter…"), [this](const QString &name, const std::optional<QString> &email,
                                        const std::optional<QString> &phone) { fill(name, email, phone); })),
      m_name(new QLineEdit), m_email(new QLineEdit), m_phone(new QLineEdit), m_role(PartyChoices::roleBox()),
      m_methodLabel(new QLabel(tr("Signeringsmetod"))), m_method(PartyChoices::methodBox(methods)),
      m_delivery(PartyChoices::deliveryBox()), m_cancel(new PaddedPushButton(tr("Avbryt"))),
      m_add(new PaddedPushButton(tr("Lägg till")))
{
    setObjectName(QStringLiteral("addPartySheet"));
    setWindowTitle(tr("Lägg till part"));
    setWindowModality(Qt::WindowModal);
    setFixedWidth(440);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(20, 18, 20, 0);
    auto *title = new QLabel(tr("Lägg till part"));
    QFont titleFont = title->font();
    titleFont.setPointSizeF(titleFont.pointSizeF() * 1.25);
    titleFont.setWeight(QFont::DemiBold);
    title->setFont(titleFont);
    header->addWidget(title);
    header->addStretch(1);
    header->addWidget(m_picker);
    layout->addLayout(header);

    // Without a client m_search stays null, and so does what contactSearch() returns.
    if (api) {
        m_search = new ContactSearchField(
            *api, std::move(existingEmails),
            [this](const Contact &contact) {
                fill(ContactSuggestions::displayName(contact), contact.email, contact.phone);
            },
            this);
        auto *searchRow = new QVBoxLayout;
        searchRow->setContentsMargins(20, 14, 20, 0);
        searchRow->addWidget(m_search);
        layout->addLayout(searchRow);
    }

    auto *form = new QFormLayout;
    form->setContentsMargins(20, 14, 20, 14);
    // Set here: a form inherits the spacing of the column it sits in, which has none.
    form->setHorizontalSpacing(12);
    form->setVerticalSpacing(8);
    m_name->setPlaceholderText(tr("Ange namn"));
    m_email->setPlaceholderText(tr("anna.andersson@foretag.se"));
    m_phone->setPlaceholderText(tr("Valfritt"));
    form->addRow(tr("Namn"), m_name);
    form->addRow(tr("E-post"), m_email);
    form->addRow(tr("Telefon"), m_phone);
    form->addRow(tr("Roll"), m_role);
    form->addRow(m_methodLabel, m_method);
    form->addRow(tr("Leverans"), m_delivery);
    layout->addLayout(form);

    auto *buttons = new QHBoxLayout;
    buttons->setContentsMargins(20, 0, 20, 18);
    buttons->addStretch(1);
    buttons->addWidget(m_cancel);
    buttons->addWidget(m_add);
    layout->addLayout(buttons);
    // An auto-default button becomes the default one while it has the focus. Switching that off
    // for m_cancel keeps Return tied to m_add.
    m_add->setDefault(true);
    m_add->setAutoDefault(true);
    m_cancel->setAutoDefault(false);

    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_add, &QPushButton::clicked, this, &AddPartySheet::add);
    for (QLineEdit *field : {m_name, m_email, m_phone})
        connect(field, &QLineEdit::textChanged, this, &AddPartySheet::update);
    connect(m_role, &QComboBox::currentIndexChanged, this, &AddPartySheet::update);
    // methodBox() is null while the role is not a signer, so an index change at that time leaves
    // the remembered method as it was.
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] {
        if (methodBox())
            m_signature = box(m_method)->word();
    });
    // No change signal has fired yet, so the first state is set by hand: with empty fields the add
    // button starts disabled.
    update();
    // Someone who starts typing types a name; the focus is held for when the sheet is shown.
    m_name->setFocus(Qt::OtherFocusReason);
}

QComboBox *AddPartySheet::methodBox() const
{
    // An empty word() does not equal "SIGNER", so a role box without a word offers no method.
    return m_offersMethods && box(m_role)->word() == QStringLiteral("SIGNER") ? m_method : nullptr;
}

AddPartyForm AddPartySheet::form() const
{
    AddPartyForm form;
    form.name = m_name->text();
    form.email = m_email->text();
    form.phone = m_phone->text();
    // word() can be empty; the role then counts as SIGNER and, below, the delivery as EMAIL.
    form.role = SignerRole(box(m_role)->word().value_or(QStringLiteral("SIGNER")));
    // Passed on whatever the role is, since newParty() leaves it out for anyone but a signer.
    form.signature = m_signature;
    form.delivery = DeliveryMethod(box(m_delivery)->word().value_or(QStringLiteral("EMAIL")));
    return form;
}

void AddPartySheet::fill(const QString &name, const std::optional<QString> &email,
                         const std::optional<QString> &phone)
{
    // Going through AddPartyForm::fill() turns a missing address or number into an empty string,
    // so setText() clears what the previous contact left. Each text that changes runs update(),
    // and the last run sees all the new texts.
    AddPartyForm filled = form();
    filled.fill(name, email, phone);
    m_name->setText(filled.name);
    m_email->setText(filled.email);
    m_phone->setText(filled.phone);
}

void AddPartySheet::add()
{
    const AddPartyForm typed = form();
    // Checked again although the button is disabled for such a form, because add() is public and
    // can be called without the button.
    if (!typed.canAdd())
        return;
    m_onAdd(typed.newParty());
    accept();
}

// Hides QWidget::update() within this class: a plain update() here refreshes the form's state and
// schedules no repaint.
void AddPartySheet::update()
{
    const bool offered = methodBox() != nullptr;
    m_method->setVisible(offered);
    m_methodLabel->setVisible(offered);
    m_add->setEnabled(form().canAdd());
    // The method row coming or going changes the height needed; the width stays at 440 through
    // setFixedWidth().
    adjustSize();
}
