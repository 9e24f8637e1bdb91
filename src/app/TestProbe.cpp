/*
 * Lets a test drive the application through standard input and watch it through standard output,
 * one line of text per command or report. readInput() cuts the byte stream into lines and run()
 * acts on those it knows, while application signals and an event filter print what happens.
 * Commands that wait record what they await, and one shared timer calls checkAwaited() until the
 * condition holds and is reported. Apart from answers to dialogs, commands are dropped until
 * follow() has supplied the application.
 */
#include "app/TestProbe.h"

#include "app/AppCommands.h"
#include "app/DocumentWindow.h"
#include "app/MirvoApp.h"
#include "app/TabSwitchKeys.h"
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"
#include "document/FileThreadPool.h"
#include "platform/pdf/PdfDocument.h"

#include <QAction>
#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QInputDialog>
#include <QKeyEvent>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStringList>
#include <QThreadPool>
#include <QTimer>

#include <cstdio>
#include <unistd.h>

bool TestProbe::isWanted()
{
    return qEnvironmentVariableIsSet("MIRVO_TEST_REPORT");
}

TestProbe::TestProbe(QObject *parent)
    : QObject(parent), m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this)),
      m_check(new QTimer(this))
{
    connect(m_input, &QSocketNotifier::activated, this, &TestProbe::readInput);
    // Renders and frees end on other threads without an event here: looked at every few
    // milliseconds while awaited.
    m_check->setInterval(5);
    connect(m_check, &QTimer::timeout, this, &TestProbe::checkAwaited);
    qApp->installEventFilter(this);
}

void TestProbe::follow(MirvoApp &app)
{
    m_app = &app;
    connect(&app.appState(), &AppState::pendingOpensChanged, this, [&app] {
        print(QStringLiteral("opening ") + QString::number(app.appState().pendingOpens().size()));
    });
    connect(&app, &MirvoApp::launched, this, [] { print(QStringLiteral("launched")); });
    connect(&app.appState(), &AppState::tabsChanged, this, [&app] {
        QStringList titles;
        for (const DocumentTab *tab : app.appState().tabs())
            titles << tab->title();
        print(QStringLiteral("tabs ") + titles.join(QLatin1Char('\t')));
    });
}

// Installed on the application object, so it sees dialogs without their being registered. The
// event is passed on, so a reported dialog still opens as usual.
bool TestProbe::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() == QEvent::Show) {
        const auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow())
            print(QStringLiteral("dialog ") + dialog->windowTitle());
    }
    return QObject::eventFilter(watched, event);
}

void TestProbe::print(const QString &line)
{
    std::fputs(qPrintable(line + QLatin1Char('\n')), stdout);
    // Output to a pipe is usually fully buffered, and without the flush a waiting test might not
    // see the line.
    std::fflush(stdout);
}

void TestProbe::readInput()
{
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    // At the end of input the descriptor stays readable, so a notifier left enabled would keep
    // firing. A read error is treated the same way.
    if (got <= 0) {
        // The test closed its end: nothing more will come.
        m_input->setEnabled(false);
        return;
    }
    m_pending.append(buffer, got);
    qsizetype newline;
    // An unfinished line stays in m_pending: "zoom" in one read and " in" with its newline in the
    // next run as one command. Decoding waits for the whole line, so a UTF-8 character split
    // between reads stays intact.
    while ((newline = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(newline));
        // Removed before it runs: a command may start a nested event loop in which readInput() is
        // entered again, and the same line must not be found twice.
        m_pending.remove(0, newline + 1);
        run(line);
    }
}

void TestProbe::run(const QString &line)
{
    // Comes before the check on m_app, so a dialog can be answered before follow(). The prefix
    // with its space is seven characters: "answer abc" gives "abc", and a bare "answer" gives an
    // empty text.
    if (line == QLatin1String("answer") || line.startsWith(QLatin1String("answer "))) {
        answer(line.mid(7));
        return;
    }
    if (!m_app)
        return;
    if (line == QLatin1String("quit")) {
        m_app->documentWindow().close();
    } else if (line == QLatin1String("close")) {
        m_app->commands().action(AppCommands::Command::close)->trigger();
    } else if (line == QLatin1String("page down")) {
        if (PDFKitView *canvas = m_app->documentWindow().currentCanvas()) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
            // Delivered straight to the view, so the command does not depend on keyboard focus.
            QApplication::sendEvent(canvas->drawableView(), &press);
            QKeyEvent release(QEvent::KeyRelease, Qt::Key_PageDown, Qt::NoModifier);
            QApplication::sendEvent(canvas->drawableView(), &release);
        }
    } else if (line == QLatin1String("close all")) {
        // A copy of the list, so that closing tabs cannot alter what the loop walks over.
        const QList<DocumentTab *> tabs = m_app->appState().tabs();
        for (const DocumentTab *tab : tabs)
            m_app->appState().closeTab(tab->id());
    } else if (line == QLatin1String("next tab")) {
        TabSwitchKeys::step(m_app->appState(), 1);
    } else if (line == QLatin1String("zoom in")) {
        m_app->commands().action(AppCommands::Command::zoomIn)->trigger();
    } else if (line == QLatin1String("zoom out")) {
        m_app->commands().action(AppCommands::Command::zoomOut)->trigger();
    } else if (line.startsWith(QLatin1String("search "))) {
        if (DocumentTab *tab = m_app->appState().activeTab()) {
            tab->search().setQuery(line.mid(7));
            m_awaitedSearch = &tab->search();
            // Started before the first check, so that the check can stop the timer at once if the
            // result is already there.
            m_check->start();
            checkAwaited();
        }
    } else if (line == QLatin1String("await page")) {
        m_awaitingPage = true;
        m_check->start();
        checkAwaited();
    } else if (line == QLatin1String("settle")) {
        m_awaitingSettled = true;
        m_check->start();
        checkAwaited();
    }
}

void TestProbe::checkAwaited()
{
    if (m_awaitingPage) {
        const PDFKitView *canvas = m_app->documentWindow().currentCanvas();
        const DrawablePDFView *view = canvas ? canvas->drawableView() : nullptr;
        if (view && view->isVisible() && !view->visiblePages().empty() && view->isRenderComplete()) {
            m_awaitingPage = false;
            print(QStringLiteral("shown ") + QString::number(view->currentPageIndex() + 1));
        }
    }
    // Both conditions must hold in the same check; an idle pool does not prove that the documents
    // have been freed.
    if (m_awaitingSettled && fileThreadPool()->activeThreadCount() == 0 &&
        platform::PdfDocument::isEveryDocumentFreed()) {
        m_awaitingSettled = false;
        print(QStringLiteral("settled"));
    }
    if (m_awaitedSearch && !m_awaitedSearch->isPending() && !m_awaitedSearch->isSearching()) {
        print(QStringLiteral("found ") + QString::number(m_awaitedSearch->matches().size()));
        m_awaitedSearch = nullptr;
    }
    // The three waits can overlap and share the timer, so it runs until none is left. Each clears
    // its own mark when reported, which keeps a report from being printed twice.
    if (!m_awaitingPage && !m_awaitingSettled && !m_awaitedSearch)
        m_check->stop();
}

void TestProbe::answer(const QString &text)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        input->setTextValue(text);
        input->accept();
    } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        // The text plays no part for a message box, and one without a default button stays open.
        if (QPushButton *button = box->defaultButton())
            button->click();
    }
}
