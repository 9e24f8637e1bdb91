// A small reader of vCard address books (.vcf): versions 2.1, 3.0 and 4.0 as address-book programs
// and phones export them. It unfolds continued lines, undoes the text escapes (\, \; \n \\),
// decodes 2.1's quoted-printable values in their character set, and ignores property groups
// ("item1.EMAIL"). A card's name is its formatted name, else the parts of its structured name,
// else its organisation; e-mail addresses and telephone numbers keep the card's order.
#pragma once

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>

struct AddressBookCard {
    QString name; // may be empty
    QStringList emails;
    QStringList phones;

    bool operator==(const AddressBookCard &) const = default;
};

namespace VCardReader {

// Every card between BEGIN:VCARD and END:VCARD; text outside cards and unknown properties are
// skipped, and a card cut off at the end of the data still counts.
QList<AddressBookCard> read(const QByteArray &data);

} // namespace VCardReader
