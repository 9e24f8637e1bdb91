// The desktop entry is what makes the browser hand "mirvo:" addresses back to the application.
#include "platform/ApplicationIdentity.h"
#include "service/auth-service.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

// The entry's lines under [Desktop Entry] as key → value.
QHash<QString, QString> desktopEntry()
{
    QFile file(QDir(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../../resources"))
                   .filePath(platform::kDesktopFileName + QStringLiteral(".desktop")));
    if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
        return {};
    QHash<QString, QString> entries;
    bool inGroup = false;
    for (const QString &line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n'))) {
        if (line.startsWith(QLatin1Char('[')))
            inGroup = line == QStringLiteral("[Desktop Entry]");
        else if (inGroup && line.contains(QLatin1Char('=')))
            entries.insert(line.section(QLatin1Char('='), 0, 0), line.section(QLatin1Char('='), 1));
    }
    return entries;
}

} // namespace

TEST(DesktopEntry, RegistersTheSignInSchemeAndPassesAddressesOn)
{
    const QHash<QString, QString> entry = desktopEntry();
    ASSERT_FALSE(entry.isEmpty()) << "no desktop entry named after the application";
    EXPECT_EQ(entry.value(QStringLiteral("Type")), QStringLiteral("Application"));
    EXPECT_EQ(entry.value(QStringLiteral("Name")), platform::kApplicationDisplayName);
    // %U hands the callback address over as an argument of a (second) launch.
    EXPECT_EQ(entry.value(QStringLiteral("Exec")), QStringLiteral("mirvo %U"));
    const QStringList types =
        entry.value(QStringLiteral("MimeType")).split(QLatin1Char(';'), Qt::SkipEmptyParts);
    EXPECT_TRUE(types.contains(QStringLiteral("x-scheme-handler/") + AuthService::kCallbackScheme));
}
