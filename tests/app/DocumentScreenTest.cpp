// The surface around a tab's canvas in the document window: the row of notices under the pages (a
// sent draft's status line or the lock), the send sheet behind the tab's flag, the refresh of the
// service's copy and the rule of the fields tool.
#include "signing/FieldDraftFixture.h"

#include "app/Appearance.h"
#include "app/DocumentScreen.h"
#include "app/DocumentSplitView.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "signing/SendSheet.h"
#include "signing/SentStatusLine.h"
#include "support/AwaitTask.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"
#include "widgets/CapsuleBanner.h"
#include "widgets/ContrastRatio.h"
#include "widgets/InfoBar.h"
#include "widgets/ToneLabel.h"

#include <QLabel>
#include <QLayout>
#include <QPushButton>

class DocumentScreenTest : public FieldDraftFixture {
protected:
    void SetUp() override
    {
        FieldDraftFixture::SetUp();
        settings =
            std::make_unique<SettingsStore>(QDir(files.path()).filePath(QStringLiteral("settings.ini")));
        state = std::make_unique<AppState>();
        view = std::make_unique<DocumentSplitView>(*state, *settings, engine.get());
    }

    void TearDown() override
    {
        view.reset();
        state.reset();
        FieldDraftFixture::TearDown();
    }

    // A draft with the given service id, status and parties, opened in the window's layout.
    DocumentScreen &openDraft(const std::optional<QString> &serverID, const QString &status, int parties = 0)
    {
        openPdf(pages({QByteArray()}));
        QList<TestParty> list;
        for (int i = 0; i < parties; ++i)
            list.append({QStringLiteral("Part %1").arg(i)});
        const QUuid id = makeDraft(list);
        repository->modifyDraft(id, [&](DraftDocument &d) {
            d.serverID = serverID;
            d.status = status;
        });
        state->open(*tab->url(), id);
        return screen();
    }

    QUrl writePdf(const QString &name, bool signedPdf = false)
    {
        return tabtest::writeFile(QDir(files.path()).filePath(name),
                                  tabtest::textPdf({QStringLiteral("Avtal")}, signedPdf));
    }

    DocumentScreen &screen()
    {
        DocumentScreen *found = view->currentCanvas()->findChild<DocumentScreen *>();
        EXPECT_TRUE(found);
        return *found;
    }

    QString serviceDocument(const QString &status)
    {
        testsupport::FakeDocument document;
        document.name = QStringLiteral("Avtal");
        document.status = DocumentStatus(status);
        return service.addDocument(document);
    }

    // Turns the event loop until the check holds.
    bool waitForDetail(const std::function<bool()> &check) { return testsupport::runUntil(check); }

    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppState> state;
    std::unique_ptr<DocumentSplitView> view;
};

TEST_F(DocumentScreenTest, ASignedPdfShowsItsLockAndAPlainOneNothing)
{
    view->resize(1000, 700);
    view->show();
    state->open(writePdf(QStringLiteral("plain.pdf")));
    EXPECT_FALSE(screen().lockBanner());
    EXPECT_FALSE(screen().statusLine());

    state->open(writePdf(QStringLiteral("signed.pdf"), true));
    ASSERT_TRUE(screen().isLocked());
    ASSERT_TRUE(screen().lockBanner());
    EXPECT_EQ(screen().lockLabel()->text(), QStringLiteral("Låst: PDF:en innehåller en signatur."));
    // In a row of its own under the pages, centred: it covers no page and takes none of its clicks.
    PDFKitView *canvas = view->currentCanvas();
    InfoBar *bar = screen().infoBar();
    ASSERT_TRUE(testsupport::runUntil([&] { return bar->isVisible() && bar->height() > 0; }));
    const QRect pages(canvas->pdfView()->mapTo(canvas, QPoint()), canvas->pdfView()->size());
    const QRect banner(screen().lockBanner()->mapTo(canvas, QPoint()), screen().lockBanner()->size());
    EXPECT_FALSE(pages.intersects(banner));
    EXPECT_GE(banner.top(), pages.bottom() + 1);
    EXPECT_TRUE(canvas->rect().contains(banner));
    EXPECT_NEAR(banner.center().x(), canvas->width() / 2, 1);
    EXPECT_EQ(pages.height() + bar->height(), canvas->height());
}

// The lock's sentence is in the secondary tone, which reads at 4.5:1 on the banner in the light
// and the dark appearance, the system's own included.
TEST_F(DocumentScreenTest, TheLockReadsInTheSecondaryToneInEitherAppearance)
{
    view->resize(1000, 700);
    view->show();
    state->open(writePdf(QStringLiteral("signed.pdf"), true));
    ASSERT_TRUE(screen().isLocked());
    QLabel *label = screen().lockLabel();
    for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark, AppearanceMode::system}) {
        SCOPED_TRACE(int(mode));
        applyAppearance(mode);
        QCoreApplication::sendPostedEvents();
        const QColor text = label->palette().color(label->foregroundRole());
        EXPECT_EQ(text, textToneColor(TextTone::secondary));
        // The banner is the window's colour, in a row of the window's colour under the pages.
        const QColor behind = screen().lockBanner()->palette().color(QPalette::Window);
        EXPECT_GE(contrastRatio(blendedOver(text, behind), behind), kReadableContrast);
    }
}

// A notice takes the width of its row before it wraps: over window widths from narrow to wide, the
// lock and the draft notice stand on one line whenever their row has room for it, and a wrapped
// one is as wide as its row.
TEST_F(DocumentScreenTest, TheNoticesTakeTheWidthOfTheirRowBeforeTheyWrap)
{
    view->show();
    for (const bool lock : {true, false}) {
        SCOPED_TRACE(lock ? "the lock" : "the draft notice");
        if (lock) {
            state->open(writePdf(QStringLiteral("signed.pdf"), true));
        } else {
            openDraft(std::nullopt, QStringLiteral("DRAFT"));
            state->activeTab()->setDraftNoticeShown(true);
        }
        const auto banner = [&] { return lock ? screen().lockBanner() : screen().draftNotice(); };
        ASSERT_TRUE(testsupport::runUntil([&] { return banner() && banner()->isVisible(); }));
        const QLabel *label = lock ? screen().lockLabel() : screen().draftNoticeLabel();
        const InfoBar *bar = screen().infoBar();
        int wrapped = 0;
        for (int width = 600; width <= 1600; width += 20) {
            SCOPED_TRACE(width);
            view->resize(width, 700);
            for (int pass = 0; pass < 4; ++pass) {
                QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
                QCoreApplication::processEvents();
            }
            const int room = bar->layout()->contentsRect().width();
            const int oneLine = label->fontMetrics().height();
            const bool fits = banner()->sizeHint().width() <= room;
            if (fits) {
                EXPECT_LT(label->height(), 2 * oneLine);
                EXPECT_GE(label->width(), label->fontMetrics().horizontalAdvance(label->text()));
            } else {
                ++wrapped;
                EXPECT_GE(banner()->width(), room - 1);
                EXPECT_GE(label->height(), 2 * oneLine);
            }
        }
        // The sweep reaches both sides of the line.
        EXPECT_GT(wrapped, 0);
        EXPECT_LT(wrapped, (1600 - 600) / 20);
    }
}

TEST_F(DocumentScreenTest, AnUploadedDraftIsSyncedThenItsServiceCopyRead)
{
    restoreSignedIn();
    const QString documentID = serviceDocument(QStringLiteral("DRAFT"));
    view->show();
    DocumentScreen &shown = openDraft(documentID, QStringLiteral("DRAFT"));
    ASSERT_TRUE(shown.lockBanner());
    EXPECT_EQ(shown.lockLabel()->text(), QStringLiteral("Låst: dokumentet är uppladdat till mirvo."));
    EXPECT_FALSE(shown.statusLine());
    const DocumentTab *shownTab = state->activeTab();
    ASSERT_TRUE(waitForDetail([shownTab] { return shownTab->serverDetail().has_value(); }));
    EXPECT_EQ(shownTab->serverDetail()->id, documentID);
    EXPECT_GE(harness.service.count(QStringLiteral("GET"), api(QStringLiteral("documents/") + documentID)),
              1);
}

TEST_F(DocumentScreenTest, ASentDraftShowsTheStatusLineInsteadOfTheLock)
{
    restoreSignedIn();
    const QString documentID = serviceDocument(QStringLiteral("PENDING"));
    view->show();
    DocumentScreen &shown = openDraft(documentID, QStringLiteral("PENDING"), 1);
    EXPECT_TRUE(shown.isSent());
    EXPECT_FALSE(shown.lockBanner());
    ASSERT_TRUE(shown.statusLine());
    EXPECT_EQ(shown.statusLine()->statusLabel()->text(), QStringLiteral("Skickat för signering"));

    // Signed on the web: the next read says so.
    service.edit(documentID, [](testsupport::FakeDocument &d) {
        d.status = DocumentStatus(QStringLiteral("COMPLETED"));
    });
    const DocumentTab *shownTab = state->activeTab();
    session->signOutLocally();
    restoreSignedIn();
    ASSERT_TRUE(waitForDetail([shownTab] {
        return shownTab->serverDetail() &&
               shownTab->serverDetail()->status.rawValue() == QStringLiteral("COMPLETED");
    }));
    EXPECT_EQ(shown.statusLine()->statusLabel()->text(), QStringLiteral("Signerat"));
}

// The screen's read serves every view of the tab: the status line reads nothing of its own. It reads
// again when the draft's service id changes, and not while signed out.
TEST_F(DocumentScreenTest, OneReadOfTheServiceCopyServesTheScreenAndTheStatusLine)
{
    const QString documentID = serviceDocument(QStringLiteral("PENDING"));
    view->show();
    DocumentScreen &shown = openDraft(documentID, QStringLiteral("PENDING"), 1);
    ASSERT_TRUE(shown.statusLine());
    QCoreApplication::processEvents();
    const QString path = api(QStringLiteral("documents/") + documentID);
    EXPECT_EQ(harness.service.count(QStringLiteral("GET"), path), 0) << "signed out";

    restoreSignedIn();
    DocumentTab *shownTab = state->activeTab();
    ASSERT_TRUE(waitForDetail([shownTab] { return shownTab->serverDetail().has_value(); }));
    // A read of the test's own goes after any the tab started when it was signed in.
    testsupport::await(session->api()->document(documentID));
    EXPECT_EQ(harness.service.count(QStringLiteral("GET"), path), 2) << "the screen's read and the test's";
    EXPECT_EQ(shown.statusLine()->statusLabel()->text(), QStringLiteral("Skickat för signering"));

    const QString otherID = serviceDocument(QStringLiteral("COMPLETED"));
    repository->modifyDraft(shownTab->draft()->id, [&](DraftDocument &d) { d.serverID = otherID; });
    ASSERT_TRUE(
        waitForDetail([&] { return shownTab->serverDetail() && shownTab->serverDetail()->id == otherID; }));
    testsupport::await(session->api()->document(otherID));
    EXPECT_EQ(harness.service.count(QStringLiteral("GET"), api(QStringLiteral("documents/") + otherID)), 2);
    EXPECT_EQ(shown.statusLine()->statusLabel()->text(), QStringLiteral("Signerat"));
}

TEST_F(DocumentScreenTest, TheSheetFollowsTheTabsFlag)
{
    restoreSignedIn();
    view->show();
    DocumentScreen &shown = openDraft(std::nullopt, QStringLiteral("DRAFT"), 2);
    DocumentTab *shownTab = state->activeTab();
    EXPECT_FALSE(shown.sendSheet());
    shownTab->setSendSheetPresented(true);
    ASSERT_TRUE(shown.sendSheet());
    EXPECT_TRUE(shown.sendSheet()->isVisible());
    EXPECT_EQ(shown.sendSheet()->recipientsValue()->text(), QStringLiteral("Part 0 och Part 1"));
    shown.sendSheet()->cancelButton()->click();
    EXPECT_FALSE(shownTab->isSendSheetPresented());
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_FALSE(shown.sendSheet());
}

TEST_F(DocumentScreenTest, WithoutAnEngineThereIsNoSheet)
{
    view.reset();
    auto bare = std::make_unique<DocumentSplitView>(*state, *settings, nullptr);
    state->open(writePdf(QStringLiteral("a.pdf")));
    auto *found = bare->currentCanvas()->findChild<DocumentScreen *>();
    ASSERT_TRUE(found);
    state->activeTab()->setSendSheetPresented(true);
    EXPECT_FALSE(found->sendSheet());
}

TEST_F(DocumentScreenTest, TheFieldsToolWithoutPartiesOpensThePartiesPane)
{
    view->show();
    state->open(writePdf(QStringLiteral("a.pdf")));
    DocumentTab *shownTab = state->activeTab();
    shownTab->setInspectorVisible(false);
    shownTab->setInspectorPane(InspectorPane::ubo);
    state->setActiveTool(ActiveTool::fields);
    EXPECT_TRUE(shownTab->isInspectorVisible());
    EXPECT_EQ(shownTab->inspectorPane(), InspectorPane::parties);
}

TEST_F(DocumentScreenTest, ADraftThatTakesNoMoreFieldsEndsFieldPlacing)
{
    view->show();
    openDraft(std::nullopt, QStringLiteral("DRAFT"), 1);
    state->setActiveTool(ActiveTool::fields);
    ASSERT_EQ(state->activeTool(), ActiveTool::fields);
    repository->modifyDraft(state->activeTab()->draft()->id, [](DraftDocument &d) {
        d.serverID = QStringLiteral("doc-1");
        d.status = QStringLiteral("PENDING");
    });
    EXPECT_EQ(state->activeTool(), ActiveTool::select);
}
