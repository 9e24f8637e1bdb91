// Dialogs as wide as their title: the window manager writes a window's title in its title bar,
// followed by " — " and the application's name, and cuts a title wider than the window. Once
// installed, every dialog that is shown (Qt's own boxes and input dialogs included) is first made
// wide enough for that title beside the title bar's buttons.
#pragma once

#include <QObject>
#include <QString>

class QWidget;

class DialogTitleRoom : public QObject {
    Q_OBJECT

public:
    // Watches every dialog of the application while it lives.
    explicit DialogTitleRoom(QObject *parent = nullptr);

    // The title bar's text for title: the title and the application's name, as Qt hands it on.
    static QString shownTitle(const QString &title);
    // The width a window needs for its title bar to show title whole.
    static int widthFor(const QString &title);
    // Widens dialog to widthFor its title, where it is narrower and may grow.
    static void widen(QWidget &dialog);

    // Room for the title bar's buttons and edges beside the title.
    static constexpr int controlsRoom = 130;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
};
