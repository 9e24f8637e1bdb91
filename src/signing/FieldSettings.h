// The settings of the placed field selected on the page: what kind of field it is and whose, its
// label (the text the party is shown) and, except for signatures and initials, whether it must be
// filled in. It changes nothing itself: each change goes out as a complete copy of the field. The
// label goes out once typing pauses, on Return, when the text field loses the focus and when the
// settings go away, so a label on screen is never long unsaved.
#pragma once

#include "service/PlacedField.h"

#include <QWidget>

#include <chrono>
#include <functional>
#include <optional>

class ElidedLabel;
class QCheckBox;
class QLabel;
class QLineEdit;
class QTimer;

class FieldSettings : public QWidget {
    Q_OBJECT

public:
    FieldSettings(const PlacedField &field, const std::optional<QString> &partyName,
                  std::function<void(const PlacedField &)> onChange, QWidget *parent = nullptr);

    const PlacedField &field() const { return m_field; }
    // A newer value of the same field; the text being typed stays as it is.
    void setField(const PlacedField &field, const std::optional<QString> &partyName);
    // Hands out the typed label when it differs from the field's, trimmed.
    void commitLabel();

    QString heading() const;
    QString partyName() const;
    // The party's name as drawn, cut with "…" when the line has no room; whole in its tooltip.
    QString shownPartyName() const;
    QString partyNameToolTip() const;
    QLineEdit *labelField() const { return m_label; }
    // Null for signatures and initials.
    QCheckBox *requiredToggle() const { return m_required; }

    // How long typing in the label must pause before the label goes out.
    static constexpr std::chrono::milliseconds kLabelPause{500};

signals:
    // The user changed the label's text; it goes out at the latest after kLabelPause.
    void labelTyped();

protected:
    void hideEvent(QHideEvent *event) override;

private:
    void showParty(const std::optional<QString> &partyName);

    PlacedField m_field;
    std::function<void(const PlacedField &)> m_onChange;
    QLabel *m_heading;
    ElidedLabel *m_party;
    QLineEdit *m_label;
    QCheckBox *m_required = nullptr;
    QTimer *m_labelPause;
};
