// Draws one cell of the page overview: the page's image in a rounded box of aspect 0.77 (a busy
// spinner until the first image arrives), a shadow under it, the accent border of a selected page
// or the lighter mark of a page under a drag, and the caption "Sida n" below. The images come from
// the grid; the delegate keeps none.
#pragma once

#include <QStyledItemDelegate>

#include <functional>

class PageThumbnailDelegate : public QStyledItemDelegate {
    Q_OBJECT

public:
    // The image of a row's page; null while there is none yet.
    using ImageSource = std::function<QImage(int row)>;

    static constexpr double kBoxAspect = 0.77; // width over height
    static constexpr int kCaptionSpacing = 6;

    PageThumbnailDelegate(ImageSource images, QObject *parent = nullptr);

    // The size of a grid cell, gaps included; the cell's content is centred in it.
    void setCellSize(const QSize &cell, int gap);
    QSize cellSize() const { return m_cell; }
    // The box of the page image within a cell at rect.
    QRectF boxRect(const QRect &rect) const;
    // The box in device-independent pixels, for a column width.
    static QSizeF boxSize(int columnWidth);
    // The height of a cell's content for a column width: box, spacing and caption.
    static int contentHeight(int columnWidth);
    void setBusyPhase(int phase) { m_busyPhase = phase; }

    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;

    static QFont captionFont();

private:
    ImageSource m_images;
    QSize m_cell{152, 240};
    int m_gap = 16;
    int m_busyPhase = 0;
};
