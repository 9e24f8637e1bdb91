/*
 * Shows one party's values in a popup and hands the result back through callbacks, without
 * touching the party itself. The constructor loads the widgets from a PartyEditorForm, and form()
 * reads them back into one. Hiding the popup is what commits: hideEvent passes the form's change
 * to the save callback unless m_done is already set. Deleting and closeWithoutSaving therefore set
 * m_done before they close.
 */
#include "signing/PartyEditor.h"

#include "signing/PartyChoices.h"
#include "signing/VocabularyBox.h"
#include "widgets/PaddedPushButton.h"
#include "widgets/ToneLabel.h"

#include <QFormLayout>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

namespace {

QStringList orderNumbers(int partyCount)
{
    QStringList numbers;
    // A count of 3 gives "1", "2", "3"; a count of 0 still gives "1".
    for (int i = 1; i <= std::max(partyCount, 1); ++i)
        numbers.append(QString::number(i));
    return numbers;
}

} // namespace

PartyEditor::PartyEditor(const DraftParty &party, int partyCount, const QList<SignatureMethod> &methods,
                         const QList<DraftPlacedField> &draftFields,
                         std::function<void(const Change &)> onSave, std::function<void()> onDelete,
                         QWidget *parent)
    : QFrame(parent, Qt::Popup), m_partyID(party.id), m_fields(draftFields), m_onSave(std::move(onSave)),
      m_onDelete(std::move(onDelete)), m_signature(party.requiredSignature), m_name(new QLineEdit),
      m_email(new QLineEdit), m_phone(new QLineEdit), m_role(PartyChoices::roleBox()),
      m_warning(new ToneLabel(tr("Partens signaturfält tas bort."))),
      m_methodLabel(new QLabel(tr("Signeringsmetod"))), m_method(PartyChoices::methodBox(methods)),
      m_delivery(PartyChoices::deliveryBox()),
      m_order(new VocabularyBox(
          orderNumbers(partyCount), [](const QString &w) { return w; }, tr("Samtidigt"))),
      m_deleteButton(new PaddedPushButton(tr("Ta bort part"))), m_offersMethods(!methods.isEmpty())
{
    setObjectName(QStringLiteral("partyEditor"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(320);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(14, 12, 14, 12);
    layout->setSpacing(10);

    auto *contact = new QFormLayout;
    contact->addRow(tr("Namn"), m_name);
    contact->addRow(tr("E-post"), m_email);
    contact->addRow(tr("Telefon"), m_phone);
    layout->addLayout(contact);

    auto *choices = new QFormLayout;
    choices->addRow(tr("Roll"), m_role);
    m_warning->setWordWrap(true);
    choices->addRow(QString(), m_warning);
    choices->addRow(m_methodLabel, m_method);
    choices->addRow(tr("Leverans"), m_delivery);
    choices->addRow(tr("Ordning"), m_order);
    layout->addLayout(choices);

    followTextTone(*m_deleteButton, TextTone::error, QPalette::ButtonText);
    layout->addWidget(m_deleteButton);

    // The values go in before the signals are connected, so loading cannot run the handlers and
    // overwrite m_signature, which already holds the party's stored method.
    const PartyEditorForm loaded = PartyEditorForm::load(party);
    m_name->setText(loaded.name);
    m_email->setText(loaded.email);
    m_phone->setText(loaded.phone);
    static_cast<VocabularyBox *>(m_role)->setWord(loaded.role);
    static_cast<VocabularyBox *>(m_method)->setWord(loaded.signature);
    static_cast<VocabularyBox *>(m_delivery)->setWord(loaded.delivery);
    static_cast<VocabularyBox *>(m_order)->setWord(
        loaded.order ? std::optional<QString>(QString::number(*loaded.order)) : std::nullopt);
    connect(m_role, &QComboBox::currentIndexChanged, this, &PartyEditor::roleChanged);
    connect(m_method, &QComboBox::currentIndexChanged, this, [this] {
        // Takes the choice only while the method box is offered, so a change in the hidden box
        // leaves the remembered method alone.
        if (methodBox())
            m_signature = static_cast<VocabularyBox *>(m_method)->word();
    });
    connect(m_deleteButton, &QPushButton::clicked, this, [this] {
        // Set before the callback, because a hide during it or the close after it would otherwise
        // also commit the form of the party being deleted.
        m_done = true;
        m_onDelete();
        close();
    });
    // The role was loaded before its signal was connected, so the first visibility of method and
    // warning is set here.
    roleChanged();
}

QComboBox *PartyEditor::methodBox() const
{
    return form().role == QStringLiteral("SIGNER") && m_offersMethods ? m_method : nullptr;
}

PartyEditorForm PartyEditor::form() const
{
    PartyEditorForm form;
    form.name = m_name->text();
    form.email = m_email->text();
    form.phone = m_phone->text();
    form.role = static_cast<VocabularyBox *>(m_role)->word().value_or(QString());
    // Comes from the remembered method, not from the box, so a role switched away from signer and
    // back keeps it.
    form.signature = m_signature;
    form.delivery = static_cast<VocabularyBox *>(m_delivery)->word().value_or(QStringLiteral("EMAIL"));
    // No word means "Samtidigt" and leaves the order empty.
    const std::optional<QString> order = static_cast<VocabularyBox *>(m_order)->word();
    if (order)
        form.order = order->toLongLong();
    return form;
}

void PartyEditor::roleChanged()
{
    const bool offered = methodBox() != nullptr;
    m_method->setVisible(offered);
    m_methodLabel->setVisible(offered);
    m_warning->setVisible(form().losesSignatureFields(m_partyID, m_fields));
    // Showing or hiding the method and warning rows changes the height the popup needs.
    adjustSize();
}

void PartyEditor::popUp(QWidget *anchor)
{
    // The size must be settled first, since the placement below uses width and height.
    adjustSize();
    QPoint at = anchor->mapToGlobal(QPoint(0, 0));
    // Prefers the anchor's left side with a gap of 4: an anchor at x 1000 puts the 320 wide popup
    // at 676. At x 200 it would start at -124, so on a screen starting at 0 it moves to the
    // anchor's right side.
    at.rx() -= width() + 4;
    if (const QScreen *screen = anchor->screen()) {
        const QRect room = screen->availableGeometry();
        if (at.x() < room.left())
            at.setX(anchor->mapToGlobal(QPoint(anchor->width() + 4, 0)).x());
        // The inner max keeps the upper bound from falling below the lower one, which std::clamp
        // requires; a popup taller than the screen starts at its top.
        at.setY(std::clamp(at.y(), room.top(), std::max(room.top(), room.bottom() - height())));
    }
    move(at);
    show();
    m_name->setFocus();
}

void PartyEditor::closeWithoutSaving()
{
    m_done = true;
    close();
}

void PartyEditor::hideEvent(QHideEvent *event)
{
    QFrame::hideEvent(event);
    if (!m_done) {
        // Set before the callback, so that another hide while saving cannot commit a second time.
        m_done = true;
        m_onSave(form().change());
    }
    emit closed();
}
