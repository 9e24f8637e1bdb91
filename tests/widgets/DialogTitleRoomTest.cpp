// Every dialog shown is at least as wide as its title in the title bar: the password question, a
// message box, a plain dialog; one wider already stays as it is.
#include "widgets/DialogTitleRoom.h"

#include <QApplication>
#include <QDialog>
#include <QInputDialog>
#include <QMessageBox>
#include <QTest>

#include <gtest/gtest.h>

TEST(DialogTitleRoom, ADialogIsWideEnoughForItsTitle)
{
    DialogTitleRoom room;
    QInputDialog password;
    password.setWindowTitle(QStringLiteral("Lösenordsskyddad PDF"));
    password.setLabelText(QStringLiteral("Ange lösenordet:"));
    QMessageBox box;
    box.setWindowTitle(QStringLiteral("Filen kunde inte sparas på den valda platsen"));
    box.setText(QStringLiteral("Nej."));
    QDialog plain;
    plain.setWindowTitle(QStringLiteral("En ganska lång titel på en liten dialogruta"));
    plain.resize(80, 60);
    for (QDialog *dialog : {static_cast<QDialog *>(&password), static_cast<QDialog *>(&box), &plain}) {
        SCOPED_TRACE(dialog->windowTitle().toStdString());
        dialog->show();
        // A message box sets its own size as it shows; the room follows at once after.
        QApplication::processEvents();
        EXPECT_GE(dialog->width(), DialogTitleRoom::widthFor(dialog->windowTitle()));
        dialog->hide();
    }
    QDialog wide;
    wide.setWindowTitle(QStringLiteral("Kort"));
    wide.resize(900, 200);
    wide.show();
    QApplication::processEvents();
    EXPECT_EQ(wide.width(), 900);
    EXPECT_TRUE(DialogTitleRoom::shownTitle(QStringLiteral("Kort")).startsWith(QStringLiteral("Kort")));
}
