// Program entry. A launch while another instance runs hands its files over and exits; otherwise
// this process becomes the running instance and starts the application.
#include "app/HandOverFailedNotice.h"
#include "app/MirvoApp.h"
#include "app/QtSwedishTexts.h"
#include "app/TestProbe.h"
#include "drafts/DraftStoreError.h"
#include "platform/os/DesktopFileDialog.h"
#include "platform/os/FileHandOver.h"
#include "widgets/NoticeBox.h"

#include <QApplication>
#include <QDir>
#include <QPushButton>
#include <QStringList>

#include <cstdio>
#include <cstdlib>
#include <memory>

namespace {

// A user who started from the desktop sees no standard error: a failure is also shown, when
// there is a screen to show it on (or a test to answer it).
bool canTellUser(bool watchedByTest)
{
    const QString platform = QGuiApplication::platformName();
    const bool onScreen = platform != QLatin1String("offscreen") && platform != QLatin1String("minimal");
    return onScreen || watchedByTest;
}

void tellStartFailed(const QString &detail, bool watchedByTest)
{
    if (!canTellUser(watchedByTest))
        return;
    // The detail names the file or folder that failed.
    NoticeBox box(QCoreApplication::translate("main", "Mirvo kan inte starta"),
                  QCoreApplication::translate("main", "De lokala utkasten kunde inte öppnas."), detail,
                  nullptr);
    box.setDefaultButton(
        box.addButton(QCoreApplication::translate("main", "Avsluta"), QMessageBox::AcceptRole));
    box.exec();
}

} // namespace

int main(int argc, char **argv)
{
    // Decided before Qt picks its platform theme.
    platform::useDesktopFileDialogWherePortalRuns();
    QApplication application(argc, argv);
    QtSwedishTexts::install();
    const QList<QUrl> urls =
        platform::FileHandOver::urlsFromArguments(application.arguments().mid(1), QDir::currentPath());

    std::unique_ptr<TestProbe> probe = TestProbe::isWanted() ? std::make_unique<TestProbe>() : nullptr;
    auto handOver = std::make_unique<platform::FileHandOver>();
    switch (handOver->forward(urls)) {
    case platform::FileHandOver::ForwardResult::delivered:
        return 0;
    case platform::FileHandOver::ForwardResult::failed:
        if (canTellUser(probe != nullptr))
            tellHandOverFailed(urls);
        std::fputs("Could not hand the files over to the running Mirvo.\n", stderr);
        return 1;
    case platform::FileHandOver::ForwardResult::noInstance:
        break;
    }
    // Without a socket this instance still runs; later launches then start their own.
    handOver->listen();

    std::unique_ptr<MirvoApp> started;
    try {
        started = std::make_unique<MirvoApp>();
    } catch (const DraftStoreError &error) {
        const QString message =
            QStringLiteral("Could not open the local draft store: ") + error.description();
        tellStartFailed(error.description(), probe != nullptr);
        // Last, after whatever the box printed.
        std::fputs(qPrintable(message + QLatin1Char('\n')), stderr);
        return 1;
    }
    MirvoApp &app = *started;
    QObject::connect(handOver.get(), &platform::FileHandOver::urlsReceived, &app, &MirvoApp::receiveHandOver);
    if (probe)
        probe->follow(app);
    app.appDelegate().openURLs(urls);
    app.showDocumentWindow();
    const int code = application.exec();
    // Our own objects go first, in order: settings and drafts are stored, the socket is closed.
    started.reset();
    probe.reset();
    handOver.reset();
    if (MirvoApp::abandonedWorkRuns()) {
        // A read that quitting abandoned still runs, maybe inside MuPDF or Qt: destroying Qt's and
        // our static state under it is undefined behaviour, so the process ends here, without
        // static destructors (the standard fast exit), once what it printed is out.
        std::fflush(nullptr);
        std::_Exit(code);
    }
    return code;
}
