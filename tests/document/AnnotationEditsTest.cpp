#include "annotations/AnnotationKind.h"
#include "annotations/NewAnnotation.h"
#include "document/AnnotationManagerViewModel.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "document/EditableAnnotation.h"
#include "document/SystemColor.h"
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/AwaitTask.h"
#include "support/TabTestPdfs.h"

#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

using platform::PdfAnnotation;
using platform::PdfDocument;

namespace {

// The annotations of a page as "kind/subtype", in /Annots order.
QStringList annotationsOn(const PdfDocument &document, int pageIndex)
{
    QStringList result;
    for (const PdfAnnotation &a : PdfAnnotation::onPage(document.page(pageIndex)))
        result << rawValue(classify(a)) + QLatin1Char('/') + a.subtype();
    return result;
}

bool near(const QRectF &a, const QRectF &b)
{
    return std::abs(a.left() - b.left()) < 0.01 && std::abs(a.top() - b.top()) < 0.01 &&
           std::abs(a.width() - b.width()) < 0.01 && std::abs(a.height() - b.height()) < 0.01;
}

bool sameColor(const std::optional<QColor> &a, const std::optional<QColor> &b)
{
    if (!a || !b)
        return !a && !b;
    return std::abs(a->redF() - b->redF()) < 0.01 && std::abs(a->greenF() - b->greenF()) < 0.01 &&
           std::abs(a->blueF() - b->blueF()) < 0.01;
}

// Every kind the tools make, as the tools make them.
std::vector<NewAnnotation> everyKind(const AnnotationManagerViewModel &tools)
{
    QImage image(30, 10, QImage::Format_RGB32);
    image.fill(Qt::darkGreen);
    return {
        tools.makeTextBox({300, 500}),
        NewAnnotation::comment("En kommentar", {100, 200}, SystemColor::blue()),
        NewAnnotation::textStamp("DRAFT", SystemColor::orange(), {340, 80, 120, 40}),
        NewAnnotation::signature("Eva Ek", "SnellRoundhand", 28, QColor::fromRgbF(0.16, 0.2, 0.55),
                                 {60, 400, 160, 50}),
        NewAnnotation::imageStamp(image, {200, 600, 200, 66.67}),
        tools.makeShape(ShapeType::rectangle, {60, 100, 80, 60}),
        tools.makeShape(ShapeType::ellipse, {160, 100, 80, 60}),
        NewAnnotation::lineShape({300, 300}, {400, 350}, SystemColor::red(), 2),
        NewAnnotation::markup("Highlight", {72, 698, 30, 14}, QColor(255, 204, 0), 0.4),
        NewAnnotation::markup("Underline", {72, 680, 30, 14}, SystemColor::blue()),
        NewAnnotation::markup("StrikeOut", {72, 660, 30, 14}, SystemColor::red()),
    };
}

class AnnotationEdits : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::unique_ptr<DocumentTab> tabOf(const QStringList &pages)
    {
        const QUrl url = tabtest::writeFile(dir.filePath("a.pdf"), tabtest::textPdf(pages));
        return std::make_unique<DocumentTab>(PdfDocument::fromFile(url.toLocalFile()), url);
    }

    QTemporaryDir dir;
};

} // namespace

TEST_F(AnnotationEdits, EveryKindSavedThroughTheTabReadsBackTheSame)
{
    const auto tab = tabOf({"Ett"});
    const std::vector<NewAnnotation> kinds = everyKind(tab->annotationViewModel());
    for (const NewAnnotation &kind : kinds)
        ASSERT_TRUE(tab->edits().addAnnotation(0, kind, true));
    ASSERT_TRUE(tab->isModified());

    testsupport::await(tab->save());
    ASSERT_FALSE(tab->isModified());

    const QByteArray saved = tabtest::readFile(dir.filePath("a.pdf"));
    EXPECT_TRUE(testsupport::qpdfCheck(saved));
    // The page's own text is untouched; readers also show the text box's and signature's text.
    const QString text = testsupport::popplerText(saved, 0);
    EXPECT_TRUE(text.startsWith(QStringLiteral("Ett"))) << text.toStdString();
    EXPECT_TRUE(text.contains(QStringLiteral("Eva Ek")));
    const PdfDocument back = PdfDocument::fromData(saved);
    const std::vector<PdfAnnotation> found = PdfAnnotation::onPage(back.page(0));
    ASSERT_EQ(found.size(), kinds.size());
    for (size_t i = 0; i < kinds.size(); ++i) {
        const NewAnnotation &kind = kinds[i];
        const PdfAnnotation &a = found[i];
        SCOPED_TRACE((kind.subtype + " " + rawValue(kind.kind)).toStdString());
        EXPECT_EQ(a.subtype(), kind.subtype);
        EXPECT_EQ(classify(a), kind.kind);
        EXPECT_TRUE(near(a.rect(), kind.rect));
        EXPECT_TRUE(sameColor(a.color(), kind.color));
        EXPECT_TRUE(sameColor(a.interiorColor(), kind.interiorColor));
        EXPECT_EQ(a.contents(), kind.contents);
        EXPECT_TRUE(a.hasAppearance());
        EXPECT_TRUE(a.flags() & platform::AnnotationFlag::print);
    }
}

TEST_F(AnnotationEdits, UndoTakesEachCreationAwayAndRedoBringsItBack)
{
    const auto tab = tabOf({"Ett"});
    const std::vector<NewAnnotation> kinds = everyKind(tab->annotationViewModel());
    for (const NewAnnotation &kind : kinds)
        tab->edits().addAnnotation(0, kind, true);
    const QStringList all = annotationsOn(tab->document(), 0);
    ASSERT_EQ(all.size(), int(kinds.size()));
    ASSERT_EQ(tab->undoStack().count(), int(kinds.size()));

    for (int undone = 1; undone <= int(kinds.size()); ++undone) {
        tab->setModified(false);
        tab->undoStack().undo();
        EXPECT_TRUE(tab->isModified());
        EXPECT_EQ(annotationsOn(tab->document(), 0), all.mid(0, all.size() - undone));
    }
    for (int redone = 1; redone <= int(kinds.size()); ++redone) {
        tab->undoStack().redo();
        EXPECT_EQ(annotationsOn(tab->document(), 0), all.mid(0, redone));
    }
    // Brought back with their appearance: what a reader shows is what was made.
    const PdfDocument back = PdfDocument::fromData(tab->document().write());
    for (const PdfAnnotation &a : PdfAnnotation::onPage(back.page(0)))
        EXPECT_TRUE(a.hasAppearance());
    EXPECT_TRUE(testsupport::qpdfCheck(tab->document().write()));
}

TEST_F(AnnotationEdits, UndoActsOnTheRightAnnotationAfterALineReplacementAndPageEdits)
{
    const auto tab = tabOf({"Ett", "Tva", "Tre"});
    DocumentEdits &edits = tab->edits();
    const std::optional<PdfAnnotation> comment =
        edits.addAnnotation(1, NewAnnotation::comment("Hej", {100, 100}, SystemColor::blue()), true);
    ASSERT_TRUE(comment);

    // A line replaced on the same page, the page before it deleted, and a copy of the annotated
    // page (with a copy of the comment) put first.
    const std::vector<PDFTextLine> lines = CorePDFDocument::extractTextLines(tab->document().page(1));
    ASSERT_FALSE(lines.empty());
    edits.replaceLine(1, lines[0], QStringLiteral("Ny"));
    ASSERT_TRUE(edits.deletePage(nullptr, 0));
    ASSERT_TRUE(edits.insertPageCopy(nullptr, 0, tab->document(), 0));
    ASSERT_EQ(platform::pageText(tab->document().page(1)).trimmed(), QStringLiteral("Ny"));
    ASSERT_EQ(annotationsOn(tab->document(), 0), QStringList{"comment/Stamp"});
    ASSERT_EQ(annotationsOn(tab->document(), 1), QStringList{"comment/Stamp"});

    tab->undoStack().undo();
    EXPECT_EQ(annotationsOn(tab->document(), 0), QStringList{"comment/Stamp"}); // the copy stays
    EXPECT_TRUE(annotationsOn(tab->document(), 1).isEmpty());
    EXPECT_EQ(platform::pageText(tab->document().page(1)).trimmed(), QStringLiteral("Ny"));
    tab->undoStack().redo();
    EXPECT_EQ(annotationsOn(tab->document(), 1), QStringList{"comment/Stamp"});
    EXPECT_EQ(PdfAnnotation::onPage(tab->document().page(1))[0].contents(), QStringLiteral("Hej"));
}

TEST_F(AnnotationEdits, UndoOfACreationWhoseAnnotationIsGoneDoesNothing)
{
    const auto tab = tabOf({"Ett", "Tva"});
    DocumentEdits &edits = tab->edits();
    edits.addAnnotation(0, tab->annotationViewModel().makeShape(ShapeType::rectangle, {50, 50, 40, 40}),
                        true);
    const std::optional<PdfAnnotation> box =
        edits.addAnnotation(0, tab->annotationViewModel().makeTextBox({200, 200}), true);
    ASSERT_TRUE(box);
    ASSERT_TRUE(edits.removeAnnotation(*box));
    EXPECT_FALSE(edits.removeAnnotation(*box));
    tab->setModified(false);
    const int revision = tab->pageRevision();

    tab->undoStack().undo();
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->pageRevision(), revision);
    EXPECT_EQ(annotationsOn(tab->document(), 0), QStringList{"/Square"});
    EXPECT_EQ(tab->undoStack().count(), 1); // the dead step left the history
    tab->undoStack().undo();
    EXPECT_TRUE(annotationsOn(tab->document(), 0).isEmpty());

    // Its page gone: the step does nothing either.
    edits.addAnnotation(1, NewAnnotation::comment("X", {10, 10}, Qt::blue), true);
    ASSERT_TRUE(edits.deletePage(nullptr, 1));
    tab->undoStack().undo();
    EXPECT_EQ(tab->document().pageCount(), 1);
}

TEST_F(AnnotationEdits, AStampIsAddedWithoutAnUndoStep)
{
    const auto tab = tabOf({"Ett"});
    const std::optional<PdfAnnotation> stamp = tab->edits().addAnnotation(
        0, NewAnnotation::textStamp("VOID", SystemColor::gray(), {100, 100, 120, 40}), false);
    ASSERT_TRUE(stamp);
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->undoStack().count(), 0);
    EXPECT_FALSE(
        tab->edits().addAnnotation(3, NewAnnotation::textStamp("VOID", Qt::gray, {0, 0, 9, 9}), false));
}

TEST_F(AnnotationEdits, AnotherProgramsAnnotationKeepsItsAppearanceWhenMoved)
{
    testsupport::PdfFixture fixture;
    const int appearance = fixture.addStream("/Type /XObject /Subtype /Form /BBox [0 0 100 50]",
                                             "0 0.5 0 rg 0 0 100 50 re f 1 0 0 rg 10 10 20 20 re f");
    const int square =
        fixture.addObject("<< /Type /Annot /Subtype /Square /Rect [100 100 200 150] /C [0 0 1] /F 4 "
                          "/AP << /N " +
                          QByteArray::number(appearance) + " 0 R >> >>");
    fixture.addPage("BT /F1 12 Tf 72 700 Td (Ett) Tj ET", "/Annots [" + QByteArray::number(square) + " 0 R]");
    const QUrl url = tabtest::writeFile(dir.filePath("b.pdf"), fixture.build());
    DocumentTab tab(PdfDocument::fromFile(url.toLocalFile()), url);
    PdfAnnotation foreign = PdfAnnotation::onPage(tab.document().page(0))[0];
    const QByteArray bytes = foreign.appearanceContent();
    ASSERT_TRUE(bytes.contains("10 10 20 20 re"));

    ASSERT_TRUE(tab.edits().setAnnotationRect(foreign, {300, 400, 100, 50}));
    EXPECT_TRUE(tab.isModified());
    EXPECT_EQ(foreign.appearanceContent(), bytes);
    testsupport::await(tab.save());
    const QByteArray saved = tabtest::readFile(dir.filePath("b.pdf"));
    EXPECT_TRUE(testsupport::qpdfCheck(saved));
    const PdfAnnotation back = PdfAnnotation::onPage(PdfDocument::fromData(saved).page(0))[0];
    EXPECT_EQ(back.appearanceContent(), bytes);
    EXPECT_TRUE(near(back.rect(), {300, 400, 100, 50}));
}

TEST_F(AnnotationEdits, RestylingTheSelectedShapeGoesThroughTheEdits)
{
    const auto tab = tabOf({"Ett"});
    AnnotationManagerViewModel &tools = tab->annotationViewModel();
    const std::optional<PdfAnnotation> made =
        tab->edits().addAnnotation(0, tools.makeShape(ShapeType::ellipse, {100, 100, 80, 40}), true);
    ASSERT_TRUE(made);
    const auto selected = std::make_shared<EditableAnnotation>(tab->edits(), *made);
    tab->setModified(false);
    tools.loadStyle(selected);
    EXPECT_FALSE(tab->isModified()); // loading never writes back
    EXPECT_EQ(tools.shapeType(), ShapeType::ellipse);
    const QByteArray before = made->appearanceContent();

    tools.setShapeFillColor(SystemColor::blue());
    EXPECT_TRUE(tab->isModified());
    EXPECT_TRUE(sameColor(made->interiorColor(), SystemColor::blue()));
    EXPECT_NE(made->appearanceContent(), before); // drawn anew with its fill
    tools.setShapeLineWidth(5);
    EXPECT_EQ(made->borderWidth(), 5.0);

    // Once deleted, the selection reads nothing and restyles nothing.
    ASSERT_TRUE(tab->edits().removeAnnotation(*made));
    EXPECT_FALSE(selected->isValid());
    EXPECT_EQ(selected->subtype(), QString());
    tab->setModified(false);
    tools.setShapeStrokeColor(Qt::green);
    EXPECT_FALSE(tab->isModified());
}

TEST(AnnotationTools, MakeTextBoxAndMakeShapeDescribeWhatTheToolsCreate)
{
    AnnotationManagerViewModel tools;
    const NewAnnotation box = tools.makeTextBox({50, 50});
    EXPECT_EQ(box.rect, QRectF(-50, 30, 200, 40));
    EXPECT_EQ(box.contents, "Text");
    EXPECT_EQ(box.kind, AnnotationKind::textBox);
    EXPECT_EQ(box.color, std::nullopt); // clear background
    EXPECT_EQ(box.borderWidth, 0.0);
    EXPECT_EQ(box.fontSize, 16);
    EXPECT_EQ(box.textColor, QColor(Qt::black));

    EXPECT_EQ(tools.makeShape(ShapeType::ellipse, {1, 2, 30, 40}).interiorColor, std::nullopt);
    tools.setShapeFillColor(SystemColor::blue());
    const NewAnnotation filled = tools.makeShape(ShapeType::ellipse, {1, 2, 30, 40});
    EXPECT_EQ(filled.subtype, "Circle");
    EXPECT_EQ(filled.interiorColor, SystemColor::blue());
    EXPECT_EQ(filled.color, SystemColor::red());
    EXPECT_EQ(filled.borderWidth, 2.0);
    EXPECT_EQ(filled.kind, AnnotationKind::none);
}

TEST_F(AnnotationEdits, OwnAppearancesSurviveMuPDFsOwnAppearancePass)
{
    const auto tab = tabOf({"Ett"});
    DocumentEdits &edits = tab->edits();
    const std::optional<PdfAnnotation> signature = edits.addAnnotation(
        0, NewAnnotation::signatureAt("Eva Ek", "SnellRoundhand", 28, Qt::darkBlue, {200, 400}), true);
    const std::optional<PdfAnnotation> stamp = edits.addAnnotation(
        0, NewAnnotation::textStamp("VOID", SystemColor::gray(), {300, 200, 120, 40}), false);
    ASSERT_TRUE(signature && stamp);

    // Shapes and markup made after them run MuPDF's appearance pass over the page; a resize and a
    // move draw ours anew.
    edits.addAnnotation(0, tab->annotationViewModel().makeShape(ShapeType::rectangle, {50, 50, 40, 40}),
                        true);
    ASSERT_TRUE(edits.setAnnotationRect(*signature, {100, 500, 300, 80}));
    ASSERT_TRUE(edits.setAnnotationRect(*stamp, {320, 220, 120, 40}));
    const QByteArray drawn = stamp->appearanceContent();
    const QByteArray written = signature->appearanceContent();
    edits.addAnnotation(0, NewAnnotation::markup("Highlight", {72, 698, 30, 14}, Qt::yellow, 0.4), true);
    EXPECT_EQ(stamp->appearanceContent(), drawn);
    EXPECT_EQ(signature->appearanceContent(), written);
    EXPECT_TRUE(drawn.contains("Tj") || drawn.contains("TJ")); // the label
    EXPECT_FALSE(written.contains("Helv"));                    // not MuPDF's free text

    testsupport::await(tab->save());
    const QByteArray saved = tabtest::readFile(dir.filePath("a.pdf"));
    EXPECT_TRUE(testsupport::qpdfCheck(saved));
    const PdfDocument back = PdfDocument::fromData(saved);
    const std::vector<PdfAnnotation> found = PdfAnnotation::onPage(back.page(0));
    ASSERT_EQ(found.size(), 4u);
    EXPECT_EQ(classify(found[0]), AnnotationKind::signature);
    EXPECT_TRUE(near(found[0].rect(), {100, 500, 300, 80}));
    EXPECT_EQ(found[0].appearanceContent(), written);
    EXPECT_EQ(found[1].appearanceContent(), drawn);
    EXPECT_TRUE(near(found[1].rect(), {320, 220, 120, 40}));
}

TEST_F(AnnotationEdits, EditedTextIsDrawnAnewWithoutAnUndoStep)
{
    const auto tab = tabOf({"Ett"});
    const std::optional<PdfAnnotation> box =
        tab->edits().addAnnotation(0, tab->annotationViewModel().makeTextBox({300, 400}), true);
    ASSERT_TRUE(box);
    const int steps = tab->undoStack().count();
    tab->setModified(false);
    ASSERT_TRUE(tab->edits().changeAnnotation(*box, [](PdfAnnotation &a) {
        a.setContents(QStringLiteral("Nytt innehåll"));
        a.setTextStyle({"Times-Roman", 20, Qt::red});
    }));
    EXPECT_TRUE(tab->isModified());
    EXPECT_EQ(tab->undoStack().count(), steps);
    const QByteArray written = tab->document().write();
    EXPECT_TRUE(testsupport::popplerText(written, 0).contains(QStringLiteral("Nytt innehåll")));
    const PdfAnnotation back = PdfAnnotation::onPage(PdfDocument::fromData(written).page(0))[0];
    EXPECT_EQ(back.textStyle()->fontName, "Times-Roman");
    EXPECT_EQ(back.textStyle()->size, 20);
}
