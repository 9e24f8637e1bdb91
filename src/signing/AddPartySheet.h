// The sheet in which the user describes a new party: typed in, taken from the service's contacts
// (only when given a client) or from the address book. It writes nothing itself: "Lägg till" hands
// the party to the callback and closes the sheet; "Avbryt" and Escape close it without one. It
// opens with the focus in the name field.
#pragma once

#include "service/ContactWireTypes.h"
#include "signing/AddPartyForm.h"

#include <QDialog>
#include <QSet>

#include <functional>

class APIClient;
class ContactPickerButton;
class ContactSearchField;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class AddPartySheet : public QDialog {
    Q_OBJECT

public:
    AddPartySheet(APIClient *api, const QList<SignatureMethod> &methods, QSet<QString> existingEmails,
                  std::function<void(const NewParty &)> onAdd, QWidget *parent = nullptr);

    AddPartyForm form() const;
    void fill(const QString &name, const std::optional<QString> &email, const std::optional<QString> &phone);
    // "Lägg till": the party goes to the callback and the sheet closes.
    void add();

    ContactSearchField *contactSearch() const { return m_search; }
    ContactPickerButton *pickerButton() const { return m_picker; }
    QLineEdit *nameField() const { return m_name; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *phoneField() const { return m_phone; }
    QComboBox *roleBox() const { return m_role; }
    // Null while it is not offered (no signer, or no methods).
    QComboBox *methodBox() const;
    QComboBox *deliveryBox() const { return m_delivery; }
    QPushButton *addButton() const { return m_add; }
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void update();

    std::function<void(const NewParty &)> m_onAdd;
    bool m_offersMethods;
    std::optional<QString> m_signature;
    ContactSearchField *m_search = nullptr;
    ContactPickerButton *m_picker;
    QLineEdit *m_name;
    QLineEdit *m_email;
    QLineEdit *m_phone;
    QComboBox *m_role;
    QLabel *m_methodLabel;
    QComboBox *m_method;
    QComboBox *m_delivery;
    QPushButton *m_cancel;
    QPushButton *m_add;
};
