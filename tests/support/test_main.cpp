#include "TestEnvironment.h"
#include "TestFonts.h"
#include "platform/os/ApplicationIdentity.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {
QTemporaryDir *g_root = nullptr;
}

namespace testsupport {
QString testRoot()
{
    return g_root->path();
}
} // namespace testsupport

int main(int argc, char **argv)
{
    QTemporaryDir root;
    g_root = &root;
    const QString base = root.path();
    for (const char *name : {"XDG_CONFIG_HOME", "XDG_DATA_HOME", "XDG_CACHE_HOME", "XDG_RUNTIME_DIR"}) {
        const QString dir = base + QLatin1Char('/') + QString::fromLatin1(name).toLower();
        QDir().mkpath(dir);
        QFile::setPermissions(dir, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        qputenv(name, dir.toLocal8Bit());
    }
    // No test reaches the real service: what asks the configured one (and every app a test runs)
    // gets a refused connection here, unless the test points it at its fake service.
    qputenv("MIRVO_SERVICE_URL", "http://127.0.0.1:1");
    // After the cache folder: fontconfig keeps what it reads of the fonts there.
    testsupport::pinTestFonts();
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM"))
        qputenv("QT_QPA_PLATFORM", "offscreen");

    QApplication app(argc, argv);
    platform::applyApplicationIdentity();
    ::testing::InitGoogleTest(&argc, argv);
    return RUN_ALL_TESTS();
}
