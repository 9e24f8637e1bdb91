// The whole way of a document to its signers through the real window against the fake service:
// open a PDF, add two parties in the parties pane, place their fields on the page, send with a
// message from the sheet, see the status line, and, once the document is signed on the web, save
// the signed PDF. With MIRVO_SCREENSHOT_DIR set (under a real display server, e.g. xvfb-run with
// QT_QPA_PLATFORM=xcb) the screen is written there at every step, with the sync popover in every
// status, in the light and the dark appearance.
#include "signing/FieldDraftFixture.h"

#include "app/Appearance.h"
#include "app/ContentView.h"
#include "app/DocumentScreen.h"
#include "app/DocumentSplitView.h"
#include "app/DocumentToolbar.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "app/TabBoundSlot.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "signing/AddPartySheet.h"
#include "signing/FieldToolRow.h"
#include "signing/PartiesPanel.h"
#include "signing/SendSheet.h"
#include "signing/SentStatusLine.h"
#include "signing/SyncStatusButton.h"
#include "signing/SyncStatusPopover.h"
#include "support/PageViewTesting.h"
#include "support/WaitLimit.h"
#include "widgets/ProminentButton.h"

#include <QDir>
#include <QGuiApplication>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTest>
#include <QToolButton>

namespace {

// Adds a real document window to the fixture's fake service and engine. The accessors look their
// widgets up on each call instead of keeping them, because the flow closes its tab and opens the
// document again, which may replace them.
class SigningFlowTest : public FieldDraftFixture {
protected:
    void TearDown() override
    {
        // The window was built on the state, the settings and the fixture's engine, so it goes
        // first and the fixture's own clean-up comes last.
        window.reset();
        state.reset();
        settings.reset();
        FieldDraftFixture::TearDown();
    }

    void showWindow()
    {
        // The settings file lies in the test's own directory, so neither the user's settings nor
        // those of another test are read or changed.
        settings =
            std::make_unique<SettingsStore>(QDir(files.path()).filePath(QStringLiteral("settings.ini")));
        state = std::make_unique<AppState>();
        window = std::make_unique<DocumentWindow>(*state, *settings, engine.get());
        window->resize(1360, 860);
        window->move(0, 0);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testsupport::kWaitLimitMs));
    }

    DocumentToolbar *bar() const { return window->toolbar().documentGroup(); }
    PDFKitView *canvas() const { return window->currentCanvas(); }
    // Needs a current canvas, so it may be called only while a tab is open.
    DocumentScreen *screen() const { return canvas()->findChild<DocumentScreen *>(); }
    PartiesPanel *panel() const { return window->findChild<PartiesPanel *>(); }
    FieldToolRow *row() const
    {
        // The split view's member is a holder, and its view() is the row. The cast gives null
        // while the holder shows nothing or something else.
        return qobject_cast<FieldToolRow *>(window->content().splitView()->fieldToolRow()->view());
    }
    DocumentTab *current() const { return state->activeTab(); }

    // Adds a party through the pane's sheet.
    void addParty(QAbstractButton *opener, const QString &name, const QString &email)
    {
        // The opener differs: the first party is added from the button of the empty pane, later
        // ones from the regular button.
        opener->click();
        AddPartySheet *sheet = panel()->addPartySheet();
        ASSERT_TRUE(sheet);
        sheet->nameField()->setText(name);
        sheet->emailField()->setText(email);
        // The spy is made before the click, so a signal sent during the click itself is not
        // missed.
        QSignalSpy added(panel(), &PartiesPanel::addFinished);
        sheet->addButton()->click();
        ASSERT_TRUE(testsupport::waitForSignals(added));
    }

    // Places a signature field of the party with a click on the first page.
    void placeField(int party, QPointF pagePoint)
    {
        // The party is an index into the sorted parties, not into the draft's own order. Party and
        // type are chosen before the click on the page, since the new field takes both from the
        // row.
        row()->setPartySelection(current()->draft()->sortedParties().at(party).id);
        row()->typeButton(PlacedFieldInputType::signature)->click();
        QWidget *port = canvas()->pdfView()->viewport();
        // The point is given in the coordinates of the first page and converted to the view, so
        // the callers' numbers hold whatever the zoom or scroll position.
        const QPointF at = canvas()->pdfView()->convertToView(pagePoint, 0);
        testsupport::sendMouse(port, QEvent::MouseButtonPress, at, Qt::LeftButton);
        testsupport::sendMouse(port, QEvent::MouseButtonRelease, at, Qt::NoButton);
    }

    int sends() const
    {
        // Counts over the whole life of the fake service, so a caller has to compare two readings
        // to learn what one pass sent.
        return service.appliedWrites().filter(QRegularExpression(QStringLiteral("/send$"))).size();
    }

    void shoot(const QString &name)
    {
        if (screenshots.isEmpty())
            return;
        // The page's tiles arrive and pending paints reach the screen.
        EXPECT_TRUE(
            testsupport::waitUntil([&] { return !canvas() || canvas()->pdfView()->isRenderComplete(); }));
        // Window 0 stands for the whole screen, so sheets and popovers reaching outside the
        // document window are in the picture too.
        const QPixmap shot = QGuiApplication::primaryScreen()->grabWindow(0);
        EXPECT_TRUE(shot.save(QDir(screenshots).filePath(prefix + name + QStringLiteral(".png"))));
    }

    void runFlow();

    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppState> state;
    std::unique_ptr<DocumentWindow> window;
    // Empty when the variable is not set, which turns shoot() into a no-op and the test into a
    // single pass.
    QString screenshots = qEnvironmentVariable("MIRVO_SCREENSHOT_DIR");
    // Stays empty in the single pass. With screenshots it keeps the two appearances apart, both in
    // the pictures, as in "dark-4-sent.png", and in the PDF files.
    QString prefix;
};

// One pass from opening the PDF to saving the signed one. It may run twice on the same fake
// service, so totals are compared with readings taken at the start. A failed ASSERT leaves only
// this function, and the caller has to ask whether that happened.
void SigningFlowTest::runFlow()
{
    restoreSignedIn();
    // Earlier runs (the other appearance) left their documents on the service.
    const qsizetype documentsBefore = service.documents().size();
    const qsizetype uploadsBefore = service.uploadedFiles().size();
    const int sendsBefore = sends();
    const QString path = QDir(files.path()).filePath(prefix + QStringLiteral("Hyresavtal.pdf"));
    {
        // The inner block closes the file, which writes out its buffer, before the application
        // opens it.
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(testsupport::numberedPages(1));
    }
    showWindow();
    state->open(QUrl::fromLocalFile(path));
    ASSERT_TRUE(current());
    // A document without a draft has no sync status. The button is expected only after the first
    // party has created the draft.
    EXPECT_FALSE(bar()->syncStatusButton());
    shoot(QStringLiteral("1-opened"));

    // Parties and fields.
    bar()->fieldsToggle()->click();
    EXPECT_EQ(state->activeTool(), ActiveTool::fields);
    ASSERT_TRUE(current()->isInspectorVisible());
    ASSERT_TRUE(panel());
    addParty(panel()->emptyStateAddButton(), QStringLiteral("Anna Berg"), QStringLiteral("anna@berg.se"));
    ASSERT_TRUE(current()->draft());
    addParty(panel()->addButton(), QStringLiteral("Erik Lund"), QStringLiteral("erik@lund.se"));
    ASSERT_EQ(current()->draft()->parties.size(), 2);
    // The button may appear some time after the draft, hence the wait.
    ASSERT_TRUE(testsupport::waitUntil([&] { return bar()->syncStatusButton() != nullptr; }));
    EXPECT_EQ(bar()->syncStatusButton()->text(), QStringLiteral("Bara på den här datorn"));
    // A page point can be turned into a click only once the view has laid out its pages.
    ASSERT_TRUE(testsupport::waitUntil([&] { return !canvas()->pdfView()->visiblePages().empty(); }));
    // The two points share their height and lie 220 points apart, so the second click lands beside
    // the first field and not on it.
    placeField(0, QPointF(120, 560));
    placeField(1, QPointF(340, 560));
    ASSERT_EQ(current()->draft()->fields.size(), 2);
    shoot(QStringLiteral("2-parties-and-fields"));

    // The sheet.
    bar()->sendButton()->click();
    ASSERT_TRUE(current()->isSendSheetPresented());
    SendSheet *sheet = screen()->sendSheet();
    ASSERT_TRUE(sheet);
    EXPECT_EQ(sheet->recipientsValue()->text(), QStringLiteral("Anna Berg och Erik Lund"));
    sheet->messageField()->setPlainText(QStringLiteral("Hej! Skriv gärna under i veckan."));
    shoot(QStringLiteral("3-send-sheet"));
    // Waiting for the sheet to close is what makes the checks on the service below valid: by then
    // the upload and the send are over.
    QSignalSpy closed(sheet, &QDialog::finished);
    sheet->sendButton()->click();
    ASSERT_TRUE(testsupport::waitForSignals(closed));
    EXPECT_FALSE(current()->isSendSheetPresented());

    // What the service received.
    EXPECT_EQ(service.uploadedFiles().size(), uploadsBefore + 1);
    // An ASSERT, because last() below must not be called on an empty list.
    ASSERT_EQ(service.documents().size(), documentsBefore + 1);
    // A copy taken at this moment. The later edit on the service does not change it, and its id
    // still names the document.
    const testsupport::FakeDocument sent = service.documents().last();
    EXPECT_EQ(sent.signers.size(), 2);
    int fields = 0;
    // The fields hang on the blocks, so they are added up over all of them. The total must be 2
    // however they are spread.
    for (const PdfBlock &block : sent.blocks)
        fields += int(block.placedFields.size());
    EXPECT_EQ(fields, 2);
    EXPECT_EQ(sends(), sendsBefore + 1);
    EXPECT_EQ(sent.sentMessage, QStringLiteral("Hej! Skriv gärna under i veckan."));

    // The window after the send, without reopening the tab.
    ASSERT_TRUE(testsupport::waitUntil([&] { return screen()->statusLine() != nullptr; }));
    EXPECT_EQ(screen()->statusLine()->statusLabel()->text(), QStringLiteral("Skickat för signering"));
    EXPECT_FALSE(bar()->sendButton()->isEnabled());
    EXPECT_EQ(bar()->sendButton()->toolTip(), QStringLiteral("Dokumentet är skickat"));
    EXPECT_FALSE(bar()->fieldsToggle()->isEnabled());
    // Field placing ended with the send.
    EXPECT_EQ(state->activeTool(), ActiveTool::select);
    EXPECT_FALSE(bar()->fieldsToggle()->isChecked());
    shoot(QStringLiteral("4-sent"));

    // Signed on the web; the document opened again says so and hands out the signed PDF.
    service.edit(sent.id, [](testsupport::FakeDocument &d) {
        d.status = DocumentStatus(QStringLiteral("COMPLETED"));
    });
    // Both values are read before the tab closes, since current() is null afterwards.
    const QUuid draftID = current()->draft()->id;
    const QUrl copy = *current()->url();
    state->closeTab(current()->id());
    ASSERT_FALSE(current());
    // The draft's id goes along with the address, so the reopened tab is tied to the draft that
    // was sent.
    state->open(copy, draftID);
    ASSERT_TRUE(current());
    ASSERT_TRUE(testsupport::waitUntil([&] {
        // The line may not exist yet or may still show an earlier status, so both are tested on
        // each turn of the wait.
        return screen()->statusLine() &&
               screen()->statusLine()->statusLabel()->text() == QStringLiteral("Signerat");
    }));
    SentStatusLine *line = screen()->statusLine();
    EXPECT_TRUE(line->downloadButton()->isVisible());
    const QByteArray signedPdf = testsupport::numberedPages(1);
    // The download takes two steps. The first request answers with an address in JSON, the second
    // fetches the bytes from that address, here on the same fake service.
    const QString fileURL = harness.service.baseURL().toString() + QStringLiteral("/files/signed.pdf");
    harness.service.on(QStringLiteral("GET"), api(QStringLiteral("documents/%1/download").arg(sent.id)),
                       testsupport::FakeResponse::json(
                           200, QStringLiteral(R"({"downloadUrl": "%1"})").arg(fileURL).toUtf8()));
    harness.service.on(QStringLiteral("GET"), QStringLiteral("/files/signed.pdf"),
                       testsupport::FakeResponse::json(200, signedPdf));
    const QString target = QDir(files.path()).filePath(prefix + line->suggestedFileName());
    // Takes the place of a file dialog, which would wait for a user. The path is captured by
    // value.
    line->setSaveLocationChooser([target](const QString &) { return std::optional<QString>(target); });
    QSignalSpy downloaded(line, &SentStatusLine::downloadFinished);
    line->downloadButton()->click();
    ASSERT_TRUE(testsupport::waitForSignals(downloaded));
    EXPECT_FALSE(line->errorMessage());
    QFile saved(target);
    ASSERT_TRUE(saved.open(QIODevice::ReadOnly));
    // The saved file must equal the served bytes exactly, so a cut or re-encoded download fails.
    EXPECT_EQ(saved.readAll(), signedPdf);
    shoot(QStringLiteral("5-signed"));

    if (screenshots.isEmpty())
        return;
    // The sync popover in every status.
    const QList<QPair<QString, DraftSyncStatus>> statuses = {
        {QStringLiteral("local-only"), DraftSyncStatus::localOnly()},
        {QStringLiteral("synced"), DraftSyncStatus::synced()},
        {QStringLiteral("pending"), DraftSyncStatus::pending()},
        {QStringLiteral("syncing"), DraftSyncStatus::syncing()},
        {QStringLiteral("conflict"), DraftSyncStatus::conflict()},
        {QStringLiteral("failed"), DraftSyncStatus::failed(QStringLiteral("Det gick inte att nå mirvo."))},
    };
    for (const auto &[name, status] : statuses) {
        // The status is published directly, so states such as conflict and failed need no real
        // sync to bring them about.
        engine->publishStatus(draftID, status);
        SyncStatusButton *button = bar()->syncStatusButton();
        ASSERT_TRUE(button);
        button->togglePopover();
        shoot(QStringLiteral("6-popover-") + name);
        // Closes the popover again. Otherwise the toggle of the next round would close it instead
        // of opening it.
        button->togglePopover();
    }
}

} // namespace

TEST_F(SigningFlowTest, APdfGoesToItsSignersAndComesBackSigned)
{
    if (screenshots.isEmpty()) {
        runFlow();
        return;
    }
    for (const AppearanceMode mode : {AppearanceMode::light, AppearanceMode::dark}) {
        applyAppearance(mode);
        prefix = mode == AppearanceMode::light ? QStringLiteral("light-") : QStringLiteral("dark-");
        runFlow();
        // A fatal failure inside runFlow() ends only that function, so without this check the
        // second appearance would run on after a broken first pass.
        if (HasFatalFailure())
            return;
        // The window must be gone before the next pass: showWindow() replaces the settings first,
        // and a window still alive would be left referring to the destroyed ones.
        window.reset();
        state.reset();
        service.disarmAll();
    }
}
