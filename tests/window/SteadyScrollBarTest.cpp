// The page view's scroll bar repaints after a value change only when that changes what it shows,
// and what is on screen always follows the value.
#include "widgets/SteadyScrollBar.h"
#include "support/PageViewTesting.h"

#include <QApplication>
#include <QPainter>
#include <QStyle>
#include <QStyleOptionSlider>

#include <gtest/gtest.h>

namespace {

// Counts the bar's paints and notes where each drew the handle.
class PaintWatch : public QObject {
public:
    explicit PaintWatch(SteadyScrollBar &bar) : bar(bar) { bar.installEventFilter(this); }
    bool eventFilter(QObject *, QEvent *event) override
    {
        if (event->type() == QEvent::Paint) {
            ++paints;
            paintedHandle = handleOf(bar);
        }
        return false;
    }
    static QRect handleOf(const QScrollBar &bar)
    {
        QStyleOptionSlider option;
        option.initFrom(&bar);
        option.subControls = QStyle::SC_All;
        option.orientation = bar.orientation();
        option.minimum = bar.minimum();
        option.maximum = bar.maximum();
        option.sliderPosition = bar.sliderPosition();
        option.sliderValue = bar.value();
        option.singleStep = bar.singleStep();
        option.pageStep = bar.pageStep();
        option.upsideDown = bar.invertedAppearance();
        if (bar.orientation() == Qt::Horizontal)
            option.state |= QStyle::State_Horizontal;
        return bar.style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, &bar);
    }

    SteadyScrollBar &bar;
    int paints = 0;
    QRect paintedHandle;
};

struct Settled {
    // Lets every due paint happen.
    static void now()
    {
        for (int i = 0; i < 3; ++i)
            QApplication::processEvents();
    }
};

struct ValueChange {
    const char *name;
    int from;
    int to;
    bool repaints;
};

void PrintTo(const ValueChange &change, std::ostream *out)
{
    *out << change.name;
}

class SteadyScrollBarChanges : public testing::TestWithParam<ValueChange> {};

constexpr int kMaximum = 1000000;

} // namespace

TEST_P(SteadyScrollBarChanges, RepaintsOnlyWhenItsLookChanges)
{
    const ValueChange &change = GetParam();
    SteadyScrollBar bar(Qt::Vertical);
    bar.setRange(0, kMaximum);
    bar.setPageStep(1000);
    bar.resize(16, 500);
    bar.setValue(change.from);
    bar.show();
    PaintWatch watch(bar);
    ASSERT_TRUE(testsupport::waitUntil([&] { return watch.paints > 0; }));
    Settled::now();
    const QImage before = bar.grab().toImage();
    watch.paints = 0;

    bar.setValue(change.to);
    Settled::now();
    EXPECT_EQ(watch.paints > 0, change.repaints);
    if (!change.repaints) {
        EXPECT_EQ(bar.grab().toImage(), before); // nothing stale could show
    }
}

INSTANTIATE_TEST_SUITE_P(Values, SteadyScrollBarChanges,
                         testing::Values(ValueChange{"WithinAPixel", 500000, 500010, false},
                                         ValueChange{"AcrossPixels", 500000, 600000, true},
                                         ValueChange{"ToTheMaximum", kMaximum - 10, kMaximum, true},
                                         ValueChange{"FromTheMaximum", kMaximum, kMaximum - 10, true},
                                         ValueChange{"FromTheMinimum", 0, 10, true}),
                         [](const testing::TestParamInfo<ValueChange> &info) {
                             return std::string(info.param.name);
                         });

// Many steps too small to move the handle alone add up: the handle on screen ends where the
// value puts it.
TEST(SteadyScrollBar, SmallStepsAddUpOnScreen)
{
    SteadyScrollBar bar(Qt::Vertical);
    bar.setRange(0, kMaximum);
    bar.setPageStep(1000);
    bar.resize(16, 500);
    bar.show();
    PaintWatch watch(bar);
    ASSERT_TRUE(testsupport::waitUntil([&] { return watch.paints > 0; }));
    const QRect start = PaintWatch::handleOf(bar);
    for (int value = 10; value <= 50000; value += 10) {
        bar.setValue(value);
        Settled::now();
    }
    EXPECT_NE(PaintWatch::handleOf(bar), start);
    EXPECT_EQ(watch.paintedHandle, PaintWatch::handleOf(bar));
    EXPECT_LT(watch.paints, 1000); // most of the 5,000 steps left the bar as it was
}

namespace {

struct BarAtRest {
    const char *name;
    Qt::Orientation orientation;
    QSize size;
    int value;
    double ratio = 1;
};

void PrintTo(const BarAtRest &bar, std::ostream *out)
{
    *out << bar.name;
}

class SteadyScrollBarPictures : public testing::TestWithParam<BarAtRest> {};

template <class Bar> QImage pictureOf(const BarAtRest &look)
{
    Bar bar(look.orientation);
    bar.setRange(0, kMaximum);
    bar.setPageStep(kMaximum / 20);
    bar.resize(look.size);
    bar.setValue(look.value);
    QImage image(look.size * look.ratio, QImage::Format_ARGB32_Premultiplied);
    image.setDevicePixelRatio(look.ratio);
    image.fill(QColor(240, 240, 235));
    bar.render(&image);
    return image;
}

} // namespace

// A bar at rest drawn from the shared picture of a bar that looked the same shows exactly what
// the plain bar draws, the first time and from the cache.
TEST_P(SteadyScrollBarPictures, ShowWhatAPlainBarDraws)
{
    const QImage plain = pictureOf<QScrollBar>(GetParam());
    EXPECT_EQ(pictureOf<SteadyScrollBar>(GetParam()), plain);
    EXPECT_EQ(pictureOf<SteadyScrollBar>(GetParam()), plain); // from the cache
}

INSTANTIATE_TEST_SUITE_P(
    Looks, SteadyScrollBarPictures,
    testing::Values(BarAtRest{"VerticalTop", Qt::Vertical, {16, 500}, 0},
                    BarAtRest{"VerticalMiddle", Qt::Vertical, {16, 500}, kMaximum / 2},
                    BarAtRest{"VerticalEnd", Qt::Vertical, {16, 500}, kMaximum},
                    BarAtRest{"HorizontalMiddle", Qt::Horizontal, {640, 16}, kMaximum / 3},
                    BarAtRest{"Short", Qt::Vertical, {16, 60}, kMaximum / 2},
                    BarAtRest{"TallInBands", Qt::Vertical, {14, 1000}, kMaximum / 3},
                    BarAtRest{"RenderedAt2x", Qt::Vertical, {14, 1000}, kMaximum / 3, 2},
                    BarAtRest{"AtFractionalRatio", Qt::Vertical, {16, 500}, kMaximum / 2, 1.5}),
    [](const testing::TestParamInfo<BarAtRest> &info) { return std::string(info.param.name); });

// Two bars that look the same share one picture; a bar that looks different gets its own.
TEST(SteadyScrollBar, BarsThatLookAlikeShareAPicture)
{
    const BarAtRest look{"", Qt::Vertical, {16, 400}, 1234};
    const QImage first = pictureOf<SteadyScrollBar>(look);
    EXPECT_EQ(pictureOf<SteadyScrollBar>(look), first);
    BarAtRest moved = look;
    moved.value = kMaximum - 1234;
    EXPECT_NE(pictureOf<SteadyScrollBar>(moved), first);
}

// A new picture is drawn band by band; at each whole pixel ratio it has the pixels of the bar
// drawn whole.
TEST(SteadyScrollBar, APictureDrawnInBandsIsTheBarDrawnWhole)
{
    for (const Qt::Orientation orientation : {Qt::Vertical, Qt::Horizontal}) {
        for (const int ratio : {1, 2, 3}) {
            SCOPED_TRACE(std::to_string(ratio) +
                         (orientation == Qt::Vertical ? "x vertical" : "x horizontal"));
            const BarAtRest look{"", orientation,
                                 orientation == Qt::Vertical ? QSize(14, 1000) : QSize(780, 14), kMaximum / 3,
                                 double(ratio)};
            EXPECT_EQ(pictureOf<SteadyScrollBar>(look), pictureOf<QScrollBar>(look));
        }
    }
}
