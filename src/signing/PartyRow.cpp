#include "signing/PartyRow.h"

#include "signing/PartyColors.h"
#include "signing/PartyRowText.h"
#include "widgets/ContrastRatio.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ToneLabel.h"

#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

namespace {

constexpr int kAvatar = 26;

// The status colours in the shades that read on the appearance's background.
TextTone textTone(PartyRowText::Tone tone)
{
    switch (tone) {
    case PartyRowText::Tone::green:
        return TextTone::success;
    case PartyRowText::Tone::red:
        return TextTone::error;
    case PartyRowText::Tone::secondary:
        break;
    }
    return TextTone::secondary;
}

} // namespace

PartyRow::PartyRow(const DraftParty &party, const DraftDocument &draft, bool isSequential,
                   const std::optional<DocumentSigner> &signer, QWidget *parent)
    : QWidget(parent), m_partyID(party.id), m_initials(PartyRowText::initials(party.name)),
      m_color(PartyColors::partyColor(party.id, draft)),
      m_name(new ElidedLabel(PartyRowText::displayName(party.name))), m_secondLine(new ElidedLabel)
{
    setObjectName(QStringLiteral("partyRow"));
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(16 + kAvatar + 10, 3, 10, 3);
    row->setSpacing(10);
    auto *text = new QVBoxLayout;
    text->setSpacing(1);
    // However long the name, the row takes the width it is given and cuts the name with "…".
    text->addWidget(m_name);
    QFont callout = m_secondLine->font();
    callout.setPointSizeF(callout.pointSizeF() * 0.92);
    m_secondLine->setFont(callout);
    if (const std::optional<PartyRowText::Status> status = PartyRowText::status(signer)) {
        m_secondLine->setText(status->text);
        m_secondTone = status->tone;
    } else if (const std::optional<QString> subtitle = PartyRowText::subtitle(party)) {
        // Long addresses lose their middle, so both the name and the domain stay readable.
        m_secondLine->setElideMode(Qt::ElideMiddle);
        m_secondLine->setText(*subtitle);
    }
    m_secondLine->setTone(textTone(m_secondTone));
    text->addWidget(m_secondLine);
    row->addLayout(text, 1);
    // Only once it has a parent: shown before, the label would open as a window of its own.
    m_secondLine->setVisible(!m_secondLine->text().isEmpty());
    if (isSequential && party.signingOrder) {
        const QString number = QString::number(*party.signingOrder);
        m_order = new ToneLabel(number, TextTone::tertiary);
        m_order->setToolTip(tr("Signerar som nummer %1").arg(number));
        row->addWidget(m_order);
    }
    setMinimumHeight(kAvatar + 6);
}

QString PartyRow::nameText() const
{
    return m_name->text();
}

QString PartyRow::shownName() const
{
    return m_name->shownText();
}

QString PartyRow::nameToolTip() const
{
    return m_name->toolTip();
}

QString PartyRow::secondLine() const
{
    return m_secondLine->text();
}

QString PartyRow::shownSecondLine() const
{
    return m_secondLine->shownText();
}

QString PartyRow::orderText() const
{
    return m_order ? m_order->text() : QString();
}

void PartyRow::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF circle(16, (height() - kAvatar) / 2.0, kAvatar, kAvatar);
    QColor fill = m_color;
    fill.setAlphaF(0.14f);
    painter.setPen(Qt::NoPen);
    painter.setBrush(fill);
    painter.drawEllipse(circle);
    QFont font = this->font();
    font.setPixelSize(10);
    font.setWeight(QFont::DemiBold);
    painter.setFont(font);
    // The party's colour, taken darker or lighter where the initials would not read on the circle.
    const QColor circleColor = blendedOver(fill, palette().color(backgroundRole()));
    painter.setPen(withContrast(m_color, {circleColor}, kReadableContrastAim));
    painter.drawText(circle, Qt::AlignCenter, m_initials);
}

void PartyRow::mouseReleaseEvent(QMouseEvent *event)
{
    QWidget::mouseReleaseEvent(event);
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        emit clicked();
}

void PartyRow::contextMenuEvent(QContextMenuEvent *event)
{
    emit contextMenuRequested(event->globalPos());
}
