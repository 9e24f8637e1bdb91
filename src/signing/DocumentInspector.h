// The inspector column of one tab: the pane the tab has chosen (parties, signatures or the
// assistant), and nothing of its own around it. For a signed tab it reads the tab's file once, off
// the GUI thread, whichever pane shows, so the signatures pane has the bytes when the user turns
// to it. Built for one tab and never rebound to another: a new tab gets a new inspector, which
// reads its own file.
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
    using SignedData = std::shared_ptr<const DocumentSource>;

    // What each pane shows; a pane without a function is the default one: the signatures pane,
    // and empty slots for panes not built yet.
    struct Panes {
        std::function<QWidget *(DocumentTab &tab)> parties;
        // Given only once the signed bytes are loaded.
        std::function<QWidget *(const SignedData &signedData)> signatures;
        // The service's id of the tab's draft; none without an uploaded draft.
        std::function<QWidget *(const std::optional<QString> &documentServerID)> ubo;
    };

    explicit DocumentInspector(DocumentTab &tab, QWidget *parent = nullptr);
    DocumentInspector(DocumentTab &tab, Panes panes, QWidget *parent = nullptr);

    DocumentTab *tab() const;
    // The content of the tab's file as it is on disk (not as edited in the tab): none before the
    // read completes, for an unsigned tab, a tab without a file, or a file that cannot be read.
    const SignedData &signedData() const { return m_signedData; }
    // The pane shown now.
    QWidget *pane() const { return m_pane; }

signals:
    // A read of the tab's file completed (also when it found nothing).
    void signedDataLoaded();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void loadSignedData();
    void showPane();

    QPointer<DocumentTab> m_tab;
    Panes m_panes;
    QVBoxLayout *m_layout;
    SignedData m_signedData;
    bool m_loadStarted = false;
    QWidget *m_pane = nullptr;
    // What the shown pane was built from, so it is rebuilt only when that changes.
    QString m_paneKey;
};
