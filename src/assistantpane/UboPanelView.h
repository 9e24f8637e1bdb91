// The assistant pane as the document inspector embeds it: the sign-in prompt while nobody is
// signed in, else the chat panel over a chat about the tab's document (or, without a document on
// the service, about the workspace). The panel lives as long as its identity, the document's
// service id and the active workspace: when the workspace changes, a new panel with a new, empty
// chat replaces it, and the old chat's turn is aborted with it. An injected chat is shown whoever
// is signed in, and is never replaced.
#pragma once

#include "assistant/UboChat.h"
#include <QPointer>
#include <QString>
#include <QWidget>

#include <optional>
#include <utility>

class AppSession;
class QVBoxLayout;
class UboChatPanel;
class UboSignedOutView;

class UboPanelView : public QWidget {
    Q_OBJECT

public:
    UboPanelView(std::optional<QString> documentServerID, UboChat *injected, AppSession &session,
                 QWidget *parent = nullptr);

    UboChatPanel *chatPanel() const;
    UboSignedOutView *signedOutView() const;

    // The workspace a chat works in, asked at every turn: the signed-in user's, else the REST
    // client's, else none ("").
    static QString workspaceID(const AppSession &session);

private:
    using Identity = std::pair<std::optional<QString>, std::optional<QString>>;

    void showContent();
    void replaceContent(QWidget *content);
    UboChat *makeChat();

    std::optional<QString> m_documentServerID;
    QPointer<UboChat> m_injected;
    AppSession &m_session;
    QVBoxLayout *m_layout;
    QPointer<QWidget> m_content;
    std::optional<Identity> m_panelIdentity; // of the chat panel shown; none for the sign-in prompt
};
