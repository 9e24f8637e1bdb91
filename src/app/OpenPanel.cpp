#include "app/OpenPanel.h"

#include "document/AppState.h"

#include <QFileDialog>
#include <QPointer>
#include <QTimer>

#include <memory>

QFileDialog *OpenPanel::makeDialog(QWidget *parent)
{
    auto *dialog = new QFileDialog(parent, QString(), QString(), OpenPanel::tr("PDF-filer (*.pdf)"));
    dialog->setFileMode(QFileDialog::ExistingFiles);
    dialog->setAcceptMode(QFileDialog::AcceptOpen);
    return dialog;
}

QList<QUrl> OpenPanel::choosePdfFiles(QWidget *parent)
{
    const std::unique_ptr<QFileDialog> dialog(makeDialog(parent));
    if (dialog->exec() != QDialog::Accepted)
        return {};
    return dialog->selectedUrls();
}

OpenPanel::OpenPanel(AppState &state, QWidget *host) : QObject(host), m_state(state), m_host(host)
{
    // Queued: the writer of the flag (a menu, a button) finishes before the dialog's own event loop runs.
    connect(&m_state, &AppState::isFileImporterPresentedChanged, this, &OpenPanel::present,
            Qt::QueuedConnection);
    if (m_state.isFileImporterPresented())
        QTimer::singleShot(0, this, &OpenPanel::present);
}

void OpenPanel::present()
{
    if (m_presenting || !m_state.isFileImporterPresented())
        return;
    m_presenting = true;
    QPointer<OpenPanel> alive(this);
    const QList<QUrl> chosen = m_chooser(m_host);
    if (!alive)
        return;
    m_presenting = false;
    m_state.setFileImporterPresented(false);
    for (const QUrl &url : chosen)
        m_state.openInBackground(url);
}
