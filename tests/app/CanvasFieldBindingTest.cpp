// Placed fields in the document window as a user meets them: the fields tool's row, a click on
// the page that places a field into the draft, the frame that moves it and the key that deletes
// it, each change stored and one sync scheduled. With MIRVO_SCREENSHOT_DIR set (under a real
// display server, e.g. xvfb-run with QT_QPA_PLATFORM=xcb) a picture of two parties' fields is
// written there.
#include "signing/FieldDraftFixture.h"

#include "app/ContentView.h"
#include "app/DocumentSplitView.h"
#include "app/DocumentWindow.h"
#include "app/TabBoundSlot.h"
#include "canvas/AnnotationResizeOverlay.h"
#include "canvas/FieldOverlay.h"
#include "canvas/FieldResizeTarget.h"
#include "canvas/PDFKitView.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/FieldPlacement.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/PdfPage.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "signing/FieldToolRow.h"
#include "support/PageViewTesting.h"
#include "support/WaitLimit.h"

#include <QDir>
#include <QTest>
#include <QToolButton>

namespace {

class CanvasFieldBindingTest : public FieldDraftFixture {
protected:
    void TearDown() override
    {
        window.reset();
        state.reset();
        settings.reset();
        FieldDraftFixture::TearDown();
    }

    // A window on a one-page draft with two parties, the fields tool chosen.
    void showDraft(const QByteArray &pdf = testsupport::numberedPages(1))
    {
        openPdf(pdf);
        draftID = makeDraft({{QStringLiteral("Anna Berg")}, {QStringLiteral("Erik Lund")}});
        settings =
            std::make_unique<SettingsStore>(QDir(files.path()).filePath(QStringLiteral("settings.ini")));
        state = std::make_unique<AppState>();
        window = std::make_unique<DocumentWindow>(*state, *settings, engine.get());
        window->resize(1200, 800);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testsupport::kWaitLimitMs));
        state->open(*tab->url(), draftID);
        ASSERT_NE(state->activeTab(), nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return state->activeTab()->draft().has_value(); }));
        state->setActiveTool(ActiveTool::fields);
        ASSERT_NE(canvas(), nullptr);
        ASSERT_TRUE(testsupport::waitUntil([&] { return !canvas()->pdfView()->visiblePages().empty(); }));
    }

    PDFKitView *canvas() const { return window->currentCanvas(); }
    FieldOverlay *overlay() const { return qobject_cast<FieldOverlay *>(canvas()->fieldOverlay()); }
    AnnotationResizeOverlay *frame() const { return canvas()->coordinator()->frame(); }
    QWidget *port() const { return canvas()->pdfView()->viewport(); }
    QPointF at(QPointF pagePoint) const { return canvas()->pdfView()->convertToView(pagePoint, 0); }
    FieldToolRow *row() const
    {
        return qobject_cast<FieldToolRow *>(window->content().splitView()->fieldToolRow()->view());
    }

    void click(QPointF pagePoint)
    {
        testsupport::sendMouse(port(), QEvent::MouseButtonPress, at(pagePoint), Qt::LeftButton);
        testsupport::sendMouse(port(), QEvent::MouseButtonRelease, at(pagePoint), Qt::NoButton);
    }
    void drag(QPointF fromPage, QPointF toPage)
    {
        const QPointF from = at(fromPage), to = at(toPage);
        testsupport::sendMouse(port(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        for (int step = 1; step <= 4; ++step)
            testsupport::sendMouse(port(), QEvent::MouseMove, from + (to - from) * step / 4.0,
                                   Qt::LeftButton);
        testsupport::sendMouse(port(), QEvent::MouseButtonRelease, to, Qt::NoButton);
    }

    // Places a field of the party and type by the row's controls and a click on the page.
    QString place(int party, const PlacedFieldInputType &type, QPointF pagePoint)
    {
        row()->setPartySelection(partyID(party));
        row()->typeButton(type)->click();
        EXPECT_TRUE(overlay()->isPlacing());
        click(pagePoint);
        return state->activeTab()->selectedFieldID().value_or(QString());
    }

    QRectF storedRect(const QString &id) const
    {
        const std::optional<PlacedField> field = storedField(id);
        return field ? QRectF(field->rect.x, field->rect.y, field->rect.width, field->rect.height) : QRectF();
    }

    int syncsScheduledBy(const std::function<void()> &edit)
    {
        QSignalSpy published(engine.get(), &SyncEngine::statusChanged);
        edit();
        return int(published.count());
    }

    QString framedID() const
    {
        auto *field = frame() ? dynamic_cast<FieldResizeTarget *>(frame()->target()) : nullptr;
        return field ? field->id() : QString();
    }

    QUuid draftID;
    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppState> state;
    std::unique_ptr<DocumentWindow> window;
};

TEST_F(CanvasFieldBindingTest, AFieldIsPlacedMovedAndDeletedOnThePage)
{
    showDraft();
    ASSERT_NE(row(), nullptr);
    EXPECT_TRUE(window->content().splitView()->fieldToolRow()->isVisible());
    ASSERT_NE(overlay(), nullptr);
    EXPECT_TRUE(overlay()->isActive());
    EXPECT_FALSE(overlay()->isPlacing());

    // Choosing a type turns placing on; a click places the type's size centred on the point.
    QString id;
    EXPECT_EQ(syncsScheduledBy([&] { id = place(0, PlacedFieldInputType::signature, QPointF(300, 400)); }),
              1);
    ASSERT_FALSE(id.isEmpty());
    EXPECT_EQ(storedRect(id), QRectF(210, 375, 180, 50));
    EXPECT_EQ(storedDraft().fields.size(), 1);
    EXPECT_EQ(storedDraft().fields[0].partyID, partyID(0));
    EXPECT_FALSE(overlay()->isPlacing());
    // The new field is selected and framed.
    EXPECT_EQ(framedID(), id);
    ASSERT_EQ(overlay()->boxes().size(), 1);

    // A drag inside the frame moves it; the draft takes it once, at the release.
    EXPECT_EQ(syncsScheduledBy([&] { drag(QPointF(300, 400), QPointF(340, 380)); }), 1);
    const QRectF moved = storedRect(id);
    EXPECT_NEAR(moved.x(), 250, 0.5);
    EXPECT_NEAR(moved.y(), 355, 0.5);
    EXPECT_NEAR(moved.width(), 180, 0.01);
    EXPECT_NEAR(moved.height(), 50, 0.01);
    EXPECT_EQ(overlay()->boxes()[0].rect, moved);

    // A click beside it drops the frame and the selection; a click on it frames it again.
    click(QPointF(100, 100));
    EXPECT_TRUE(framedID().isEmpty());
    EXPECT_FALSE(state->activeTab()->selectedFieldID());
    EXPECT_EQ(storedDraft().fields.size(), 1); // not placing: the click placed nothing
    click(QPointF(330, 380));
    EXPECT_EQ(framedID(), id);
    EXPECT_EQ(state->activeTab()->selectedFieldID(), id);

    // The delete key removes it from the draft, not from the PDF.
    EXPECT_EQ(syncsScheduledBy([&] { QTest::keyClick(frame(), Qt::Key_Delete); }), 1);
    EXPECT_TRUE(storedDraft().fields.isEmpty());
    EXPECT_TRUE(overlay()->boxes().isEmpty());
    EXPECT_TRUE(framedID().isEmpty());
    EXPECT_FALSE(state->activeTab()->selectedFieldID());
    EXPECT_FALSE(state->activeTab()->isModified());
}

TEST_F(CanvasFieldBindingTest, ADragOnATurnedPagePlacesTheDraggedRectangle)
{
    showDraft(pages({"/Rotate 90"}));
    row()->setPartySelection(partyID(1));
    row()->typeButton(PlacedFieldInputType::text)->click();
    EXPECT_EQ(syncsScheduledBy([&] { drag(QPointF(100, 100), QPointF(200, 150)); }), 1);
    const std::optional<QString> id = state->activeTab()->selectedFieldID();
    ASSERT_TRUE(id);
    const QRectF rect = storedRect(*id);
    EXPECT_NEAR(rect.x(), 100, 0.01);
    EXPECT_NEAR(rect.y(), 100, 0.01);
    EXPECT_NEAR(rect.width(), 100, 0.01);
    EXPECT_NEAR(rect.height(), 50, 0.01);
    EXPECT_EQ(storedField(*id)->pageRotation, 90);
    EXPECT_EQ(storedDraft().fields[0].partyID, partyID(1));
    EXPECT_EQ(framedID(), *id);
}

TEST_F(CanvasFieldBindingTest, AnotherToolDropsTheFramedFieldAndTheFieldRow)
{
    showDraft();
    const QString id = place(0, PlacedFieldInputType::date, QPointF(300, 400));
    ASSERT_EQ(framedID(), id);
    state->setActiveTool(ActiveTool::select);
    EXPECT_TRUE(framedID().isEmpty());
    EXPECT_FALSE(overlay()->isActive());
    EXPECT_FALSE(window->content().splitView()->fieldToolRow()->isVisible());
    // The field stays in the draft and on the page.
    EXPECT_EQ(overlay()->boxes().size(), 1);
}

// Pages moved or turned under a framed field (from the sidebar, beside the canvas) take the frame
// along: it stays on the field's page, and a drag of it writes the field back onto that page.
TEST_F(CanvasFieldBindingTest, TheFrameStaysOnItsFieldsPageAsPagesMoveAndTurn)
{
    showDraft(pages({"", "/Rotate 90 /CropBox [20 30 560 780]", ""}));
    platform::PdfView *view = canvas()->pdfView();
    row()->setPartySelection(partyID(0));
    row()->typeButton(PlacedFieldInputType::signature)->click();
    view->goToPage(1);
    ASSERT_TRUE(testsupport::waitUntil([&] { return view->currentPageIndex() == 1; }));
    const QPointF pressed = view->convertToView(QPointF(300, 400), 1);
    testsupport::sendMouse(port(), QEvent::MouseButtonPress, pressed, Qt::LeftButton);
    testsupport::sendMouse(port(), QEvent::MouseButtonRelease, pressed, Qt::NoButton);
    const QString id = framedID();
    ASSERT_FALSE(id.isEmpty());
    const QRectF placed = storedRect(id);

    struct Step {
        const char *what;
        std::function<void()> edit;
        qint64 page; // the field's page afterwards, from 1
    };
    DocumentEdits &edits = state->activeTab()->edits();
    const QList<Step> steps{
        {"moved to the end", [&] { edits.movePage(engine.get(), 1, 2); }, 3},
        {"moved to the front", [&] { edits.movePage(engine.get(), 2, 0); }, 1},
        {"turned", [&] { edits.rotatePage(engine.get(), 0, 90); }, 1},
        {"a page inserted before it", [&] { edits.insertBlankPage(engine.get(), 0, QSizeF(300, 300)); }, 2},
    };
    QPointF by(0, 0);
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.edit();
        ASSERT_TRUE(testsupport::waitUntil([&] { return storedField(id)->page == step.page; }));
        const int index = int(step.page - 1);
        ASSERT_EQ(overlay()->boxes().size(), 1);
        EXPECT_EQ(overlay()->boxes()[0].pageIndex, index);
        ASSERT_EQ(framedID(), id);
        EXPECT_EQ(frame()->target()->pageIndex(), index);

        // A drag inside the frame moves the field on its page, by as much as the mouse moved there.
        view->goToPage(index);
        ASSERT_TRUE(testsupport::waitUntil([&] { return view->currentPageIndex() == index; }));
        const QPointF from = view->convertToView(
            fieldPageRect(*storedField(id),
                          state->activeTab()->document().page(index).box(platform::PdfBox::Crop))
                .center(),
            index);
        const QPointF to = from + QPointF(12, 7);
        testsupport::sendMouse(port(), QEvent::MouseButtonPress, from, Qt::LeftButton);
        testsupport::sendMouse(port(), QEvent::MouseMove, to, Qt::LeftButton);
        testsupport::sendMouse(port(), QEvent::MouseButtonRelease, to, Qt::NoButton);
        EXPECT_EQ(storedField(id)->page, step.page);
        by += view->convertToPage(to, index) - view->convertToPage(from, index);
        const QRectF moved = storedRect(id);
        EXPECT_NEAR(moved.x(), placed.x() + by.x(), 0.5);
        EXPECT_NEAR(moved.y(), placed.y() + by.y(), 0.5);
        EXPECT_NEAR(moved.width(), placed.width(), 0.01);
        EXPECT_NEAR(moved.height(), placed.height(), 0.01);
    }
}

TEST_F(CanvasFieldBindingTest, FieldsOfTwoPartiesOnAPage)
{
    showDraft();
    place(0, PlacedFieldInputType::signature, QPointF(160, 560));
    place(0, PlacedFieldInputType::date, QPointF(160, 500));
    place(1, PlacedFieldInputType::signature, QPointF(420, 560));
    const QString last = place(1, PlacedFieldInputType::date, QPointF(420, 500));
    ASSERT_EQ(overlay()->boxes().size(), 4);
    EXPECT_NE(overlay()->boxes()[0].color, overlay()->boxes()[2].color);
    EXPECT_EQ(overlay()->boxes()[0].color, overlay()->boxes()[1].color);
    EXPECT_EQ(framedID(), last);

    const QString folder = qEnvironmentVariable("MIRVO_SCREENSHOT_DIR");
    if (!folder.isEmpty()) {
        ASSERT_TRUE(testsupport::waitUntil([&] { return canvas()->pdfView()->isRenderComplete(); }));
        QDir().mkpath(folder);
        EXPECT_TRUE(window->grab().save(QDir(folder).filePath(QStringLiteral("fields-two-parties.png"))));
    }
}

} // namespace
