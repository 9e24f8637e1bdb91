// The inspector column of one tab: the pane the tab has chosen (parties, signatures or the
// assistant), and nothing of its own around it. It reads the tab's file once, off the GUI thread,
// for the signatures pane: a signed tab's as soon as the inspector shows, whichever pane that is,
// so the bytes are there when the user turns to it; any other tab's when the signatures pane first
// shows. After the tab wrote its file (a save, or a save under another name) the file is read
// again, and the signatures pane is rebuilt when the bytes differ. Built for one tab and never
// rebound to another: a new tab gets a new inspector, which reads its own file.
#pragma once

#include <QPointer>
#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class DocumentSource;
class DocumentTab;
class QVBoxLayout;

class DocumentInspector : public QWidget {
    Q_OBJECT

public:
    using FileData = std::shared_ptr<const DocumentSource>;

    // What each pane shows; a pane without a function is the default one: the signatures pane,
    // and empty slots for panes not built yet.
    struct Panes {
        std::function<QWidget *(DocumentTab &tab)> parties;
        // Given only once the file's bytes are loaded.
        std::function<QWidget *(const FileData &fileData)> signatures;
        // The service's id of the tab's draft; none without an uploaded draft.
        std::function<QWidget *(const std::optional<QString> &documentServerID)> ubo;
    };

    explicit DocumentInspector(DocumentTab &tab, QWidget *parent = nullptr);
    DocumentInspector(DocumentTab &tab, Panes panes, QWidget *parent = nullptr);

    DocumentTab *tab() const;
    // The content of the tab's file as it is on disk (not as edited in the tab): none before the
    // read completes, for a tab without a local file, or a file that cannot be read.
    const FileData &fileData() const { return m_fileData; }
    // The pane shown now.
    QWidget *pane() const { return m_pane; }

signals:
    // A read of the tab's file completed (also when it found nothing).
    void fileDataLoaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    bool wantsFileData() const;
    void loadFileData();
    // The tab wrote its file or now names another: what was read may be out of date.
    void fileMayHaveChanged();
    void showPane();

    QPointer<DocumentTab> m_tab;
    Panes m_panes;
    QVBoxLayout *m_layout;
    FileData m_fileData;
    int m_fileDataVersion = 0; // goes up when the bytes read differ from those before
    bool m_loadStarted = false;
    int m_readsStarted = 0; // only the latest read counts
    QWidget *m_pane = nullptr;
    // What the shown pane was built from, so it is rebuilt only when that changes.
    QString m_paneKey;
};
