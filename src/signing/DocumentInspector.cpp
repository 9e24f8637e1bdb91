#include "signing/DocumentInspector.h"

#include "document/DocumentSource.h"
#include "document/DocumentTab.h"
#include "signing/SignaturePanelView.h"

#include <QFutureWatcher>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QWidget *emptySlot()
{
    return new QWidget;
}

DocumentInspector::Panes defaultPanes()
{
    return {[](DocumentTab &) { return emptySlot(); },
            [](const DocumentInspector::FileData &fileData) -> QWidget * {
                return new SignaturePanelView(fileData->bytes());
            },
            [](const std::optional<QString> &) { return emptySlot(); }};
}

std::optional<QString> draftServerID(const DocumentTab &tab)
{
    return tab.draft() ? tab.draft()->serverID : std::nullopt;
}

} // namespace

DocumentInspector::DocumentInspector(DocumentTab &tab, QWidget *parent)
    : DocumentInspector(tab, defaultPanes(), parent)
{
}

DocumentInspector::DocumentInspector(DocumentTab &tab, Panes panes, QWidget *parent)
    : QWidget(parent), m_tab(&tab), m_panes(std::move(panes)), m_layout(new QVBoxLayout(this))
{
    const Panes empty = defaultPanes();
    if (!m_panes.parties)
        m_panes.parties = empty.parties;
    if (!m_panes.signatures)
        m_panes.signatures = empty.signatures;
    if (!m_panes.ubo)
        m_panes.ubo = empty.ubo;
    m_layout->setContentsMargins(0, 0, 0, 0);
    m_layout->setSpacing(0);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Window);
    connect(&tab, &DocumentTab::inspectorPaneChanged, this, &DocumentInspector::showPane);
    connect(&tab, &DocumentTab::draftChanged, this, &DocumentInspector::showPane);
    connect(&tab, &DocumentTab::urlChanged, this, &DocumentInspector::fileMayHaveChanged);
    connect(&tab, &DocumentTab::savingChanged, this, [this] {
        if (m_tab && !m_tab->isSaving())
            fileMayHaveChanged();
    });
    showPane();
}

DocumentTab *DocumentInspector::tab() const
{
    return m_tab;
}

void DocumentInspector::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (wantsFileData())
        loadFileData();
}

bool DocumentInspector::wantsFileData() const
{
    return m_tab && (m_tab->isSigned() || m_tab->inspectorPane() == InspectorPane::signatures);
}

void DocumentInspector::fileMayHaveChanged()
{
    // Nothing read yet: the first read will see the file as it is now.
    if (!m_loadStarted)
        return;
    m_loadStarted = false;
    if (isVisible() && wantsFileData())
        loadFileData();
}

void DocumentInspector::loadFileData()
{
    if (m_loadStarted || !m_tab || !m_tab->url() || !m_tab->url()->isLocalFile())
        return;
    m_loadStarted = true;
    const int read = ++m_readsStarted;
    // DocumentSource holds the file in memory, or a large one in a private copy mapped from the
    // cache folder: never the user's file itself, which another program could cut short.
    const QString path = m_tab->url()->toLocalFile();
    auto *watcher = new QFutureWatcher<FileData>(this);
    connect(watcher, &QFutureWatcher<FileData>::finished, this, [this, watcher, read] {
        watcher->deleteLater();
        if (read != m_readsStarted)
            return; // the file was written again meanwhile; a later read tells
        FileData data = watcher->result();
        const bool same = m_fileData && data && m_fileData->bytes() == data->bytes();
        if (!same) {
            m_fileData = std::move(data);
            ++m_fileDataVersion;
            showPane();
        }
        emit fileDataLoaded();
    });
    watcher->setFuture(QtConcurrent::run([path]() -> FileData {
        const DocumentSource::ReadResult read = DocumentSource::read(path);
        const auto *source = std::get_if<std::shared_ptr<DocumentSource>>(&read);
        return source ? *source : nullptr;
    }));
}

void DocumentInspector::showPane()
{
    if (!m_tab)
        return;
    QString key;
    std::function<QWidget *()> build;
    switch (m_tab->inspectorPane()) {
    case InspectorPane::parties:
        key = QStringLiteral("parties");
        build = [this] { return m_panes.parties(*m_tab); };
        break;
    case InspectorPane::signatures:
        if (isVisible())
            loadFileData();
        if (m_fileData) {
            key = QStringLiteral("signatures:") + QString::number(m_fileDataVersion);
            build = [this] { return m_panes.signatures(m_fileData); };
        } else {
            key = QStringLiteral("signatures:none");
            build = emptySlot;
        }
        break;
    case InspectorPane::ubo: {
        const std::optional<QString> id = draftServerID(*m_tab);
        key = QStringLiteral("ubo:") + (id ? QStringLiteral("id:") + *id : QStringLiteral("none"));
        build = [this, id] { return m_panes.ubo(id); };
        break;
    }
    }
    if (m_pane && key == m_paneKey)
        return;
    if (m_pane) {
        m_layout->removeWidget(m_pane);
        m_pane->hide();
        m_pane->deleteLater();
    }
    m_paneKey = key;
    m_pane = build();
    m_layout->addWidget(m_pane, 1);
}
