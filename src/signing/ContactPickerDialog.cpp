/*
 * Keeps the full list in m_cards and the cards that match the filter in m_shown. refill() rebuilds
 * m_shown and the visible list together, at the start and at each change of the filter, so a row
 * number in m_list is also an index into m_shown. The accept handler relies on that to set
 * m_chosen, which stays empty when the dialog is closed in another way.
 */
#include "signing/ContactPickerDialog.h"

#include "signing/BlankTrim.h"
#include "signing/PartyRowText.h"

#include <QDialogButtonBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

ContactPickerDialog::ContactPickerDialog(QList<AddressBookCard> cards, QWidget *parent)
    : QDialog(parent), m_cards(std::move(cards)), m_filter(new QLineEdit), m_list(new QListWidget)
{
    setObjectName(QStringLiteral("contactPicker"));
    setWindowTitle(tr("Kontakter"));
    resize(360, 420);
    auto *layout = new QVBoxLayout(this);
    m_filter->setPlaceholderText(tr("Sök"));
    m_filter->setClearButtonEnabled(true);
    layout->addWidget(m_filter);
    layout->addWidget(m_list, 1);
    auto *buttons = new QDialogButtonBox(QDialogButtonBox::Cancel | QDialogButtonBox::Ok);
    buttons->button(QDialogButtonBox::Ok)->setText(tr("Välj"));
    buttons->button(QDialogButtonBox::Cancel)->setText(tr("Avbryt"));
    layout->addWidget(buttons);
    connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
    connect(buttons, &QDialogButtonBox::accepted, this, [this] {
        const int row = m_list->currentRow();
        // When nothing matches, currentRow() is -1; the button then does nothing and the dialog
        // stays open.
        if (row < 0 || row >= m_shown.size())
            return;
        m_chosen = m_shown.at(row);
        accept();
    });
    // Activating a row emits the button box's own signal, so it takes the same path as the OK
    // button.
    connect(m_list, &QListWidget::itemActivated, buttons, &QDialogButtonBox::accepted);
    connect(m_filter, &QLineEdit::textChanged, this, &ContactPickerDialog::refill);
    refill();
}

QList<AddressBookCard> ContactPickerDialog::matching(const QList<AddressBookCard> &cards, const QString &text)
{
    const QString needle = trimBlanks(text);
    if (needle.isEmpty())
        return cards;
    QList<AddressBookCard> found;
    for (const AddressBookCard &card : cards) {
        // All addresses and numbers are searched, so a card can match on a second address that its
        // row does not show.
        const QStringList haystack = QStringList{card.name} + card.emails + card.phones;
        for (const QString &value : haystack) {
            if (value.contains(needle, Qt::CaseInsensitive)) {
                found.append(card);
                // One hit is enough; going on would add the card again for each further value that
                // matches.
                break;
            }
        }
    }
    return found;
}

void ContactPickerDialog::refill()
{
    m_shown = matching(m_cards, m_filter->text());
    m_list->clear();
    for (const AddressBookCard &card : m_shown) {
        QString line = PartyRowText::displayName(card.name);
        // value(0) gives an empty string when there is no number, so a card with neither shows its
        // name alone.
        const QString reach = !card.emails.isEmpty() ? card.emails.first() : card.phones.value(0);
        if (!reach.isEmpty())
            line += QStringLiteral(" — ") + reach;
        m_list->addItem(line);
    }
    // Selecting the first row lets the user confirm straight after typing.
    if (!m_shown.isEmpty())
        m_list->setCurrentRow(0);
}
