#include "app/UnsavedChangesPrompt.h"

#include "app/UnsavedChangesBox.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "tasks/StartTask.h"

#include <QTimer>
#include <QUuid>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace {

QCoro::Task<> saveThenRemove(QPointer<AppState> state, QPointer<DocumentTab> tab, QUuid id)
{
    if (!state || !tab)
        co_return;
    co_await tab->save();
    // A save that failed, was cancelled or was refused (locked, already saving) keeps the tab
    // and its changes.
    if (!state || !tab || tab->isModified() || !state->tabs().contains(tab.data()))
        co_return;
    state->removeTab(id);
}

} // namespace

UnsavedChangesPrompt::UnsavedChangesPrompt(AppState &state, QWidget *content)
    : QObject(content), m_state(state), m_content(content)
{
    connect(&state, &AppState::tabPendingCloseChanged, this, &UnsavedChangesPrompt::follow);
    follow();
}

UnsavedChangesPrompt::~UnsavedChangesPrompt()
{
    dropBox();
}

void UnsavedChangesPrompt::follow()
{
    DocumentTab *tab = m_state.tabPendingClose();
    if (!tab) {
        dropBox();
        return;
    }
    if (!m_box) {
        m_box = new UnsavedChangesBox(m_content);
        connect(m_box, &QDialog::finished, this, &UnsavedChangesPrompt::answered);
    }
    if (tab != m_tab) {
        disconnect(m_titleWatch);
        m_tab = tab;
        m_titleWatch = connect(tab, &DocumentTab::titleChanged, this, [this] {
            if (m_box && m_tab)
                m_box->setTabTitle(m_tab->title());
        });
    }
    m_box->setTabTitle(tab->title());
    if (!m_box->isVisible())
        m_box->open();
}

void UnsavedChangesPrompt::answered()
{
    const UnsavedChangesAnswer answer = m_box ? m_box->answer() : UnsavedChangesAnswer::cancel;
    dropBox();
    // The tab that waits at the moment of the answer.
    DocumentTab *tab = m_state.tabPendingClose();
    if (!tab)
        return;
    switch (answer) {
    case UnsavedChangesAnswer::save: {
        const QPointer<AppState> state(&m_state);
        const QPointer<DocumentTab> saving(tab);
        const QUuid id = tab->id();
        m_state.setTabPendingClose(nullptr);
        // Started once the box is gone, so a Save As dialog comes up on its own.
        QTimer::singleShot(0, &m_state,
                           [state, saving, id] { startTask(saveThenRemove(state, saving, id)); });
        break;
    }
    case UnsavedChangesAnswer::discard:
        m_state.removeTab(tab->id());
        break;
    case UnsavedChangesAnswer::cancel:
        m_state.setTabPendingClose(nullptr);
        break;
    }
}

void UnsavedChangesPrompt::dropBox()
{
    disconnect(m_titleWatch);
    m_tab = nullptr;
    if (!m_box)
        return;
    UnsavedChangesBox *box = m_box;
    m_box = nullptr;
    // Closed without an answer: only the user's dismissal answers.
    box->disconnect(this);
    box->hide();
    box->deleteLater();
}
