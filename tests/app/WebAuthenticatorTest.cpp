#include "app/WebAuthenticator.h"
#include "app/SignInWaitDialog.h"
#include "service/AuthError.h"

#include "support/StartedTask.h"

#include <QApplication>
#include <QPushButton>
#include <QWidget>

#include <gtest/gtest.h>

using testsupport::StartedTask;

namespace {

const QUrl kLogin(
    QStringLiteral("https://example.test/mobile/login?code_challenge=c&code_challenge_method=S256&state=S1"));
const QString kScheme = QStringLiteral("mirvo");

struct Browser {
    QList<QUrl> opened;
    bool opens = true;
    WebAuthenticator authenticator{[this](const QUrl &url) {
        opened.append(url);
        return opens;
    }};
};

// The dialog is let go with deleteLater(), which a test's event turns do not run by themselves.
bool isGone(const QPointer<QDialog> &dialog)
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return dialog.isNull();
}

bool endedCancelled(const StartedTask<QUrl> &task)
{
    const auto error = task.error<AuthError>();
    return error && error->kind() == AuthError::Kind::Cancelled;
}

} // namespace

TEST(WebAuthenticator, OpensTheLoginPageAndReturnsTheCallbackWithItsState)
{
    Browser b;
    StartedTask<QUrl> task(b.authenticator.authenticate(kLogin, kScheme, nullptr));
    EXPECT_EQ(b.opened, QList<QUrl>{kLogin});
    EXPECT_TRUE(b.authenticator.isWaiting());
    EXPECT_FALSE(task.done());

    const QUrl callback(QStringLiteral("mirvo://callback?code=k&state=S1"));
    EXPECT_TRUE(b.authenticator.deliverCallback(callback));
    ASSERT_TRUE(task.finish());
    EXPECT_EQ(task.value(), callback);
    EXPECT_FALSE(b.authenticator.isWaiting());
}

TEST(WebAuthenticator, CallbacksThatDoNotBelongToTheWaitingSignInAreRefusedAndChangeNothing)
{
    Browser b;
    EXPECT_FALSE(b.authenticator.deliverCallback(QUrl(QStringLiteral("mirvo://callback?code=k&state=S1"))));

    StartedTask<QUrl> task(b.authenticator.authenticate(kLogin, kScheme, nullptr));
    for (const char *foreign :
         {"mirvo://callback?code=k&state=S2", "mirvo://callback?code=k&state=s1", "mirvo://callback?code=k",
          "mirvo://callback?code=k&state=S2&state=S1", "other://callback?code=k&state=S1",
          "https://example.test/?code=k&state=S1"}) {
        SCOPED_TRACE(foreign);
        EXPECT_FALSE(b.authenticator.deliverCallback(QUrl(QString::fromLatin1(foreign))));
        QCoreApplication::processEvents();
        EXPECT_FALSE(task.done());
        EXPECT_TRUE(b.authenticator.isWaiting());
    }

    const QUrl first(QStringLiteral("MIRVO://callback?state=S1&code=first"));
    EXPECT_TRUE(b.authenticator.deliverCallback(first));
    EXPECT_FALSE(
        b.authenticator.deliverCallback(QUrl(QStringLiteral("mirvo://callback?code=second&state=S1"))));
    ASSERT_TRUE(task.finish());
    EXPECT_EQ(task.value(), first);
}

TEST(WebAuthenticator, WaitDialogIsWindowModalOverTheWindowAndAvbrytCancels)
{
    QWidget window;
    window.show();
    Browser b;
    StartedTask<QUrl> task(b.authenticator.authenticate(kLogin, kScheme, &window));

    auto *dialog = qobject_cast<SignInWaitDialog *>(b.authenticator.waitDialog());
    ASSERT_NE(dialog, nullptr);
    EXPECT_TRUE(dialog->isVisible());
    EXPECT_EQ(dialog->windowModality(), Qt::WindowModal);
    EXPECT_EQ(dialog->parentWidget(), &window);
    EXPECT_EQ(dialog->cancelButton()->text(), QStringLiteral("Avbryt"));

    dialog->cancelButton()->click();
    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(endedCancelled(task));
    EXPECT_FALSE(b.authenticator.isWaiting());
    EXPECT_EQ(b.authenticator.waitDialog(), nullptr);
    EXPECT_FALSE(b.authenticator.deliverCallback(QUrl(QStringLiteral("mirvo://callback?code=k&state=S1"))));
}

TEST(WebAuthenticator, TheDialogGoesAwayWhenTheCallbackArrives)
{
    Browser b;
    StartedTask<QUrl> task(b.authenticator.authenticate(kLogin, kScheme, nullptr));
    QPointer<QDialog> dialog = b.authenticator.waitDialog();
    ASSERT_TRUE(dialog);
    b.authenticator.deliverCallback(QUrl(QStringLiteral("mirvo://callback?code=k&state=S1")));
    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(isGone(dialog));
}

TEST(WebAuthenticator, EveryOtherEndOfTheWaitIsACancellation)
{
    const struct {
        const char *name;
        std::function<void(Browser &)> end;
    } cases[] = {
        {"cancel()", [](Browser &b) { b.authenticator.cancel(); }},
        {"Esc on the dialog", [](Browser &b) { b.authenticator.waitDialog()->reject(); }},
        {"the dialog closed", [](Browser &b) { b.authenticator.waitDialog()->close(); }},
        {"the dialog gone with its window", [](Browser &b) { delete b.authenticator.waitDialog(); }},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        Browser b;
        StartedTask<QUrl> task(b.authenticator.authenticate(kLogin, kScheme, nullptr));
        ASSERT_NE(b.authenticator.waitDialog(), nullptr);
        c.end(b);
        ASSERT_TRUE(task.finish());
        EXPECT_TRUE(endedCancelled(task));
        EXPECT_FALSE(b.authenticator.isWaiting());
    }
}

TEST(WebAuthenticator, ABrowserThatCannotOpenCancelsAtOnceWithoutDialog)
{
    Browser b;
    b.opens = false;
    StartedTask<QUrl> task(b.authenticator.authenticate(kLogin, kScheme, nullptr));
    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(endedCancelled(task));
    EXPECT_EQ(b.authenticator.waitDialog(), nullptr);
    EXPECT_FALSE(b.authenticator.isWaiting());
}

TEST(WebAuthenticator, ANewSignInLetsThePreviousOneGo)
{
    Browser b;
    StartedTask<QUrl> first(b.authenticator.authenticate(kLogin, kScheme, nullptr));
    const QUrl second(QStringLiteral("https://example.test/mobile/login?state=S2"));
    StartedTask<QUrl> next(b.authenticator.authenticate(second, kScheme, nullptr));
    ASSERT_TRUE(first.finish());
    EXPECT_TRUE(endedCancelled(first));
    // The first one's dialog going away does not touch the second sign-in.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(b.authenticator.isWaiting());
    EXPECT_NE(b.authenticator.waitDialog(), nullptr);

    EXPECT_FALSE(b.authenticator.deliverCallback(QUrl(QStringLiteral("mirvo://cb?code=k&state=S1"))));
    EXPECT_TRUE(b.authenticator.deliverCallback(QUrl(QStringLiteral("mirvo://cb?code=k&state=S2"))));
    ASSERT_TRUE(next.finish());
    EXPECT_TRUE(next.succeeded());
}

TEST(WebAuthenticator, AnAuthenticatorThatGoesAwayEndsItsWaitCancelled)
{
    auto browser = std::make_unique<Browser>();
    StartedTask<QUrl> task(browser->authenticator.authenticate(kLogin, kScheme, nullptr));
    QPointer<QDialog> dialog = browser->authenticator.waitDialog();
    browser.reset();
    ASSERT_TRUE(task.finish());
    EXPECT_TRUE(endedCancelled(task));
    EXPECT_TRUE(isGone(dialog));
}

TEST(WebAuthenticator, TheDialogBelongsToTheWindowThatStartedTheSignIn)
{
    QWidget first;
    QWidget second;
    first.show();
    second.show();
    second.activateWindow();
    auto *button = new QPushButton(&first);
    Browser b;
    StartedTask<QUrl> task(b.authenticator.authenticate(kLogin, kScheme, button));
    ASSERT_NE(b.authenticator.waitDialog(), nullptr);
    EXPECT_EQ(b.authenticator.waitDialog()->parentWidget(), &first);
    b.authenticator.cancel();
    ASSERT_TRUE(task.finish());
}

// The dialog of an ended sign-in is hidden and deleted later; until then it may still be the
// active window. A new sign-in must not put its dialog inside it, or that deletion takes the new
// dialog along and cancels the new sign-in without a word.
TEST(WebAuthenticator, AnEndedSignInsDialogDoesNotTakeTheNextSignInDown)
{
    for (const bool withOrigin : {false, true}) {
        SCOPED_TRACE(withOrigin ? "started from the window" : "without origin");
        QWidget window;
        window.show();
        Browser b;
        StartedTask<QUrl> first(b.authenticator.authenticate(kLogin, kScheme, &window));
        QDialog *ended = b.authenticator.waitDialog();
        ASSERT_NE(ended, nullptr);
        b.authenticator.cancel();
        ASSERT_TRUE(first.finish());
        QApplication::setActiveWindow(ended);
        ASSERT_EQ(QApplication::activeWindow(), ended);

        StartedTask<QUrl> next(b.authenticator.authenticate(kLogin, kScheme, withOrigin ? &window : nullptr));
        QPointer<QDialog> dialog = b.authenticator.waitDialog();
        ASSERT_TRUE(dialog);
        EXPECT_NE(dialog->parentWidget(), ended);
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        EXPECT_TRUE(dialog);
        EXPECT_TRUE(b.authenticator.isWaiting());
        EXPECT_FALSE(next.done());

        EXPECT_TRUE(
            b.authenticator.deliverCallback(QUrl(QStringLiteral("mirvo://callback?code=k&state=S1"))));
        ASSERT_TRUE(next.finish());
        EXPECT_TRUE(next.succeeded());
    }
}

TEST(WebAuthenticator, TheSchemeIsRegisteredBeforeTheBrowserOpens)
{
    QStringList steps;
    WebAuthenticator authenticator(
        [&steps](const QUrl &) {
            steps.append(QStringLiteral("open"));
            return true;
        },
        [&steps](const QString &scheme) { steps.append(QStringLiteral("register ") + scheme); });
    StartedTask<QUrl> task(authenticator.authenticate(kLogin, kScheme, nullptr));
    EXPECT_EQ(steps, (QStringList{QStringLiteral("register mirvo"), QStringLiteral("open")}));
    authenticator.cancel();
    ASSERT_TRUE(task.finish());
}
