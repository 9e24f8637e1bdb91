#include "document/PDFViewerViewModel.h"

#include <QSignalSpy>

#include <gtest/gtest.h>

TEST(PDFViewerViewModelTest, StartsContinuousAtTheDefaultZoomKeptInRange)
{
    const struct {
        double defaultZoom;
        double scale;
    } rows[] = {{1.0, 1.0}, {2.5, 2.5}, {0.0, 0.1}, {-3.0, 0.1}, {0.1, 0.1}, {10.0, 10.0}, {42.0, 10.0}};
    for (const auto &row : rows) {
        SCOPED_TRACE(row.defaultZoom);
        PDFViewerViewModel model(row.defaultZoom);
        EXPECT_DOUBLE_EQ(model.scaleFactor(), row.scale);
        EXPECT_EQ(model.displayMode(), PDFDisplayMode::singlePageContinuous);
    }
}

TEST(PDFViewerViewModelTest, ZoomStepsAndTheirLimits)
{
    const struct {
        double from;
        bool in;
        double to;
        bool announced;
    } rows[] = {
        {1.0, true, 1.25, true},   {1.0, false, 0.8, true},  {9.0, true, 10.0, true},
        {10.0, true, 10.0, false}, {0.11, false, 0.1, true}, {0.1, false, 0.1, false},
        {0.1, true, 0.125, true},  {10.0, false, 8.0, true},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(std::to_string(row.from) + (row.in ? " in" : " out"));
        PDFViewerViewModel model(row.from);
        QSignalSpy changed(&model, &PDFViewerViewModel::scaleFactorChanged);
        row.in ? model.zoomIn() : model.zoomOut();
        EXPECT_DOUBLE_EQ(model.scaleFactor(), row.to);
        EXPECT_EQ(changed.count(), row.announced ? 1 : 0);
    }
}

TEST(PDFViewerViewModelTest, WritingTheSameScaleAnnouncesNothing)
{
    PDFViewerViewModel model(1.5);
    QSignalSpy changed(&model, &PDFViewerViewModel::scaleFactorChanged);
    model.setScaleFactor(1.5);
    EXPECT_EQ(changed.count(), 0);
    model.setScaleFactor(1.0);
    model.setScaleFactor(1.0);
    EXPECT_EQ(changed.count(), 1);
    EXPECT_DOUBLE_EQ(model.scaleFactor(), 1.0);
}

TEST(PDFViewerViewModelTest, RepeatedZoomStaysWithinRange)
{
    PDFViewerViewModel model(1.0);
    for (int i = 0; i < 40; ++i)
        model.zoomIn();
    EXPECT_DOUBLE_EQ(model.scaleFactor(), 10.0);
    for (int i = 0; i < 40; ++i)
        model.zoomOut();
    EXPECT_DOUBLE_EQ(model.scaleFactor(), 0.1);
}
