/*
 * Drives AppState through its setters and checks which tool, markup mode and notifications a write
 * leaves behind. The fixture opens two small PDFs and replaces the tabs' own permissions with a
 * lookup in a hash, so a test can lock a tab without building a signed file. A table test starts
 * from a known tool and mode, makes one write and compares the end state. Further tests count
 * signals, and the last two build their own AppState to use real tab permissions and the stored
 * sidebar setting.
 */
#include "document/AppState.h"
#include "settings/SettingsStore.h"
#include "support/MinimalPdf.h"
#include "support/TabTestPdfs.h"

#include <QHash>
#include <QSignalSpy>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// The states of a tab that the rules tell apart: its lock and its linked draft.
enum class Tab {
    plain,             // no draft, not locked
    editableDraft,     // a draft still being prepared
    readOnlyDraft,     // a draft no longer editable, yet not locked
    signedPdf,         // locked, no draft
    uploadedDraft,     // locked, the draft still editable
    uploadedSentDraft, // locked, the draft no longer editable
};

// A tab's permissions as the document tab gives them: fields need no draft or an editable one,
// every other tool but select needs an unlocked PDF.
TabToolAccess accessOf(Tab tab)
{
    // The two flags vary independently. For example, readOnlyDraft gives locked false and fields
    // false, so it refuses fields alone, while uploadedSentDraft gives true and false, which
    // leaves nothing but select.
    const bool locked = tab == Tab::signedPdf || tab == Tab::uploadedDraft || tab == Tab::uploadedSentDraft;
    const bool fields =
        tab == Tab::plain || tab == Tab::signedPdf || tab == Tab::editableDraft || tab == Tab::uploadedDraft;
    return {[locked, fields](ActiveTool tool) {
                if (tool == ActiveTool::select)
                    return true;
                if (tool == ActiveTool::fields)
                    return fields;
                return !locked;
            },
            locked};
}

// Gives a test two open tabs whose permissions come from kinds. Changing kinds sends no signal to
// state, so a new lock or draft shows its effect only at a later write that consults the reader.
class WindowState : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure here makes the framework skip the test body, so the tests can use first
        // and second without null checks.
        ASSERT_TRUE(dir.isValid());
        for (const char *name : {"first.pdf", "second.pdf"}) {
            const QString path = dir.filePath(QString::fromLatin1(name));
            ASSERT_TRUE(testsupport::writeMinimalPdf(path));
            state.open(QUrl::fromLocalFile(path));
        }
        ASSERT_EQ(state.tabs().size(), 2);
        first = state.tabs()[0];
        second = state.tabs()[1];
        // The reader looks kinds up at call time, and a tab missing from the hash counts as plain,
        // so clearing the hash unlocks both tabs.
        state.setTabToolAccessReader(
            [this](const DocumentTab &tab) { return accessOf(kinds.value(&tab, Tab::plain)); });
    }

    // Declared before state and so destroyed after it: the files stay on disk as long as the tabs
    // that opened them.
    QTemporaryDir dir;
    AppState state;
    DocumentTab *first = nullptr;
    DocumentTab *second = nullptr;
    QHash<const DocumentTab *, Tab> kinds;
};

enum class Write { tool, markup, sameTab, otherTab, noTab };

// One case of the table: the state to reach first, the write to make, and the tool and mode
// expected afterwards. The write picks which of tool, markup and other is read, and rows fill the
// ones they don't need with {}.
struct RuleRow {
    const char *name;
    std::optional<Tab> current; // none: no tab is current
    ActiveTool startTool;
    bool startMarkup;
    Write write;
    ActiveTool tool; // the tool written
    bool markup;     // markup mode written
    Tab other;       // the tab made current by otherTab
    ActiveTool endTool;
    bool endMarkup;
};

using T = ActiveTool;

// The end state shows which rule ran. A tool write checks the tool alone: highlight written on a
// signed tab with markup on ends as select with markup still on. Writing the tab id applies the
// current-tab rule, so the same start ends as select with markup off. Fields and markup mode
// exclude each other, hence fields written over markup turns it off, and markup switched on over
// fields falls back to select.
const RuleRow kRuleRows[] = {
    // With no tab every tool is kept.
    {"no tab, highlight",
     std::nullopt,
     T::select,
     false,
     Write::tool,
     T::highlight,
     {},
     {},
     T::highlight,
     true},
    {"no tab, stamp", std::nullopt, T::select, false, Write::tool, T::stamp, {}, {}, T::stamp, true},
    {"no tab, fields", std::nullopt, T::highlight, true, Write::tool, T::fields, {}, {}, T::fields, false},
    {"no tab, select keeps markup",
     std::nullopt,
     T::highlight,
     true,
     Write::tool,
     T::select,
     {},
     {},
     T::select,
     true},
    {"no tab, markup off", std::nullopt, T::underline, true, Write::markup, {}, false, {}, T::select, false},
    {"no tab, markup on over fields",
     std::nullopt,
     T::fields,
     false,
     Write::markup,
     {},
     true,
     {},
     T::select,
     true},
    // Plain tab.
    {"plain, highlight", Tab::plain, T::select, false, Write::tool, T::highlight, {}, {}, T::highlight, true},
    {"plain, fields over markup",
     Tab::plain,
     T::highlight,
     true,
     Write::tool,
     T::fields,
     {},
     {},
     T::fields,
     false},
    {"plain, markup on over fields",
     Tab::plain,
     T::fields,
     false,
     Write::markup,
     {},
     true,
     {},
     T::select,
     true},
    {"plain, markup on with select",
     Tab::plain,
     T::select,
     false,
     Write::markup,
     {},
     true,
     {},
     T::select,
     true},
    {"plain, markup off with select",
     Tab::plain,
     T::select,
     true,
     Write::markup,
     {},
     false,
     {},
     T::select,
     false},
    {"plain, markup off drops tool",
     Tab::plain,
     T::shape,
     true,
     Write::markup,
     {},
     false,
     {},
     T::select,
     false},
    {"plain, markup on keeps tool", Tab::plain, T::text, true, Write::markup, {}, true, {}, T::text, true},
    // Drafts that are not locked.
    {"editable draft, fields",
     Tab::editableDraft,
     T::addText,
     true,
     Write::tool,
     T::fields,
     {},
     {},
     T::fields,
     false},
    {"read-only draft, fields",
     Tab::readOnlyDraft,
     T::select,
     true,
     Write::tool,
     T::fields,
     {},
     {},
     T::select,
     true},
    {"read-only draft, signature",
     Tab::readOnlyDraft,
     T::select,
     false,
     Write::tool,
     T::signature,
     {},
     {},
     T::signature,
     true},
    // Locked tabs.
    {"signed, highlight",
     Tab::signedPdf,
     T::select,
     false,
     Write::tool,
     T::highlight,
     {},
     {},
     T::select,
     false},
    {"signed, fields", Tab::signedPdf, T::select, false, Write::tool, T::fields, {}, {}, T::fields, false},
    {"uploaded, markup",
     Tab::uploadedDraft,
     T::select,
     false,
     Write::tool,
     T::markup,
     {},
     {},
     T::select,
     false},
    {"uploaded, editText",
     Tab::uploadedDraft,
     T::select,
     false,
     Write::tool,
     T::editText,
     {},
     {},
     T::select,
     false},
    {"uploaded, fields",
     Tab::uploadedDraft,
     T::select,
     false,
     Write::tool,
     T::fields,
     {},
     {},
     T::fields,
     false},
    {"uploaded sent, fields",
     Tab::uploadedSentDraft,
     T::select,
     false,
     Write::tool,
     T::fields,
     {},
     {},
     T::select,
     false},
    {"signed, tool kept from before the lock",
     Tab::signedPdf,
     T::highlight,
     true,
     Write::tool,
     T::highlight,
     {},
     {},
     T::select,
     true},
    {"signed, fields under markup",
     Tab::signedPdf,
     T::highlight,
     true,
     Write::tool,
     T::fields,
     {},
     {},
     T::fields,
     false},
    // The current-tab rule, also on an equal write.
    {"same tab after it was signed",
     Tab::signedPdf,
     T::highlight,
     true,
     Write::sameTab,
     {},
     {},
     {},
     T::select,
     false},
    {"same tab after upload, fields kept",
     Tab::uploadedDraft,
     T::fields,
     false,
     Write::sameTab,
     {},
     {},
     {},
     T::fields,
     false},
    {"same tab after upload, markup off",
     Tab::uploadedDraft,
     T::select,
     true,
     Write::sameTab,
     {},
     {},
     {},
     T::select,
     false},
    {"same plain tab changes nothing",
     Tab::plain,
     T::strikethrough,
     true,
     Write::sameTab,
     {},
     {},
     {},
     T::strikethrough,
     true},
    {"to a signed tab",
     Tab::plain,
     T::highlight,
     true,
     Write::otherTab,
     {},
     {},
     Tab::signedPdf,
     T::select,
     false},
    {"to a signed tab with fields",
     Tab::plain,
     T::fields,
     false,
     Write::otherTab,
     {},
     {},
     Tab::signedPdf,
     T::fields,
     false},
    {"to a sent draft with fields",
     Tab::plain,
     T::fields,
     false,
     Write::otherTab,
     {},
     {},
     Tab::uploadedSentDraft,
     T::select,
     false},
    {"to a read-only draft with fields",
     Tab::plain,
     T::fields,
     false,
     Write::otherTab,
     {},
     {},
     Tab::readOnlyDraft,
     T::select,
     false},
    {"to a read-only draft, markup kept",
     Tab::plain,
     T::select,
     true,
     Write::otherTab,
     {},
     {},
     Tab::readOnlyDraft,
     T::select,
     true},
    {"to a plain tab",
     Tab::plain,
     T::underline,
     true,
     Write::otherTab,
     {},
     {},
     Tab::plain,
     T::underline,
     true},
    {"to no tab", Tab::plain, T::underline, true, Write::noTab, {}, {}, {}, T::underline, true},
};

} // namespace

TEST_F(WindowState, EveryWriteLeavesTheToolAndMarkupModeOfItsRow)
{
    // All rows share one AppState, so each must first undo what the previous row left, whatever
    // tool, mode or tab that was.
    for (const RuleRow &row : kRuleRows) {
        SCOPED_TRACE(row.name);
        // Reach the starting point on a plain tab, then give the tab its state.
        kinds.clear();
        state.setActiveTabID(first->id());
        state.setMarkupActive(row.startMarkup);
        state.setActiveTool(row.startTool);
        // Guards the table itself: a start the rules do not allow, such as highlight with markup
        // off, would end the test here because the tool write turns markup on.
        ASSERT_EQ(state.activeTool(), row.startTool);
        ASSERT_EQ(state.isMarkupActive(), row.startMarkup);
        // The tab's state changes without a write to AppState, so no rule runs yet. That is how a
        // signed tab can begin with highlight active, a pair the setters would have refused.
        if (row.current)
            kinds[first] = *row.current;
        else
            state.setActiveTabID(std::nullopt);

        switch (row.write) {
        case Write::tool:
            state.setActiveTool(row.tool);
            break;
        case Write::markup:
            state.setMarkupActive(row.markup);
            break;
        case Write::sameTab:
            // The id is unchanged, yet the rule must run: this is how a tab signed while active
            // loses its markup tool.
            state.setActiveTabID(first->id());
            break;
        case Write::otherTab:
            // The permissions must be in place before the switch, since the rule reads them during
            // the setter.
            kinds[second] = row.other;
            state.setActiveTabID(second->id());
            break;
        case Write::noTab:
            state.setActiveTabID(std::nullopt);
            break;
        }

        EXPECT_EQ(state.activeTool(), row.endTool) << rawValue(state.activeTool()).toStdString();
        EXPECT_EQ(state.isMarkupActive(), row.endMarkup);
    }
}

// Listeners see two changes for one refused write, so a slot on activeToolChanged may run while a
// tool the tab forbids is active.
TEST_F(WindowState, ARefusedToolIsStoredThenReplacedBeforeTheSetterReturns)
{
    kinds[first] = Tab::signedPdf;
    state.setActiveTabID(first->id());
    QSignalSpy toolSpy(&state, &AppState::activeToolChanged);
    QSignalSpy markupSpy(&state, &AppState::isMarkupActiveChanged);
    QList<ActiveTool> seen;
    // The signal carries no value, so the spy can count but not tell which tool was set; this slot
    // reads the tool at each emission, inside the setter.
    QObject::connect(&state, &AppState::activeToolChanged, &state, [&] { seen << state.activeTool(); });

    state.setActiveTool(ActiveTool::highlight);

    EXPECT_EQ(seen, (QList<ActiveTool>{ActiveTool::highlight, ActiveTool::select}));
    EXPECT_EQ(toolSpy.count(), 2);
    // The refused tool stops the rule before markup mode, so highlight does not switch it on even
    // for a moment.
    EXPECT_EQ(markupSpy.count(), 0);
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
}

TEST_F(WindowState, StartsWithSelectAndEverythingHidden)
{
    // A new object is needed because the fixture's state already has two tabs open. The sidebar is
    // left out, as its start value comes from a setting.
    AppState fresh;
    EXPECT_EQ(fresh.activeTool(), ActiveTool::select);
    EXPECT_FALSE(fresh.isMarkupActive());
    EXPECT_FALSE(fresh.isContentEditorVisible());
    EXPECT_FALSE(fresh.isFileImporterPresented());
    EXPECT_EQ(fresh.searchFocusRequest(), 0);
    EXPECT_EQ(fresh.tabPendingClose(), nullptr);
    EXPECT_FALSE(fresh.activeTabID().has_value());
    EXPECT_TRUE(fresh.tabs().isEmpty());
}

TEST_F(WindowState, ValuePropertiesNotifyOnlyOnChange)
{
    struct Property {
        const char *name;
        void (AppState::*changed)();
        // Reads the current value when called, so two calls in a row give two real changes.
        std::function<void()> writeOther;
        std::function<void()> writeSame;
    };
    const Property properties[] = {
        {"sidebar", &AppState::isSidebarVisibleChanged,
         [&] { state.setSidebarVisible(!state.isSidebarVisible()); },
         [&] { state.setSidebarVisible(state.isSidebarVisible()); }},
        {"content editor", &AppState::isContentEditorVisibleChanged,
         [&] { state.setContentEditorVisible(!state.isContentEditorVisible()); },
         [&] { state.setContentEditorVisible(state.isContentEditorVisible()); }},
        {"file importer", &AppState::isFileImporterPresentedChanged,
         [&] { state.setFileImporterPresented(!state.isFileImporterPresented()); },
         [&] { state.setFileImporterPresented(state.isFileImporterPresented()); }},
        {"search focus", &AppState::searchFocusRequestChanged,
         [&] { state.setSearchFocusRequest(state.searchFocusRequest() + 1); },
         [&] { state.setSearchFocusRequest(state.searchFocusRequest()); }},
        {"markup", &AppState::isMarkupActiveChanged, [&] { state.setMarkupActive(!state.isMarkupActive()); },
         [&] { state.setMarkupActive(state.isMarkupActive()); }},
        {"tool", &AppState::activeToolChanged,
         [&] {
             // A plain tab keeps both tools, so each switch emits once. A refused tool would emit
             // twice and break the counts.
             state.setActiveTool(state.activeTool() == ActiveTool::select ? ActiveTool::fields
                                                                          : ActiveTool::select);
         },
         [&] { state.setActiveTool(state.activeTool()); }},
        {"active tab", &AppState::activeTabIDChanged,
         [&] { state.setActiveTabID(state.activeTab() == first ? second->id() : first->id()); },
         [&] { state.setActiveTabID(state.activeTabID()); }},
    };
    for (const Property &property : properties) {
        SCOPED_TRACE(property.name);
        QSignalSpy spy(&state, property.changed);
        // The spy is new for each property, so counts start from zero: the same value gives 0, a
        // change 1, the same again 1, another change 2.
        property.writeSame();
        EXPECT_EQ(spy.count(), 0);
        property.writeOther();
        EXPECT_EQ(spy.count(), 1);
        property.writeSame();
        EXPECT_EQ(spy.count(), 1);
        property.writeOther();
        EXPECT_EQ(spy.count(), 2);
    }
}

TEST_F(WindowState, AnAbsentAndAPresentTabIdDiffer)
{
    QSignalSpy spy(&state, &AppState::activeTabIDChanged);
    // The first write clears the tab that opening the files made active; the second repeats the
    // empty value and stays silent.
    state.setActiveTabID(std::nullopt);
    state.setActiveTabID(std::nullopt);
    EXPECT_EQ(spy.count(), 1);
    state.setActiveTabID(QUuid::createUuid()); // names no open tab: still a value of its own
    EXPECT_EQ(spy.count(), 2);
    // An id can be set without a tab behind it, so code must check activeTab() for null even when
    // activeTabID() has a value.
    EXPECT_EQ(state.activeTab(), nullptr);
}

TEST_F(WindowState, PendingCloseAndDraftLookupNotifyOnEveryWrite)
{
    QSignalSpy pendingSpy(&state, &AppState::tabPendingCloseChanged);
    // Unlike the value properties, an equal write still notifies: the same tab twice and null
    // twice give four signals.
    state.setTabPendingClose(first);
    state.setTabPendingClose(first);
    state.setTabPendingClose(nullptr);
    state.setTabPendingClose(nullptr);
    EXPECT_EQ(pendingSpy.count(), 4);
    EXPECT_EQ(state.tabPendingClose(), nullptr);

    QSignalSpy lookupSpy(&state, &AppState::draftForSourceChanged);
    state.setDraftForSource({});
    state.setDraftForSource({});
    EXPECT_EQ(lookupSpy.count(), 2);
}

TEST(WindowStateTabs, TheRulesReadTheTabsOwnLockAndPermissions)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    // No reader is installed here, so the permissions come from the tabs themselves.
    AppState state;
    state.open(tabtest::writeFile(dir.filePath(QStringLiteral("plain.pdf")), tabtest::textPdf({"Ett"})));
    DocumentTab *plain = state.activeTab();
    state.open(
        tabtest::writeFile(dir.filePath(QStringLiteral("signed.pdf")), tabtest::textPdf({"Två"}, true)));
    DocumentTab *signedTab = state.activeTab();
    ASSERT_NE(plain, nullptr);
    ASSERT_NE(signedTab, nullptr);
    ASSERT_NE(plain, signedTab);

    state.setActiveTabID(plain->id());
    state.setActiveTool(ActiveTool::highlight);
    EXPECT_TRUE(state.isMarkupActive());
    state.setActiveTabID(signedTab->id());
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
    EXPECT_FALSE(state.isMarkupActive());
    state.setActiveTool(ActiveTool::fields);
    EXPECT_EQ(state.activeTool(), ActiveTool::fields);

    // Uploading the plain tab's draft locks it; fields stay while the draft is editable.
    state.setActiveTabID(plain->id());
    state.setActiveTool(ActiveTool::underline);
    plain->setDraft(DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("srv-1"),
                                          QStringLiteral("DRAFT"), std::nullopt));
    // The id is already active; writing it again applies the rule to the tab's new lock.
    state.setActiveTabID(plain->id());
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
    EXPECT_FALSE(state.isMarkupActive());
    state.setActiveTool(ActiveTool::fields);
    EXPECT_EQ(state.activeTool(), ActiveTool::fields);
    plain->setDraft(DraftDocument::create(QStringLiteral("Avtal"), QStringLiteral("srv-1"),
                                          QStringLiteral("PENDING"), std::nullopt));
    // The tool is already fields, but the equal write is still checked against the draft's new
    // status and falls back to select.
    state.setActiveTool(ActiveTool::fields);
    EXPECT_EQ(state.activeTool(), ActiveTool::select);
}

TEST(WindowStateSidebar, IsReadOnceFromTheSettingAtCreation)
{
    SettingsStore &settings = SettingsStore::shared();
    // The settings object is shared, so the old value is kept and put back at the end. The checks
    // use EXPECT, which carries on after a failure, so the restore is still reached.
    const bool before = settings.showSidebarByDefault();

    settings.setShowSidebarByDefault(false);
    AppState hidden;
    EXPECT_FALSE(hidden.isSidebarVisible());
    settings.setShowSidebarByDefault(true);
    EXPECT_FALSE(hidden.isSidebarVisible());
    AppState shown;
    EXPECT_TRUE(shown.isSidebarVisible());

    // Showing the column is the window's own state: the setting stays as it was.
    hidden.setSidebarVisible(true);
    shown.setSidebarVisible(false);
    // The setting was already true, so the write of false through shown is the one that could show
    // up in it.
    EXPECT_TRUE(settings.showSidebarByDefault());

    settings.setShowSidebarByDefault(before);
}
