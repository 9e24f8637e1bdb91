#include "app/UnsavedChangesPrompt.h"
#include "UnsavedChangesTesting.h"

#include <QDir>
#include <QPushButton>
#include <QTest>

#include <algorithm>
#include <functional>

namespace {

class UnsavedChangesPromptTest : public unsavedtest::Fixture {
protected:
    void SetUp() override
    {
        Fixture::SetUp();
        prompt = new UnsavedChangesPrompt(state, &window);
    }

    UnsavedChangesPrompt *prompt = nullptr;
};

QStringList buttonTextsLeftToRight(QMessageBox &box)
{
    QList<QAbstractButton *> buttons = box.buttons();
    std::sort(buttons.begin(), buttons.end(), [&](QAbstractButton *a, QAbstractButton *b) {
        return a->mapTo(&box, QPoint()).x() < b->mapTo(&box, QPoint()).x();
    });
    QStringList texts;
    for (QAbstractButton *button : buttons)
        texts.append(button->text());
    return texts;
}

} // namespace

TEST_F(UnsavedChangesPromptTest, ClosingAModifiedTabAsksWindowModallyWithItsTitleInQuotes)
{
    DocumentTab *tab = openModifiedTab(QStringLiteral("Avtal.pdf"));
    ASSERT_NE(tab, nullptr);
    tab->setTitle(QStringLiteral("Avtal <b>2</b>"));
    EXPECT_EQ(prompt->box(), nullptr);

    state.closeTab(tab->id());

    UnsavedChangesBox *box = prompt->box();
    ASSERT_NE(box, nullptr);
    EXPECT_TRUE(box->isVisible());
    EXPECT_EQ(box->windowModality(), Qt::WindowModal);
    EXPECT_EQ(box->parentWidget(), &window);
    EXPECT_EQ(box->windowTitle(), QStringLiteral("Spara ändringar?"));
    EXPECT_EQ(box->text(), expectedText(QStringLiteral("Avtal <b>2</b>")));
    EXPECT_EQ(box->text().front(), QChar(0x201D));
    EXPECT_EQ(box->textFormat(), Qt::PlainText);

    QTest::qWait(0);
    EXPECT_EQ(buttonTextsLeftToRight(*box),
              QStringList({QStringLiteral("Spara"), QStringLiteral("Spara inte"), QStringLiteral("Avbryt")}));
    EXPECT_EQ(box->buttonRole(box->saveButton()), QMessageBox::AcceptRole);
    EXPECT_EQ(box->buttonRole(box->discardButton()), QMessageBox::DestructiveRole);
    EXPECT_EQ(box->buttonRole(box->cancelButton()), QMessageBox::RejectRole);
    EXPECT_EQ(box->escapeButton(), box->cancelButton());

    EXPECT_EQ(state.tabs().size(), 1);
    EXPECT_EQ(state.tabPendingClose(), tab);
}

TEST_F(UnsavedChangesPromptTest, ClosingAnUnmodifiedTabAsksNothing)
{
    DocumentTab *tab = openTab(QStringLiteral("a.pdf"));
    ASSERT_NE(tab, nullptr);

    state.closeTab(tab->id());
    settle();

    EXPECT_TRUE(state.tabs().isEmpty());
    EXPECT_EQ(prompt->box(), nullptr);
    EXPECT_EQ(shownBox(), nullptr);
}

TEST_F(UnsavedChangesPromptTest, CancellingInAnyWayKeepsTheTabAndAClosingAgainAsksAgain)
{
    for (const auto &way : unsavedtest::cancellingDismissals()) {
        SCOPED_TRACE(way.name);
        DocumentTab *tab = openModifiedTab(QStringLiteral("a.pdf"));
        ASSERT_NE(tab, nullptr);
        const QByteArray before = tabtest::readFile(dir.filePath(QStringLiteral("a.pdf")));
        state.closeTab(tab->id());
        ASSERT_NE(prompt->box(), nullptr);

        way.dismiss(*prompt->box());
        settle();

        EXPECT_EQ(state.tabPendingClose(), nullptr);
        EXPECT_EQ(prompt->box(), nullptr);
        EXPECT_EQ(shownBox(), nullptr);
        ASSERT_EQ(state.tabs().size(), 1);
        EXPECT_EQ(state.tabs().front(), tab);
        EXPECT_TRUE(tab->isModified());
        EXPECT_TRUE(asked.isEmpty());
        EXPECT_EQ(tabtest::readFile(dir.filePath(QStringLiteral("a.pdf"))), before);

        state.closeTab(tab->id());
        ASSERT_NE(prompt->box(), nullptr);
        EXPECT_TRUE(prompt->box()->isVisible());
        EXPECT_EQ(state.tabPendingClose(), tab);

        prompt->box()->discardButton()->click();
        ASSERT_TRUE(state.tabs().isEmpty());
    }
}

TEST_F(UnsavedChangesPromptTest, DiscardingRemovesTheTabUnwrittenAndTheLastTabBecomesCurrent)
{
    DocumentTab *a = openModifiedTab(QStringLiteral("a.pdf"));
    DocumentTab *b = openTab(QStringLiteral("b.pdf"));
    DocumentTab *c = openTab(QStringLiteral("c.pdf"));
    ASSERT_TRUE(a && b && c);
    const QByteArray before = tabtest::readFile(dir.filePath(QStringLiteral("a.pdf")));
    state.setActiveTabID(a->id());

    state.closeTab(a->id());
    ASSERT_NE(prompt->box(), nullptr);
    prompt->box()->discardButton()->click();

    EXPECT_EQ(state.tabs(), QList<DocumentTab *>({b, c}));
    EXPECT_EQ(state.activeTabID(), c->id());
    EXPECT_EQ(state.tabPendingClose(), nullptr);
    EXPECT_EQ(prompt->box(), nullptr);
    settle();
    EXPECT_EQ(tabtest::readFile(dir.filePath(QStringLiteral("a.pdf"))), before);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(UnsavedChangesPromptTest, DiscardingTheOnlyTabLeavesNoneCurrent)
{
    DocumentTab *tab = openModifiedTab(QStringLiteral("a.pdf"));
    ASSERT_NE(tab, nullptr);

    state.closeTab(tab->id());
    ASSERT_NE(prompt->box(), nullptr);
    prompt->box()->discardButton()->click();

    EXPECT_TRUE(state.tabs().isEmpty());
    EXPECT_FALSE(state.activeTabID().has_value());
    EXPECT_EQ(state.activeTab(), nullptr);
}

TEST_F(UnsavedChangesPromptTest, SavingWritesTheFileInPlaceThenRemovesTheTab)
{
    DocumentTab *tab = openModifiedTab(QStringLiteral("a.pdf"), 3);
    DocumentTab *other = openTab(QStringLiteral("b.pdf"));
    ASSERT_TRUE(tab && other);
    const QString path = dir.filePath(QStringLiteral("a.pdf"));
    ASSERT_EQ(unsavedtest::pagesIn(path), 3);

    state.closeTab(tab->id());
    ASSERT_NE(prompt->box(), nullptr);
    prompt->box()->saveButton()->click();

    // The box is gone and the slot free before the save has finished.
    EXPECT_EQ(prompt->box(), nullptr);
    EXPECT_EQ(state.tabPendingClose(), nullptr);
    ASSERT_TRUE(testsupport::runUntil([&] { return state.tabs().size() == 1; }));
    EXPECT_EQ(state.tabs().front(), other);
    EXPECT_EQ(unsavedtest::pagesIn(path), 2);
    EXPECT_TRUE(asked.isEmpty());
}

TEST_F(UnsavedChangesPromptTest, SavingATabWithoutAFileAsksWhereAfterTheBoxIsGone)
{
    DocumentTab *tab = mergedTab(2);
    ASSERT_NE(tab, nullptr);
    saveAsAnswer = QUrl::fromLocalFile(dir.filePath(QStringLiteral("merged.pdf")));

    state.closeTab(tab->id());
    ASSERT_NE(prompt->box(), nullptr);
    prompt->box()->saveButton()->click();

    ASSERT_TRUE(testsupport::runUntil([&] { return state.tabs().isEmpty(); }));
    EXPECT_EQ(asked, QStringList({QStringLiteral("Sammanfogad PDF.pdf")}));
    EXPECT_FALSE(boxShownWhenAsked);
    EXPECT_EQ(unsavedtest::pagesIn(dir.filePath(QStringLiteral("merged.pdf"))), 2);
}

TEST_F(UnsavedChangesPromptTest, ASaveThatDoesNotHappenKeepsTheTabAndItsChanges)
{
    const struct {
        const char *name;
        std::function<DocumentTab *()> make;
        int expectedAsks;
    } cases[] = {
        {"Save As cancelled for a tab without a file", [this] { return mergedTab(); }, 1},
        {"in-place write fails and its Save As is cancelled",
         [this] {
             EXPECT_TRUE(QDir(dir.path()).mkpath(QStringLiteral("sub")));
             DocumentTab *tab = openModifiedTab(QStringLiteral("sub/a.pdf"));
             EXPECT_TRUE(QDir(dir.filePath(QStringLiteral("sub"))).removeRecursively());
             tabtest::writeFile(dir.filePath(QStringLiteral("sub")), "a file where the folder was");
             return tab;
         },
         1},
        {"Save As to a place that cannot be written",
         [this] {
             saveAsAnswer = QUrl::fromLocalFile(dir.filePath(QStringLiteral("missing/folder/out.pdf")));
             return mergedTab();
         },
         1},
        {"a signed tab is never written",
         [this] {
             DocumentTab *tab = openTab(QStringLiteral("signed.pdf"), 1, true);
             tab->setModified(true);
             return tab;
         },
         0},
    };
    for (const auto &row : cases) {
        SCOPED_TRACE(row.name);
        asked.clear();
        saveAsAnswer.reset();
        DocumentTab *tab = row.make();
        ASSERT_NE(tab, nullptr);
        const int tabsBefore = state.tabs().size();

        state.closeTab(tab->id());
        ASSERT_NE(prompt->box(), nullptr);
        prompt->box()->saveButton()->click();
        ASSERT_TRUE(
            testsupport::runUntil([&] { return asked.size() == row.expectedAsks && !tab->isSaving(); }));
        settle();

        EXPECT_EQ(state.tabs().size(), tabsBefore);
        EXPECT_TRUE(state.tabs().contains(tab));
        EXPECT_TRUE(tab->isModified());
        EXPECT_EQ(state.tabPendingClose(), nullptr);
        EXPECT_EQ(prompt->box(), nullptr);
    }
}

TEST_F(UnsavedChangesPromptTest, TheBoxFollowsTheTabThatWaits)
{
    DocumentTab *a = openModifiedTab(QStringLiteral("a.pdf"));
    DocumentTab *b = openModifiedTab(QStringLiteral("b.pdf"));
    ASSERT_TRUE(a && b);

    state.closeTab(a->id());
    UnsavedChangesBox *box = prompt->box();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->text(), expectedText(QStringLiteral("a.pdf")));

    state.setTabPendingClose(b);
    EXPECT_EQ(prompt->box(), box);
    EXPECT_EQ(box->text(), expectedText(QStringLiteral("b.pdf")));
    b->setTitle(QStringLiteral("Offert"));
    EXPECT_EQ(box->text(), expectedText(QStringLiteral("Offert")));
    a->setTitle(QStringLiteral("Annat"));
    EXPECT_EQ(box->text(), expectedText(QStringLiteral("Offert")));

    // The answer is about the tab that waits now.
    box->discardButton()->click();
    EXPECT_EQ(state.tabs(), QList<DocumentTab *>({a}));

    state.closeTab(a->id());
    ASSERT_NE(prompt->box(), nullptr);
    state.setTabPendingClose(nullptr);
    EXPECT_EQ(prompt->box(), nullptr);
    EXPECT_EQ(shownBox(), nullptr);
    settle();
    EXPECT_EQ(state.tabs(), QList<DocumentTab *>({a}));
    EXPECT_TRUE(a->isModified());
}

TEST_F(UnsavedChangesPromptTest, ATabAlreadyWaitingIsAskedAboutAtOnce)
{
    DocumentTab *tab = openModifiedTab(QStringLiteral("a.pdf"));
    ASSERT_NE(tab, nullptr);
    delete prompt;
    state.closeTab(tab->id());

    prompt = new UnsavedChangesPrompt(state, &window);
    ASSERT_NE(prompt->box(), nullptr);
    EXPECT_TRUE(prompt->box()->isVisible());
    EXPECT_EQ(prompt->box()->text(), expectedText(QStringLiteral("a.pdf")));
}
