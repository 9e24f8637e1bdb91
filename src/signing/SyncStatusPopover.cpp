/*
 * Shows one draft's sync state in a popup and turns its buttons into engine calls. Signals from
 * the engine, the tab and the session all lead to refresh(), which reads everything anew, builds a
 * presentation and replaces the buttons. A press goes through trigger() to a sync, a conflict
 * choice or the browser. The handlers touch no label or button themselves; those change in
 * refresh() alone.
 */
#include "signing/SyncStatusPopover.h"

#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "service/AppSession.h"
#include "signing/DocumentWebPage.h"
#include "tasks/StartTask.h"
#include "widgets/Color.h"
#include "widgets/PaddedPushButton.h"
#include "widgets/ProminentButton.h"
#include "widgets/ToneLabel.h"

#include <QDesktopServices>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

SyncStatusPopover::SyncStatusPopover(DocumentTab &tab, QUuid draftID, SyncEngine &sync, QWidget *parent)
    : QFrame(parent, Qt::Popup), m_tab(&tab), m_draftID(draftID), m_sync(sync), m_title(new QLabel),
      m_detail(new QLabel), m_actions(new QHBoxLayout)
{
    setObjectName(QStringLiteral("syncStatusPopover"));
    setFrameShape(QFrame::StyledPanel);
    setFixedWidth(300);
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 16, 16, 16);
    layout->setSpacing(12);
    auto *text = new QVBoxLayout;
    text->setSpacing(4);
    QFont headline = m_title->font();
    headline.setWeight(QFont::DemiBold);
    m_title->setFont(headline);
    m_detail->setWordWrap(true);
    followTextTone(*m_detail, TextTone::secondary);
    text->addWidget(m_title);
    text->addWidget(m_detail);
    layout->addLayout(text);
    m_actions->setContentsMargins(0, 0, 0, 0);
    layout->addLayout(m_actions);

    // The engine reports on other drafts too, so their ids are dropped here.
    connect(&m_sync, &SyncEngine::statusChanged, this, [this](const QUuid &id) {
        if (id == m_draftID)
            refresh();
    });
    // The web link and the detail text also depend on the draft, the service's copy and the
    // session, so a change there needs a rebuild even while the sync status stays the same.
    connect(&tab, &DocumentTab::draftChanged, this, &SyncStatusPopover::refresh);
    connect(&tab, &DocumentTab::serverDetailChanged, this, &SyncStatusPopover::refresh);
    connect(&m_sync.session(), &AppSession::meChanged, this, &SyncStatusPopover::refresh);
    refresh();
}

std::optional<QUrl> SyncStatusPopover::webURL() const
{
    const std::optional<DraftDocument> current = draft();
    return current ? DocumentWebPage::url(m_sync.session(), current->serverID) : std::nullopt;
}

void SyncStatusPopover::refresh()
{
    const std::optional<DraftDocument> current = draft();
    // Without a draft the word falls back to that of an unsent one, which keeps "sync now" on
    // offer where the status allows it.
    const QString word = current ? current->status : QStringLiteral("DRAFT");
    std::optional<QString> serviceWord;
    if (m_tab && m_tab->serverDetail())
        serviceWord = m_tab->serverDetail()->status.rawValue();
    m_shown = SyncStatusPresentation::of(m_sync.status(m_draftID), word, serviceWord, webURL().has_value());
    m_title->setText(m_shown.title);
    m_detail->setText(m_shown.detail);

    qDeleteAll(m_buttons);
    m_buttons.clear();
    // The stretch from the last pass belongs to no button and outlives their deletion; without
    // this loop one more would pile up with each refresh.
    while (QLayoutItem *item = m_actions->takeAt(0))
        delete item;
    for (SyncStatusAction action : m_shown.actions) {
        const QString label = SyncStatusPresentation::label(action);
        QPushButton *button = nullptr;
        if (action == SyncStatusAction::upload) {
            auto *prominent = new ProminentButton(label, ProminentButton::Size::small);
            prominent->setTint(Color::brandAccent());
            button = prominent;
        } else if (action == SyncStatusAction::openWeb) {
            button = new QPushButton(label);
        } else {
            button = new PaddedPushButton(label);
        }
        if (action == SyncStatusAction::openWeb) {
            button->setFlat(true);
            button->setCursor(Qt::PointingHandCursor);
            button->setStyleSheet(QStringLiteral("QPushButton { border: none; color: palette(link); }"));
        }
        // Disabled rather than left out while a sync runs, so the row of buttons keeps its shape.
        if (action == SyncStatusAction::syncNow)
            button->setEnabled(m_shown.syncNowEnabled);
        connect(button, &QPushButton::clicked, this, [this, action] { trigger(action); });
        m_actions->addWidget(button);
        m_buttons.insert(action, button);
    }
    m_actions->addStretch(1);
    // The width is fixed, so only the height follows the wrapped sentence.
    adjustSize();
}

void SyncStatusPopover::syncNow()
{
    startTask(signInAndSync());
}

void SyncStatusPopover::keepMine()
{
    // True keeps this side's version, false (in useWeb) takes the web's.
    startTask(m_sync.resolveConflict(m_draftID, true));
}

void SyncStatusPopover::useWeb()
{
    startTask(m_sync.resolveConflict(m_draftID, false));
}

std::optional<DraftDocument> SyncStatusPopover::draft() const
{
    // The tab may be gone or hold another draft by now; its data must not be shown under this
    // draft's id.
    if (m_tab && m_tab->draft() && m_tab->draft()->id == m_draftID)
        return m_tab->draft();
    return std::nullopt;
}

QCoro::Task<> SyncStatusPopover::signInAndSync()
{
    // The engine and the draft outlive the popover; only they are used after the wait.
    QPointer<SyncEngine> sync(&m_sync);
    const QUuid draftID = m_draftID;
    // The members are read before the coroutine suspends. After that it relies on sync and
    // draftID, which live in its own frame.
    const bool signedIn = co_await m_sync.session().ensureSignedIn(QPointer<QObject>(parentWidget()));
    if (!signedIn || !sync)
        co_return;
    co_await sync->syncNow(draftID);
}

void SyncStatusPopover::trigger(SyncStatusAction action)
{
    // Upload, retry and sync now differ only in their button; all three sign in if needed and
    // sync.
    switch (action) {
    case SyncStatusAction::upload:
    case SyncStatusAction::retry:
    case SyncStatusAction::syncNow:
        syncNow();
        return;
    case SyncStatusAction::keepMine:
        keepMine();
        return;
    case SyncStatusAction::useWeb:
        useWeb();
        return;
    case SyncStatusAction::openWeb:
        // Worked out again at the press, as the link may have gone since the button was made; then
        // nothing opens.
        if (const std::optional<QUrl> url = webURL())
            QDesktopServices::openUrl(*url);
        return;
    }
}
