// Shared ground of the settings pane tests: a store over a fresh INI file, and a fresh store
// reading that file back, so a test sees what the pane really wrote.
#pragma once

#include "settings/SettingsStore.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <memory>

class SettingsPaneTestBase : public ::testing::Test {
protected:
    QString iniPath() const { return m_dir.filePath(QStringLiteral("settings.ini")); }
    std::unique_ptr<SettingsStore> reread() const { return std::make_unique<SettingsStore>(iniPath()); }

    QTemporaryDir m_dir;
    SettingsStore m_store{iniPath()};
};
