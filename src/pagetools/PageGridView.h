// The page overview's grid: a wrapping list view of uniform cells over PageOrganizerListModel,
// so a document of thousands of pages costs only the cells on screen. Columns 120 to 160 wide with 16 between
// them, centred. Thumbnails are rendered off the GUI thread through the render service for the
// cells on screen only; a render overtaken by a change of the pages is withdrawn and never shown,
// and the images of pages scrolled far away are let go. Selection, dragging and dropping are the
// organiser's: the grid reports clicks and drops and asks whether it may take a drop.
#pragma once

#include "platform/pdf/render/RenderKey.h"

#include <QHash>
#include <QImage>
#include <QListView>
#include <QPointer>

#include <functional>
#include <optional>
#include <utility>

class BusyAnimation;
class DocumentTab;
class PageOrganizerListModel;
class PageThumbnailDelegate;
namespace platform {
class RenderClient;
} // namespace platform

class PageGridView : public QListView {
    Q_OBJECT

public:
    static constexpr int kMinColumn = 120;
    static constexpr int kMaxColumn = 160;
    static constexpr int kGap = 16;
    static constexpr int kPadding = 20;

    // What the organiser decides for the grid.
    struct Handlers {
        // The indices a drag of the page at row carries (the selection may change first); none
        // starts no drag.
        std::function<QList<qint64>(int row)> dragIndices;
        // Whether a page drag may be dropped at all (the tab is not locked).
        std::function<bool()> acceptsDrops;
        // A drop of the payload data on the cell at row, or after the last cell (none): handled?
        std::function<bool(const QByteArray &payload, std::optional<int> row)> drop;
    };

    PageGridView(DocumentTab &tab, PageOrganizerListModel &model, QWidget *parent = nullptr);
    ~PageGridView() override;

    void setHandlers(Handlers handlers) { m_handlers = std::move(handlers); }

    int columnWidth() const { return m_columnWidth; }
    int columnCount() const { return m_columns; }
    // The rows whose cells are on screen, first and last; none without rows.
    std::optional<std::pair<int, int>> visibleRows() const;
    // The image a row's page shows now (perhaps of an older state); null before the first.
    QImage thumbnail(int row) const;
    // Images held, and renders asked for and not yet arrived.
    int heldThumbnailCount() const { return int(m_images.size()); }
    int pendingThumbnailCount() const;
    // The page-drop target under a point of the viewport: a cell's row, the row count for the
    // grid's area outside the cells, none below the grid.
    std::optional<int> dropTargetAt(const QPoint &viewportPoint) const;

signals:
    // A click on the cell at row, with the modifier keys held.
    void tapped(int row, Qt::KeyboardModifiers modifiers);
    void contextMenuRequested(int row, const QPoint &globalPos);

protected:
    void paintEvent(QPaintEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dragLeaveEvent(QDragLeaveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    void layOutColumns(int width);
    platform::RenderKey keyFor(int row) const;
    // The image a cell paints; asks for a render when the one held is not of the page as it is.
    QImage imageFor(int row);
    void thumbnailArrived(const platform::RenderKey &key, const QImage &image);
    // Withdraws renders of rows off screen and lets go of images of pages far from it.
    void pruneThumbnails();
    // The pages changed or were drawn anew: renders under way are out of date.
    void pagesChanged();
    void startDrag(int row);

    QPointer<DocumentTab> m_tab;
    PageOrganizerListModel &m_model;
    PageThumbnailDelegate *m_delegate;
    platform::RenderClient *m_renderer;
    BusyAnimation *m_busy;
    Handlers m_handlers;
    int m_columnWidth = kMaxColumn;
    int m_columns = 1;
    QHash<int, QImage> m_images;                     // by page object
    QHash<int, int> m_rowOfPage;                     // page object → row
    QHash<platform::RenderKey, int> m_requested;     // → page object
    std::optional<std::pair<QPoint, int>> m_pressed; // where, on which row
};
