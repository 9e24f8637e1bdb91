// Program entry. A launch while another instance runs hands its files over and exits; otherwise
// this process becomes the running instance and starts the application.
#include "app/AppState.h"
#include "app/DocumentTab.h"
#include "app/DocumentWindow.h"
#include "app/MirvoApp.h"
#include "drafts/draft-store-error.h"
#include "platform/FileHandOver.h"

#include <QApplication>
#include <QDir>
#include <QStringList>

#include <cstdio>
#include <memory>

namespace {

// Lets tests that run the real binary observe the window and its tabs from outside.
void reportToTestsWhenAsked(MirvoApp &app)
{
    if (!qEnvironmentVariableIsSet("MIRVO_TEST_REPORT"))
        return;
    const auto print = [](const QString &line) {
        std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
        std::fflush(stdout);
    };
    QObject::connect(&app, &MirvoApp::launched, &app, [print] { print(QStringLiteral("launched")); });
    QObject::connect(&app.appState(), &AppState::tabsChanged, &app, [&app, print] {
        QStringList titles;
        for (const DocumentTab *tab : app.appState().tabs())
            titles << tab->title();
        print(QStringLiteral("tabs ") + titles.join(QLatin1Char('\t')));
    });
}

} // namespace

int main(int argc, char **argv)
{
    QApplication application(argc, argv);
    const QList<QUrl> urls =
        platform::FileHandOver::urlsFromArguments(application.arguments().mid(1), QDir::currentPath());

    platform::FileHandOver handOver;
    switch (handOver.forward(urls)) {
    case platform::FileHandOver::ForwardResult::delivered:
        return 0;
    case platform::FileHandOver::ForwardResult::failed:
        std::fputs("Could not hand the files over to the running Mirvo.\n", stderr);
        return 1;
    case platform::FileHandOver::ForwardResult::noInstance:
        break;
    }
    // Without a socket this instance still runs; later launches then start their own.
    handOver.listen();

    std::unique_ptr<MirvoApp> started;
    try {
        started = std::make_unique<MirvoApp>();
    } catch (const DraftStoreError &error) {
        const QString message =
            QStringLiteral("Could not open the local draft store: ") + error.description();
        std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
        return 1;
    }
    MirvoApp &app = *started;
    QObject::connect(&handOver, &platform::FileHandOver::urlsReceived, &app,
                     [&app](const QList<QUrl> &received) { app.appDelegate().openURLs(received); });
    reportToTestsWhenAsked(app);
    app.appDelegate().openURLs(urls);
    app.showDocumentWindow();
    return application.exec();
}
