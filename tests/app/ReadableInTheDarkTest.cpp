// In the dark appearance every text reads at 4.5:1 or better on what it stands on, measured in a
// picture of the window: the menus' titles, the field tool row's hint (secondary text) and the
// sidebar's hint (tertiary text), whether the window opened dark or turned dark later. In the light
// and the dark appearance alike: every tone of text, the prominent button's text at rest, under
// the mouse and pressed, a red error sentence and the current page's number at 4.5:1, check boxes and radio
// buttons at 3:1.
#include "DraftWindowTesting.h"
#include "app/Appearance.h"
#include "app/DocumentToolbar.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "app/MirvoApp.h"
#include "document/AppState.h"
#include "settings/SettingsStore.h"
#include "settings/UpdateSettings.h"
#include "settingswindow/DisplaySettingsPane.h"
#include "settingswindow/GeneralSettingsCards.h"
#include "settingswindow/GeneralSettingsPane.h"
#include "signing/FieldToolRow.h"
#include "signing/SendSheet.h"
#include "support/MinimalPdf.h"
#include "support/TextContrast.h"
#include "support/WaitLimit.h"
#include "widgets/ContrastRatio.h"
#include "widgets/ProminentButton.h"
#include "widgets/ToneLabel.h"
#include "window/PageSidebar.h"
#include "window/ThumbnailCardView.h"
#include "window/ThumbnailListView.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QRadioButton>
#include <QStyleOptionButton>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include <gtest/gtest.h>

namespace {

using textcontrast::measuredContrast;
using textcontrast::pictureArea;

class ReadableInTheDark : public ::testing::TestWithParam<bool> {
protected:
    // Each case starts from the system's palette, whatever ran before it.
    void SetUp() override { applyAppearance(AppearanceMode::system); }
    void TearDown() override
    {
        SettingsStore::shared().setAppearanceMode(AppearanceMode::system);
        applyAppearance(AppearanceMode::system);
    }

    QTemporaryDir dir;
};

} // namespace

// The parameter: whether the window opens in the dark (else it opens light and turns dark).
TEST_P(ReadableInTheDark, TheMenusAndTheHintsOfTheSigningScreen)
{
    const bool opensDark = GetParam();
    SettingsStore &settings = SettingsStore::shared();
    settings.setAppearanceMode(opensDark ? AppearanceMode::dark : AppearanceMode::light);
    MirvoApp app;
    DocumentWindow &window = app.documentWindow();
    // Opened dark, the window is dark from its first picture on: the palette change that posted
    // events would bring to widgets made before it may come after the first one.
    if (opensDark) {
        EXPECT_LT(window.palette().color(QPalette::Window).lightness(), 100);
        EXPECT_LT(window.menuBar()->palette().color(QPalette::Window).lightness(), 100);
    }
    app.showDocumentWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window, testsupport::kWaitLimitMs));
    const QString path = dir.filePath(QStringLiteral("Avtal.pdf"));
    ASSERT_TRUE(testsupport::writeMinimalPdf(path));
    app.appState().open(QUrl::fromLocalFile(path));
    ASSERT_TRUE(
        QTest::qWaitFor([&] { return app.appState().activeTab() != nullptr; }, testsupport::kWaitLimitMs));
    app.appState().setActiveTool(ActiveTool::fields);
    if (!opensDark)
        settings.setAppearanceMode(AppearanceMode::dark);

    FieldToolRow *row = nullptr;
    ASSERT_TRUE(QTest::qWaitFor(
        [&] {
            row = window.findChild<FieldToolRow *>();
            return row && row->noPartiesText()->isVisible();
        },
        testsupport::kWaitLimitMs));
    PageSidebar *sidebar = window.findChild<PageSidebar *>();
    ASSERT_NE(sidebar, nullptr);
    QLabel *sidebarHint = sidebar->thumbnails()->hint();
    ASSERT_TRUE(QTest::qWaitFor([&] { return sidebarHint->isVisible(); }, testsupport::kWaitLimitMs));
    // New palettes reach existing widgets through posted events.
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();
    ASSERT_LT(window.palette().color(QPalette::Window).lightness(), 100);

    const QPixmap grabbed = window.grab();
    const QImage picture = grabbed.toImage();
    const double scale = grabbed.devicePixelRatio();
    const auto contrastOf = [&](const QWidget &widget) {
        return measuredContrast(picture, pictureArea(widget, window, scale));
    };
    EXPECT_GE(contrastOf(*row->noPartiesText()), kReadableContrast);
    EXPECT_GE(contrastOf(*sidebarHint), kReadableContrast);

    QMenuBar *bar = window.menuBar();
    ASSERT_FALSE(bar->actions().isEmpty());
    const QRect barArea = pictureArea(*bar, window, scale);
    for (QAction *menu : bar->actions()) {
        const QRect title = bar->actionGeometry(menu);
        const QRect area(barArea.topLeft() + QPoint(int(title.left() * scale), int(title.top() * scale)),
                         QSize(int(title.width() * scale), int(title.height() * scale)));
        EXPECT_GE(measuredContrast(picture, area), kReadableContrast) << menu->text().toStdString();
        // The bar stands on the window's own dark colour, not a light one.
        EXPECT_LT(QColor(picture.pixel(area.left() + 1, area.top() + 1)).lightness(), 100)
            << menu->text().toStdString();
    }
}

INSTANTIATE_TEST_SUITE_P(OpenedDarkOrTurnedDark, ReadableInTheDark, ::testing::Bool());

namespace {

// The named colours in the light and the dark appearance, each measured in a picture of what the
// user sees: the prominent "Skicka" at rest, under the mouse and pressed, a red error sentence, the selected
// thumbnail's page number; check boxes and radio buttons, their edge against the window and their
// mark against the field inside.
class ReadableInEitherAppearance : public draftwindowtest::Fixture,
                                   public ::testing::WithParamInterface<AppearanceMode> {
protected:
    void SetUp() override { applyAppearance(GetParam()); }
    void TearDown() override
    {
        draftwindowtest::Fixture::TearDown();
        applyAppearance(AppearanceMode::system);
    }

    // The most differing colour of the area against the given one.
    static double contrastAgainst(const QImage &picture, const QRect &area, const QColor &against)
    {
        double best = 1;
        const QRect inside = area.intersected(picture.rect());
        for (int y = inside.top(); y <= inside.bottom(); ++y)
            for (int x = inside.left(); x <= inside.right(); ++x)
                best = std::max(best, contrastRatio(QColor(picture.pixel(x, y)), against));
        return best;
    }

    static QRect inPicture(const QRect &logical, double scale)
    {
        return QRect(QPoint(int(std::ceil(logical.left() * scale)), int(std::ceil(logical.top() * scale))),
                     QPoint(int(std::floor((logical.right() + 1) * scale)) - 1,
                            int(std::floor((logical.bottom() + 1) * scale)) - 1));
    }

    // The widget drawn alone, and its scale.
    static std::pair<QImage, double> pictureOf(QWidget &widget)
    {
        const QPixmap grabbed = widget.grab();
        return {grabbed.toImage(), grabbed.devicePixelRatio()};
    }
};

const char *appearanceName(const ::testing::TestParamInfo<AppearanceMode> &info)
{
    return info.param == AppearanceMode::dark ? "dark" : "light";
}

} // namespace

// Every tone of text, coloured ones included, against the window and the fields and lists.
TEST_P(ReadableInEitherAppearance, EveryTextToneReadsOnTheWindowAndTheFields)
{
    const QPalette palette = QApplication::palette();
    for (const TextTone tone : {TextTone::primary, TextTone::secondary, TextTone::tertiary, TextTone::accent,
                                TextTone::error, TextTone::success, TextTone::warning}) {
        SCOPED_TRACE(int(tone));
        const QColor color = textToneColor(tone);
        for (const auto role : {QPalette::Window, QPalette::Base}) {
            const QColor background = palette.color(role);
            EXPECT_GE(contrastRatio(blendedOver(color, background), background), kReadableContrast);
        }
    }
    // Placeholder text, which labels take as their secondary colour too.
    for (const auto role : {QPalette::Window, QPalette::Base})
        EXPECT_GE(contrastRatio(palette.color(QPalette::PlaceholderText), palette.color(role)),
                  kReadableContrast);
}

TEST_P(ReadableInEitherAppearance, TheNamedColoursInTheWindow)
{
    DocumentTab *tab = open(QStringLiteral("Utkast.pdf"), true);
    ASSERT_NE(tab, nullptr);
    window = std::make_unique<DocumentWindow>(state, settings, &engine);
    window->resize(1200, 800);
    window->show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testsupport::kWaitLimitMs));
    for (int pass = 0; pass < 3; ++pass)
        QCoreApplication::processEvents();

    // "Skicka", at rest, under the mouse and held down.
    ProminentButton *send =
        window->toolbar().documentGroup() ? window->toolbar().documentGroup()->sendButton() : nullptr;
    ASSERT_NE(send, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return send->isVisible() && send->isEnabled(); }));
    enum class State { rest, hovered, pressed };
    for (const State state : {State::rest, State::hovered, State::pressed}) {
        SCOPED_TRACE(int(state));
        send->setAttribute(Qt::WA_UnderMouse, state == State::hovered);
        send->setDown(state == State::pressed);
        const auto [picture, scale] = pictureOf(*send);
        const QColor fill = state == State::pressed   ? send->pressedFill()
                            : state == State::hovered ? send->hoverFill()
                                                      : send->fill();
        EXPECT_GE(contrastRatio(send->textColor(), fill), kReadableContrast);
        // What lies behind the text is the fill, the most common colour of the button's middle.
        const QRect middle = inPicture(send->rect().adjusted(3, 4, -3, -4), scale);
        EXPECT_GE(measuredContrast(picture, middle), kReadableContrast);
        EXPECT_EQ(QColor(picture.pixel(middle.left(), middle.center().y())).rgb(), fill.rgb());
    }
    send->setDown(false);
    send->setAttribute(Qt::WA_UnderMouse, false);
    picture(QStringLiteral("readable-window-") + QString::fromLatin1(appearanceName({GetParam(), 0})));

    // The page number of the current page in the sidebar.
    PageSidebar *sidebar = window->findChild<PageSidebar *>();
    ASSERT_NE(sidebar, nullptr);
    ThumbnailCardView *current = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] {
        for (ThumbnailCardView *card : sidebar->thumbnails()->cards())
            if (card->isActive() && card->isVisible())
                current = card;
        return current != nullptr;
    }));
    {
        const auto [picture, scale] = pictureOf(*current);
        EXPECT_GE(measuredContrast(picture, inPicture(current->labelArea(), scale)), kReadableContrast);
    }

    // A red error sentence: the send sheet's, with no party to send to.
    SendSheet sheet(*tab, *tab->draft(), engine, window.get());
    sheet.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&sheet, testsupport::kWaitLimitMs));
    sheet.sendAction();
    ASSERT_TRUE(sheet.errorLabel()->isVisible());
    QCoreApplication::processEvents();
    windowpicture::picture(sheet, QStringLiteral("readable-sheet-") +
                                      QString::fromLatin1(appearanceName({GetParam(), 0})));
    {
        const auto [picture, scale] = pictureOf(sheet);
        const QRect label(sheet.errorLabel()->mapTo(&sheet, QPoint()), sheet.errorLabel()->size());
        EXPECT_GE(measuredContrast(picture, inPicture(label, scale)), kReadableContrast);
    }
    EXPECT_EQ(sheet.errorLabel()->palette().color(QPalette::WindowText), textToneColor(TextTone::error));
    sheet.reject();
}

TEST_P(ReadableInEitherAppearance, CheckBoxesAndRadioButtonsStandOut)
{
    QWidget form;
    auto *layout = new QVBoxLayout(&form);
    QList<QAbstractButton *> buttons;
    for (const bool checked : {false, true}) {
        auto *box = new QCheckBox(QStringLiteral("Obligatoriskt"));
        box->setChecked(checked);
        auto *radio = new QRadioButton(QStringLiteral("Mörkt"));
        auto *group = new QButtonGroup(&form);
        group->setExclusive(false);
        group->addButton(radio);
        radio->setChecked(checked);
        layout->addWidget(box);
        layout->addWidget(radio);
        buttons << box << radio;
    }
    form.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&form, testsupport::kWaitLimitMs));
    QCoreApplication::processEvents();
    windowpicture::picture(form, QStringLiteral("readable-controls-") +
                                     QString::fromLatin1(appearanceName({GetParam(), 0})));
    const QColor window = form.palette().color(QPalette::Window);
    const QColor base = form.palette().color(QPalette::Base);
    for (QAbstractButton *button : buttons) {
        SCOPED_TRACE((button->text() + (button->isChecked() ? " checked" : "")).toStdString());
        const auto [picture, scale] = pictureOf(*button);
        QStyleOptionButton option;
        option.initFrom(button);
        const bool radio = qobject_cast<QRadioButton *>(button);
        const QRect indicator = button->style()->subElementRect(
            radio ? QStyle::SE_RadioButtonIndicator : QStyle::SE_CheckBoxIndicator, &option, button);
        // The edge against the window around it.
        EXPECT_GE(contrastAgainst(picture, inPicture(indicator, scale), window), kControlContrast);
        // Inside: the field, and when checked the mark on it.
        const QRect inside = inPicture(indicator.adjusted(3, 3, -3, -3), scale);
        EXPECT_TRUE(QColor(picture.pixel(inside.topLeft())).rgb() == base.rgb() ||
                    QColor(picture.pixel(inside.bottomRight())).rgb() == base.rgb());
        if (button->isChecked()) {
            EXPECT_GE(contrastAgainst(picture, inside, base), kControlContrast);
        }
    }
}

namespace {

class NoUpdates : public UpdateSettings {
public:
    bool hasUpdateFeed() const override { return false; }
    bool checksForUpdatesAutomatically() const override { return false; }
    void setChecksForUpdatesAutomatically(bool) override {}
    bool downloadsUpdatesAutomatically() const override { return false; }
    void setDownloadsUpdatesAutomatically(bool) override {}
};

} // namespace

// A settings section is tinted a little off the window: a radio button's ring keeps 3:1 on that
// tint, and so does the badge of the chosen appearance card, with its check mark on the badge.
TEST_P(ReadableInEitherAppearance, TheSettingsControlsStandOutOnTheirSectionsTint)
{
    SettingsStore store(dir.filePath(QStringLiteral("kontrast.ini")));
    DisplaySettingsPane display(store);
    display.resize(520, 640);
    display.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&display, testsupport::kWaitLimitMs));
    QCoreApplication::processEvents();
    const QList<QRadioButton *> radios = display.findChildren<QRadioButton *>();
    ASSERT_GE(radios.size(), 2);
    for (QRadioButton *radio : radios) {
        SCOPED_TRACE((radio->text() + (radio->isChecked() ? " checked" : "")).toStdString());
        const QColor tint = radio->palette().color(QPalette::Window);
        EXPECT_NE(tint, display.palette().color(QPalette::Window)) << "the section is tinted";
        const auto [picture, scale] = pictureOf(*radio);
        QStyleOptionButton option;
        option.initFrom(radio);
        const QRect indicator =
            radio->style()->subElementRect(QStyle::SE_RadioButtonIndicator, &option, radio);
        EXPECT_GE(contrastAgainst(picture, inPicture(indicator, scale), tint), kControlContrast);
    }

    NoUpdates updates;
    GeneralSettingsPane general(store, updates);
    general.resize(520, 640);
    general.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&general, testsupport::kWaitLimitMs));
    QCoreApplication::processEvents();
    int chosen = 0;
    for (AppearanceCard *card : general.appearanceCards()) {
        if (!card->isSelected())
            continue;
        ++chosen;
        const QColor tint = card->palette().color(QPalette::Window);
        EXPECT_GE(contrastRatio(card->chosenColor(), tint), kControlContrast);
        EXPECT_GE(contrastRatio(card->chosenColor(), card->palette().color(QPalette::Base)),
                  kControlContrast);
        EXPECT_GE(contrastRatio(card->checkColor(), card->chosenColor()), kControlContrast);
        // Drawn so: the badge at the preview's top-right corner is in that colour.
        const auto [picture, scale] = pictureOf(*card);
        bool found = false;
        for (int y = 0; y < int(20 * scale) && !found; ++y)
            for (int x = picture.width() - int(20 * scale); x < picture.width() && !found; ++x)
                found = QColor(picture.pixel(x, y)).rgb() == card->chosenColor().rgb();
        EXPECT_TRUE(found);
    }
    EXPECT_EQ(chosen, 1);
}

INSTANTIATE_TEST_SUITE_P(LightAndDark, ReadableInEitherAppearance,
                         ::testing::Values(AppearanceMode::light, AppearanceMode::dark), appearanceName);
