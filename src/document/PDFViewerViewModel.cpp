/*
 * Holds the zoom scale and signals its changes; the zoom steps clamp first, then go through
 * setScaleFactor.
 */
#include "document/PDFViewerViewModel.h"

#include <algorithm>

PDFViewerViewModel::PDFViewerViewModel(double defaultZoom, QObject *parent)
    : QObject(parent), m_scaleFactor(std::min(maxScale, std::max(minScale, defaultZoom)))
{
}

void PDFViewerViewModel::setScaleFactor(double scale)
{
    // At a limit the zoom steps compute the same scale again, so this check keeps them from
    // emitting a signal.
    if (scale == m_scaleFactor)
        return;
    m_scaleFactor = scale;
    emit scaleFactorChanged();
}

void PDFViewerViewModel::zoomIn()
{
    setScaleFactor(std::min(m_scaleFactor * zoomStep, maxScale));
}

void PDFViewerViewModel::zoomOut()
{
    setScaleFactor(std::max(m_scaleFactor / zoomStep, minScale));
}

void PDFViewerViewModel::fitToWidth()
{
    emit fitToWidthRequested();
}
