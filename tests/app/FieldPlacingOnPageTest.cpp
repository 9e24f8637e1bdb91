// The field overlay over the page view handing its reports to the document screen's field state,
// as the canvas will: placing by click and by drag on a turned page, selecting and deleting.
#include "signing/FieldDraftFixture.h"

#include "canvas/FieldOverlay.h"
#include "document/AppState.h"
#include "platform/view/PdfView.h"
#include "signing/DocumentScreenFields.h"
#include "support/PageViewTesting.h"

namespace {

class FieldPlacingOnPageTest : public FieldDraftFixture {
protected:
    void TearDown() override
    {
        overlay.reset();
        view.reset();
        fields.reset();
        FieldDraftFixture::TearDown();
    }

    void showPage()
    {
        fields = std::make_unique<DocumentScreenFields>(state, *tab, engine.get());
        view = std::make_unique<platform::PdfView>();
        view->resize(900, 900);
        view->show();
        view->setDocument(tab->document());
        ASSERT_TRUE(testsupport::waitUntil([&] { return !view->visiblePages().empty(); }));
        overlay = std::make_unique<FieldOverlay>(*view);
        const auto follow = [this] {
            overlay->setActive(fields->isEditingFields());
            overlay->setPlacing(fields->isPlacingFields());
            overlay->setPlacingColor(fields->placingColor());
            overlay->setBoxes(fields->fieldBoxList());
            overlay->setEditingID(tab->selectedFieldID());
        };
        QObject::connect(fields.get(), &DocumentScreenFields::fieldBoxesChanged, overlay.get(), follow);
        QObject::connect(fields.get(), &DocumentScreenFields::modeChanged, overlay.get(), follow);
        QObject::connect(tab.get(), &DocumentTab::selectedFieldIDChanged, overlay.get(), follow);
        follow();
        overlay->onPlace = [this](int page, const QRectF &rect) { fields->placeField(page, rect); };
        overlay->onSelect = [this](const FieldBox &box) { fields->selectField(box.id); };
    }

    void click(QPointF pagePoint)
    {
        const QPointF at = view->convertToView(pagePoint, 0);
        ASSERT_TRUE(overlay->hitTest(at));
        overlay->mousePress(at);
        overlay->mouseRelease(at);
    }

    QRectF storedRect(const QString &id) const
    {
        const PlacedField field = *storedField(id);
        return QRectF(field.rect.x, field.rect.y, field.rect.width, field.rect.height);
    }

    AppState state;
    std::unique_ptr<DocumentScreenFields> fields;
    std::unique_ptr<platform::PdfView> view;
    std::unique_ptr<FieldOverlay> overlay;
};

TEST_F(FieldPlacingOnPageTest, FieldsArePlacedByClickAndDragOnATurnedPageSelectedAndDeleted)
{
    openPdf(pages({"/Rotate 90"}));
    makeDraft({{QStringLiteral("Anna")}});
    showPage();
    state.setActiveTool(ActiveTool::fields);
    tab->setFieldType(PlacedFieldInputType::signature);
    tab->setPlacingField(true);
    ASSERT_TRUE(overlay->isPlacing());

    // A click: the signature's size, turned with the page, centred on the point.
    click(QPointF(300, 400));
    ASSERT_TRUE(tab->selectedFieldID());
    const QString clicked = *tab->selectedFieldID();
    EXPECT_EQ(storedRect(clicked), QRectF(275, 310, 50, 180));
    EXPECT_EQ(storedField(clicked)->pageRotation, 90);
    EXPECT_FALSE(overlay->isPlacing()); // one field per choice of type
    ASSERT_EQ(overlay->boxes().size(), 1);

    // A drag, corner to corner in page space, whatever way the page is turned.
    tab->setPlacingField(true);
    const QPointF from = view->convertToView(QPointF(100, 100), 0);
    const QPointF to = view->convertToView(QPointF(200, 150), 0);
    overlay->mousePress(from);
    overlay->mouseMove(to);
    overlay->mouseRelease(to);
    const QString dragged = *tab->selectedFieldID();
    ASSERT_NE(dragged, clicked);
    const QRectF rect = storedRect(dragged);
    EXPECT_NEAR(rect.x(), 100, 0.01);
    EXPECT_NEAR(rect.y(), 100, 0.01);
    EXPECT_NEAR(rect.width(), 100, 0.01);
    EXPECT_NEAR(rect.height(), 50, 0.01);
    EXPECT_EQ(overlay->boxes().size(), 2);

    // A click on the first box selects it; deleting it clears the selection and its box.
    click(QPointF(300, 400));
    EXPECT_EQ(tab->selectedFieldID(), clicked);
    fields->deleteField(clicked);
    EXPECT_FALSE(tab->selectedFieldID());
    ASSERT_EQ(overlay->boxes().size(), 1);
    EXPECT_EQ(overlay->boxes()[0].id, dragged);
}

} // namespace
