// A PDF opened in the window becomes a signing draft with its first party: the window says that
// changes are now saved in the draft, a save leaves the opened file's bytes as they were, and the
// exports are named after the opened file, in its folder, never after the draft's copy.
#include "signing/FieldDraftFixture.h"

#include "app/AppCommands.h"
#include "app/AppUpdater.h"
#include "app/DocumentScreen.h"
#include "app/DocumentToolbar.h"
#include "app/DocumentWindow.h"
#include "app/MainWindowToolbar.h"
#include "canvas/PDFKitView.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "pagetools/PDFExportCommands.h"
#include "platform/os/Updater.h"
#include "platform/view/PdfView.h"
#include "settings/SettingsStore.h"
#include "signing/AddPartySheet.h"
#include "signing/PartiesPanel.h"
#include "support/PageViewTesting.h"
#include "support/WaitLimit.h"
#include "widgets/CapsuleBanner.h"
#include "widgets/InfoBar.h"

#include <QAbstractButton>
#include <QAction>
#include <QLabel>
#include <QLineEdit>
#include <QTest>

namespace {

class QuietUpdater : public platform::Updater {
public:
    QuietUpdater() : platform::Updater(QUrl(QStringLiteral("https://127.0.0.1:1/feed.json")))
    {
        setShowsResults(false);
    }
};

class DraftOfOpenedFileTest : public FieldDraftFixture {
protected:
    void TearDown() override
    {
        commands.reset();
        window.reset();
        state.reset();
        settings.reset();
        FieldDraftFixture::TearDown();
    }

    void showWindow()
    {
        settings =
            std::make_unique<SettingsStore>(QDir(files.path()).filePath(QStringLiteral("settings.ini")));
        state = std::make_unique<AppState>();
        window = std::make_unique<DocumentWindow>(*state, *settings, engine.get());
        commands = std::make_unique<AppCommands>(*state, updater, AppCommands::Hooks());
        // As the application gives them.
        commands->exportCommands().useExportFlows();
        window->resize(1360, 860);
        window->show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get(), testsupport::kWaitLimitMs));
    }

    DocumentTab *current() const { return state->activeTab(); }
    DocumentScreen *screen() const { return window->currentCanvas()->findChild<DocumentScreen *>(); }
    PartiesPanel *panel() const { return window->findChild<PartiesPanel *>(); }

    static QByteArray readAll(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    std::unique_ptr<SettingsStore> settings;
    std::unique_ptr<AppState> state;
    std::unique_ptr<DocumentWindow> window;
    AppUpdater updater{std::make_shared<QuietUpdater>()};
    std::unique_ptr<AppCommands> commands;
};

} // namespace

TEST_F(DraftOfOpenedFileTest, SavesGoToTheDraftAndItsExportsAreNamedAfterTheOpenedFile)
{
    restoreSignedIn();
    const QString folder = QDir(files.path()).filePath(QStringLiteral("Avtal 2024"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString path = QDir(folder).filePath(QStringLiteral("Hyresavtal.pdf"));
    const QByteArray original = testsupport::numberedPages(2);
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(original);
    }
    showWindow();
    state->open(QUrl::fromLocalFile(path));
    ASSERT_TRUE(current());
    ASSERT_TRUE(screen());
    EXPECT_FALSE(screen()->draftNotice());

    // The first party makes the PDF a draft, and the window says what that means for saving.
    window->toolbar().documentGroup()->fieldsToggle()->click();
    ASSERT_TRUE(panel());
    panel()->emptyStateAddButton()->click();
    AddPartySheet *sheet = panel()->addPartySheet();
    ASSERT_TRUE(sheet);
    sheet->nameField()->setText(QStringLiteral("Anna Berg"));
    sheet->emailField()->setText(QStringLiteral("anna@berg.se"));
    QSignalSpy added(panel(), &PartiesPanel::addFinished);
    sheet->addButton()->click();
    ASSERT_TRUE(testsupport::waitForSignals(added));
    ASSERT_TRUE(current()->draft());
    const QString copy = current()->url()->toLocalFile();
    EXPECT_NE(copy, path);
    ASSERT_TRUE(screen()->draftNotice());
    EXPECT_EQ(screen()->draftNoticeLabel()->text(),
              QStringLiteral("Ändringar sparas nu i signeringsutkastet; originalfilen ändras inte."));
    EXPECT_TRUE(screen()->draftNotice()->isVisibleTo(window.get()));
    // In a row of its own under the pages: it covers no page content and takes no click meant
    // for the page.
    platform::PdfView *pages = window->currentCanvas()->pdfView();
    CapsuleBanner *notice = screen()->draftNotice();
    ASSERT_TRUE(
        testsupport::runUntil([&] { return notice->isVisible() && screen()->infoBar()->isVisible(); }));
    const QRect pagesAt(pages->mapTo(window.get(), QPoint()), pages->size());
    const QRect noticeAt(notice->mapTo(window.get(), QPoint()), notice->size());
    EXPECT_FALSE(pagesAt.intersects(noticeAt));
    EXPECT_GT(noticeAt.top(), pagesAt.bottom());
    const QWidget *under = window->childAt(pagesAt.center().x(), pagesAt.bottom() - 2);
    EXPECT_TRUE(under == pages || pages->isAncestorOf(under));

    // An edit saved with "Spara" goes to the draft; the opened file keeps its bytes.
    ASSERT_TRUE(current()->edits().rotatePage(engine.get(), 0, 90));
    ASSERT_TRUE(current()->isModified());
    QAction *save = commands->action(AppCommands::Command::save);
    ASSERT_TRUE(save->isEnabled());
    save->trigger();
    ASSERT_TRUE(
        testsupport::waitUntil([&] { return !current()->isModified() && !current()->isSaveRunning(); }));
    EXPECT_EQ(readAll(path), original);
    const platform::PdfDocument saved = platform::PdfDocument::fromData(readAll(copy));
    EXPECT_EQ(saved.page(0).rotation(), 90);

    // Exports propose the opened file's name in its folder.
    PDFExportCommands &exports = commands->exportCommands();
    QStringList proposed;
    PDFExportCommands::Hooks hooks;
    hooks.chooseDestination = [&](const QString &name, const QString &start, const QString &,
                                  const QString &) -> std::optional<QString> {
        proposed << QDir(start).filePath(name);
        return std::nullopt;
    };
    exports.setHooks(hooks);
    QSignalSpy finished(&exports, &PDFExportCommands::flowFinished);
    exports.action(PDFExportCommands::Item::excel)->trigger();
    ASSERT_TRUE(testsupport::waitForSignals(finished));
    // What "Exportera skyddad kopia…" runs once its sheet has the password.
    ASSERT_TRUE(exports.document());
    testsupport::await(
        exports.saveProtectedCopy(*exports.document(), exports.fileURL(), QStringLiteral("x")));
    EXPECT_EQ(proposed, (QStringList{QDir(folder).filePath(QStringLiteral("Hyresavtal.xlsx")),
                                     QDir(folder).filePath(QStringLiteral("Hyresavtal (skyddad).pdf"))}));

    // Closed, the notice stays away.
    screen()->draftNoticeCloseButton()->click();
    EXPECT_FALSE(screen()->draftNotice());
    EXPECT_FALSE(current()->showsDraftNotice());
}
