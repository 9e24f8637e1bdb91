/*
 * Builds the button row and keeps it in step with the window state and the current tab. Clicks
 * write to those two; their change signals lead to update(), which works out check marks, enabled
 * states and tooltips afresh, then rebuilds the sync item if needed and applies the level.
 * levelWidths() and applyLevel() take their items from the same ordered list, so the widths
 * reported for a level belong to the items it leaves showing. makeStandIns() covers the items a
 * level has hidden and passes their clicks back to the originals.
 */
#include "app/DocumentToolbar.h"

#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "document/DocumentTab.h"
#include "drafts/SyncEngine.h"
#include "signing/SyncStatusButton.h"
#include "widgets/Color.h"
#include "widgets/ProminentButton.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToolButtonMeasure.h"

#include <QHBoxLayout>
#include <QSpacerItem>
#include <QToolButton>

#include <algorithm>

namespace {

constexpr int kSyncSpacerWidth = 12;

QToolButton *toggle(const QString &title, const QString &symbol)
{
    auto *button = new QToolButton;
    button->setText(title);
    button->setIcon(systemSymbol(symbol));
    button->setCheckable(true);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    return button;
}

} // namespace

DocumentToolbar::DocumentToolbar(AppState &state, SyncEngine *sync, QWidget *parent)
    : QWidget(parent), m_state(state), m_sync(sync), m_syncSlot(new QHBoxLayout),
      m_markup(toggle(tr("Markering"), QStringLiteral("pencil.tip.crop.circle"))),
      m_fields(toggle(tr("Parter och fält"), QStringLiteral("signature"))),
      m_signatures(toggle(tr("Signaturer"), QStringLiteral("checkmark.seal"))),
      m_assistant(toggle(tr("Ubo"), QStringLiteral("text.bubble"))),
      m_send(new ProminentButton(tr("Skicka"), ProminentButton::Size::small))
{
    setObjectName(QStringLiteral("documentToolbar"));
    m_send->setTint(Color::brandAccent());
    m_signatures->setToolTip(tr("Visa signaturerna i PDF:en"));
    m_assistant->setToolTip(tr("Fråga Ubo om dokumentet"));

    auto *layout = new QHBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(4);
    m_syncSlot->setContentsMargins(0, 0, 0, 0);
    m_syncSlot->setSpacing(0);
    // A nested layout holds the first place in the row, so the sync item can come and go without
    // the other buttons' positions mattering.
    layout->addLayout(m_syncSlot);
    layout->addWidget(m_markup);
    layout->addWidget(m_fields);
    layout->addWidget(m_signatures);
    layout->addWidget(m_assistant);
    layout->addWidget(m_send);

    // clicked, not toggled: only the user's clicks write; the state then sets the check marks.
    connect(m_markup, &QToolButton::clicked, this, [this](bool on) { m_state.setMarkupActive(on); });
    connect(m_fields, &QToolButton::clicked, this, &DocumentToolbar::setFieldsOn);
    connect(m_signatures, &QToolButton::clicked, this,
            [this](bool on) { setPaneOn(InspectorPane::signatures, on); });
    connect(m_assistant, &QToolButton::clicked, this, [this](bool on) { setPaneOn(InspectorPane::ubo, on); });
    connect(m_send, &QPushButton::clicked, this, &DocumentToolbar::send);

    connect(&state, &AppState::activeToolChanged, this, &DocumentToolbar::update);
    connect(&state, &AppState::isMarkupActiveChanged, this, &DocumentToolbar::update);
    // The signals listed are those of the tab behind what update() reads; if it comes to read
    // something more from the tab, the matching signal belongs here too, or the buttons go stale.
    new CurrentTabBinding(
        state,
        [this](DocumentTab &tab) {
            return QList<QMetaObject::Connection>{
                connect(&tab, &DocumentTab::draftChanged, this, &DocumentToolbar::update),
                connect(&tab, &DocumentTab::serverDetailChanged, this, &DocumentToolbar::update),
                connect(&tab, &DocumentTab::fileCheckChanged, this, &DocumentToolbar::update),
                connect(&tab, &DocumentTab::viewModeChanged, this, &DocumentToolbar::update),
                connect(&tab, &DocumentTab::inspectorVisibleChanged, this, &DocumentToolbar::update),
                connect(&tab, &DocumentTab::inspectorPaneChanged, this, &DocumentToolbar::update),
            };
        },
        [this] { update(); }, this);
}

DocumentToolbar::~DocumentToolbar() = default;

SyncStatusButton *DocumentToolbar::syncStatusButton() const
{
    return m_syncButton;
}

bool DocumentToolbar::isSent() const
{
    const DocumentTab *tab = m_state.activeTab();
    // No tab or no draft gives false, so a PDF without a draft keeps "Skicka" enabled and its
    // click reaches send().
    return tab && tab->draft() && tab->draft()->status != QStringLiteral("DRAFT");
}

void DocumentToolbar::send()
{
    DocumentTab *tab = m_state.activeTab();
    if (!tab)
        return;
    if (tab->draft() && !tab->draft()->parties.isEmpty()) {
        tab->setSendSheetPresented(true);
        return;
    }
    m_state.setActiveTool(ActiveTool::fields);
    showPane(InspectorPane::parties);
}

void DocumentToolbar::setFieldsOn(bool on)
{
    if (on) {
        m_state.setActiveTool(ActiveTool::fields);
        showPane(InspectorPane::parties);
        // The click has already flipped the button's own check mark; updating here sets it from
        // the state again even if no setter signalled a change.
        update();
        return;
    }
    m_state.setActiveTool(ActiveTool::select);
    // Another pane opened in the meantime stays open. A true result also means there is a current
    // tab, which the next line dereferences.
    if (isShowingPane(InspectorPane::parties))
        m_state.activeTab()->setInspectorVisible(false);
    update();
}

void DocumentToolbar::setPaneOn(InspectorPane pane, bool on)
{
    if (on) {
        // The fields tool goes with the parties pane, so opening a pane through here puts the tool
        // back to select.
        if (m_state.activeTool() == ActiveTool::fields)
            m_state.setActiveTool(ActiveTool::select);
        showPane(pane);
    } else if (DocumentTab *tab = m_state.activeTab()) {
        tab->setInspectorVisible(false);
    }
    update();
}

void DocumentToolbar::showPane(InspectorPane pane)
{
    DocumentTab *tab = m_state.activeTab();
    if (!tab)
        return;
    // The pane is set before the inspector is shown, so that it does not open on the previous one.
    tab->setInspectorPane(pane);
    tab->setInspectorVisible(true);
}

bool DocumentToolbar::isShowingPane(InspectorPane pane) const
{
    const DocumentTab *tab = m_state.activeTab();
    return tab && tab->isInspectorVisible() && tab->inspectorPane() == pane;
}

void DocumentToolbar::update()
{
    const DocumentTab *tab = m_state.activeTab();
    const bool grid = tab && tab->viewMode() == ViewMode::grid;
    const std::optional<QString> lock = tab ? tab->lockReason() : std::nullopt;

    m_markup->setChecked(m_state.isMarkupActive());
    m_markup->setEnabled(tab && !lock && !grid);
    m_markup->setToolTip(lock.value_or(tr("Visa verktyg för markering")));

    // Without a tab this is true only to pick the ordinary tooltip; the button is still disabled,
    // since enabling it asks for a tab as well.
    const bool fieldsAllowed = !tab || tab->allowsTool(ActiveTool::fields);
    m_fields->setChecked(m_state.activeTool() == ActiveTool::fields);
    m_fields->setEnabled(tab && fieldsAllowed && !grid);
    m_fields->setToolTip(fieldsAllowed ? tr("Lägg till parter och placera fält för signering")
                                       : tr("Fälten kan inte ändras efter utskick"));

    m_signaturesPresent = tab && tab->isSigned();
    m_signatures->setChecked(isShowingPane(InspectorPane::signatures));
    m_assistant->setEnabled(tab != nullptr);
    m_assistant->setChecked(isShowingPane(InspectorPane::ubo));

    const bool sent = isSent();
    m_send->setEnabled(tab && !sent);
    m_send->setToolTip(sent ? tr("Dokumentet är skickat") : tr("Skicka för signering"));
    // Must come before applyLevel(), which decides whether a newly made sync button shows.
    updateSyncItem();
    applyLevel();
}

void DocumentToolbar::updateSyncItem()
{
    DocumentTab *tab = m_state.activeTab();
    std::optional<QPair<QUuid, QUuid>> shown;
    if (m_sync && tab && tab->draft())
        shown = qMakePair(tab->id(), tab->draft()->id);
    // update() runs on many signals; the button is rebuilt only when the tab or the draft is
    // another one.
    if (shown == m_syncFor)
        return;
    m_syncFor = shown;
    // The loop below deletes the spacer, and this plain pointer would dangle. m_syncButton is a
    // QPointer and clears itself.
    m_syncSpacer = nullptr;
    // takeAt() hands over the layout item, which does not own its widget, so both are deleted. For
    // the spacer widget() is null, and deleting null does nothing.
    while (QLayoutItem *item = m_syncSlot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!shown)
        return;
    // A value in shown implies that both the tab and the engine exist, so the dereferences hold.
    m_syncButton = new SyncStatusButton(*tab, shown->second, *m_sync);
    m_syncSlot->addWidget(m_syncButton);
    m_syncSpacer = new QSpacerItem(kSyncSpacerWidth, 0, QSizePolicy::Fixed, QSizePolicy::Minimum);
    m_syncSlot->addSpacerItem(m_syncSpacer);
}

// Tells whether the item belongs to the group for this tab, not whether it is visible: one hidden
// by the level is still present. Null stands for a missing sync button.
bool DocumentToolbar::isPresent(const QWidget *item) const
{
    if (!item)
        return false;
    if (item == m_signatures)
        return m_signaturesPresent;
    return true;
}

QList<QWidget *> DocumentToolbar::presentInGivingWayOrder() const
{
    QList<QWidget *> items;
    // This order decides what is hidden first and is not the order on screen, which applyLevel()
    // and makeStandIns() list instead.
    for (QWidget *item : std::initializer_list<QWidget *>{m_assistant, m_signatures, m_markup, m_fields,
                                                          m_send, m_syncButton.data()})
        if (isPresent(item))
            items.append(item);
    return items;
}

void DocumentToolbar::setLevel(int level)
{
    // There is no upper limit: a level beyond the last one simply hides all present items.
    level = std::max(level, 0);
    if (level == m_level)
        return;
    m_level = level;
    applyLevel();
}

void DocumentToolbar::applyLevel()
{
    const bool withText = m_level == 0;
    const QList<QWidget *> present = presentInGivingWayOrder();
    // Levels 0 and 1 hide nothing. With "Ubo", "Markering", "Parter och fält" and "Skicka"
    // present, level 3 takes the first two.
    const QList<QWidget *> behind = present.mid(0, std::max(0, m_level - 1));
    for (QWidget *item : std::initializer_list<QWidget *>{m_syncButton.data(), m_markup, m_fields,
                                                          m_signatures, m_assistant, m_send}) {
        if (!item)
            continue;
        // "Skicka" is not a QToolButton, so it keeps its text at every level.
        if (auto *button = qobject_cast<QToolButton *>(item))
            button->setToolButtonStyle(withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
        item->setVisible(isPresent(item) && !behind.contains(item));
    }
    // The gap after the sync status goes with it.
    if (m_syncSpacer) {
        // isHidden() tells what was set on the button itself; isVisible() would also be false
        // while the window is not yet shown.
        m_syncSpacer->changeSize(m_syncButton && !m_syncButton->isHidden() ? kSyncSpacerWidth : 0, 0,
                                 QSizePolicy::Fixed, QSizePolicy::Minimum);
        // A spacer's new size takes effect only once its layout is invalidated.
        m_syncSlot->invalidate();
    }
}

int DocumentToolbar::itemWidth(QWidget *item, bool withText) const
{
    auto *button = qobject_cast<QToolButton *>(item);
    // "Skicka" ends here, with the same width whether or not text is asked for.
    if (!button)
        return item->sizeHint().width();
    return m_measure.width(*button, withText ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
}

QList<int> DocumentToolbar::levelWidths() const
{
    const int spacing = layout()->spacing();
    const QList<QWidget *> present = presentInGivingWayOrder();
    // Each item measured once with and once without text; a level then sums the items it keeps.
    QList<int> withText;
    QList<int> iconOnly;
    for (QWidget *item : present) {
        // The spacer follows the sync button and disappears with it, so its width is counted as
        // part of that item.
        const int gap = item == m_syncButton ? kSyncSpacerWidth : 0;
        withText.append(itemWidth(item, true) + gap);
        iconOnly.append(itemWidth(item, false) + gap);
    }
    // Sums the items from index behind on, plus the spacing between them. Four icons of 30 with
    // spacing 4 give 4 × 30 + 3 × 4 = 132, and with one behind 3 × 30 + 2 × 4 = 98. With none left
    // the count of gaps would be -1, so it is held at 0.
    const auto widthAt = [&](const QList<int> &itemWidths, qsizetype behind) {
        int width = 0;
        for (qsizetype at = behind; at < itemWidths.size(); ++at)
            width += itemWidths[at];
        return width + std::max<int>(0, int(itemWidths.size() - behind) - 1) * spacing;
    };
    QList<int> widths{widthAt(withText, 0), widthAt(iconOnly, 0)};
    // The index in the list is the level: behind = 1 lands at index 2, matching the m_level - 1
    // items applyLevel() hides. Four present items give six widths, the last one 0.
    for (qsizetype behind = 1; behind <= present.size(); ++behind)
        widths.append(widthAt(iconOnly, behind));
    return widths;
}

QList<QWidget *> DocumentToolbar::makeStandIns(QWidget *parent, QWidget *anchor) const
{
    QList<QWidget *> standIns;
    for (QWidget *item : std::initializer_list<QWidget *>{m_syncButton.data(), m_markup, m_fields,
                                                          m_signatures, m_assistant, m_send}) {
        // isVisibleTo() ignores whether the window itself is showing, so only items hidden by the
        // level pass.
        if (!item || !isPresent(item) || item->isVisibleTo(this))
            continue;
        // Handled apart because the cast to QToolButton further down would be invalid for this
        // button.
        if (item == m_send) {
            auto *send = new ProminentButton(m_send->text(), ProminentButton::Size::small, parent);
            send->setTint(Color::brandAccent());
            send->setEnabled(m_send->isEnabled());
            send->setToolTip(m_send->toolTip());
            connect(send, &QPushButton::clicked, m_send, &QPushButton::click);
            standIns.append(send);
            continue;
        }
        auto *original = static_cast<QToolButton *>(item);
        auto *button = new QToolButton(parent);
        button->setText(original->text());
        button->setIcon(original->icon());
        button->setToolTip(original->toolTip());
        button->setAutoRaise(true);
        button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
        button->setCheckable(original->isCheckable());
        button->setChecked(original->isChecked());
        button->setEnabled(original->isEnabled());
        if (item == m_syncButton) {
            // The queued call runs after this click has been handled, by when updateSyncItem() may
            // have deleted the item or the anchor may be gone.
            QPointer<SyncStatusButton> sync = m_syncButton;
            QPointer<QWidget> below = anchor;
            // Once the "››" row has closed: the popover opens under the "››" button.
            connect(button, &QToolButton::clicked, this, [sync, below] {
                QMetaObject::invokeMethod(
                    sync,
                    [sync, below] {
                        if (sync)
                            sync->togglePopover(below);
                    },
                    Qt::QueuedConnection);
            });
        } else {
            // click() flips the original's check mark and emits clicked with the new value, so the
            // write is the same as from the row; on a disabled button it does nothing.
            connect(button, &QToolButton::clicked, original, [original] { original->click(); });
        }
        standIns.append(button);
    }
    return standIns;
}
