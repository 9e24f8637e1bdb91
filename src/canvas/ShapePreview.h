// The live preview of a shape being drawn: a translucent rectangle, ellipse or line painted over
// the page view (never put into the document), converted from its page at every paint.
#pragma once

#include <QColor>
#include <QLineF>
#include <QPointer>
#include <QRectF>
#include <QWidget>

#include <optional>

namespace platform {
class PdfView;
}

class ShapePreview : public QWidget {
    Q_OBJECT

public:
    enum class Kind { rectangle, ellipse, line };

    struct Shape {
        Kind kind = Kind::rectangle;
        int pageIndex = 0;
        QRectF rect; // page space: rectangle and ellipse
        QLineF line; // page space: line
        QColor color;
        double lineWidth = 2; // points

        bool operator==(const Shape &) const = default;
    };

    ShapePreview(platform::PdfView *view, QWidget *parent);

    const std::optional<Shape> &shape() const { return m_shape; }
    // None hides the preview.
    void setShape(const std::optional<Shape> &shape);

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QPointer<platform::PdfView> m_view;
    std::optional<Shape> m_shape;
};
