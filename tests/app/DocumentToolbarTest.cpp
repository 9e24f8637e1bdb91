/*
 * Drives the document toolbar against a real AppState, draft repository and sync engine, and
 * checks which buttons are on, what their tooltips say and how they change the active tool and the
 * inspector. The fixture's open() makes a PDF, optionally with a draft and parties, and makes it
 * the active tab; the toolbar is never told directly and must follow the state. Tests then click
 * buttons or change the draft and read the outcome from the toolbar, the tab and the state. The
 * last test covers how the group shrinks when room is short.
 */
#include "app/DocumentToolbar.h"
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "document/DraftResolver.h"
#include "drafts/DraftRepository.h"
#include "drafts/DraftStore.h"
#include "drafts/SyncEngine.h"
#include "service/AppConfig.h"
#include "service/AppSession.h"
#include "signing/SyncStatusButton.h"
#include "support/TabTestPdfs.h"
#include "support/service/FakeWebAuthenticator.h"
#include "widgets/ProminentButton.h"

#include <QCoreApplication>
#include <QLayout>
#include <QTemporaryDir>
#include <QToolButton>

#include <gtest/gtest.h>

#include <memory>

// The members depend on their order: the store lies in the directory, the repository refers to the
// store, the engine to the session and repository, and the toolbar to the state and engine. They
// are built top to bottom and destroyed in reverse, so moving one can leave a reference to
// something that does not exist yet or is already gone.
class DocumentToolbarTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        // Shown before each test, because isVisible() is true only for a widget whose window is
        // shown.
        toolbar.show();
    }

    // Opens a PDF, linked to a new draft with the given parties and status when asked.
    DocumentTab &open(bool withDraft, int parties = 0, const QString &status = QStringLiteral("DRAFT"),
                      bool signedPdf = false)
    {
        // The counter is raised before use, so files are doc1.pdf, doc2.pdf and so on, and several
        // calls in one test never write over each other's file.
        const QString name = QStringLiteral("doc%1.pdf").arg(++opened);
        const QUrl url = tabtest::writeFile(dir.filePath(name), tabtest::textPdf({"Ett"}, signedPdf));
        std::optional<QUuid> draftID;
        if (withDraft) {
            DraftDocument draft =
                DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, status, std::nullopt);
            repository.insertDraft(draft);
            // With the default of 0 parties the loop adds none, which is the case where sending
            // leads to the parties instead.
            for (int i = 0; i < parties; ++i)
                repository.addParty(draft.id, QStringLiteral("Part %1").arg(i), std::nullopt, std::nullopt,
                                    QStringLiteral("SIGNER"));
            draftID = draft.id;
        }
        state.open(url, draftID);
        DocumentTab *tab = state.activeTab();
        // The resolver is attached after the tab has become active, so the toolbar first sees the
        // tab without its draft and must pick the draft up afterwards. The tab is also passed as
        // the owner, so the resolver goes away with it.
        new DraftResolver(*tab, repository, tab);
        return *tab;
    }

    QTemporaryDir dir;
    std::unique_ptr<DraftStore> store = DraftStore::open(dir.filePath(QStringLiteral("drafts.sqlite")));
    DraftRepository repository{*store, dir.filePath(QStringLiteral("Drafts"))};
    AppState state;
    AppSession session{AppConfig::defaults(), std::make_unique<testsupport::FakeWebAuthenticator>()};
    SyncEngine engine{session, repository, false};
    DocumentToolbar toolbar{state, &engine};
    int opened = 0;
};

TEST_F(DocumentToolbarTest, WithoutATabEverythingButTheHelpIsOff)
{
    EXPECT_FALSE(toolbar.syncStatusButton());
    EXPECT_FALSE(toolbar.signaturesToggle()->isVisibleTo(&toolbar));
    EXPECT_FALSE(toolbar.markupToggle()->isEnabled());
    EXPECT_FALSE(toolbar.fieldsToggle()->isEnabled());
    EXPECT_FALSE(toolbar.assistantToggle()->isEnabled());
    EXPECT_FALSE(toolbar.sendButton()->isEnabled());
    EXPECT_EQ(toolbar.markupToggle()->toolTip(), QStringLiteral("Visa verktyg för markering"));
    EXPECT_EQ(toolbar.fieldsToggle()->toolTip(),
              QStringLiteral("Lägg till parter och placera fält för signering"));
    EXPECT_EQ(toolbar.sendButton()->toolTip(), QStringLiteral("Skicka för signering"));
    EXPECT_EQ(toolbar.assistantToggle()->toolTip(), QStringLiteral("Fråga Ubo om dokumentet"));
    // Sending with no tab must do nothing; in particular it must not switch to the fields tool, as
    // it does for a tab without parties.
    toolbar.send();
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
}

TEST_F(DocumentToolbarTest, ItemsComeInTheirOrder)
{
    open(true);
    ASSERT_TRUE(toolbar.syncStatusButton());
    // Run pending events and the layout first, so the positions compared below are the final ones.
    QCoreApplication::processEvents();
    toolbar.layout()->activate();
    EXPECT_TRUE(toolbar.syncStatusButton()->isVisible());
    const QList<QWidget *> order = {toolbar.syncStatusButton(), toolbar.markupToggle(),
                                    toolbar.fieldsToggle(), toolbar.assistantToggle(), toolbar.sendButton()};
    // Compares neighbours only: five widgets give four comparisons, and together they fix the
    // whole order from left to right.
    for (qsizetype i = 1; i < order.size(); ++i)
        EXPECT_LT(order[i - 1]->geometry().x(), order[i]->geometry().x()) << i;
    EXPECT_EQ(toolbar.syncStatusButton()->text(), QStringLiteral("Bara på den här datorn"));
    EXPECT_EQ(toolbar.sendButton()->text(), QStringLiteral("Skicka"));
}

TEST_F(DocumentToolbarTest, SendWithoutPartiesLeadsToTheParties)
{
    // A tab with no draft and a draft with no parties must lead to the same place; the sync item
    // is the only difference.
    for (const bool withDraft : {false, true}) {
        DocumentTab &tab = open(withDraft);
        EXPECT_EQ(toolbar.syncStatusButton() != nullptr, withDraft);
        EXPECT_TRUE(toolbar.sendButton()->isEnabled());
        toolbar.sendButton()->click();
        EXPECT_FALSE(tab.isSendSheetPresented());
        EXPECT_EQ(state.activeTool(), ActiveTool::fields);
        EXPECT_TRUE(tab.isInspectorVisible());
        EXPECT_EQ(tab.inspectorPane(), InspectorPane::parties);
        EXPECT_TRUE(toolbar.fieldsToggle()->isChecked());
        // Back to the select tool, so the second round proves that its own click chose the fields
        // tool.
        state.setActiveTool(ActiveTool::select);
    }
}

TEST_F(DocumentToolbarTest, SendWithPartiesOpensTheSheetAndASentDraftTurnsItOff)
{
    DocumentTab &tab = open(true, 2);
    toolbar.sendButton()->click();
    EXPECT_TRUE(tab.isSendSheetPresented());
    EXPECT_EQ(state.activeTool(), ActiveTool::select);

    // The draft is sent while the tab stays open: the button follows at once.
    repository.modifyDraft(tab.draft()->id, [](DraftDocument &draft) {
        draft.serverID = QStringLiteral("doc-1");
        draft.status = QStringLiteral("PENDING");
    });
    EXPECT_TRUE(toolbar.isSent());
    EXPECT_FALSE(toolbar.sendButton()->isEnabled());
    EXPECT_EQ(toolbar.sendButton()->toolTip(), QStringLiteral("Dokumentet är skickat"));
    EXPECT_FALSE(toolbar.fieldsToggle()->isEnabled());
    EXPECT_EQ(toolbar.fieldsToggle()->toolTip(), QStringLiteral("Fälten kan inte ändras efter utskick"));
    EXPECT_FALSE(toolbar.markupToggle()->isEnabled());
    // The tooltip is compared with the tab's own reason, so the two texts cannot drift apart.
    // Reading it requires that a sent draft gives the tab a reason.
    EXPECT_EQ(toolbar.markupToggle()->toolTip(), *tab.lockReason());
}

TEST_F(DocumentToolbarTest, ThePageOverviewTurnsOffMarkupAndFieldsOnly)
{
    DocumentTab &tab = open(true, 1);
    EXPECT_TRUE(toolbar.markupToggle()->isEnabled());
    EXPECT_TRUE(toolbar.fieldsToggle()->isEnabled());
    // The tab has a draft with one party, so both buttons were on just before and the view mode
    // alone turns them off.
    tab.setViewMode(ViewMode::grid);
    EXPECT_FALSE(toolbar.markupToggle()->isEnabled());
    EXPECT_FALSE(toolbar.fieldsToggle()->isEnabled());
    EXPECT_TRUE(toolbar.assistantToggle()->isEnabled());
    EXPECT_TRUE(toolbar.sendButton()->isEnabled());
}

TEST_F(DocumentToolbarTest, PaneTogglesLeaveFieldPlacingAndHideTheirOwnPane)
{
    DocumentTab &tab = open(true, 1);
    toolbar.fieldsToggle()->click();
    EXPECT_EQ(state.activeTool(), ActiveTool::fields);
    EXPECT_EQ(tab.inspectorPane(), InspectorPane::parties);

    toolbar.assistantToggle()->click();
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
    EXPECT_FALSE(toolbar.fieldsToggle()->isChecked());
    EXPECT_TRUE(toolbar.assistantToggle()->isChecked());
    EXPECT_EQ(tab.inspectorPane(), InspectorPane::ubo);
    EXPECT_TRUE(tab.isInspectorVisible());

    // A second click on the same toggle hides the inspector but keeps the pane it was showing.
    toolbar.assistantToggle()->click();
    EXPECT_FALSE(tab.isInspectorVisible());
    EXPECT_EQ(tab.inspectorPane(), InspectorPane::ubo);

    // Fields off hides the inspector only when it shows the parties.
    toolbar.fieldsToggle()->click();
    // Sets up a mix the buttons do not give by themselves: the assistant pane is shown, then the
    // fields tool is chosen directly on the state, which leaves the pane alone. Turning fields off
    // must then keep the inspector open.
    toolbar.setPaneOn(InspectorPane::ubo, true);
    state.setActiveTool(ActiveTool::fields);
    toolbar.fieldsToggle()->click();
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
    EXPECT_TRUE(tab.isInspectorVisible());
    EXPECT_EQ(tab.inspectorPane(), InspectorPane::ubo);

    // Markup on while placing fields leaves the fields tool; the inspector stays.
    toolbar.fieldsToggle()->click();
    toolbar.markupToggle()->click();
    EXPECT_TRUE(state.isMarkupActive());
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
    EXPECT_TRUE(tab.isInspectorVisible());
}

TEST_F(DocumentToolbarTest, TheSyncItemFollowsTheCurrentTabsDraft)
{
    open(true);
    // A QPointer becomes null when its object is deleted, so the check below tells a deleted
    // button from one that is merely hidden.
    QPointer<SyncStatusButton> first = toolbar.syncStatusButton();
    ASSERT_TRUE(first);
    open(false);
    EXPECT_FALSE(toolbar.syncStatusButton());
    EXPECT_FALSE(first);
    // A second toolbar on the same state: the next tab has a draft, yet only the toolbar with an
    // engine gets a sync item.
    DocumentToolbar withoutEngine(state, nullptr);
    open(true);
    EXPECT_FALSE(withoutEngine.syncStatusButton());
    EXPECT_TRUE(toolbar.syncStatusButton());
}

TEST_F(DocumentToolbarTest, ASignedPdfLocksMarkupAndOffersItsSignatures)
{
    // The signature is in the PDF itself. No draft is made here, so the status argument is unused
    // and only fills its place before the last one.
    DocumentTab &tab = open(false, 0, QStringLiteral("DRAFT"), true);
    ASSERT_TRUE(tab.isSigned());
    EXPECT_FALSE(toolbar.markupToggle()->isEnabled());
    EXPECT_EQ(toolbar.markupToggle()->toolTip(), QStringLiteral("Låst: PDF:en innehåller en signatur."));
    EXPECT_TRUE(toolbar.signaturesToggle()->isVisibleTo(&toolbar));
    EXPECT_EQ(toolbar.signaturesToggle()->toolTip(), QStringLiteral("Visa signaturerna i PDF:en"));
    // Whether fields may be placed depends on the draft alone.
    EXPECT_TRUE(toolbar.fieldsToggle()->isEnabled());

    // Hidden first, so the click is what brings the inspector back.
    tab.setInspectorVisible(false);
    toolbar.signaturesToggle()->click();
    EXPECT_TRUE(tab.isInspectorVisible());
    EXPECT_EQ(tab.inspectorPane(), InspectorPane::signatures);
    EXPECT_TRUE(toolbar.signaturesToggle()->isChecked());

    open(false);
    EXPECT_FALSE(toolbar.signaturesToggle()->isVisibleTo(&toolbar));
}

// In a narrow window the group gives way by levels: its buttons first drop their text (icon and
// tooltip stay), then its items go behind "››" one at a time, "Skicka" and the sync status last; a
// signed PDF's "Signaturer" has its place in that order, and an item a tab lacks is never counted.
TEST_F(DocumentToolbarTest, ItGivesWayByLevelsWithSendAndTheSyncStatusLast)
{
    for (const bool signedPdf : {false, true}) {
        SCOPED_TRACE(signedPdf ? "signed" : "draft");
        if (signedPdf)
            open(false, 0, QStringLiteral("DRAFT"), true);
        else
            open(true);
        // Listed in the order the items disappear, not the order they stand in the toolbar.
        QList<QWidget *> order{toolbar.assistantToggle(), toolbar.markupToggle(), toolbar.fieldsToggle(),
                               toolbar.sendButton()};
        // Either kind of tab ends up with five items: the signed one has no draft and so no sync
        // item, and the other has no signatures item.
        if (signedPdf)
            order.insert(1, toolbar.signaturesToggle());
        else
            order.append(toolbar.syncStatusButton());
        const QList<int> widths = toolbar.levelWidths();
        // Two levels hide nothing, one with text and one with icons only, and each further level
        // hides one more item. Five items thus give seven widths, levels 0 to 6.
        ASSERT_EQ(widths.size(), order.size() + 2);
        for (int level = 0; level < widths.size(); ++level) {
            SCOPED_TRACE(level);
            toolbar.setLevel(level);
            QCoreApplication::processEvents();
            toolbar.layout()->activate();
            // Level n hides the first n - 1 items. At level 3 indexes 0 and 1 are gone and 2 to 4
            // remain; at levels 0 and 1 all are visible, and at level 6 none are.
            for (int at = 0; at < order.size(); ++at)
                EXPECT_EQ(order[at]->isVisibleTo(&toolbar), at >= level - 1) << at;
            // findChildren also returns hidden buttons, so those behind "››" must keep the style
            // and a tooltip too.
            for (QToolButton *button : toolbar.findChildren<QToolButton *>()) {
                EXPECT_EQ(button->toolButtonStyle(),
                          level == 0 ? Qt::ToolButtonTextBesideIcon : Qt::ToolButtonIconOnly);
                EXPECT_FALSE(button->toolTip().isEmpty());
            }
            // The width the toolbar plans with is the width the group takes.
            EXPECT_EQ(toolbar.sizeHint().width(), widths[level]);
            // Without the desktop's icons a button keeps its text, so dropping it may save nothing.
            if (level == 1) {
                EXPECT_LE(widths[level], widths[level - 1]);
            } else if (level > 1) {
                EXPECT_LT(widths[level], widths[level - 1]);
            }
        }
        // Back to full width, so the next round measures and starts from the same level as the
        // first.
        toolbar.setLevel(0);
    }
}
