/*
 * Shows how far a sent draft has come and offers its web page and signed PDF. Signals from the tab
 * and the session lead to update(), which derives the texts and visible buttons again from
 * currentDraft(), the service copy and the last download's outcome. A download runs as a coroutine
 * from downloadSignedPDF() through download(), with a flag that allows one at a time.
 */
#include "signing/SentStatusLine.h"

#include "document/DocumentTab.h"
#include "drafts/SyncEngine.h"
#include "service/AppSession.h"
#include "signing/DocumentWebPage.h"
#include "signing/SignedPdfDownload.h"
#include "tasks/StartTask.h"
#include "widgets/ToneLabel.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>

namespace {

QPushButton *linkButton(const QString &text)
{
    auto *button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 0; color: palette(link); }"
                                         "QPushButton:disabled { color: palette(mid); }"));
    return button;
}

} // namespace

SentStatusLine::SentStatusLine(DocumentTab &tab, DraftDocument draft, SyncEngine *sync, QWidget *parent)
    : CapsuleBanner(parent), m_tab(&tab), m_draft(std::move(draft)), m_sync(sync), m_status(new QLabel),
      m_open(linkButton(tr("Öppna i mirvo"))), m_download(linkButton(tr("Hämta signerad PDF")))
{
    setObjectName(QStringLiteral("sentStatusLine"));
    followTextTone(*m_status, TextTone::secondary);
    row()->addWidget(m_status);
    row()->addWidget(m_open);
    row()->addWidget(m_download);
    // The default chooser opens the system's save dialog. Its empty path, returned on cancel,
    // becomes an empty optional, which downloadSignedPDF() takes as a reason to stop.
    m_chooser = [this](const QString &suggested) -> std::optional<QString> {
        const QString path =
            QFileDialog::getSaveFileName(this, tr("Hämta signerad PDF"), suggested, tr("PDF (*.pdf)"));
        return path.isEmpty() ? std::nullopt : std::optional<QString>(path);
    };

    connect(m_open, &QPushButton::clicked, this, [this] {
        // The address is worked out at the click, so it follows the session and draft of that
        // moment.
        if (const std::optional<QUrl> url = webURL())
            QDesktopServices::openUrl(*url);
    });
    connect(m_download, &QPushButton::clicked, this, &SentStatusLine::downloadSignedPDF);
    connect(&tab, &DocumentTab::draftChanged, this, &SentStatusLine::update);
    connect(&tab, &DocumentTab::serverDetailChanged, this, &SentStatusLine::update);
    if (m_sync) {
        connect(&m_sync->session(), &AppSession::meChanged, this, &SentStatusLine::update);
        connect(&m_sync->session(), &AppSession::stateChanged, this, &SentStatusLine::update);
    }
    update();
}

SentStatusLine::~SentStatusLine() = default;

bool SentStatusLine::isCompleted() const
{
    // The service copy wins over the draft when both are there: a draft not yet marked completed
    // still reads as signed once the service says so.
    const QString status =
        m_tab && m_tab->serverDetail() ? m_tab->serverDetail()->status.rawValue() : currentDraft().status;
    return status == QStringLiteral("COMPLETED");
}

std::optional<QUrl> SentStatusLine::webURL() const
{
    // The engine is held weakly, so this also covers one destroyed after the line was made.
    if (!m_sync)
        return std::nullopt;
    return DocumentWebPage::url(m_sync->session(), currentDraft().serverID);
}

QString SentStatusLine::statusText() const
{
    if (m_errorMessage)
        return *m_errorMessage;
    return isCompleted() ? tr("Signerat") : tr("Skickat för signering");
}

QString SentStatusLine::suggestedFileName() const
{
    return currentDraft().name + QStringLiteral(" (signerad).pdf");
}

void SentStatusLine::downloadSignedPDF()
{
    const std::optional<QString> serverID = currentDraft().serverID;
    // Checked before the user is asked for a place, so no dialog opens for a download that could
    // not start.
    if (!m_sync || !serverID || m_isDownloading)
        return;
    const std::optional<QString> path = m_chooser(suggestedFileName());
    if (!path)
        return;
    startTask(download(*serverID, *path));
}

// Both strings are taken by value: the coroutine keeps its own copies, which stay valid after the
// caller has returned.
QCoro::Task<> SentStatusLine::download(QString documentID, QString path)
{
    QPointer<SentStatusLine> self(this);
    AppSession &session = m_sync->session();
    m_isDownloading = true;
    update();
    // The outcome is carried out of the try block as a flag, so success and failure share the
    // check and clean-up below.
    bool saved = true;
    try {
        co_await SignedPdfDownload::save(*session.api(), documentID, path, m_downloadIdleTimeout);
    } catch (...) {
        saved = false;
    }
    // The line may have been destroyed during the download, and then neither its members nor its
    // signal may be used.
    if (!self)
        co_return;
    m_errorMessage =
        saved ? std::nullopt : std::optional<QString>(tr("Kunde inte hämta den signerade PDF:en."));
    // Cleared before the refresh and the signal, so the button is enabled again and a listener can
    // start another download.
    m_isDownloading = false;
    update();
    emit downloadFinished();
}

DraftDocument SentStatusLine::currentDraft() const
{
    if (m_tab && m_tab->draft() && m_tab->draft()->id == m_draft.id)
        return *m_tab->draft();
    return m_draft;
}

void SentStatusLine::update()
{
    m_status->setText(statusText());
    m_open->setVisible(webURL().has_value());
    m_download->setVisible(isCompleted());
    m_download->setEnabled(!m_isDownloading);
    // The strip's width depends on the text and on which links show, so it is fitted again after
    // each change.
    adjustSize();
}
