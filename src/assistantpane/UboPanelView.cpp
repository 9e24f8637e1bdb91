/*
 * Keeps one child widget in the pane and swaps it when the session changes. The constructor and
 * both session signals lead to showContent(), which leaves a fitting widget alone and otherwise
 * hands a new one to replaceContent(). m_content holds the current widget, and m_panelIdentity
 * records what a chat panel was built for, so a repeated signal does not throw away a running
 * chat.
 */
#include "assistantpane/UboPanelView.h"

#include "assistant/URLSessionUboStreamTransport.h"
#include "assistant/UboChat.h"
#include "assistantpane/UboChatPanel.h"
#include "assistantpane/UboSignedOutView.h"
#include "service/APIClient.h"
#include "service/AppSession.h"
#include "service/URLSessionTransport.h"

#include <QVBoxLayout>

UboPanelView::UboPanelView(std::optional<QString> documentServerID, UboChat *injected, AppSession &session,
                           QWidget *parent)
    : QWidget(parent), m_documentServerID(std::move(documentServerID)), m_injected(injected),
      m_session(session), m_layout(new QVBoxLayout(this))
{
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    connect(&session, &AppSession::stateChanged, this, &UboPanelView::showContent);
    connect(&session, &AppSession::meChanged, this, &UboPanelView::showContent);
    showContent();
}

UboChatPanel *UboPanelView::chatPanel() const
{
    return qobject_cast<UboChatPanel *>(m_content.data());
}

UboSignedOutView *UboPanelView::signedOutView() const
{
    return qobject_cast<UboSignedOutView *>(m_content.data());
}

QString UboPanelView::workspaceID(const AppSession &session)
{
    if (session.me())
        return session.me()->workspace.id;
    if (session.api() && session.api()->workspaceID())
        return *session.api()->workspaceID();
    return QString();
}

void UboPanelView::showContent()
{
    if (m_injected) {
        if (!chatPanel())
            replaceContent(new UboChatPanel(*m_injected));
        return;
    }
    if (m_session.state() != AppSession::State::signedIn) {
        m_panelIdentity.reset();
        if (!signedOutView())
            replaceContent(new UboSignedOutView(m_session));
        return;
    }
    // Until me() is filled the workspace half is nullopt, so its arrival counts as a new identity
    // and replaces the panel.
    const Identity identity{m_documentServerID, m_session.me()
                                                    ? std::optional<QString>(m_session.me()->workspace.id)
                                                    : std::nullopt};
    if (chatPanel() && m_panelIdentity == identity)
        return;
    m_panelIdentity = identity;
    UboChat *chat = makeChat();
    auto *panel = new UboChatPanel(*chat);
    chat->setParent(panel); // the chat lives and dies with its panel
    replaceContent(panel);
}

void UboPanelView::replaceContent(QWidget *content)
{
    if (m_content) {
        m_layout->removeWidget(m_content);
        // deleteLater() waits for the event loop, so the old widget has to leave the layout and be
        // hidden now, or it would show beside the new one.
        m_content->hide();
        // The old panel's chat goes with it; destroying the chat aborts its turn.
        m_content->deleteLater();
    }
    m_content = content;
    m_layout->addWidget(content);
}

UboChat *UboPanelView::makeChat()
{
    APIClient *api = m_session.api();
    std::shared_ptr<QNetworkAccessManager> manager;
    // The chat's stream shares the REST client's network manager when the transport has one to
    // share; with another kind of transport it gets its own.
    if (const auto transport = std::dynamic_pointer_cast<URLSessionTransport>(api->transport()))
        manager = transport->manager();
    else
        manager = std::make_shared<QNetworkAccessManager>();
    // The chat keeps the closure below, so it holds the session through a QPointer and yields an
    // empty workspace once the session is gone.
    AppSession *session = &m_session;
    return new UboChat(
        m_documentServerID,
        UboClient(api, std::make_shared<URLSessionUboStreamTransport>(std::move(manager))),
        [session = QPointer<AppSession>(session)] { return session ? workspaceID(*session) : QString(); });
}
