/*
 * Starts the session's sign-in from a button and mirrors the session's error text. A click runs
 * signIn(), which disables the button, starts a coroutine and gets the button back through
 * setSigningIn(false) when the coroutine settles. Errors take a separate path: the session's
 * signal calls showError(), which reads the message from the session itself.
 */
#include "assistantpane/UboSignedOutView.h"

#include "service/AppSession.h"
#include "tasks/StartTask.h"
#include "widgets/Color.h"
#include "widgets/ProminentButton.h"
#include "widgets/ToneLabel.h"

#include <QPointer>
#include <QVBoxLayout>

namespace {

// Takes its arguments by value, so they are copied into the coroutine's frame and outlast the
// caller while the sign-in is suspended.
QCoro::Task<> signInThenSettle(QPointer<UboSignedOutView> view, AppSession *session,
                               std::function<void()> settle)
{
    co_await session->ensureSignedIn(view.data());
    // settle captures the raw view, so it may run only while the view still exists.
    if (view)
        settle();
}

} // namespace

UboSignedOutView::UboSignedOutView(AppSession &session, QWidget *parent)
    : QWidget(parent), m_session(session), m_error(new QLabel),
      m_button(new ProminentButton(tr("Logga in"), ProminentButton::Size::small))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(16, 14, 16, 0);
    layout->setSpacing(10);

    auto *title = new ToneLabel(QStringLiteral("Ubo"), TextTone::primary);
    title->setRelativeFont(1.1, QFont::DemiBold);
    layout->addWidget(title);

    auto *explanation =
        new ToneLabel(tr("Logga in på mirvo för att fråga Ubo om dokumentet."), TextTone::secondary);
    explanation->setWordWrap(true);
    explanation->setRelativeFont(0.93);
    layout->addWidget(explanation);

    m_error->setObjectName(QStringLiteral("error"));
    m_error->setTextFormat(Qt::PlainText);
    m_error->setWordWrap(true);
    followTextTone(*m_error, TextTone::error);
    layout->addWidget(m_error);

    static_cast<ProminentButton *>(m_button)->setTint(Color::brandAccent());
    layout->addSpacing(4);
    layout->addWidget(m_button, 0, Qt::AlignLeft);
    layout->addStretch(1);

    connect(m_button, &QPushButton::clicked, this, &UboSignedOutView::signIn);
    connect(&session, &AppSession::errorMessageChanged, this, &UboSignedOutView::showError);
    // The session may already carry an error from before this view was built, and no signal would
    // announce it again.
    showError();
}

void UboSignedOutView::signIn()
{
    if (m_isSigningIn)
        return;
    // Set before the task starts: set afterwards, it would leave the button disabled if the task
    // had already finished.
    setSigningIn(true);
    startTask(
        signInThenSettle(QPointer<UboSignedOutView>(this), &m_session, [this] { setSigningIn(false); }));
}

void UboSignedOutView::setSigningIn(bool signingIn)
{
    m_isSigningIn = signingIn;
    m_button->setEnabled(!signingIn);
}

void UboSignedOutView::showError()
{
    const std::optional<QString> &message = m_session.errorMessage();
    m_error->setText(message.value_or(QString()));
    m_error->setVisible(message.has_value());
}
