#include "app/DocumentWindow.h"

#include "app/ContentView.h"

#include <QShowEvent>

DocumentWindow::DocumentWindow(AppState &state, SettingsStore &settings, QWidget *parent)
    : QMainWindow(parent), m_content(new ContentView(state, settings))
{
    resize(1200, 800);
    setMinimumSize(620, 480);
    setCentralWidget(m_content);
}

PDFKitView *DocumentWindow::currentCanvas() const
{
    return m_content->currentCanvas();
}

void DocumentWindow::showEvent(QShowEvent *event)
{
    QMainWindow::showEvent(event);
    if (m_shown)
        return;
    m_shown = true;
    emit firstShown();
}
