// 2,000 placed fields on one page: building their boxes from the draft (once per change of the
// draft), one frame of painting them over the page view, and hit-testing a press, against plain
// MuPDF rendering that page once. A frame must stay well under 16 ms on the GUI thread.
#include "BenchApplication.h"
#include "GeneratedDocument.h"
#include "canvas/FieldOverlay.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "document/FieldPlacement.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/view/PdfView.h"
#include "signing/DocumentScreenFields.h"

#include <QApplication>
#include <QImage>
#include <QPainter>

#include <benchmark/benchmark.h>

namespace {

constexpr int kFields = 2000;

DraftDocument draftWithFields(int count)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, QStringLiteral("DRAFT"), {});
    DraftParty party = DraftParty::create(std::nullopt, 0, QStringLiteral("Anna"), std::nullopt, std::nullopt,
                                          QStringLiteral("SIGNER"));
    draft.parties.append(party);
    for (int i = 0; i < count; ++i) {
        PlacedField field = newPlacedField(
            i % 2 ? PlacedFieldInputType::date : PlacedFieldInputType::signature, std::nullopt);
        placeFieldOnPage(field, 0, QRectF(20 + (i % 40) * 14, 20 + (i / 40) * 15, 40, 12),
                         QRectF(0, 0, 612, 792), 0);
        draft.fields.append(DraftPlacedField::create(field, std::nullopt, party.id));
    }
    return draft;
}

struct Scene {
    AppState state;
    DocumentTab tab{platform::PdfDocument::fromData(generatedTextDocument(1)), std::nullopt};
    DocumentScreenFields fields{state, tab, nullptr};
    platform::PdfView view;
    FieldOverlay overlay{view};

    Scene()
    {
        tab.setDraft(draftWithFields(kFields));
        view.resize(800, 1000);
        view.show();
        view.setScaleFactor(1.0);
        view.setDocument(tab.document());
        QApplication::processEvents();
        overlay.setBoxes(fields.fieldBoxList());
    }
};

void buildBoxes(benchmark::State &state)
{
    ensureApplication();
    Scene scene;
    const DraftDocument draft = *scene.tab.draft();
    for (auto _ : state) {
        scene.tab.setDraft(std::nullopt); // a change of the draft drops the boxes
        scene.tab.setDraft(draft);
        benchmark::DoNotOptimize(scene.fields.fieldBoxList().size());
    }
}

void paintFrame(benchmark::State &state)
{
    ensureApplication();
    Scene scene;
    QImage frame(scene.view.viewport()->size(), QImage::Format_ARGB32_Premultiplied);
    for (auto _ : state) {
        // What a frame does: the cached boxes handed over again (unchanged), then drawn.
        scene.overlay.setBoxes(scene.fields.fieldBoxList());
        frame.fill(Qt::white);
        QPainter painter(&frame);
        scene.overlay.paintBoxes(painter, QRectF(frame.rect()));
    }
}

void hitTest(benchmark::State &state)
{
    ensureApplication();
    Scene scene;
    int i = 0;
    for (auto _ : state) {
        const QPointF page(20 + (i * 37) % 560, 20 + (i * 53) % 300);
        benchmark::DoNotOptimize(scene.overlay.boxAt(0, page));
        ++i;
    }
}

void renderPageMupdf(benchmark::State &state)
{
    const QByteArray &bytes = generatedTextDocument(1);
    for (auto _ : state) {
        platform::mu::guard([&](fz_context *c) {
            pdf_document *doc = openPlainDocument(c, bytes);
            renderPlainPage(c, doc, 0, 1.0f);
            pdf_drop_document(c, doc);
        });
    }
}

} // namespace

BENCHMARK(buildBoxes)->Name("fields_2000_build_boxes/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(paintFrame)->Name("fields_2000_paint_frame/ours")->Unit(benchmark::kMillisecond);
BENCHMARK(hitTest)->Name("fields_2000_hit_test/ours")->Unit(benchmark::kMicrosecond);
BENCHMARK(renderPageMupdf)->Name("fields_2000_page_render/mupdf")->Unit(benchmark::kMillisecond);
