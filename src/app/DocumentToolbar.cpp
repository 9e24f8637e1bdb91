#include "app/DocumentToolbar.h"

#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "document/DocumentTab.h"
#include "drafts/SyncEngine.h"
#include "signing/SyncStatusButton.h"
#include "widgets/Color.h"
#include "widgets/ProminentButton.h"
#include "widgets/SystemSymbol.h"

#include <QHBoxLayout>
#include <QToolButton>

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

SyncStatusButton *DocumentToolbar::syncStatusButton() const
{
    return m_syncButton;
}

bool DocumentToolbar::isSent() const
{
    const DocumentTab *tab = m_state.activeTab();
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
        update();
        return;
    }
    m_state.setActiveTool(ActiveTool::select);
    if (isShowingPane(InspectorPane::parties))
        m_state.activeTab()->setInspectorVisible(false);
    update();
}

void DocumentToolbar::setPaneOn(InspectorPane pane, bool on)
{
    if (on) {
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

    const bool fieldsAllowed = !tab || tab->allowsTool(ActiveTool::fields);
    m_fields->setChecked(m_state.activeTool() == ActiveTool::fields);
    m_fields->setEnabled(tab && fieldsAllowed && !grid);
    m_fields->setToolTip(fieldsAllowed ? tr("Lägg till parter och placera fält för signering")
                                       : tr("Fälten kan inte ändras efter utskick"));

    m_signatures->setVisible(tab && tab->isSigned());
    m_signatures->setChecked(isShowingPane(InspectorPane::signatures));
    m_assistant->setEnabled(tab != nullptr);
    m_assistant->setChecked(isShowingPane(InspectorPane::ubo));

    const bool sent = isSent();
    m_send->setEnabled(tab && !sent);
    m_send->setToolTip(sent ? tr("Dokumentet är skickat") : tr("Skicka för signering"));
    updateSyncItem();
}

void DocumentToolbar::updateSyncItem()
{
    DocumentTab *tab = m_state.activeTab();
    std::optional<QPair<QUuid, QUuid>> shown;
    if (m_sync && tab && tab->draft())
        shown = qMakePair(tab->id(), tab->draft()->id);
    if (shown == m_syncFor)
        return;
    m_syncFor = shown;
    while (QLayoutItem *item = m_syncSlot->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (!shown)
        return;
    m_syncButton = new SyncStatusButton(*tab, shown->second, *m_sync);
    m_syncSlot->addWidget(m_syncButton);
    m_syncSlot->addSpacing(kSyncSpacerWidth);
}
