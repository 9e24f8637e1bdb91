// A picture of a test's window for a person to look at: with MIRVO_SCREENSHOT_DIR set, the window is
// written there as name.png. Under a display server (xvfb-run with QT_QPA_PLATFORM=xcb) it is the
// screen as the user sees it, painted and flushed first; elsewhere the window's own drawing.
#pragma once

#include "support/WaitLimit.h"

#include <QDir>
#include <QGuiApplication>
#include <QPixmap>
#include <QScreen>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

namespace windowpicture {

inline void picture(QWidget &window, const QString &name)
{
    const QString folder = qEnvironmentVariable("MIRVO_SCREENSHOT_DIR");
    if (folder.isEmpty())
        return;
    QDir().mkpath(folder);
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kWaitLimitMs));
    window.repaint();
    QGuiApplication::sync();
    const QPixmap shot = QGuiApplication::platformName() == QStringLiteral("xcb")
                             ? window.screen()->grabWindow(0)
                             : window.grab();
    EXPECT_TRUE(shot.save(QDir(folder).filePath(name + QStringLiteral(".png"))));
}

} // namespace windowpicture
