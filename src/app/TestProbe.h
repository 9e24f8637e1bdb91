// Lets tests that run the real binary follow it from outside; made only when MIRVO_TEST_REPORT is
// set. It prints one line per event on standard output: "launched" once the window's launch tasks
// have run, "tabs <title>\t<title>…" whenever the tabs change, "opening <count>" whenever the
// number of files being opened changes and "dialog <title>" when a dialog shows. A line
// "answer <text>" on standard input answers the modal dialog in front: a text dialog gets the
// text and is accepted, a message box has its default button pressed. A line "quit" closes the
// document window, as the user quits; "page down" presses Page Down in the current tab's page
// view, "close" runs the close command (Ctrl+W), "close all" closes every tab as its close button
// does, "next tab" brings the next tab forward as Ctrl+Tab does (the first after the last), and
// "zoom in" and "zoom out" run those commands. "search <text>" sets the current tab's search to
// the text, as typing it into the search field does, and is answered "found <hits>" once that
// search has ended (not at all without a tab, or when the tab closes first). "await page" is
// answered "shown <page>" once the current tab's page view shows every visible tile (its current
// page, from 1), and "settle" is answered "settled" once no document is left and nothing runs in
// the background for one: no file read, no render, no freeing, and the memory they leave behind
// has been handed back.
#pragma once

#include <QByteArray>
#include <QObject>
#include <QPointer>

class DocumentSearch;
class MirvoApp;
class QSocketNotifier;
class QTimer;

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
    void run(const QString &line);
    static void answer(const QString &text);
    // Checks the awaited states, and keeps checking while one is awaited.
    void checkAwaited();

    bool m_awaitingPage = false;
    bool m_awaitingSettled = false;
    QPointer<DocumentSearch> m_awaitedSearch; // its tab may close meanwhile

    QSocketNotifier *m_input;
    QTimer *m_check;
    MirvoApp *m_app = nullptr;
    QByteArray m_pending;
};
