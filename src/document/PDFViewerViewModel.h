// The view state of one tab's PDF canvas: its page layout, fixed at creation, and its zoom scale
// (1.0 = 100 %). Every writer keeps the scale within minScale ... maxScale; the change signal is
// emitted only when the stored scale really changes. Fitting the page to the canvas's width is
// the canvas's to work out: the model only passes the request on.
#pragma once

#include "document/PDFDisplayMode.h"
#include "settings/ZoomRange.h"

#include <QObject>

class PDFViewerViewModel : public QObject {
    Q_OBJECT

public:
    static constexpr double minScale = ZoomRange::min;
    static constexpr double maxScale = ZoomRange::max;
    static constexpr double zoomStep = 1.25;

    // Continuous single-page layout at defaultZoom clamped into minScale ... maxScale.
    explicit PDFViewerViewModel(double defaultZoom, QObject *parent = nullptr);

    PDFDisplayMode displayMode() const { return m_displayMode; }

    double scaleFactor() const { return m_scaleFactor; }
    // Stores the scale as given: callers outside the zoom steps clamp first.
    void setScaleFactor(double scale);

    // One step larger, at most maxScale.
    void zoomIn();
    // One step smaller, at least minScale.
    void zoomOut();
    // Asks the canvas to fit the page's width to its own, and to keep it fitted as its width
    // changes until the zoom is changed.
    void fitToWidth();

signals:
    void scaleFactorChanged();
    void fitToWidthRequested();

private:
    const PDFDisplayMode m_displayMode = PDFDisplayMode::singlePageContinuous;
    double m_scaleFactor = 1.0;
};
