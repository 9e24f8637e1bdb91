#include "app/TestProbe.h"

#include "app/DocumentWindow.h"
#include "app/MirvoApp.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"

#include <QApplication>
#include <QDialog>
#include <QEvent>
#include <QInputDialog>
#include <QMessageBox>
#include <QPushButton>
#include <QSocketNotifier>
#include <QStringList>

#include <cstdio>
#include <unistd.h>

bool TestProbe::isWanted()
{
    return qEnvironmentVariableIsSet("MIRVO_TEST_REPORT");
}

TestProbe::TestProbe(QObject *parent)
    : QObject(parent), m_input(new QSocketNotifier(STDIN_FILENO, QSocketNotifier::Read, this))
{
    connect(m_input, &QSocketNotifier::activated, this, &TestProbe::readInput);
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
    std::fflush(stdout);
}

void TestProbe::readInput()
{
    char buffer[4096];
    const ssize_t got = ::read(STDIN_FILENO, buffer, sizeof buffer);
    if (got <= 0) {
        // The test closed its end: nothing more will come.
        m_input->setEnabled(false);
        return;
    }
    m_pending.append(buffer, got);
    qsizetype newline;
    while ((newline = m_pending.indexOf('\n')) >= 0) {
        const QString line = QString::fromUtf8(m_pending.left(newline));
        m_pending.remove(0, newline + 1);
        if (line == QLatin1String("answer") || line.startsWith(QLatin1String("answer ")))
            answer(line.mid(7));
        else if (line == QLatin1String("quit") && m_app)
            m_app->documentWindow().close();
    }
}

void TestProbe::answer(const QString &text)
{
    QWidget *modal = QApplication::activeModalWidget();
    if (auto *input = qobject_cast<QInputDialog *>(modal)) {
        input->setTextValue(text);
        input->accept();
    } else if (auto *box = qobject_cast<QMessageBox *>(modal)) {
        if (QPushButton *button = box->defaultButton())
            button->click();
    }
}
