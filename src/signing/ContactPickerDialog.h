// Picks one person from an address book file: a filterable list of its cards, by name, e-mail or
// telephone number. The choice is the card's name, its first e-mail address and its first
// telephone number, as the card holds them.
#pragma once

#include "signing/VCardReader.h"

#include <QDialog>

#include <optional>

class QLineEdit;
class QListWidget;

class ContactPickerDialog : public QDialog {
    Q_OBJECT

public:
    explicit ContactPickerDialog(QList<AddressBookCard> cards, QWidget *parent = nullptr);

    // Cards whose name, address or number holds the text, ignoring case; all for blank text.
    static QList<AddressBookCard> matching(const QList<AddressBookCard> &cards, const QString &text);

    QLineEdit *filterField() const { return m_filter; }
    QListWidget *list() const { return m_list; }
    // The card chosen when the dialog was accepted.
    const std::optional<AddressBookCard> &chosen() const { return m_chosen; }

private:
    void refill();

    QList<AddressBookCard> m_cards;
    QList<AddressBookCard> m_shown;
    QLineEdit *m_filter;
    QListWidget *m_list;
    std::optional<AddressBookCard> m_chosen;
};
