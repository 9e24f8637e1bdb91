/*
 * Holds the annotation tool settings, announces their changes and turns them into new annotations.
 * Most setters go through assign, which stays silent on an equal value. The shape stroke, fill and
 * width setters then also write the whole shape style onto the selected annotation. loadStyle runs
 * the other way, from annotation to settings, through the same setters, so it raises a loading
 * flag that blocks the writing for as long as it reads.
 */
#include "document/AnnotationManagerViewModel.h"

#include "document/SystemColor.h"
#include "settings/SettingsStore.h"

#include <QFontDatabase>

template <> QList<ShapeType> allCases<ShapeType>()
{
    return {ShapeType::rectangle, ShapeType::ellipse, ShapeType::line};
}

QString rawValue(ShapeType type)
{
    switch (type) {
    case ShapeType::rectangle:
        return QStringLiteral("Rektangel");
    case ShapeType::ellipse:
        return QStringLiteral("Ellips");
    case ShapeType::line:
        return QStringLiteral("Linje");
    }
    // Reached only by a value outside the enum; the switch has no default, so compilers can warn
    // when a new case is left out.
    return {};
}

// PDF names its rectangle annotation Square and its ellipse Circle, whatever their proportions.
// loadStyle maps the same strings back to a ShapeType, so a change here needs one there.
QString annotationSubtype(ShapeType type)
{
    switch (type) {
    case ShapeType::rectangle:
        return QStringLiteral("Square");
    case ShapeType::ellipse:
        return QStringLiteral("Circle");
    case ShapeType::line:
        return QStringLiteral("Line");
    }
    return {};
}

template <> QList<MarkupSubtool> allCases<MarkupSubtool>()
{
    return {MarkupSubtool::highlight, MarkupSubtool::underline, MarkupSubtool::strikethrough};
}

QString rawValue(MarkupSubtool subtool)
{
    switch (subtool) {
    case MarkupSubtool::highlight:
        return QStringLiteral("Överstrykning");
    case MarkupSubtool::underline:
        return QStringLiteral("Understrykning");
    case MarkupSubtool::strikethrough:
        return QStringLiteral("Genomstrykning");
    }
    return {};
}

const QList<StampTemplate> &AnnotationManagerViewModel::defaultStamps()
{
    // Equality of stamps includes the id, so a list built anew on each call would hold no stamp
    // equal to one chosen earlier.
    static const QList<StampTemplate> stamps = {
        {QUuid::createUuid(), QStringLiteral("APPROVED"), SystemColor::green()},
        {QUuid::createUuid(), QStringLiteral("CONFIDENTIAL"), SystemColor::red()},
        {QUuid::createUuid(), QStringLiteral("DRAFT"), SystemColor::orange()},
        {QUuid::createUuid(), QStringLiteral("REVIEWED"), SystemColor::blue()},
        {QUuid::createUuid(), QStringLiteral("VOID"), SystemColor::gray()},
    };
    return stamps;
}

AnnotationManagerViewModel::AnnotationManagerViewModel(QObject *parent)
    : QObject(parent), m_shapeStrokeColor(SystemColor::red()), m_shapeFillColor(SystemColor::clear())
{
    m_textBoxFont = QFontDatabase::systemFont(QFontDatabase::GeneralFont);
    m_textBoxFont.setPointSizeF(16);
    m_availableStamps = defaultStamps();
    if (!m_availableStamps.isEmpty())
        m_selectedStamp = m_availableStamps.first();
    const SettingsStore &settings = SettingsStore::shared();
    // Written straight to the fields: during construction nothing can be connected to the change
    // signals yet.
    m_highlightColor = settings.highlightColor();
    m_highlightOpacity = settings.highlightOpacity();
    m_underlineColor = settings.underlineColor();
    m_strikethroughColor = settings.strikethroughColor();
}

// Stores the value before emitting, so a slot that reads the getter sees the new one. The signal
// comes as a member pointer, and emit expands to nothing, which leaves a plain call. Doubles are
// compared exactly: 0.4 over 0.4 is silent, 0.41 notifies.
template <typename T>
void AnnotationManagerViewModel::assign(T &field, const T &value,
                                        void (AnnotationManagerViewModel::*changed)())
{
    if (field == value)
        return;
    field = value;
    emit(this->*changed)();
}

void AnnotationManagerViewModel::setHighlightColor(const QColor &color)
{
    assign(m_highlightColor, color, &AnnotationManagerViewModel::highlightColorChanged);
}

void AnnotationManagerViewModel::setHighlightOpacity(double opacity)
{
    assign(m_highlightOpacity, opacity, &AnnotationManagerViewModel::highlightOpacityChanged);
}

void AnnotationManagerViewModel::setUnderlineColor(const QColor &color)
{
    assign(m_underlineColor, color, &AnnotationManagerViewModel::underlineColorChanged);
}

void AnnotationManagerViewModel::setStrikethroughColor(const QColor &color)
{
    assign(m_strikethroughColor, color, &AnnotationManagerViewModel::strikethroughColorChanged);
}

void AnnotationManagerViewModel::setMarkupSubtool(MarkupSubtool subtool)
{
    assign(m_markupSubtool, subtool, &AnnotationManagerViewModel::markupSubtoolChanged);
}

void AnnotationManagerViewModel::setTextBoxFont(const QFont &font)
{
    assign(m_textBoxFont, font, &AnnotationManagerViewModel::textBoxFontChanged);
}

void AnnotationManagerViewModel::setTextBoxColor(const QColor &color)
{
    assign(m_textBoxColor, color, &AnnotationManagerViewModel::textBoxColorChanged);
}

void AnnotationManagerViewModel::setShapeType(ShapeType type)
{
    assign(m_shapeType, type, &AnnotationManagerViewModel::shapeTypeChanged);
}

void AnnotationManagerViewModel::setShapeStrokeColor(const QColor &color)
{
    assign(m_shapeStrokeColor, color, &AnnotationManagerViewModel::shapeStrokeColorChanged);
    // Outside assign on purpose of its early return: a selected shape may look different from the
    // settings, and picking the colour already set must still reach it. The call writes fill and
    // width as well as stroke.
    applyShapeStyleToSelection();
}

void AnnotationManagerViewModel::setShapeFillColor(const QColor &color)
{
    assign(m_shapeFillColor, color, &AnnotationManagerViewModel::shapeFillColorChanged);
    applyShapeStyleToSelection();
}

void AnnotationManagerViewModel::setShapeLineWidth(double width)
{
    assign(m_shapeLineWidth, width, &AnnotationManagerViewModel::shapeLineWidthChanged);
    applyShapeStyleToSelection();
}

void AnnotationManagerViewModel::setSelectedAnnotation(const std::shared_ptr<StylableAnnotation> &annotation)
{
    // A selection whose annotation is gone locks to null, so clearing it then counts as no change
    // and emits nothing.
    if (m_selectedAnnotation.lock() == annotation)
        return;
    m_selectedAnnotation = annotation;
    emit selectedAnnotationChanged();
}

void AnnotationManagerViewModel::setAvailableStamps(const QList<StampTemplate> &stamps)
{
    // The chosen stamp is a copy of its own and stays as it is when the list is replaced.
    m_availableStamps = stamps;
    emit availableStampsChanged();
}

void AnnotationManagerViewModel::setSelectedStamp(const std::optional<StampTemplate> &stamp)
{
    m_selectedStamp = stamp;
    emit selectedStampChanged();
}

void AnnotationManagerViewModel::setLoading(bool loading)
{
    assign(m_isLoadingFromAnnotation, loading, &AnnotationManagerViewModel::isLoadingFromAnnotationChanged);
}

void AnnotationManagerViewModel::applyShapeStyleToSelection()
{
    // Each shape setter called by loadStyle ends up here. With the settings at width 2 and a
    // selected shape of width 5, loading the stroke colour would otherwise write 2 onto the shape
    // before its 5 was read.
    if (m_isLoadingFromAnnotation)
        return;
    const std::shared_ptr<StylableAnnotation> annotation = m_selectedAnnotation.lock();
    if (!annotation)
        return;
    annotation->setColor(m_shapeStrokeColor);
    // Only alpha 0 means no fill; a colour with alpha 1 is still passed on as a fill.
    annotation->setInteriorColor(isClear(m_shapeFillColor) ? std::nullopt : std::optional(m_shapeFillColor));
    annotation->setSolidBorder(m_shapeLineWidth);
}

void AnnotationManagerViewModel::loadStyle(const std::shared_ptr<StylableAnnotation> &annotation)
{
    // Raised before the selection changes, so slots of selectedAnnotationChanged that touch the
    // shape setters don't restyle the annotation either. Passing null only clears the selection
    // and leaves the shape settings alone.
    setLoading(true);
    setSelectedAnnotation(annotation);
    if (annotation) {
        setShapeStrokeColor(annotation->color());
        setShapeFillColor(annotation->interiorColor().value_or(SystemColor::clear()));
        // An annotation that tells no border width keeps the current setting. A width of 0 or less
        // becomes 2, while 0.5 is taken as it is.
        if (const std::optional<double> width = annotation->borderWidth())
            setShapeLineWidth(*width > 0 ? *width : 2.0);
        // This entry is asked before the subtype, so an annotation marked "line" loads as a line
        // whatever its subtype. Other values fall through to the subtype, and a subtype not listed
        // below leaves the shape type unchanged.
        const std::optional<QString> kind = annotation->stringValue(QStringLiteral("PagraType"));
        if (kind && *kind == QLatin1String("line")) {
            setShapeType(ShapeType::line);
        } else {
            const QString subtype = annotation->subtype();
            if (subtype == QLatin1String("Square"))
                setShapeType(ShapeType::rectangle);
            else if (subtype == QLatin1String("Circle"))
                setShapeType(ShapeType::ellipse);
            else if (subtype == QLatin1String("Line"))
                setShapeType(ShapeType::line);
        }
    }
    setLoading(false);
}

NewAnnotation AnnotationManagerViewModel::makeTextBox(const QPointF &at, int pageRotation) const
{
    NewAnnotation box;
    box.subtype = QStringLiteral("FreeText");
    box.kind = AnnotationKind::textBox;
    // Half the size is taken off each way to centre the box: a press at (300, 500) gives x 200 to
    // 400 and y 480 to 520.
    box.rect = QRectF(at.x() - 100, at.y() - 20, 200, 40);
    box.contents = newTextBoxText();
    box.fontName = m_textBoxFont.family();
    box.fontSize = m_textBoxFont.pointSizeF();
    box.textColor = m_textBoxColor;
    box.borderWidth = 0;
    // Comes after the upright rect is set, as it turns that box around the point: on a page shown
    // turned a quarter, the box at (300, 500) becomes (280, 400, 40, 200).
    box.standUpright(pageRotation, at);
    return box;
}

NewAnnotation AnnotationManagerViewModel::makeShape(ShapeType type, const QRectF &rect) const
{
    // The same clear-to-none rule as in applyShapeStyleToSelection, so a new shape and a restyled
    // one get the same fill from the same settings.
    const std::optional<QColor> fill =
        isClear(m_shapeFillColor) ? std::nullopt : std::optional<QColor>(m_shapeFillColor);
    return NewAnnotation::shape(annotationSubtype(type), rect, m_shapeStrokeColor, fill, m_shapeLineWidth);
}
