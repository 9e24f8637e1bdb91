// The placed signing fields drawn over the page view, and the clicks and drags on its pages that
// select a field or place a new one. It stores and edits no field: the document screen hands it
// the boxes, and it reports a click on a box (onSelect), a click beside every box
// (onBackgroundClick) and a finished placing gesture (onPlace, a zero-size rectangle for a click).
// It lies over the view's viewport and lets every event through; it is a link of the canvas's
// input chain (PDFKitView::setFieldOverlay), which hands it the presses it takes (hitTest) and
// their drags and release. Coordinates: "view" is the viewport's space, boxes are in page space
// of their page.
#pragma once

#include "canvas/CanvasInputHandler.h"
#include "document/FieldBox.h"

#include <QColor>
#include <QHash>
#include <QList>
#include <QPixmap>
#include <QPointer>
#include <QStaticText>
#include <QWidget>

#include <functional>
#include <optional>

namespace platform {
class PdfView;
}

class FieldOverlay : public QWidget, public CanvasInputHandler {
    Q_OBJECT

public:
    // A mouse that moved less than this many view points between press and release clicked.
    static constexpr double kDragDistance = 6;
    // Boxes are hit this many page points beyond their edges.
    static constexpr double kHitMargin = 4;

    explicit FieldOverlay(platform::PdfView &view);

    const QList<FieldBox> &boxes() const { return m_boxes; }
    // Drawn in list order, the last on top; repaints only when the list differs.
    void setBoxes(const QList<FieldBox> &boxes);
    // The first box with the id takes the rectangle; an unknown id changes nothing.
    void updateBox(const QString &id, const QRectF &rect);

    bool isActive() const { return m_active; }
    void setActive(bool active) { m_active = active; }
    bool isPlacing() const { return m_placing; }
    // Placing shows the crosshair over the pages.
    void setPlacing(bool placing);
    void setPlacingColor(const QColor &color) { m_placingColor = color; }
    // The box drawn as being edited (the selected field).
    void setEditingID(const std::optional<QString> &id);

    std::function<void(int pageIndex, const QRectF &rect)> onPlace;
    std::function<void(const FieldBox &box)> onSelect;
    std::function<void()> onBackgroundClick;

    // Whether the overlay takes a press at the point: active, over a page.
    bool hitTest(QPointF viewPoint) const;
    void mousePress(QPointF viewPoint);
    void mouseMove(QPointF viewPoint);
    void mouseRelease(QPointF viewPoint);
    bool isDragging() const { return m_dragStart.has_value(); }

    // The input chain's link: a press it takes, then its drags and release.
    bool press(const CanvasMouse &mouse) override;
    void drag(const CanvasMouse &mouse) override { mouseMove(mouse.point); }
    void release(const CanvasMouse &mouse) override { mouseRelease(mouse.point); }
    // The crosshair while placing.
    std::optional<Qt::CursorShape> cursorAt(QPointF point) const override;

    // The boxes on the visible pages that meet dirty, then the placing preview.
    void paintBoxes(QPainter &painter, const QRectF &dirty) const;
    // What is kept between frames: laid-out labels by text and size, and drawn box frames by size,
    // colour and state; fields of one type share their size, so a few of each serve every box.
    struct FrameKey {
        int width, height; // hundredths of a view point
        QRgb color;
        bool editing;
        int ratio; // hundredths
        bool operator==(const FrameKey &) const = default;
        friend size_t qHash(const FrameKey &k, size_t seed = 0)
        {
            return qHashMulti(seed, k.width, k.height, k.color, k.editing, k.ratio);
        }
    };
    struct LabelCache {
        QHash<QPair<QString, int>, QStaticText> texts;
        QHash<FrameKey, QPixmap> frames;
        // Labels cut to a room: by label, and pixel size and room in hundredths of a point.
        QHash<QPair<QString, QPair<int, int>>, QString> cut;
        // The label's colour by box colour and fill.
        QHash<QPair<QRgb, QRgb>, QColor> labelColors;
    };
    // One box: rounded, filled with the colour paled toward white (less for the edited one),
    // bordered in it, its label on the left in a darker shade when there is room, cut with "…"
    // when the box is narrower than the label (the whole label shows as the box's tooltip).
    static void drawBox(QPainter &painter, const QRectF &viewRect, const QColor &color, const QString &label,
                        bool isEditing, LabelCache *cache = nullptr);
    // 0.45 × the box's height, within 7 … 11.
    static double labelFontSize(double boxHeight);
    // The colour of a label on a box of this colour and fill: the box's colour a shade darker, as
    // dark as it must be to read at 4.5:1 on the fill.
    static QColor labelColor(const QColor &color, const QColor &fill, LabelCache &cache);
    // Whether a box of this size in the view shows a label at all.
    static bool hasLabelRoom(const QRectF &viewRect);
    // The label as a box of this size shows it, drawn in base's family: whole, cut with "…", or
    // empty when the box has no room for one.
    static QString shownLabel(const QString &label, const QRectF &viewRect, const QFont &base);
    // The label as the box shows it now.
    QString shownLabel(const FieldBox &box) const;
    // The box drawn at the view point, the last drawn first.
    std::optional<FieldBox> boxShownAt(QPointF viewPoint) const;
    // The box whose grown page rectangle holds the page point, the last drawn first.
    std::optional<FieldBox> boxAt(int pageIndex, QPointF pagePoint) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<platform::PdfView> m_view;
    QList<FieldBox> m_boxes;
    bool m_active = false;
    bool m_placing = false;
    QColor m_placingColor;
    std::optional<QString> m_editingID;
    std::optional<QPointF> m_dragStart;
    int m_dragPage = -1;
    std::optional<QPointF> m_dragCurrent;
    mutable LabelCache m_labels;
};
