// Browser sign-in on this platform: the login address is opened in the user's browser through an
// opener (the desktop's URL handler unless one is given), a wait dialog offers "Avbryt", window-
// modal over the window that started the sign-in, and the flow ends when deliverCallback() hands
// in an address of the callback scheme whose first "state" equals the one in the login address.
// Before the browser opens, the desktop is made to hand the scheme back to this application. At
// most one sign-in waits at a time; a callback with another scheme or state, or one that arrives
// when nobody waits, is refused and changes nothing. Only the first accepted callback counts.
#pragma once

#include "service/WebAuthenticating.h"

#include <QDialog>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

class WebAuthenticator : public QObject, public WebAuthenticating {
    Q_OBJECT
public:
    // Opens an address outside the application; false when it could not.
    using Opener = std::function<bool(const QUrl &)>;
    // Makes sure the desktop hands addresses of the scheme to this application.
    using SchemeRegistrar = std::function<void(const QString &scheme)>;

    // Without an opener the desktop opens the page, after the scheme has been registered for the
    // running binary; with one, only the given registrar (if any) runs.
    explicit WebAuthenticator(Opener opener = {}, SchemeRegistrar registrar = {}, QObject *parent = nullptr);
    // A sign-in still waiting ends as cancelled.
    ~WebAuthenticator() override;

    // Returns the accepted callback address. Throws AuthError::cancelled when the opener fails,
    // the user cancels, or a newer authenticate() or the authenticator's end lets this one go.
    // The wait dialog belongs to `origin`'s window; without a usable one, to the active window.
    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, QPointer<QObject> origin) override;
    bool deliverCallback(const QUrl &callback) override;

    // Ends a waiting sign-in as cancelled; nothing happens when none waits.
    void cancel();
    bool isWaiting() const { return m_pending != nullptr; }
    // The wait dialog while it is shown.
    QDialog *waitDialog() const { return m_dialog; }

private:
    class PendingCallback;
    void showWaitDialog(QWidget *anchor);
    void finish(std::optional<QUrl> callback);

    Opener m_opener;
    SchemeRegistrar m_registrar;
    std::shared_ptr<PendingCallback> m_pending;
    QPointer<QDialog> m_dialog;
};
