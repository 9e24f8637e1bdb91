// Browser sign-in on this platform: the login address is opened in the user's browser through an
// opener (the desktop's URL handler unless one is given), a window-modal wait dialog offers
// "Avbryt", and the flow ends when deliverCallback() hands in an address of the callback scheme
// whose first "state" equals the one in the login address. At most one sign-in waits at a time;
// a callback with another scheme or state, or one that arrives when nobody waits, is refused and
// changes nothing. Only the first accepted callback counts.
#pragma once

#include "service/web-authenticating.h"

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

    explicit WebAuthenticator(Opener opener = {}, QObject *parent = nullptr);
    // A sign-in still waiting ends as cancelled.
    ~WebAuthenticator() override;

    // Returns the accepted callback address. Throws AuthError::cancelled when the opener fails,
    // the user cancels, or a newer authenticate() or the authenticator's end lets this one go.
    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme) override;
    bool deliverCallback(const QUrl &callback) override;

    // Ends a waiting sign-in as cancelled; nothing happens when none waits.
    void cancel();
    bool isWaiting() const { return m_pending != nullptr; }
    // The wait dialog while it is shown.
    QDialog *waitDialog() const { return m_dialog; }

private:
    class PendingCallback;
    void showWaitDialog();
    void finish(std::optional<QUrl> callback);

    Opener m_opener;
    std::shared_ptr<PendingCallback> m_pending;
    QPointer<QDialog> m_dialog;
};
