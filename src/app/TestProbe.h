// Lets tests that run the real binary follow it from outside; made only when MIRVO_TEST_REPORT is
// set. It prints one line per event on standard output: "launched" once the window's launch tasks
// have run, "tabs <title>\t<title>…" whenever the tabs change, "opening <count>" whenever the
// number of files being opened changes and "dialog <title>" when a dialog shows. A line
// "answer <text>" on standard input answers the modal dialog in front: a text dialog gets the
// text and is accepted, a message box has its default button pressed. A line "quit" closes the
// document window, as the user quits.
#pragma once

#include <QByteArray>
#include <QObject>

class MirvoApp;
class QSocketNotifier;

class TestProbe : public QObject {
    Q_OBJECT

public:
    static bool isWanted();

    // Watches dialogs and standard input from now on.
    explicit TestProbe(QObject *parent = nullptr);

    // Reports the application's launch and tabs.
    void follow(MirvoApp &app);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    static void print(const QString &line);
    void readInput();
    static void answer(const QString &text);

    QSocketNotifier *m_input;
    MirvoApp *m_app = nullptr;
    QByteArray m_pending;
};
