// The annotation tool settings of one tab: markup colours and opacity (read from the settings
// once, at creation), the text-box font and colour, the shape kind and style, the stamp
// templates and the chosen stamp, and the annotation selected on the canvas (held weakly).
// Assigning the shape stroke, fill or width restyles the selected shape, except while
// loadStyle reads a selected shape's look into the settings.
#pragma once

#include "annotations/NewAnnotation.h"
#include "document/StylableAnnotation.h"
#include "settings/RawValue.h"

#include <QColor>
#include <QFont>
#include <QList>
#include <QObject>
#include <QUuid>

#include <memory>
#include <optional>

enum class ShapeType { rectangle, ellipse, line };
template <> QList<ShapeType> allCases<ShapeType>();
QString rawValue(ShapeType type); // "Rektangel", "Ellips", "Linje"
// The PDF subtype an annotation of the kind is made with: "Square", "Circle", "Line".
QString annotationSubtype(ShapeType type);

enum class MarkupSubtool { highlight, underline, strikethrough };
template <> QList<MarkupSubtool> allCases<MarkupSubtool>();
QString rawValue(MarkupSubtool subtool); // "Överstrykning", "Understrykning", "Genomstrykning"

struct StampTemplate {
    QUuid id;
    QString label; // drawn in the stamp
    QColor color;  // frame and text

    bool operator==(const StampTemplate &) const = default;
};

class AnnotationManagerViewModel : public QObject {
    Q_OBJECT

public:
    // The built-in stamps, made once per process: every tab offers the same identities.
    static const QList<StampTemplate> &defaultStamps();

    explicit AnnotationManagerViewModel(QObject *parent = nullptr);

    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &color);
    double highlightOpacity() const { return m_highlightOpacity; }
    void setHighlightOpacity(double opacity);
    QColor underlineColor() const { return m_underlineColor; }
    void setUnderlineColor(const QColor &color);
    QColor strikethroughColor() const { return m_strikethroughColor; }
    void setStrikethroughColor(const QColor &color);
    MarkupSubtool markupSubtool() const { return m_markupSubtool; }
    void setMarkupSubtool(MarkupSubtool subtool);

    QFont textBoxFont() const { return m_textBoxFont; }
    void setTextBoxFont(const QFont &font);
    QColor textBoxColor() const { return m_textBoxColor; }
    void setTextBoxColor(const QColor &color);

    ShapeType shapeType() const { return m_shapeType; }
    void setShapeType(ShapeType type);
    QColor shapeStrokeColor() const { return m_shapeStrokeColor; }
    // These three always restyle the selection, also with an unchanged value.
    void setShapeStrokeColor(const QColor &color);
    QColor shapeFillColor() const { return m_shapeFillColor; }
    void setShapeFillColor(const QColor &color);
    double shapeLineWidth() const { return m_shapeLineWidth; }
    void setShapeLineWidth(double width);

    // None once the annotation is gone.
    std::shared_ptr<StylableAnnotation> selectedAnnotation() const { return m_selectedAnnotation.lock(); }
    void setSelectedAnnotation(const std::shared_ptr<StylableAnnotation> &annotation);

    bool isLoadingFromAnnotation() const { return m_isLoadingFromAnnotation; }

    QList<StampTemplate> availableStamps() const { return m_availableStamps; }
    void setAvailableStamps(const QList<StampTemplate> &stamps); // always notifies
    std::optional<StampTemplate> selectedStamp() const { return m_selectedStamp; }
    void setSelectedStamp(const std::optional<StampTemplate> &stamp); // always notifies

    // Writes stroke, fill (clear = none) and a solid border of the line width onto the selection.
    void applyShapeStyleToSelection();
    // Selects annotation and reads its look into the shape settings without writing it back.
    void loadStyle(const std::shared_ptr<StylableAnnotation> &annotation);

    // A text box centred on a page point, 200 × 40 as shown ((x − 100, y − 20, 200, 40) on an
    // upright page, 40 × 200 on a page shown turned a quarter, its text running along the shown
    // width), "Text" in the text-box font and colour, clear background, no border. The caller
    // keeps it inside the page and makes it through the tab's edits.
    NewAnnotation makeTextBox(const QPointF &at, int pageRotation = 0) const;
    // The text a new text box holds until the user writes its own.
    static QString newTextBoxText() { return QStringLiteral("Text"); }
    // A rectangle or ellipse over rect with the shape stroke, fill (clear: none) and line width.
    NewAnnotation makeShape(ShapeType type, const QRectF &rect) const;

    // The fill colour that means "no fill".
    static bool isClear(const QColor &color) { return color.alpha() == 0; }

signals:
    void highlightColorChanged();
    void highlightOpacityChanged();
    void underlineColorChanged();
    void strikethroughColorChanged();
    void markupSubtoolChanged();
    void textBoxFontChanged();
    void textBoxColorChanged();
    void shapeTypeChanged();
    void shapeStrokeColorChanged();
    void shapeFillColorChanged();
    void shapeLineWidthChanged();
    void selectedAnnotationChanged();
    void isLoadingFromAnnotationChanged();
    void availableStampsChanged();
    void selectedStampChanged();

private:
    template <typename T>
    void assign(T &field, const T &value, void (AnnotationManagerViewModel::*changed)());
    void setLoading(bool loading);

    QColor m_highlightColor;
    double m_highlightOpacity = 0.4;
    QColor m_underlineColor;
    QColor m_strikethroughColor;
    MarkupSubtool m_markupSubtool = MarkupSubtool::highlight;
    QFont m_textBoxFont;
    QColor m_textBoxColor = Qt::black;
    ShapeType m_shapeType = ShapeType::rectangle;
    QColor m_shapeStrokeColor;
    QColor m_shapeFillColor;
    double m_shapeLineWidth = 2;
    std::weak_ptr<StylableAnnotation> m_selectedAnnotation;
    bool m_isLoadingFromAnnotation = false;
    QList<StampTemplate> m_availableStamps;
    std::optional<StampTemplate> m_selectedStamp;
};
