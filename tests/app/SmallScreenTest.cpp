// The document window on the screen it opens on. Its own ctest entries give the offscreen platform
// a laptop's screen (1024 × 768, and 1366 × 768 scaled by 1.5, that is 911 × 512 points); elsewhere
// it runs on whatever screen the platform has. The first window lies inside the screen's free area,
// in points and in physical pixels;
// from 900 points wide the document group stays in sight, "Skicka", "Parter och fält" and the sync
// status included, and on any width "Skicka" and the sync status are the last to give way; the row
// looks the same for the same tab however the user got there; picking from "››" closes its row.
// The inspector never scrolls sideways: a long party name or field label is cut with "…" (the whole
// text in its tooltip) in the rows, the field settings and on the page. Every tool's palette stays
// within the page view with its texts whole.
// With MIRVO_SCREENSHOT_DIR set, the window is written there as a PNG.
#include "DraftWindowTesting.h"
#include "app/ContentView.h"
#include "app/DocumentSplitView.h"
#include "app/DocumentToolbar.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "app/PageNavigator.h"
#include "app/TabBoundSlot.h"
#include "app/ToolbarOverflowRow.h"
#include "app/ViewModePicker.h"
#include "app/WindowPlacement.h"
#include "canvas/FieldOverlay.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "platform/view/PdfView.h"
#include "service/AppConfig.h"
#include "service/AppSession.h"
#include "settings/SettingsStore.h"
#include "signing/DocumentInspector.h"
#include "signing/FieldSettings.h"
#include "signing/PartiesPanel.h"
#include "signing/PartyRow.h"
#include "signing/SyncStatusButton.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"
#include "support/service/FakeWebAuthenticator.h"
#include "widgets/ElidedLabel.h"
#include "widgets/ElidingToolButton.h"
#include "widgets/ProminentButton.h"
#include "window/ColorButton.h"
#include "window/ToolOptionsRow.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QDir>
#include <QFile>
#include <QGuiApplication>
#include <QHelpEvent>
#include <QIcon>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLabel>
#include <QLineEdit>
#include <QScreen>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QTest>
#include <QToolButton>
#include <QToolTip>
#include <QWindow>

#include <gtest/gtest.h>

#include <iostream>
#include <memory>

namespace {

class SmallScreen : public draftwindowtest::Fixture {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // The offscreen platform names no icon theme and searches no icon folders; a desktop does,
        // and the buttons that drop their text keep their icons.
        searchPaths = QIcon::themeSearchPaths();
        theme = QIcon::themeName();
        QIcon::setThemeSearchPaths(searchPaths + QStringList{QStringLiteral("/usr/share/icons")});
        QIcon::setThemeName(QStringLiteral("Adwaita"));
        settings.setTabBarStyle(TabBarStyle::toolbar);
        // Sized and placed by the window itself, as the application opens it.
        window = std::make_unique<DocumentWindow>(state, settings, &engine);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testsupport::kWaitLimitMs));
    }

    void TearDown() override
    {
        draftwindowtest::Fixture::TearDown();
        QIcon::setThemeName(theme);
        QIcon::setThemeSearchPaths(searchPaths);
    }

    MainWindowToolbar &toolbar() const { return window->toolbar(); }
    DocumentToolbar &group() const { return *toolbar().documentGroup(); }

    // Runs the layout passes that a change asked for.
    static void settleLayout()
    {
        for (int pass = 0; pass < 4; ++pass) {
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            QCoreApplication::processEvents();
        }
    }

    // Shown whole inside the toolbar and the window.
    bool inSight(const QWidget *widget) const
    {
        if (!widget || !widget->isVisible())
            return false;
        const QRect at(widget->mapTo(window.get(), QPoint()), widget->size());
        const QRect bar(toolbar().mapTo(window.get(), QPoint()), toolbar().size());
        return window->rect().contains(at) && bar.contains(at) && at.width() > 0;
    }

    // Where every item of the row stands: the same tab must always give the same row.
    QString rowLayout() const
    {
        QStringList parts;
        const auto describe = [&](const char *name, const QWidget *widget) {
            if (!widget)
                return;
            parts << QStringLiteral("%1:%2").arg(
                QLatin1String(name), widget->isVisible() ? QStringLiteral("%1+%2")
                                                               .arg(widget->mapTo(&toolbar(), QPoint()).x())
                                                               .arg(widget->width())
                                                         : QStringLiteral("hidden"));
        };
        describe("sidebar", toolbar().sidebarButton());
        describe("pages", toolbar().pageNavigator());
        describe("picker", toolbar().viewModePicker());
        describe("strip", toolbar().tabStrip());
        describe("search", toolbar().searchField());
        describe("sync", group().syncStatusButton());
        describe("markup", group().markupToggle());
        describe("fields", group().fieldsToggle());
        describe("assistant", group().assistantToggle());
        describe("send", group().sendButton());
        describe("more", toolbar().overflowButton());
        return parts.join(QLatin1Char(' '));
    }

    // The screen in physical pixels: as the offscreen platform's screen file gives it, else (no
    // file, no scale factor) as the screen says.
    static QSize physicalScreenSize()
    {
        const QString platform = qEnvironmentVariable("QT_QPA_PLATFORM");
        const qsizetype at = platform.indexOf(QStringLiteral("configfile="));
        if (at >= 0) {
            QFile file(platform.mid(at + 11).section(QLatin1Char(':'), 0, 0));
            if (file.open(QIODevice::ReadOnly)) {
                const QJsonObject screen =
                    QJsonDocument::fromJson(file.readAll())[QStringLiteral("screens")][0].toObject();
                return {screen[QStringLiteral("width")].toInt(), screen[QStringLiteral("height")].toInt()};
            }
        }
        const QScreen *screen = QGuiApplication::primaryScreen();
        return screen->size() * screen->devicePixelRatio();
    }

    QStringList searchPaths;
    QString theme;
};

} // namespace

TEST_F(SmallScreen, TheFirstWindowFitsTheScreenAndKeepsTheDocumentGroupInSight)
{
    const QRect available = window->screen()->availableGeometry();
    std::cout << "[ figures  ] screen " << available.width() << "×" << available.height()
              << " points, window " << window->width() << "×" << window->height() << "\n";
    EXPECT_TRUE(available.contains(window->frameGeometry()));
    const QMargins frame = window->windowHandle()->frameMargins();
    const double ratio = window->devicePixelRatio();
    EXPECT_EQ(window->width(), std::min(1200, WindowPlacement::roomInPoints(
                                                  available.width(), frame.left() + frame.right(), ratio)));

    // In the screen's physical pixels too, where Qt takes a window's points times the scale factor,
    // rounded: at 1366 pixels and 1.5, 911 points would be 1367 pixels.
    const QRect screenPixels(QPoint(), physicalScreenSize());
    const QRect outer = window->frameGeometry();
    const QRect outerPixels(qRound(outer.x() * ratio), qRound(outer.y() * ratio),
                            qRound(outer.width() * ratio), qRound(outer.height() * ratio));
    std::cout << "[ figures  ] screen " << screenPixels.width() << "×" << screenPixels.height()
              << " pixels, window " << outerPixels.width() << "×" << outerPixels.height() << " from "
              << outerPixels.x() << "," << outerPixels.y() << "\n";
    EXPECT_TRUE(screenPixels.contains(outerPixels));

    for (int i = 1; i <= 3; ++i)
        ASSERT_NE(open(QStringLiteral("Avtal %1.pdf").arg(i)), nullptr);
    ASSERT_NE(open(QStringLiteral("Utkast.pdf"), true), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return group().syncStatusButton() != nullptr; }));
    settleLayout();
    std::cout << "[ figures  ] row with the draft: " << rowLayout().toStdString() << "\n";
    picture(QStringLiteral("small-screen-draft"));

    // The point of the client stays in reach on any width; from 900 points the whole group shows.
    EXPECT_TRUE(inSight(group().sendButton()));
    EXPECT_TRUE(inSight(group().syncStatusButton()));
    if (window->width() >= 900) {
        EXPECT_TRUE(inSight(group().fieldsToggle()));
        EXPECT_TRUE(inSight(group().markupToggle()));
        EXPECT_TRUE(inSight(group().assistantToggle()));
        EXPECT_LE(group().level(), 1);
    }
}

TEST_F(SmallScreen, TheSameTabAlwaysGivesTheSameRow)
{
    QList<DocumentTab *> tabs;
    for (int i = 1; i <= 3; ++i)
        tabs << open(QStringLiteral("Avtal %1.pdf").arg(i));
    tabs.insert(1, open(QStringLiteral("Utkast.pdf"), true));
    ASSERT_EQ(state.tabs().size(), 4);
    ASSERT_TRUE(testsupport::runUntil([&] { return group().syncStatusButton() != nullptr; }));

    QHash<QUuid, QString> seen;
    // Every tab reached from every other, forth and back, twice over.
    const QList<int> walk{0, 1, 2, 3, 1, 3, 0, 2, 1, 0, 3, 2, 0, 1, 2, 3};
    for (int round = 0; round < 2; ++round) {
        for (const int at : walk) {
            state.setActiveTabID(tabs[at]->id());
            settleLayout();
            const QString row = rowLayout();
            const QUuid id = tabs[at]->id();
            if (!seen.contains(id))
                seen.insert(id, row);
            EXPECT_EQ(row, seen.value(id)) << "tab " << at;
        }
    }
}

// In the narrowest window, what has no room goes behind "››"; its row does what the item does and
// closes once something is picked.
TEST_F(SmallScreen, PickingFromTheOverflowRowClosesIt)
{
    ASSERT_NE(open(QStringLiteral("Avtal.pdf")), nullptr);
    ASSERT_NE(open(QStringLiteral("Utkast.pdf"), true), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return group().syncStatusButton() != nullptr; }));
    window->resize(window->minimumSize());
    settleLayout();
    QToolButton *more = toolbar().overflowButton();
    ASSERT_TRUE(inSight(more)) << rowLayout().toStdString();
    EXPECT_TRUE(inSight(group().sendButton())) << rowLayout().toStdString();
    EXPECT_TRUE(inSight(group().syncStatusButton())) << rowLayout().toStdString();
    picture(QStringLiteral("small-screen-narrowest"));

    QTest::mouseClick(more, Qt::LeftButton);
    ToolbarOverflowRow *row = toolbar().overflowRow();
    ASSERT_NE(row, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return row->isVisible(); }));
    // A toggle of the group that has no room: its stand-in carries its name and does what it does.
    QToolButton *original = nullptr;
    QToolButton *standIn = nullptr;
    for (QToolButton *toggle : {group().assistantToggle(), group().markupToggle(), group().fieldsToggle()}) {
        if (toggle->isVisible() || original)
            continue;
        for (QToolButton *button : row->findChildren<QToolButton *>())
            if (button->text() == toggle->text()) {
                original = toggle;
                standIn = button;
            }
    }
    ASSERT_NE(standIn, nullptr) << rowLayout().toStdString();
    const bool wasChecked = original->isChecked();
    picture(QStringLiteral("small-screen-overflow-row"));
    QTest::mouseClick(standIn, Qt::LeftButton);
    EXPECT_NE(original->isChecked(), wasChecked);
    EXPECT_TRUE(testsupport::runUntil([&] { return !toolbar().overflowRow(); }));
}

// A party named by 60 characters and a field with a long label, in the inspector at the laptop's
// size: nothing of the inspector reaches past its right edge and nothing in it scrolls sideways;
// the name and the label are cut with "…" and whole in their tooltips, in the party's row, in the
// field settings and on the page.
TEST_F(SmallScreen, LongNamesAreCutWithAnEllipsisAndTheInspectorNeverScrollsSideways)
{
    const QString name = QStringLiteral("Cecilia Långnamnsdotter-Wikström af Östergötlands Ädla Släkte");
    const QString label = QStringLiteral("Ort och datum för underskrift enligt avtalets punkt 14.3 a");
    DocumentTab *tab = open(QStringLiteral("Utkast.pdf"), true);
    ASSERT_NE(tab, nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return tab->draft().has_value(); }));
    const QUuid draftID = tab->draft()->id;
    const DraftParty party =
        repository.addParty(draftID, name, QStringLiteral("cecilia.langnamnsdotter@example.se"), std::nullopt,
                            QStringLiteral("SIGNER"));
    PlacedField field;
    field.id = QStringLiteral("f-1");
    field.inputType = PlacedFieldInputType::text;
    field.page = 1;
    field.label = label;
    field.rect = {72, 600, 200, 24};
    field.unit = PlacedFieldUnit::points;
    field.origin = PlacedFieldOrigin::bottomLeft;
    repository.upsertFields(field, std::nullopt, party.id, draftID);
    state.setActiveTool(ActiveTool::fields);
    tab->setInspectorPane(InspectorPane::parties);
    tab->setInspectorVisible(true);
    tab->setSelectedFieldID(field.id);

    DocumentInspector *inspector = nullptr;
    PartiesPanel *panel = nullptr;
    ASSERT_TRUE(testsupport::runUntil([&] {
        inspector = window->findChild<DocumentInspector *>();
        panel = inspector ? inspector->findChild<PartiesPanel *>() : nullptr;
        return panel && panel->isVisible() && panel->rows().size() == 1 && panel->fieldSettings() &&
               panel->fieldSettings()->isVisible();
    }));
    settleLayout();
    picture(QStringLiteral("small-screen-inspector"));
    std::cout << "[ figures  ] inspector " << inspector->width() << " points wide\n";

    // Nothing scrolls sideways, and nothing shown reaches past the inspector's edges.
    for (QAbstractScrollArea *area : inspector->findChildren<QAbstractScrollArea *>()) {
        if (area->isVisible()) {
            EXPECT_FALSE(area->horizontalScrollBar()->isVisible()) << area->metaObject()->className();
        }
    }
    for (QWidget *child : inspector->findChildren<QWidget *>()) {
        if (!child->isVisible() || child->isWindow())
            continue;
        const int left = child->mapTo(inspector, QPoint()).x();
        EXPECT_GE(left, 0) << child->metaObject()->className();
        EXPECT_LE(left + child->width(), inspector->width()) << child->metaObject()->className();
    }

    // The party's row and the field settings cut the name with "…".
    PartyRow *row = panel->rows().first();
    EXPECT_EQ(row->nameText(), name);
    EXPECT_TRUE(row->shownName().endsWith(QStringLiteral("…"))) << row->shownName().toStdString();
    EXPECT_TRUE(row->shownName().startsWith(QStringLiteral("Ceci"))) << row->shownName().toStdString();
    EXPECT_EQ(row->nameToolTip(), name);
    FieldSettings *settingsView = panel->fieldSettings();
    EXPECT_EQ(settingsView->partyName(), name);
    EXPECT_TRUE(settingsView->shownPartyName().endsWith(QStringLiteral("…")))
        << settingsView->shownPartyName().toStdString();
    EXPECT_EQ(settingsView->partyNameToolTip(), name);

    // On the page: the box's label is cut with "…" and shown whole when the mouse rests on it.
    PDFKitView *canvas = window->currentCanvas();
    ASSERT_NE(canvas, nullptr);
    auto *overlay = qobject_cast<FieldOverlay *>(canvas->fieldOverlay());
    ASSERT_NE(overlay, nullptr);
    ASSERT_EQ(overlay->boxes().size(), 1);
    const FieldBox box = overlay->boxes().first();
    EXPECT_TRUE(box.label.contains(name));
    const QString shown = overlay->shownLabel(box);
    EXPECT_TRUE(shown.endsWith(QStringLiteral("…"))) << shown.toStdString();
    EXPECT_GT(shown.size(), 3);
    const QPoint at = canvas->pdfView()->convertToView(box.rect, box.pageIndex).center().toPoint();
    QWidget *viewport = overlay->parentWidget();
    ASSERT_NE(viewport, nullptr);
    ASSERT_EQ(overlay->boxShownAt(at).value_or(FieldBox{}).id, box.id);
    QHelpEvent help(QEvent::ToolTip, at, viewport->mapToGlobal(at));
    QCoreApplication::sendEvent(viewport, &help);
    EXPECT_TRUE(QToolTip::isVisible());
    EXPECT_EQ(QToolTip::text(), box.label);
    QToolTip::hideText();
}

// Every tool's palette in the window at the laptop's size, the page sidebar open and every tool's
// button shown: the swatch's palette opens within the page view, wrapping onto more lines where it
// must; the comment and signature hints and the stamps stand in the tool row, over the page view
// and not past it, beside the buttons or on a line of their own; every caption, hint and stamp
// label shows whole. Once more with the line editor's column open beside the page view: the
// swatch's palette keeps off that column.
TEST_F(SmallScreen, EveryToolPaletteStaysWithinThePageViewWithItsLabelsWhole)
{
    settings.setVisibleTools(SettingsStore::defaultVisibleTools() | QSet<ActiveTool>{ActiveTool::stamp});
    DocumentTab *tab = open(QStringLiteral("Avtal.pdf"));
    ASSERT_NE(tab, nullptr);
    state.setSidebarVisible(true);
    state.setMarkupActive(true);
    settleLayout();
    auto *row = qobject_cast<ToolOptionsRow *>(window->content().splitView()->toolOptionsRow()->view());
    ASSERT_NE(row, nullptr);
    const auto globalRect = [](const QWidget *widget) {
        return QRect(widget->mapToGlobal(QPoint()), widget->size());
    };
    // Every text of the palette shows whole.
    const auto expectWholeTexts = [](QWidget *palette) {
        for (QLabel *label : palette->findChildren<QLabel *>()) {
            if (label->isVisible()) {
                EXPECT_GE(label->width(), label->sizeHint().width()) << label->text().toStdString();
            }
        }
        QList<ElidedLabel *> hints = palette->findChildren<ElidedLabel *>();
        if (auto *hint = qobject_cast<ElidedLabel *>(palette))
            hints << hint;
        for (ElidedLabel *hint : hints)
            EXPECT_EQ(hint->shownText(), hint->text());
        for (ElidingToolButton *stamp : palette->findChildren<ElidingToolButton *>()) {
            EXPECT_EQ(stamp->shownText(), stamp->text());
            EXPECT_TRUE(stamp->toolTip().isEmpty()) << stamp->text().toStdString();
        }
    };
    const QList<ActiveTool> tools{ActiveTool::markup,        ActiveTool::highlight, ActiveTool::underline,
                                  ActiveTool::strikethrough, ActiveTool::addText,   ActiveTool::shape,
                                  ActiveTool::text,          ActiveTool::signature, ActiveTool::stamp};
    for (const ActiveTool tool : tools) {
        SCOPED_TRACE(rawValue(tool).toStdString());
        state.setActiveTool(tool);
        settleLayout();
        PDFKitView *canvas = window->currentCanvas();
        ASSERT_NE(canvas, nullptr);
        const QRect view = globalRect(canvas);
        const QString name = QStringLiteral("small-screen-palette-%1").arg(int(tool));
        if (ColorButton *swatch = row->colorButton(); swatch->isVisible()) {
            swatch->click();
            ASSERT_TRUE(swatch->isPresented());
            QWidget *popup = swatch->popup();
            settleLayout();
            std::cout << "[ figures  ] " << rawValue(tool).toStdString() << ": palette " << popup->width()
                      << " of " << view.width() << " points, asks " << popup->sizeHint().width() << "\n";
            EXPECT_TRUE(view.contains(popup->geometry())) << popup->geometry().x() << "+" << popup->width()
                                                          << " in " << view.x() << "+" << view.width();
            expectWholeTexts(popup);
            picture(name);
            popup->close();
            continue;
        }
        QWidget *palette = row->inlinePalette();
        ASSERT_NE(palette, nullptr);
        const QRect at = globalRect(palette);
        std::cout << "[ figures  ] " << rawValue(tool).toStdString() << ": in the row " << palette->width()
                  << " of " << view.width() << " points, asks " << palette->sizeHint().width()
                  << (row->paletteHasALineOfItsOwn() ? ", on a line of its own" : ", beside the buttons")
                  << "\n";
        EXPECT_TRUE(globalRect(row).contains(at));
        EXPECT_GE(at.left(), view.left());
        EXPECT_LE(at.right(), view.right());
        EXPECT_LE(globalRect(row).bottom(), view.top());
        expectWholeTexts(palette);
        picture(name);
    }
}
