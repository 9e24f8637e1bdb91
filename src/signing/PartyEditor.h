// The small form in which one party of a draft is changed, shown as a popup beside its row. It
// never writes the party: when it closes it hands its owner one change (every close commits,
// also without edits), and "Ta bort part" asks the owner to delete the party instead. The owner
// applies a change only to a party that still exists when it arrives.
#pragma once

#include "drafts/DraftModels.h"
#include "service/ContactWireTypes.h"
#include "signing/PartyEditorForm.h"

#include <QFrame>

#include <functional>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

class PartyEditor : public QFrame {
    Q_OBJECT

public:
    using Change = std::function<void(DraftParty &)>;

    PartyEditor(const DraftParty &party, int partyCount, const QList<SignatureMethod> &methods,
                const QList<DraftPlacedField> &draftFields, std::function<void(const Change &)> onSave,
                std::function<void()> onDelete, QWidget *parent = nullptr);

    const QUuid &partyID() const { return m_partyID; }
    // Shows the popup beside the anchor, inside the anchor's screen.
    void popUp(QWidget *anchor);
    // Closes without handing over a change (the party is being deleted).
    void closeWithoutSaving();

    // The form as it stands.
    PartyEditorForm form() const;

    QLineEdit *nameField() const { return m_name; }
    QLineEdit *emailField() const { return m_email; }
    QLineEdit *phoneField() const { return m_phone; }
    QComboBox *roleBox() const { return m_role; }
    // Null while it is not offered (no signer, or no methods).
    QComboBox *methodBox() const;
    QComboBox *deliveryBox() const { return m_delivery; }
    QComboBox *orderBox() const { return m_order; }
    QLabel *warning() const { return m_warning; }
    QPushButton *deleteButton() const { return m_deleteButton; }

signals:
    // After the popup closed and its change, if any, was handed over.
    void closed();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void roleChanged();

    QUuid m_partyID;
    QList<DraftPlacedField> m_fields;
    std::function<void(const Change &)> m_onSave;
    std::function<void()> m_onDelete;
    // The method chosen while the role was a signer; it survives a role change until the close.
    std::optional<QString> m_signature;
    bool m_done = false;

    QLineEdit *m_name;
    QLineEdit *m_email;
    QLineEdit *m_phone;
    QComboBox *m_role;
    QLabel *m_warning;
    QLabel *m_methodLabel;
    QComboBox *m_method;
    QComboBox *m_delivery;
    QComboBox *m_order;
    QPushButton *m_deleteButton;
    bool m_offersMethods;
};
