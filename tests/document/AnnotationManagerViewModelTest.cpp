/*
 * Checks the model that holds the current annotation styles and the selected annotation.
 * Construction takes the highlight, underline and strikethrough settings from the shared store,
 * and later changes there do not reach a model that exists. From then on values travel two ways: a
 * shape setter writes the model's whole shape style to the selection, while loadStyle reads an
 * annotation's look into the model and must write nothing back. FakeAnnotation counts the writes
 * it receives, which is how the tests tell the two directions apart.
 */
#include "document/AnnotationManagerViewModel.h"
#include "document/SystemColor.h"
#include "settings/SettingsStore.h"
#include "support/FakeStylableAnnotation.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

using testsupport::FakeAnnotation;

TEST(AnnotationManager, DefaultsAndSettingsReadOnceAtCreation)
{
    // Both values have to be in the store before the model is built, because they are read in its
    // constructor.
    SettingsStore::shared().setHighlightColor(QColor(10, 200, 30));
    SettingsStore::shared().setHighlightOpacity(0.7);
    AnnotationManagerViewModel model;
    EXPECT_EQ(model.highlightColor(), QColor(10, 200, 30));
    EXPECT_DOUBLE_EQ(model.highlightOpacity(), 0.7);
    EXPECT_EQ(model.underlineColor(), SettingsStore::shared().underlineColor());
    EXPECT_EQ(model.strikethroughColor(), SettingsStore::shared().strikethroughColor());
    EXPECT_EQ(model.markupSubtool(), MarkupSubtool::highlight);
    EXPECT_EQ(model.textBoxFont().pointSizeF(), 16);
    EXPECT_EQ(model.textBoxColor(), QColor(Qt::black));
    EXPECT_EQ(model.shapeType(), ShapeType::rectangle);
    EXPECT_EQ(model.shapeStrokeColor(), SystemColor::red());
    EXPECT_TRUE(AnnotationManagerViewModel::isClear(model.shapeFillColor()));
    EXPECT_DOUBLE_EQ(model.shapeLineWidth(), 2);
    EXPECT_EQ(model.selectedAnnotation(), nullptr);
    EXPECT_FALSE(model.isLoadingFromAnnotation());

    SettingsStore::shared().setHighlightColor(QColor(1, 2, 3));
    EXPECT_EQ(model.highlightColor(), QColor(10, 200, 30)); // open tabs keep theirs
    // The store outlives this test, so the two settings changed above get fixed values again for
    // whatever runs later in the same process.
    SettingsStore::shared().setHighlightColor(SettingsStore::systemYellow());
    SettingsStore::shared().setHighlightOpacity(0.4);
}

TEST(AnnotationManager, StampTemplatesShareIdentitiesAcrossTabs)
{
    AnnotationManagerViewModel first;
    AnnotationManagerViewModel second;
    QStringList labels;
    for (const StampTemplate &stamp : first.availableStamps())
        labels << stamp.label;
    EXPECT_EQ(labels, QStringList({"APPROVED", "CONFIDENTIAL", "DRAFT", "REVIEWED", "VOID"}));
    // The indexes follow the label order just checked: 1 is CONFIDENTIAL and 3 is REVIEWED.
    EXPECT_EQ(first.availableStamps()[1].color, SystemColor::red());
    EXPECT_EQ(first.availableStamps()[3].color, SystemColor::blue());
    ASSERT_TRUE(first.selectedStamp());
    EXPECT_EQ(first.selectedStamp()->label, "APPROVED");
    EXPECT_EQ(first.availableStamps(), second.availableStamps());

    QSignalSpy spy(&first, &AnnotationManagerViewModel::selectedStampChanged);
    first.setSelectedStamp(first.selectedStamp()); // every assignment notifies
    EXPECT_EQ(spy.count(), 1);
}

TEST(AnnotationManager, RawValuesOfShapeAndMarkupKinds)
{
    EXPECT_EQ(fromRaw<MarkupSubtool>("Understrykning"), MarkupSubtool::underline);
    EXPECT_EQ(fromRaw<MarkupSubtool>("Överstrykning"), MarkupSubtool::highlight);
    EXPECT_EQ(fromRaw<MarkupSubtool>("Genomstrykning"), MarkupSubtool::strikethrough);
    // Text that matches no kind gives nullopt, not a fallback kind, so callers have to handle the
    // empty case.
    EXPECT_EQ(fromRaw<MarkupSubtool>("Markering"), std::nullopt);
    EXPECT_EQ(fromRaw<ShapeType>("Ellips"), ShapeType::ellipse);
    EXPECT_EQ(fromRaw<ShapeType>("Linje"), ShapeType::line);
    EXPECT_EQ(fromRaw<ShapeType>("rektangel"), std::nullopt);
    EXPECT_EQ(annotationSubtype(ShapeType::rectangle), "Square");
    EXPECT_EQ(annotationSubtype(ShapeType::ellipse), "Circle");
}

TEST(AnnotationManager, ShapeSettersRestyleTheSelectionEvenWhenUnchanged)
{
    AnnotationManagerViewModel model;
    auto rect = std::make_shared<FakeAnnotation>();
    // A border of 5 and a dashed line differ from the model's own 2 and solid, so a write by the
    // model shows. Selecting alone does not load them into the model: the width written below is
    // still 2.
    rect->border = 5;
    rect->dashed = true;
    model.setSelectedAnnotation(rect);

    // Assigning the colour the model already has must still write stroke, width, dash and interior
    // together; a setter that returned early on an equal value would fail here.
    model.setShapeStrokeColor(model.shapeStrokeColor());
    EXPECT_EQ(rect->stroke, SystemColor::red());
    EXPECT_EQ(rect->border, 2.0);
    EXPECT_FALSE(rect->dashed);
    EXPECT_EQ(rect->interior, std::nullopt);

    model.setShapeFillColor(SystemColor::blue());
    EXPECT_EQ(rect->interior, SystemColor::blue());
    // A clear fill is stored as no interior colour at all, not as a transparent one.
    model.setShapeFillColor(SystemColor::clear());
    EXPECT_EQ(rect->interior, std::nullopt);

    // Baseline for the setters that must leave a selected shape alone: the shape type applies to
    // the model only, and the other two belong to other tools.
    const int writes = rect->writes;
    model.setShapeType(ShapeType::ellipse);
    model.setHighlightOpacity(0.9);
    model.setTextBoxColor(Qt::red);
    EXPECT_EQ(rect->writes, writes);
    EXPECT_EQ(rect->kind, "Square");
}

TEST(AnnotationManager, SelectionIsHeldWeakly)
{
    AnnotationManagerViewModel model;
    auto shape = std::make_shared<FakeAnnotation>();
    model.setSelectedAnnotation(shape);
    EXPECT_EQ(model.selectedAnnotation(), shape);
    // This drops the last strong reference, so the model's own reference must not keep the
    // annotation alive.
    shape.reset();
    EXPECT_EQ(model.selectedAnnotation(), nullptr);
    model.setShapeLineWidth(4); // nothing selected: nothing happens
}

namespace {

// One annotation to load, with the shape type and line width the model should hold afterwards. An
// empty optional means the annotation has no such value.
struct LoadCase {
    const char *name;
    QString subtype;
    std::optional<QString> pagraType;
    std::optional<double> border;
    std::optional<QColor> interior;
    ShapeType expectedType;
    double expectedWidth;
};

class AnnotationManagerLoad : public ::testing::TestWithParam<LoadCase> {};

} // namespace

TEST_P(AnnotationManagerLoad, LoadStyleReadsTheLookWithoutWritingIt)
{
    const LoadCase &c = GetParam();
    AnnotationManagerViewModel model;
    // Ellipse and 7 differ from the defaults, rectangle and 2, so a case where loading keeps the
    // model's value can be told from one where it falls back to a default.
    model.setShapeType(ShapeType::ellipse);
    model.setShapeLineWidth(7);
    auto annotation = std::make_shared<FakeAnnotation>();
    annotation->kind = c.subtype;
    annotation->pagraType = c.pagraType;
    annotation->border = c.border;
    annotation->interior = c.interior;
    annotation->stroke = QColor(20, 40, 60);
    // The shape setters clear the dash, so a dash that survives loading is a second sign that
    // nothing was written.
    annotation->dashed = true;
    // Has to be connected before the load: the flag goes on and off again within loadStyle, which
    // gives the two signals counted below.
    QSignalSpy loading(&model, &AnnotationManagerViewModel::isLoadingFromAnnotationChanged);

    model.loadStyle(annotation);
    EXPECT_EQ(annotation->writes, 0);
    EXPECT_TRUE(annotation->dashed);
    EXPECT_EQ(model.selectedAnnotation(), annotation);
    EXPECT_EQ(model.shapeStrokeColor(), QColor(20, 40, 60));
    EXPECT_EQ(model.shapeFillColor(), c.interior.value_or(SystemColor::clear()));
    EXPECT_EQ(model.shapeType(), c.expectedType);
    EXPECT_DOUBLE_EQ(model.shapeLineWidth(), c.expectedWidth);
    EXPECT_FALSE(model.isLoadingFromAnnotation());
    EXPECT_EQ(loading.count(), 2);
}

// The width rules differ for zero and missing: a border of 0.0 loads as 2, while no border leaves
// the model's 7. A pagraType of "line" wins over the subtype Square, but "textbox" on an Ink
// annotation decides nothing, so the ellipse set beforehand stays while the border of 1 is still
// taken.
INSTANTIATE_TEST_SUITE_P(
    Kinds, AnnotationManagerLoad,
    ::testing::Values(
        LoadCase{"square", "Square", std::nullopt, 3.0, std::nullopt, ShapeType::rectangle, 3.0},
        LoadCase{"circleFilled", "Circle", std::nullopt, 1.5, QColor(0, 0, 255), ShapeType::ellipse, 1.5},
        LoadCase{"lineKindOnSquare", "Square", QString("line"), 2.5, std::nullopt, ShapeType::line, 2.5},
        LoadCase{"lineSubtype", "Line", std::nullopt, 1.0, std::nullopt, ShapeType::line, 1.0},
        LoadCase{"zeroBorder", "Square", std::nullopt, 0.0, std::nullopt, ShapeType::rectangle, 2.0},
        LoadCase{"noBorderKeepsWidth", "Square", std::nullopt, std::nullopt, std::nullopt,
                 ShapeType::rectangle, 7.0},
        LoadCase{"otherSubtypeKeepsKind", "Ink", QString("textbox"), 1.0, std::nullopt, ShapeType::ellipse,
                 1.0}),
    [](const auto &info) { return std::string(info.param.name); });
