#include "pagetools/PageOrganizerView.h"

#include "document/DocumentFileWrite.h"
#include "document/DocumentTab.h"
#include "document/FileThreadPool.h"
#include "document/SaveFolder.h"
#include "pagetools/PDFExportCommands.h"
#include "pagetools/PDFToolsError.h"
#include "pagetools/PageDragPayload.h"
#include "pagetools/PageGridView.h"
#include "pagetools/PageOrganizerListModel.h"
#include "pagetools/PageOrganizerToolBar.h"
#include "pagetools/PageOrganizerViewModel.h"
#include "pagetools/SaveDestination.h"
#include "pdf/PDFCatalogPatch.h"
#include "tasks/StartTask.h"
#include "widgets/DialogAnchor.h"
#include "widgets/Divider.h"
#include "widgets/NoticeBox.h"
#include "widgets/SystemSymbol.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMenu>
#include <QMimeData>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <array>

namespace {

// What the lock follows: the draft and the service's copy of it (uploaded, signed), a write (no
// page edit, no copy until it ends) and the check of the file's objects.
constexpr std::array lockSignals{&DocumentTab::draftChanged, &DocumentTab::serverDetailChanged,
                                 &DocumentTab::writingDocumentChanged, &DocumentTab::fileCheckChanged};

QList<qint64> ascending(const QSet<int> &set)
{
    QList<qint64> list(set.begin(), set.end());
    std::sort(list.begin(), list.end());
    return list;
}

std::optional<QString> chooseWithDialog(const QString &name, const QString &folder)
{
    return chooseSaveDestination(name, folder, PageOrganizerView::tr("PDF-dokument (*.pdf)"),
                                 QStringLiteral("pdf"));
}

void showFailure(const QString &reason)
{
    auto *box = new NoticeBox(PageOrganizerView::tr("Extrahera sida"),
                              PDFToolsError::writeFailed().description(), reason, dialogAnchor());
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->addOkButton();
    box->open();
}

} // namespace

PageOrganizerView::PageOrganizerView(DocumentTab &tab, SyncEngine *sync, QWidget *parent)
    : QWidget(parent), m_tab(&tab), m_sync(sync), m_model(new PageOrganizerViewModel(tab, sync, this)),
      m_list(new PageOrganizerListModel(*m_model, this)), m_toolBar(new PageOrganizerToolBar),
      m_grid(new PageGridView(tab, *m_list))
{
    m_model->load();

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(m_toolBar);
    layout->addWidget(makeDivider(Qt::Horizontal));
    layout->addWidget(m_grid, 1);

    m_grid->setHandlers({
        [this](int row) { return dragIndices(row); },
        [this] { return !isLocked(); },
        [this](const QByteArray &payload, std::optional<int> row) { return handleDrop(payload, row); },
    });
    connect(m_grid, &PageGridView::tapped, this, &PageOrganizerView::handleTap);
    connect(m_grid, &PageGridView::contextMenuRequested, this, [this](int row, const QPoint &at) {
        const std::unique_ptr<QMenu> menu = contextMenu(row);
        menu->exec(at);
    });

    connect(m_toolBar, &PageOrganizerToolBar::triggered, this, [this](PageOrganizerToolBar::Button button) {
        switch (button) {
        case PageOrganizerToolBar::Button::rotateLeft:
            rotateSelection(-90);
            break;
        case PageOrganizerToolBar::Button::rotateRight:
            rotateSelection(90);
            break;
        case PageOrganizerToolBar::Button::copy:
            copySelection();
            break;
        case PageOrganizerToolBar::Button::paste:
            m_model->pastePages();
            break;
        case PageOrganizerToolBar::Button::blankPage:
            insertBlankPage();
            break;
        case PageOrganizerToolBar::Button::deleteSelection:
            deleteSelection();
            break;
        }
    });
    connect(m_toolBar, &PageOrganizerToolBar::selectAll, this, &PageOrganizerView::selectAll);
    connect(m_toolBar, &PageOrganizerToolBar::selectNone, this, &PageOrganizerView::selectNone);

    connect(m_model, &PageOrganizerViewModel::pagesChanged, this, &PageOrganizerView::refreshToolBar);
    connect(m_model, &PageOrganizerViewModel::selectedIndicesChanged, this,
            &PageOrganizerView::refreshToolBar);
    for (auto signal : lockSignals)
        connect(&tab, signal, this, &PageOrganizerView::refreshToolBar);
    refreshToolBar();
}

PageOrganizerView::~PageOrganizerView() = default;

DocumentTab *PageOrganizerView::tab() const
{
    return m_tab;
}

bool PageOrganizerView::isLocked() const
{
    return !m_tab || m_tab->editLockReason().has_value();
}

void PageOrganizerView::refreshToolBar()
{
    m_toolBar->setState(int(m_model->pages().size()), int(m_model->selectedIndices().size()),
                        m_tab ? m_tab->editLockReason() : std::nullopt, m_tab && m_tab->isWritingDocument());
}

void PageOrganizerView::handleTap(int row, Qt::KeyboardModifiers modifiers)
{
    QSet<int> selection = m_model->selectedIndices();
    if (modifiers & Qt::ControlModifier) {
        if (!selection.remove(row))
            selection.insert(row);
    } else if ((modifiers & Qt::ShiftModifier) && !selection.isEmpty()) {
        // The range runs from the lowest selected page, not from the last one clicked.
        const int anchor = *std::min_element(selection.begin(), selection.end());
        selection.clear();
        for (int i = std::min(anchor, row); i <= std::max(anchor, row); ++i)
            selection.insert(i);
    } else {
        selection = selection == QSet<int>{row} ? QSet<int>() : QSet<int>{row};
    }
    m_model->setSelectedIndices(selection);
}

QList<qint64> PageOrganizerView::dragIndices(int row)
{
    // Pages of a document being written cannot move before the write ends: no drag then.
    if (!m_tab || m_tab->isWritingDocument())
        return {};
    if (!m_model->selectedIndices().contains(row))
        m_model->setSelectedIndices({row});
    return ascending(m_model->selectedIndices());
}

bool PageOrganizerView::handleDrop(const QByteArray &payload, std::optional<int> row)
{
    if (isLocked())
        return false;
    const std::optional<PageDragPayload> decoded = PageDragPayload::decode(payload);
    if (!decoded)
        return false;
    m_model->movePages(decoded->indices, row.value_or(int(m_model->pages().size())));
    return true;
}

void PageOrganizerView::rotateSelection(int degrees)
{
    m_model->rotatePages(m_model->selectedIndices(), degrees);
}

void PageOrganizerView::rotatePage(int row, int degrees)
{
    m_model->rotatePages({row}, degrees);
}

void PageOrganizerView::copySelection()
{
    m_model->copySelectedPages();
}

void PageOrganizerView::copyPage(int row)
{
    const QSet<int> saved = m_model->selectedIndices();
    m_model->setSelectedIndices({row});
    m_model->copySelectedPages();
    m_model->setSelectedIndices(saved);
}

void PageOrganizerView::pasteIfUnlocked()
{
    if (!isLocked())
        m_model->pastePages();
}

void PageOrganizerView::insertBlankPage()
{
    m_model->insertBlankPage();
}

void PageOrganizerView::deleteSelection()
{
    m_model->deleteSelectedPages(m_model->selectedIndices());
}

void PageOrganizerView::deletePage(int row)
{
    m_model->deleteSelectedPages({row});
}

void PageOrganizerView::selectAll()
{
    QSet<int> all;
    for (int i = 0; i < m_model->pages().size(); ++i)
        all.insert(i);
    m_model->setSelectedIndices(all);
}

void PageOrganizerView::selectNone()
{
    m_model->setSelectedIndices({});
}

std::unique_ptr<QMenu> PageOrganizerView::contextMenu(int row)
{
    auto menu = std::make_unique<QMenu>();
    const bool locked = isLocked();
    const auto add = [&](const char *symbol, const QString &text, bool enabled, auto action) {
        QAction *item = menu->addAction(systemSymbol(QString::fromLatin1(symbol)), text);
        item->setEnabled(enabled);
        connect(item, &QAction::triggered, this, action);
        return item;
    };
    add("rotate.left", tr("Rotera åt vänster"), !locked, [this, row] { rotatePage(row, -90); });
    add("rotate.right", tr("Rotera åt höger"), !locked, [this, row] { rotatePage(row, 90); });
    menu->addSeparator();
    // Both read the document, which a write holds for now.
    const bool readable = m_tab && !m_tab->isWritingDocument();
    add("doc.on.doc", tr("Kopiera sida"), readable, [this, row] { copyPage(row); });
    add("arrow.up.doc", tr("Extrahera sida…"), readable, [this, row] { startTask(extractPage(row)); });
    menu->addSeparator();
    // A document keeps at least one page.
    add("trash", tr("Radera sida"), !locked && m_model->pages().size() > 1, [this, row] { deletePage(row); });
    return menu;
}

bool PageOrganizerView::canPerform(Command command) const
{
    // Copying reads the document, which a write holds for now.
    const bool readable = m_tab && !m_tab->isWritingDocument();
    switch (command) {
    case Command::copy:
        return readable && !m_model->selectedIndices().isEmpty();
    case Command::paste: {
        const QMimeData *data = QGuiApplication::clipboard()->mimeData();
        return !isLocked() && data && data->hasFormat(PageOrganizerViewModel::pdfMimeType());
    }
    case Command::selectAll:
        return !m_model->pages().isEmpty();
    case Command::cut:
        return false;
    }
    return false;
}

void PageOrganizerView::perform(Command command)
{
    if (!canPerform(command))
        return;
    switch (command) {
    case Command::copy:
        copySelection();
        break;
    case Command::paste:
        pasteIfUnlocked();
        break;
    case Command::selectAll:
        selectAll();
        break;
    case Command::cut:
        break;
    }
}

QList<QMetaObject::Connection> PageOrganizerView::watchEditCommands(const std::function<void()> &changed)
{
    QList<QMetaObject::Connection> connections{
        connect(m_model, &PageOrganizerViewModel::pagesChanged, this, changed),
        connect(m_model, &PageOrganizerViewModel::selectedIndicesChanged, this, changed),
        connect(QGuiApplication::clipboard(), &QClipboard::dataChanged, this, changed),
    };
    if (m_tab)
        for (auto signal : lockSignals)
            connections << connect(m_tab.data(), signal, this, changed);
    return connections;
}

QCoro::Task<> PageOrganizerView::extractPage(int row)
{
    QPointer<PageOrganizerView> self(this);
    const std::optional<platform::PdfDocument> page = m_model->makeDocument({row});
    if (!page || !m_tab) {
        emit extractionFinished(false);
        co_return;
    }
    const std::optional<QUrl> url = m_tab->userFileURL();
    const QString folder = saveFolderFor(url);
    const QString name =
        PDFExportCommands::proposedFileName(url, tr(" (sida %1)").arg(row + 1), QStringLiteral("pdf"));
    const std::optional<QString> path = (m_chooser ? m_chooser : chooseWithDialog)(name, folder);
    if (!self)
        co_return;
    if (!path || path->isEmpty()) {
        emit extractionFinished(false);
        co_return;
    }
    const std::optional<QByteArray> bytes = PDFCatalogPatch::patchedData(*page);
    const QString destination = *path;
    QFuture<DocumentFileWrite> writing = QtConcurrent::run(fileThreadPool(), [bytes, destination] {
        return DocumentFileWrite::run(bytes, destination, nullptr, false);
    });
    const DocumentFileWrite result = co_await writing;
    if (!self)
        co_return;
    const bool written = result.outcome == DocumentFileWrite::Outcome::written;
    if (!written)
        (m_failureReporter ? m_failureReporter : showFailure)(result.failureReason);
    emit extractionFinished(written);
}
