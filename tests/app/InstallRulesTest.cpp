// What `cmake --install` puts in place is what a desktop needs to start the application for PDFs
// and for the sign-in scheme: the binary on the PATH, its desktop entry and its icon.
#include "platform/os/DesktopEntry.h"
#include "platform/os/SchemeHandlerRegistration.h"
#include "service/AuthService.h"

#include "support/PrivateDesktop.h"

#include <QFileInfo>
#include <QProcess>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::SchemeHandlerRegistration;

// Runs the build's real install step into an empty temporary prefix, checks the files it leaves
// there, then asks the desktop's own lookup which application it would start.
TEST(InstallRules, TheInstalledApplicationHandlesPDFsAndTheSignInScheme)
{
    QTemporaryDir prefix;
    QProcess install;
    install.start(QStringLiteral(MIRVO_CMAKE_COMMAND),
                  {QStringLiteral("--install"), QStringLiteral(MIRVO_BUILD_DIR), QStringLiteral("--prefix"),
                   prefix.path()});
    // The limit is 120000 ms, two minutes. A process that never started also fails here, so the
    // exit code below is read from a run that ended.
    ASSERT_TRUE(install.waitForFinished(120000));
    ASSERT_EQ(install.exitCode(), 0) << install.readAllStandardError().toStdString();

    const QString binary = prefix.filePath(QStringLiteral("bin/mirvo"));
    EXPECT_TRUE(QFileInfo(binary).isExecutable());
    const std::optional<platform::DesktopEntry> entry = platform::DesktopEntry::load(
        prefix.filePath(QStringLiteral("share/applications/se.mirvo.desktop.desktop")));
    ASSERT_TRUE(entry);
    // The entry names the program without a folder, so finding it depends on the PATH; that is why
    // the prefix's bin folder is prepended further down.
    EXPECT_EQ(entry->execProgram(), QStringLiteral("mirvo"));
    // The file name is built from the entry's own Icon value, so renaming the icon in only one of
    // the two places fails here.
    EXPECT_TRUE(QFileInfo::exists(prefix.filePath(QStringLiteral("share/icons/hicolor/scalable/apps/")) +
                                  entry->value(QStringLiteral("Icon")) + QStringLiteral(".svg")));

    // A desktop whose PATH and data folders hold the installation.
    testsupport::PrivateDesktop desktop;
    desktop.setVariable("XDG_DATA_DIRS", prefix.filePath(QStringLiteral("share")).toLocal8Bit());
    desktop.prependToPath(prefix.filePath(QStringLiteral("bin")));
    // The registration is given a program path outside the prefix, so an answer equal to the
    // installed binary can only come from the installed entry.
    const SchemeHandlerRegistration registration(AuthService::kCallbackScheme,
                                                 QStringLiteral("/elsewhere/mirvo"));
    EXPECT_EQ(registration.currentHandlerProgram(), binary);
    EXPECT_EQ(registration.ensureRegistered(), SchemeHandlerRegistration::Outcome::alreadyHandled);
    // An existing handler is left alone: no entry of the user's own is written beside the
    // installed one.
    EXPECT_FALSE(QFileInfo::exists(SchemeHandlerRegistration::userEntryPath()));
    for (const char *type : {"x-scheme-handler/mirvo", "application/pdf"}) {
        SCOPED_TRACE(type);
        EXPECT_EQ(testsupport::PrivateDesktop::queryDefault(QString::fromLatin1(type)),
                  QStringLiteral("se.mirvo.desktop.desktop"));
    }
}
