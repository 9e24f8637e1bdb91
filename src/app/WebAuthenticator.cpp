#include "app/WebAuthenticator.h"

#include "app/SignInWaitDialog.h"
#include "service/AuthError.h"

#include "platform/os/SchemeHandlerRegistration.h"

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
        return !m_state || firstQueryValue(callback, QStringLiteral("state")) == m_state;
    }

    bool isDone() const { return m_done; }
    void finish(std::optional<QUrl> callback)
    {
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

// A window that can carry the wait dialog: shown, and not a wait dialog itself (an earlier one may
// still be around, hidden and about to be deleted, and would take a new dialog down with it).
bool canAnchor(const QWidget *window)
{
    const Qt::WindowType type = window->windowType();
    return window->isVisible() && type != Qt::Popup && type != Qt::ToolTip &&
           !qobject_cast<const SignInWaitDialog *>(window);
}

// The window the wait dialog belongs to: the one that started the sign-in; without it the active
// window, else the first window shown; nothing when there is none.
QWidget *anchorWindow(QObject *origin)
{
    if (auto *widget = qobject_cast<QWidget *>(origin); widget && canAnchor(widget->window()))
        return widget->window();
    if (QWidget *active = QApplication::activeWindow(); active && canAnchor(active))
        return active;
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        if (canAnchor(widget))
            return widget;
    }
    return nullptr;
}

void registerWithDesktop(const QString &scheme)
{
    // A failure leaves the browser step as it is: the user can still cancel the wait.
    platform::SchemeHandlerRegistration(scheme, QCoreApplication::applicationFilePath()).ensureRegistered();
}

} // namespace

WebAuthenticator::WebAuthenticator(Opener opener, SchemeRegistrar registrar, QObject *parent)
    : QObject(parent), m_opener(std::move(opener)), m_registrar(std::move(registrar))
{
    if (!m_opener) {
        m_opener = &QDesktopServices::openUrl;
        if (!m_registrar)
            m_registrar = &registerWithDesktop;
    }
}

WebAuthenticator::~WebAuthenticator()
{
    finish(std::nullopt);
}

QCoro::Task<QUrl> WebAuthenticator::authenticate(QUrl url, QString callbackScheme, QPointer<QObject> origin)
{
    finish(std::nullopt); // a previous sign-in is let go
    const auto pending = std::make_shared<PendingCallback>(
        callbackScheme, PendingCallback::firstQueryValue(url, QStringLiteral("state")));
    m_pending = pending;

    if (m_registrar)
        m_registrar(callbackScheme);
    if (!m_opener(url)) {
        if (m_pending == pending)
            finish(std::nullopt);
        throw AuthError::cancelled();
    }
    if (!pending->isDone()) {
        showWaitDialog(anchorWindow(origin));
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

void WebAuthenticator::showWaitDialog(QWidget *anchor)
{
    if (!qobject_cast<QApplication *>(QCoreApplication::instance()))
        return;
    auto *dialog = new SignInWaitDialog(anchor);
    connect(dialog, &QDialog::rejected, this, &WebAuthenticator::cancel);
    // Gone with its window: nothing would be left to cancel with, so the wait ends as cancelled.
    // The dialog is half destroyed by then: it is forgotten, never touched.
    connect(dialog, &QObject::destroyed, this, [this] {
        m_dialog.clear();
        cancel();
    });
    m_dialog = dialog;
    dialog->open();
}

void WebAuthenticator::finish(std::optional<QUrl> callback)
{
    if (m_dialog) {
        QDialog *dialog = m_dialog;
        m_dialog.clear();
        dialog->disconnect(this);
        dialog->hide();
        dialog->deleteLater();
    }
    const std::shared_ptr<PendingCallback> pending = std::move(m_pending);
    m_pending.reset();
    if (pending && !pending->isDone())
        pending->finish(std::move(callback));
}

#include "WebAuthenticator.moc"
