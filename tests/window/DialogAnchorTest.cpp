// A message attaches to a window that is shown: a dialog shown and hidden at once (a progress
// dialog whose work was quick) becomes the active window when the window system's word of it
// comes, and a sheet attached to it would go with it.
#include "widgets/DialogAnchor.h"

#include <QApplication>
#include <QDialog>
#include <QMainWindow>

#include <gtest/gtest.h>

TEST(DialogAnchor, IsTheShownWindowNotOneHiddenAsItCameUp)
{
    QMainWindow window;
    window.show();
    QApplication::processEvents();
    ASSERT_EQ(dialogAnchor(), &window);

    QDialog passing(&window);
    passing.setWindowModality(Qt::WindowModal);
    passing.show();
    passing.hide();
    QApplication::processEvents(); // its activation arrives after it has gone
    ASSERT_EQ(QApplication::activeWindow(), &passing);
    EXPECT_EQ(dialogAnchor(), &window);

    QDialog shown(&window);
    shown.show();
    QApplication::processEvents();
    ASSERT_EQ(QApplication::activeWindow(), &shown);
    EXPECT_EQ(dialogAnchor(), &shown);
}
