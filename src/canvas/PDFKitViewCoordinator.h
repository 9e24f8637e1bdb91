// The canvas's companion: keeps the page view in step with the canvas inputs (initial fit to
// width, zoom, page, reading mode, search hits), reports the user's page and zoom changes through
// the bindings, and holds the two overlays. It holds the page view weakly.
#pragma once

#include "canvas/PDFKitView.h"
#include "platform/view/PdfView.h"

#include <QObject>
#include <QPointer>

#include <optional>

class PDFKitView::Coordinator : public QObject {
public:
    explicit Coordinator(PDFKitView *parent);

    // The latest canvas; every handler reads its current inputs.
    PDFKitView *parent = nullptr;
    // The zoom last applied to or read from the page view; none until the initial zoom settles.
    std::optional<double> appliedScale;
    QPointer<platform::PdfView> overlayPDFView;
    QPointer<QWidget> resizeOverlay;
    QPointer<QWidget> fieldOverlay;
    // The search hits last shown.
    std::optional<SearchHits> shown;

    // While "settings.defaultZoom" is absent, fits the first page to the width once the view is
    // laid out; afterwards (or with the setting) applies the bound zoom when it moved by more
    // than 0.001.
    void applyInitialZoom(platform::PdfView *view);
    void applyReadingMode(ReadingMode mode, platform::PdfView *view);
    // Colours the hits (current orange, others yellow) and goes to the current hit when it changed.
    void showSearchMatches(platform::PdfView *view);
    void scrollToTop(platform::PdfView *view);

    void handlePageChange(platform::PdfView *view);
    void handleScaleChange(platform::PdfView *view);

    static constexpr double currentHitAlpha = 0.55;
    static constexpr double otherHitAlpha = 0.4;
    static constexpr double fitMargin = 48;
    static constexpr double fitMaximum = 1.1;

private:
    bool m_applyingZoom = false;
};
