// The desktop entry is what makes the browser hand "mirvo:" addresses back to the application.
#include "platform/os/DesktopEntry.h"
#include "platform/os/ApplicationIdentity.h"
#include "platform/os/SchemeHandlerRegistration.h"
#include "service/AuthService.h"

#include "support/PrivateDesktop.h"

#include <QDir>
#include <QFileInfo>

#include <gtest/gtest.h>

namespace {

const QDir kResources(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../../resources"));

std::optional<platform::DesktopEntry> shippedEntry()
{
    return platform::DesktopEntry::load(
        kResources.filePath(platform::kDesktopFileName + QStringLiteral(".desktop")));
}

} // namespace

TEST(DesktopEntry, RegistersTheSignInSchemeAndPassesAddressesOn)
{
    const std::optional<platform::DesktopEntry> entry = shippedEntry();
    ASSERT_TRUE(entry) << "no desktop entry named after the application";
    EXPECT_EQ(entry->value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry->value(QStringLiteral("Name")), platform::kApplicationDisplayName);
    // %U hands the callback address over as an argument of a (second) launch.
    EXPECT_EQ(entry->value(QStringLiteral("Exec")), QStringLiteral("mirvo %U"));
    EXPECT_EQ(entry->execProgram(), platform::kExecutableName);
    const QStringList types = entry->list(QStringLiteral("MimeType"));
    EXPECT_TRUE(types.contains(QStringLiteral("x-scheme-handler/") + AuthService::kCallbackScheme));
    EXPECT_TRUE(types.contains(QStringLiteral("application/pdf")));
    // The icon is shipped under the name the entry gives.
    EXPECT_TRUE(QFileInfo::exists(
        kResources.filePath(entry->value(QStringLiteral("Icon")) + QStringLiteral(".svg"))));
}

// The entry written at run time stands in for the shipped one: it differs only in starting the
// running binary by its absolute path.
TEST(DesktopEntry, TheEntryWrittenAtRunTimeMatchesTheShippedOne)
{
    const std::optional<platform::DesktopEntry> shipped = shippedEntry();
    ASSERT_TRUE(shipped);
    testsupport::PrivateDesktop desktop;
    ASSERT_EQ(platform::SchemeHandlerRegistration(AuthService::kCallbackScheme,
                                                  QStringLiteral("/opt/mirvo/bin/mirvo"))
                  .ensureRegistered(),
              platform::SchemeHandlerRegistration::Outcome::registered);
    const std::optional<platform::DesktopEntry> written =
        platform::DesktopEntry::load(platform::SchemeHandlerRegistration::userEntryPath());
    ASSERT_TRUE(written);
    const platform::DesktopEntry &entry = *written;
    for (const char *key :
         {"Type", "Version", "Name", "Icon", "Terminal", "StartupNotify", "Categories", "MimeType"}) {
        SCOPED_TRACE(key);
        EXPECT_EQ(entry.value(QString::fromLatin1(key)), shipped->value(QString::fromLatin1(key)));
    }
    EXPECT_EQ(entry.execProgram(), QStringLiteral("/opt/mirvo/bin/mirvo"));
}
