#include "signing/FieldSettings.h"

#include "signing/DraftLabels.h"
#include "signing/FieldSettingsRules.h"
#include "widgets/ElidedLabel.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QSignalBlocker>
#include <QTimer>
#include <QVBoxLayout>

FieldSettings::FieldSettings(const PlacedField &field, const std::optional<QString> &partyName,
                             std::function<void(const PlacedField &)> onChange, QWidget *parent)
    : QWidget(parent), m_field(field), m_onChange(std::move(onChange)),
      m_heading(new QLabel(DraftLabels::inputType(field.inputType))), m_party(new ElidedLabel),
      m_label(new QLineEdit(field.label.value_or(QString()))), m_labelPause(new QTimer(this))
{
    setObjectName(QStringLiteral("fieldSettings"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(10);
    auto *heading = new QHBoxLayout;
    heading->setSpacing(6);
    QFont headline = m_heading->font();
    headline.setWeight(QFont::DemiBold);
    m_heading->setFont(headline);
    m_heading->setTextFormat(Qt::PlainText);
    m_party->setTone(TextTone::secondary);
    heading->addWidget(m_heading);
    heading->addWidget(m_party, 1);
    layout->addLayout(heading);
    showParty(partyName);

    // A label longer than the field shows from its start, as it reads.
    m_label->setCursorPosition(0);
    m_label->setPlaceholderText(tr("Visas för parten"));
    m_label->setAccessibleName(tr("Etikett"));
    m_label->setToolTip(tr("Etikett"));
    m_labelPause->setSingleShot(true);
    m_labelPause->setInterval(kLabelPause);
    connect(m_labelPause, &QTimer::timeout, this, &FieldSettings::commitLabel);
    connect(m_label, &QLineEdit::textEdited, this, [this] {
        m_labelPause->start();
        emit labelTyped();
    });
    // Return and the loss of focus.
    connect(m_label, &QLineEdit::editingFinished, this, &FieldSettings::commitLabel);
    layout->addWidget(m_label);

    if (showsRequiredToggle(field)) {
        m_required = new QCheckBox(tr("Obligatoriskt"));
        m_required->setChecked(field.required.value_or(true));
        // Every toggle goes out with an explicit value, also when it matches the stored one.
        connect(m_required, &QCheckBox::toggled, this,
                [this](bool on) { m_onChange(withRequired(m_field, on)); });
        layout->addWidget(m_required);
    }
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

void FieldSettings::setField(const PlacedField &field, const std::optional<QString> &partyName)
{
    m_field = field;
    m_heading->setText(DraftLabels::inputType(field.inputType));
    showParty(partyName);
    if (m_required) {
        const QSignalBlocker quiet(m_required);
        m_required->setChecked(field.required.value_or(true));
    }
}

void FieldSettings::showParty(const std::optional<QString> &partyName)
{
    m_party->setText(partyName.value_or(QString()));
    m_party->setVisible(partyName && !partyName->isEmpty());
}

void FieldSettings::commitLabel()
{
    m_labelPause->stop();
    if (const std::optional<PlacedField> changed = commitFieldLabel(m_field, m_label->text())) {
        // Taken over at once, so a second commit of the same text hands out nothing.
        m_field = *changed;
        m_onChange(*changed);
    }
}

QString FieldSettings::heading() const
{
    return m_heading->text();
}

QString FieldSettings::partyName() const
{
    return m_party->isVisibleTo(this) ? m_party->text() : QString();
}

QString FieldSettings::shownPartyName() const
{
    return m_party->isVisibleTo(this) ? m_party->shownText() : QString();
}

QString FieldSettings::partyNameToolTip() const
{
    return m_party->toolTip();
}

void FieldSettings::hideEvent(QHideEvent *event)
{
    QWidget::hideEvent(event);
    commitLabel();
}
