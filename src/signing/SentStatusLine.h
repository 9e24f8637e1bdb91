// The strip under the PDF of a sent draft: "Skickat för signering" or "Signerat", a link to the
// document's page on the service, and, once signed, the download of the signed PDF. It goes by the
// tab's copy of the service document, which the document screen reads for every view of the tab,
// and follows it as it changes. A failed download puts its text in place of the status until one
// succeeds.
#pragma once

#include "drafts/DraftModels.h"
#include "service/APIURL.h"

#include <QPointer>
#include <QUrl>

#include <chrono>
#include <functional>
#include <optional>

#include "widgets/CapsuleBanner.h"

#include <qcoro/qcorotask.h>

class DocumentTab;
class QLabel;
class QPushButton;
class SyncEngine;

class SentStatusLine : public CapsuleBanner {
    Q_OBJECT

public:
    // Asks where to save: given the suggested file name, the chosen path or none.
    using SaveLocationChooser = std::function<std::optional<QString>(const QString &suggestedName)>;

    // Without an engine only the status shows and the download does nothing.
    SentStatusLine(DocumentTab &tab, DraftDocument draft, SyncEngine *sync, QWidget *parent = nullptr);
    ~SentStatusLine() override;

    // The service's status when the tab holds its copy, else the draft's, is "COMPLETED".
    bool isCompleted() const;
    // The draft the line was made for.
    QUuid draftID() const { return m_draft.id; }
    std::optional<QUrl> webURL() const;
    QString statusText() const;
    // The suggested file name: the draft's name and " (signerad).pdf".
    QString suggestedFileName() const;

    // Asks where to save, then fetches into that file.
    void downloadSignedPDF();
    bool isDownloading() const { return m_isDownloading; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    void setSaveLocationChooser(SaveLocationChooser chooser) { m_chooser = std::move(chooser); }
    // How long the download may go without bytes moving; that of the service's requests unless set.
    void setDownloadIdleTimeout(std::chrono::milliseconds timeout) { m_downloadIdleTimeout = timeout; }

    QLabel *statusLabel() const { return m_status; }
    QPushButton *openLink() const { return m_open; }
    QPushButton *downloadButton() const { return m_download; }

signals:
    // A download ended, whether it saved the file or not.
    void downloadFinished();

private:
    DraftDocument currentDraft() const;
    QCoro::Task<> download(QString documentID, QString path);
    void update();

    QPointer<DocumentTab> m_tab;
    DraftDocument m_draft;
    QPointer<SyncEngine> m_sync;
    bool m_isDownloading = false;
    std::optional<QString> m_errorMessage;
    SaveLocationChooser m_chooser;
    std::chrono::milliseconds m_downloadIdleTimeout = kServiceRequestTimeout;
    QLabel *m_status;
    QPushButton *m_open;
    QPushButton *m_download;
};
