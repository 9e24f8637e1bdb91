/*
 * Each sign-in is a coroutine that shares a PendingCallback with m_pending. authenticate()
 * registers it, calls the opener and waits; deliverCallback(), cancel(), the dialog's end, a newer
 * sign-in and the destructor all go through finish(), which closes the dialog, clears m_pending
 * and wakes the coroutine. The first finish() decides the result.
 */
#include "service/web-authenticator.h"

#include "service/auth-error.h"
#include "service/sign-in-wait-dialog.h"

#include <QApplication>
#include <QDesktopServices>
#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

// The one sign-in that waits for its callback; it outlives the authenticator if need be, so the
// waiting coroutine always resumes exactly once.
class WebAuthenticator::PendingCallback : public QObject {
    Q_OBJECT
public:
    PendingCallback(QString scheme, std::optional<QString> state)
        : m_scheme(std::move(scheme)), m_state(std::move(state))
    {
    }

    bool accepts(const QUrl &callback) const
    {
        if (callback.scheme().compare(m_scheme, Qt::CaseInsensitive) != 0)
            return false;
        // Letter case counts here: for a login address with state=abc, a callback with state=ABC
        // or none is refused. When the login address has no state, the scheme alone decides.
        return !m_state || firstQueryValue(callback, QStringLiteral("state")) == m_state;
    }

    bool isDone() const { return m_done; }
    void finish(std::optional<QUrl> callback)
    {
        // Stored before done() is emitted, since the woken coroutine reads it.
        m_callback = std::move(callback);
        m_done = true;
        emit done();
    }
    QUrl result() const
    {
        if (!m_callback)
            throw AuthError::cancelled();
        return *m_callback;
    }

    static std::optional<QString> firstQueryValue(const QUrl &url, const QString &name)
    {
        // The first of a repeated name wins: state=a&state=b yields a. An empty state= is still a
        // value, not nullopt.
        const auto items = QUrlQuery(url).queryItems(QUrl::FullyDecoded);
        for (const auto &[key, value] : items) {
            if (key == name)
                return value;
        }
        return std::nullopt;
    }

signals:
    void done();

private:
    QString m_scheme;
    std::optional<QString> m_state;
    std::optional<QUrl> m_callback;
    bool m_done = false;
};

namespace {

// The window the wait dialog belongs to: the active one, else the first visible window.
QWidget *anchorWindow()
{
    if (QWidget *active = QApplication::activeWindow())
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget->isVisible() && type != Qt::Popup && type != Qt::ToolTip)
            return widget;
    }
    return nullptr;
}

} // namespace

WebAuthenticator::WebAuthenticator(Opener opener, QObject *parent)
    : QObject(parent), m_opener(opener ? std::move(opener) : Opener(&QDesktopServices::openUrl))
{
}

WebAuthenticator::~WebAuthenticator()
{
    finish(std::nullopt);
}

QCoro::Task<QUrl> WebAuthenticator::authenticate(QUrl url, QString callbackScheme)
{
    finish(std::nullopt); // a previous sign-in is let go
    const auto pending = std::make_shared<PendingCallback>(
        callbackScheme, PendingCallback::firstQueryValue(url, QStringLiteral("state")));
    // Registered before the opener runs, so a callback delivered during that call is accepted.
    m_pending = pending;

    if (!m_opener(url)) {
        // A newer sign-in may have begun during the opener call; it must not end with this one.
        if (m_pending == pending)
            finish(std::nullopt);
        throw AuthError::cancelled();
    }
    // A done() emitted before the await would be missed, and the coroutine would never resume.
    if (!pending->isDone()) {
        showWaitDialog();
        co_await qCoro(pending.get(), &PendingCallback::done);
    }
    // `this` may be gone here; only the pending callback is touched.
    co_return pending->result();
}

bool WebAuthenticator::deliverCallback(const QUrl &callback)
{
    if (!m_pending || !m_pending->accepts(callback))
        return false;
    finish(callback);
    return true;
}

void WebAuthenticator::cancel()
{
    finish(std::nullopt);
}

void WebAuthenticator::showWaitDialog()
{
    // Widgets need a QApplication; without one the sign-in waits with no dialog.
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    auto *dialog = new SignInWaitDialog(anchorWindow());
    connect(dialog, &QDialog::rejected, this, &WebAuthenticator::cancel);
    // Gone with its window: nothing would be left to cancel with, so the wait ends as cancelled.
    connect(dialog, &QObject::destroyed, this, &WebAuthenticator::cancel);
    m_dialog = dialog;
    dialog->open();
}

void WebAuthenticator::finish(std::optional<QUrl> callback)
{
    if (m_dialog) {
        QDialog *dialog = m_dialog;
        // Cleared and disconnected before hiding, so the dialog's signals cannot re-enter
        // finish(). Deletion is deferred because its own rejected() may have led here.
        m_dialog.clear();
        dialog->disconnect(this);
        dialog->hide();
        dialog->deleteLater();
    }
    // Taken out of m_pending first, so code reacting to done() finds no sign-in waiting; the local
    // reference keeps the object alive through the emit.
    const std::shared_ptr<PendingCallback> pending = std::move(m_pending);
    m_pending.reset();
    if (pending && !pending->isDone())
        pending->finish(std::move(callback));
}

#include "web-authenticator.moc"
