#include "app/AppDelegate.h"

#include <gtest/gtest.h>

namespace {

const QUrl fileA = QUrl::fromLocalFile(QStringLiteral("/tmp/a.pdf"));
const QUrl fileB = QUrl::fromLocalFile(QStringLiteral("/tmp/b b.pdf"));
const QUrl fileC = QUrl::fromLocalFile(QStringLiteral("/tmp/c.txt"));
const QUrl web = QUrl(QStringLiteral("https://example.com/a.pdf"));
const QUrl callback = QUrl(QStringLiteral("mirvo://auth?code=1"));

} // namespace

TEST(AppDelegate, FileURLsWaitInArrivalOrderUntilTheHookIsInstalled)
{
    AppDelegate delegate;
    delegate.openURLs({fileA, web});
    delegate.openURLs({callback, fileB, fileC});
    EXPECT_EQ(delegate.pending, (QList<QUrl>{fileA, fileB, fileC}));
}

TEST(AppDelegate, InstalledHookReceivesFileURLsInOrderAndNothingIsKept)
{
    AppDelegate delegate;
    QList<QUrl> opened;
    delegate.openFile = [&opened](const QUrl &url) { opened.append(url); };
    delegate.openURLs({fileB, web, fileA, callback, fileC});
    EXPECT_EQ(opened, (QList<QUrl>{fileB, fileA, fileC}));
    EXPECT_TRUE(delegate.pending.isEmpty());
}

TEST(AppDelegate, URLsOfOtherSchemesChangeNothing)
{
    const QList<QUrl> others = {web, callback, QUrl(QStringLiteral("ftp://host/x.pdf")),
                                QUrl(QStringLiteral("a.pdf")), QUrl()};
    AppDelegate before;
    before.openURLs(others);
    EXPECT_TRUE(before.pending.isEmpty());

    AppDelegate after;
    int calls = 0;
    after.openFile = [&calls](const QUrl &) { ++calls; };
    after.openURLs(others);
    EXPECT_EQ(calls, 0);
    EXPECT_TRUE(after.pending.isEmpty());
}

TEST(AppDelegate, HookInstalledLaterLeavesEarlierArrivalsPending)
{
    AppDelegate delegate;
    delegate.openURLs({fileA});
    QList<QUrl> opened;
    delegate.openFile = [&opened](const QUrl &url) { opened.append(url); };
    delegate.openURLs({fileB});
    EXPECT_EQ(delegate.pending, QList<QUrl>{fileA});
    EXPECT_EQ(opened, QList<QUrl>{fileB});
}

TEST(AppDelegate, SignInCallbacksGoToTheSignInHookAndAreNeverKept)
{
    const QUrl upper(QStringLiteral("MIRVO://auth?code=2&state=s"));
    AppDelegate delegate;
    delegate.openURLs({callback, fileA});
    EXPECT_EQ(delegate.pending, QList<QUrl>{fileA});

    QList<QUrl> callbacks;
    QList<QUrl> opened;
    delegate.signInCallback = [&callbacks](const QUrl &url) { callbacks.append(url); };
    delegate.openFile = [&opened](const QUrl &url) { opened.append(url); };
    delegate.openURLs({fileB, callback, web, upper});
    EXPECT_EQ(callbacks, (QList<QUrl>{callback, upper}));
    EXPECT_EQ(opened, QList<QUrl>{fileB});
    EXPECT_EQ(delegate.pending, QList<QUrl>{fileA});
}
