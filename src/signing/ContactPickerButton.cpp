/*
 * Runs a whole pick inside open(): read the remembered vCard file or ask for another, have a card
 * chosen, then call m_onPick. An empty optional marks a cancelled or unreadable step; for the
 * remembered file it leads to the file choice, and after that it ends the run before the callback.
 * A chooser function, when set, takes the place of the matching dialog.
 */
#include "signing/ContactPickerButton.h"

#include "signing/ContactPickerDialog.h"
#include "widgets/SystemSymbol.h"

#include <QDir>
#include <QFile>
#include <QFileDialog>
#include <QFileInfo>
#include <QSettings>

namespace {

// The cards of the file; none when it cannot be read. Only a regular file is opened: a FIFO or a
// device would hold the window until something wrote to it.
std::optional<QList<AddressBookCard>> readCards(const QString &path)
{
    if (path.isEmpty() || !QFileInfo(path).isFile())
        return std::nullopt;
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    return VCardReader::read(file.readAll());
}

} // namespace

ContactPickerButton::ContactPickerButton(const QString &title, Pick onPick, QWidget *parent)
    : PaddedPushButton(title, parent), m_onPick(std::move(onPick))
{
    setObjectName(QStringLiteral("contactPickerButton"));
    // With only an icon to show, the button needs an accessible name for screen readers.
    if (title.isEmpty()) {
        setIcon(systemSymbol(QStringLiteral("plus")));
        setFlat(true);
        setAccessibleName(tr("Lägg till från Kontakter"));
    }
    setToolTip(tr("Lägg till från Kontakter"));
    connect(this, &QPushButton::clicked, this, &ContactPickerButton::open);
}

void ContactPickerButton::open()
{
    QSettings settings;
    const QString remembered = settings.value(kFileKey).toString();
    std::optional<QList<AddressBookCard>> cards = readCards(remembered);
    // Only an unreadable file leads to the file choice. An empty list of cards counts as read and
    // goes on to the card choice.
    if (!cards) {
        const std::optional<QString> chosen = chooseFile(remembered);
        if (!chosen)
            return;
        cards = readCards(*chosen);
        if (!cards)
            return;
        // Stored only once the file has been read, so an unreadable choice does not replace the
        // remembered path.
        settings.setValue(kFileKey, *chosen);
    }
    const std::optional<AddressBookCard> card = chooseCard(*cards);
    if (!card)
        return;
    // first() must not be called on an empty list, hence the tests; a card without an address or
    // number passes none.
    m_onPick(card->name, card->emails.isEmpty() ? std::nullopt : std::optional<QString>(card->emails.first()),
             card->phones.isEmpty() ? std::nullopt : std::optional<QString>(card->phones.first()));
}

std::optional<QString> ContactPickerButton::chooseFile(const QString &previous)
{
    if (m_fileChooser)
        return m_fileChooser(previous);
    const QString path = QFileDialog::getOpenFileName(window(), tr("Välj adressbok"),
                                                      previous.isEmpty() ? QDir::homePath() : previous,
                                                      tr("Kontaktkort (*.vcf *.vcard)"));
    return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
}

std::optional<AddressBookCard> ContactPickerButton::chooseCard(const QList<AddressBookCard> &cards)
{
    if (m_cardChooser)
        return m_cardChooser(cards);
    ContactPickerDialog dialog(cards, window());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    // chosen() refers to a member of the local dialog; returning by value copies the card before
    // the dialog is destroyed.
    return dialog.chosen();
}
