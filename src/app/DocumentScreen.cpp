/*
 * Keeps the strip under a tab's pages, the send sheet and the read of the service's copy in step
 * with one DocumentTab. Signals from the tab, AppState and the session lead to small methods that
 * work out the wanted state anew and compare it with what is shown or was last read.
 * updateBanner() chooses between status line, lock and notice, presentSheet() opens or rejects the
 * dialog, and followRefresh() starts a coroutine when its key changes. The constructor ends by
 * running them once, since signals report only later changes.
 */
#include "app/DocumentScreen.h"

#include "canvas/PDFKitView.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "document/DocumentTab.h"
#include "drafts/SyncEngine.h"
#include "service/AppSession.h"
#include "signing/SendSheet.h"
#include "signing/SentStatusLine.h"
#include "signing/ServerDetailFetch.h"
#include "tasks/StartTask.h"
#include "widgets/CapsuleBanner.h"
#include "widgets/InfoBar.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"
#include "widgets/WrapWhenNarrowLabel.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>

namespace {

const QString kDraftStatus = QStringLiteral("DRAFT");

} // namespace

DocumentScreen::DocumentScreen(AppState &state, DocumentTab &tab, SyncEngine *sync, PDFKitView &canvas)
    : QObject(&canvas), m_state(state), m_tab(&tab), m_sync(sync), m_canvas(canvas), m_bar(new InfoBar),
      m_lock(new CapsuleBanner), m_lockLabel(new WrapWhenNarrowLabel), m_notice(new CapsuleBanner),
      m_noticeLabel(new WrapWhenNarrowLabel(
          tr("Ändringar sparas nu i signeringsutkastet; originalfilen ändras inte."))),
      m_noticeClose(new QToolButton)
{
    canvas.setInfoBar(m_bar);
    // The notices take the width of their row and wrap only when it is narrower than their text.
    for (CapsuleBanner *banner : {m_lock, m_notice})
        banner->setSizePolicy(QSizePolicy::Maximum, QSizePolicy::Preferred);
    m_lock->setObjectName(QStringLiteral("lockBanner"));
    // The lock's reason in the secondary tone, which reads on the window in either appearance.
    followTextTone(*m_lockLabel, TextTone::secondary);
    m_lock->row()->addWidget(m_lockLabel);
    m_lock->hide();
    m_bar->addNotice(m_lock);
    m_notice->setObjectName(QStringLiteral("draftNotice"));
    m_notice->row()->addWidget(m_noticeLabel);
    // The member is typed as the base class, but it was created as a QToolButton, and
    // setAutoRaise() exists only there.
    auto *close = static_cast<QToolButton *>(m_noticeClose);
    close->setIcon(systemSymbol(QStringLiteral("xmark")));
    close->setAutoRaise(true);
    close->setToolTip(tr("Stäng"));
    close->setAccessibleName(tr("Stäng"));
    m_notice->row()->addWidget(close);
    m_notice->hide();
    m_bar->addNotice(m_notice);
    // Clears only the tab's flag; the banner fades when draftNoticeShownChanged brings
    // updateBanner() round.
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_tab)
            m_tab->setDraftNoticeShown(false);
    });

    connect(&tab, &DocumentTab::draftChanged, this, [this] {
        updateBanner();
        followRefresh();
        // A draft that was just sent takes no more fields.
        checkTool();
    });
    connect(&tab, &DocumentTab::serverDetailChanged, this, &DocumentScreen::checkTool);
    connect(&tab, &DocumentTab::draftIDChanged, this, &DocumentScreen::checkTool);
    // A file found damaged is locked.
    connect(&tab, &DocumentTab::fileCheckChanged, this, [this] {
        updateBanner();
        checkTool();
    });
    connect(&tab, &DocumentTab::sendSheetPresentedChanged, this, &DocumentScreen::presentSheet);
    connect(&tab, &DocumentTab::draftNoticeShownChanged, this, &DocumentScreen::updateBanner);
    connect(&state, &AppState::activeToolChanged, this, &DocumentScreen::toolDidChange);
    if (m_sync)
        connect(&m_sync->session(), &AppSession::stateChanged, this, &DocumentScreen::followRefresh);
    updateBanner();
    checkTool();
    followRefresh();
    presentSheet();
}

// The sheet is a child of the window, not of this object, so it is deleted here. A running read
// shares the cancellation object and uses only its own locals after a wait, so it can end after
// the screen is gone.
DocumentScreen::~DocumentScreen()
{
    if (m_refresh)
        m_refresh->cancel();
    delete m_sheet;
}

bool DocumentScreen::isLocked() const
{
    return m_tab && m_tab->lockReason().has_value();
}

bool DocumentScreen::isSent() const
{
    return m_tab && m_tab->draft() && m_tab->draft()->serverID && m_tab->draft()->status != kDraftStatus;
}

// True also means that the draft and its serverID can be dereferenced; followRefresh() and
// refreshServerDetail() rely on that.
bool DocumentScreen::canRefresh() const
{
    return m_sync && m_sync->session().state() == AppSession::State::signedIn && m_tab && m_tab->draft() &&
           m_tab->draft()->serverID;
}

SentStatusLine *DocumentScreen::statusLine() const
{
    return m_statusLine;
}

// Goes by the flag rather than the widget's visibility, so a banner that has been told to fade out
// already counts as gone.
CapsuleBanner *DocumentScreen::lockBanner() const
{
    return m_lockShown ? m_lock : nullptr;
}

CapsuleBanner *DocumentScreen::draftNotice() const
{
    return m_noticeShown ? m_notice : nullptr;
}

SendSheet *DocumentScreen::sendSheet() const
{
    return m_sheet;
}

void DocumentScreen::toolDidChange()
{
    // The tool is shared by the whole window and every open tab has a screen listening, so only
    // the current tab's screen may act.
    if (!m_tab || m_state.activeTab() != m_tab)
        return;
    if (m_state.activeTool() != ActiveTool::select)
        m_tab->annotationViewModel().setSelectedAnnotation(nullptr);
    if (m_state.activeTool() == ActiveTool::fields &&
        (!m_tab->draft() || m_tab->draft()->parties.isEmpty())) {
        m_tab->setInspectorVisible(true);
        m_tab->setInspectorPane(InspectorPane::parties);
    }
}

void DocumentScreen::checkTool()
{
    // A lock that comes after the tab was made current (a damaged file found, a draft uploaded)
    // turns markup mode off as switching to the tab would.
    if (m_tab && m_state.activeTab() == m_tab)
        m_state.currentTabAccessChanged();
}

// Order of precedence: sent, then locked, then the draft notice. A sent draft that is also locked
// shows the status line alone.
void DocumentScreen::updateBanner()
{
    if (!m_tab)
        return;
    const bool sent = isSent();
    // The line is built for one draft; another draft gets a line of its own.
    if (m_statusLine && (!sent || m_statusLine->draftID() != m_tab->draft()->id)) {
        // The member is cleared before the fade, so when sent draft A gives way to sent draft B,
        // the next block finds no line and builds B's while A's is still leaving.
        SentStatusLine *leaving = m_statusLine;
        m_statusLine = nullptr;
        leaving->fadeOut(true);
    }
    if (sent && !m_statusLine) {
        m_statusLine = new SentStatusLine(*m_tab, *m_tab->draft(), m_sync);
        m_statusLine->hide();
        m_bar->addNotice(m_statusLine);
        m_statusLine->fadeIn();
    }
    const std::optional<QString> lock = m_tab->lockReason();
    // Without a lock the old text stays, so the label does not go blank while its banner fades
    // out.
    if (lock)
        m_lockLabel->setText(*lock);
    showBanner(*m_lock, m_lockShown, !sent && lock);
    // The bottom edge holds one strip: what the draft has become outweighs the notice.
    showBanner(*m_notice, m_noticeShown, !sent && !lock && m_tab->showsDraftNotice());
}

void DocumentScreen::showBanner(CapsuleBanner &banner, bool &shown, bool show)
{
    // Callers pass the wanted state on every update; without this check each one would start the
    // fade again.
    if (show == shown)
        return;
    shown = show;
    if (show)
        banner.fadeIn();
    else
        banner.fadeOut();
}

void DocumentScreen::presentSheet()
{
    if (!m_tab)
        return;
    if (!m_tab->isSendSheetPresented()) {
        if (m_sheet)
            m_sheet->reject();
        return;
    }
    // A sheet that is already open is kept rather than doubled, and the constructor call below
    // needs both an engine and a draft to dereference.
    if (m_sheet || !m_sync || !m_tab->draft())
        return;
    m_sheet = new SendSheet(*m_tab, *m_tab->draft(), *m_sync, m_canvas.window());
    connect(m_sheet, &QDialog::finished, this, [this, sheet = m_sheet] {
        // Deleted later because the dialog is still emitting its own signal here.
        sheet->deleteLater();
        if (m_tab)
            m_tab->setSendSheetPresented(false);
    });
    m_sheet->open();
}

// Starts a new read when the service id or the sent state differs from the last one. While signed
// in, a draft edit that touches neither changes nothing; a draft going from "DRAFT" to another
// status turns {id, false} into {id, true} and is read again.
void DocumentScreen::followRefresh()
{
    const std::optional<RefreshKey> key =
        canRefresh() ? std::optional<RefreshKey>(RefreshKey{*m_tab->draft()->serverID, isSent()})
                     : std::nullopt;
    if (m_refreshKey == key)
        return;
    m_refreshKey = key;
    if (m_refresh)
        m_refresh->cancel();
    // A fresh object for each read, so cancelling the previous one cannot stop this one.
    m_refresh = std::make_shared<RequestCancellation>();
    startTask(refreshServerDetail(m_refresh));
}

QCoro::Task<> DocumentScreen::refreshServerDetail(RequestCancellationPtr cancellation)
{
    if (!canRefresh())
        co_return;
    // Guarded pointers and a copy of the draft, because tab, engine and draft may change or vanish
    // while the coroutine waits.
    QPointer<DocumentTab> tab = m_tab;
    QPointer<SyncEngine> sync = m_sync;
    const DraftDocument draft = *tab->draft();
    if (draft.status == kDraftStatus) {
        // A draft still being prepared is synced first, so the read that follows comes after the
        // sync; a sent one goes straight to the read.
        co_await sync->syncNow(draft.id);
        if (!tab || !sync || cancellation->isCancelled())
            co_return;
    }
    co_await fetchServerDetail(tab, *sync->session().api(), *draft.serverID, cancellation);
}
