/*
 * Shows a draft's sync status as a tinted icon with a title, and opens or closes a popover on a
 * click. Status signals for the draft, and changes of the draft in its tab, lead to update(),
 * which works out the presentation anew, sets the texts and starts or stops the pulse. Icon
 * drawing is kept apart in paintIcon(), because animation steps and palette changes need a new
 * icon but no new status.
 */
#include "signing/SyncStatusButton.h"

#include "document/DocumentTab.h"
#include "drafts/SyncEngine.h"
#include "signing/SyncStatusPopover.h"
#include "widgets/SystemSymbol.h"

#include <QEvent>
#include <QVariantAnimation>

namespace {

const QColor kOrange(255, 149, 0);

} // namespace

SyncStatusButton::SyncStatusButton(DocumentTab &tab, QUuid draftID, SyncEngine &sync, QWidget *parent)
    : QToolButton(parent), m_tab(&tab), m_draftID(draftID), m_sync(sync), m_pulse(new QVariantAnimation(this))
{
    setObjectName(QStringLiteral("syncStatusButton"));
    setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    setAutoRaise(true);
    m_pulse->setStartValue(1.0);
    // Full opacity falls to 0.3 at 600 ms and is back at 1200 ms; at 300 ms it is 0.65.
    m_pulse->setKeyValueAt(0.5, 0.3);
    m_pulse->setEndValue(1.0);
    m_pulse->setDuration(1200);
    m_pulse->setLoopCount(-1);
    connect(m_pulse, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_opacity = value.toDouble();
        paintIcon();
    });
    connect(this, &QToolButton::clicked, this, [this] { togglePopover(); });
    connect(&m_sync, &SyncEngine::statusChanged, this, [this](const QUuid &id) {
        if (id == m_draftID)
            update();
    });
    connect(&tab, &DocumentTab::draftChanged, this, &SyncStatusButton::update);
    update();
}

QString SyncStatusButton::symbol() const
{
    return m_shown.symbol;
}

QString SyncStatusButton::title() const
{
    return m_shown.title;
}

bool SyncStatusButton::isWarning() const
{
    return m_shown.isWarning;
}

bool SyncStatusButton::isPulsing() const
{
    return m_pulse->state() == QAbstractAnimation::Running;
}

SyncStatusPopover *SyncStatusButton::popover() const
{
    return m_popover;
}

void SyncStatusButton::togglePopover(QWidget *anchor)
{
    if (m_popover && m_popover->isVisible()) {
        m_popover->close();
        return;
    }
    if (!m_tab)
        return;
    // A popover that was closed deletes itself only later, so an old one may still be here.
    delete m_popover;
    m_popover = new SyncStatusPopover(*m_tab, m_draftID, m_sync, this);
    m_popover->setAttribute(Qt::WA_DeleteOnClose);
    // The press on the button that closes the popover must not open it again.
    m_popover->setAttribute(Qt::WA_NoMouseReplay);
    // Below the button, its arrow edge towards it; kept on the button's screen.
    const QWidget *under = anchor ? anchor : this;
    // Centres the popover: under a button 100 wide, one 300 wide starts at 50 - 150 = -100, left
    // of the button's edge.
    const QPoint below =
        under->mapToGlobal(QPoint(under->width() / 2 - m_popover->width() / 2, under->height() + 4));
    m_popover->move(below);
    m_popover->show();
}

void SyncStatusButton::changeEvent(QEvent *event)
{
    QToolButton::changeEvent(event);
    // The icon is a finished pixmap in the old text colour and does not follow the palette by
    // itself.
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::StyleChange)
        paintIcon();
}

void SyncStatusButton::update()
{
    m_shown =
        SyncStatusPresentation::of(m_sync.status(m_draftID), QStringLiteral("DRAFT"), std::nullopt, false);
    setText(m_shown.title);
    setToolTip(m_shown.title);
    if (m_shown.pulses && m_pulse->state() != QAbstractAnimation::Running)
        m_pulse->start();
    if (!m_shown.pulses) {
        m_pulse->stop();
        // The animation can stop anywhere between 0.3 and 1, which would leave the icon faded.
        m_opacity = 1;
    }
    paintIcon();
}

void SyncStatusButton::paintIcon()
{
    QColor colour = m_shown.isWarning ? kOrange : palette().color(QPalette::ButtonText);
    colour.setAlphaF(m_opacity);
    const int side = iconSize().height();
    const QPixmap pixmap = tintedSystemSymbol(m_shown.symbol, side, colour, devicePixelRatioF());
    setIcon(pixmap.isNull() ? QIcon() : QIcon(pixmap));
}
