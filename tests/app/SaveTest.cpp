#include "TabTestPdfs.h"
#include "app/AppState.h"
#include "app/DocumentTab.h"
#include "support/AwaitTask.h"

#include <QDir>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

#include <memory>

namespace {

class Save : public ::testing::Test {
protected:
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    std::unique_ptr<DocumentTab> tabFor(const QString &name, const QByteArray &bytes)
    {
        const QUrl url = tabtest::writeFile(dir.filePath(name), bytes);
        auto tab = std::make_unique<DocumentTab>(platform::PdfDocument::fromFile(url.toLocalFile()), url);
        watch(*tab);
        return tab;
    }

    void watch(DocumentTab &tab)
    {
        tab.setSaveLocationChooser([this](const QString &name, const QString &folder) {
            asked.append({name, folder});
            return answer;
        });
    }

    static int pagesIn(const QString &path)
    {
        return platform::PdfDocument::fromData(tabtest::readFile(path)).pageCount();
    }

    QTemporaryDir dir;
    QList<std::pair<QString, QString>> asked;
    std::optional<QUrl> answer;
};

} // namespace

TEST_F(Save, InPlaceWritesTheCurrentDocumentAndClearsModified)
{
    const auto tab = tabFor("a.pdf", tabtest::textPdf({"Ett", "Tva"}));
    platform::PdfDocument document = tab->document();
    document.removePage(0);
    tab->setModified(true);
    QSignalSpy saving(tab.get(), &DocumentTab::savingChanged);

    testsupport::await(tab->save());

    EXPECT_FALSE(tab->isModified());
    EXPECT_FALSE(tab->isSaving());
    EXPECT_EQ(saving.count(), 2);
    EXPECT_EQ(pagesIn(dir.filePath("a.pdf")), 1);
    EXPECT_TRUE(asked.isEmpty());
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("a.pdf.tmp")));
}

TEST_F(Save, AFailedInPlaceWriteFallsBackToSaveAsAndKeepsTheTabsFile)
{
    ASSERT_TRUE(QDir(dir.path()).mkpath("sub"));
    const auto tab = tabFor("sub/a.pdf", tabtest::textPdf({"Ett"}));
    ASSERT_TRUE(QDir(dir.filePath("sub")).removeRecursively());
    tabtest::writeFile(dir.filePath("sub"), "a file where the folder was");
    tab->setModified(true);
    answer = QUrl::fromLocalFile(dir.filePath("copy.pdf"));

    testsupport::await(tab->save());

    ASSERT_EQ(asked.size(), 1);
    EXPECT_EQ(asked[0].first, QStringLiteral("a.pdf"));
    EXPECT_EQ(asked[0].second, dir.filePath("sub"));
    EXPECT_EQ(pagesIn(dir.filePath("copy.pdf")), 1);
    EXPECT_FALSE(tab->isModified());
    EXPECT_EQ(tab->url(), QUrl::fromLocalFile(dir.filePath("sub/a.pdf")));
}

TEST_F(Save, AFailedWriteToTheChosenFileKeepsModifiedAndAsksNoMore)
{
    DocumentTab tab(platform::PdfDocument::fromData(tabtest::textPdf({"Ett"})), std::nullopt);
    watch(tab);
    tab.setModified(true);
    answer = QUrl::fromLocalFile(dir.filePath("missing/folder/out.pdf"));

    testsupport::await(tab.save());

    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(tab.isModified());
    EXPECT_FALSE(tab.isSaving());
}

TEST_F(Save, CancellingSaveAsChangesNothing)
{
    DocumentTab tab(platform::PdfDocument::fromData(tabtest::textPdf({"Ett"})), std::nullopt);
    watch(tab);
    tab.setModified(true);
    testsupport::await(tab.save());
    EXPECT_EQ(asked.size(), 1);
    EXPECT_TRUE(tab.isModified());
}

TEST_F(Save, ALockedTabIsNeverWritten)
{
    const QByteArray original = tabtest::textPdf({"Ett"}, true);
    const auto tab = tabFor("signed.pdf", original);
    ASSERT_TRUE(tab->lockReason());
    tab->setModified(true);
    answer = QUrl::fromLocalFile(dir.filePath("copy.pdf"));

    testsupport::await(tab->save());

    EXPECT_TRUE(asked.isEmpty());
    EXPECT_EQ(tabtest::readFile(dir.filePath("signed.pdf")), original);
    EXPECT_FALSE(QFileInfo::exists(dir.filePath("copy.pdf")));
    EXPECT_TRUE(tab->isModified());
}

TEST_F(Save, SuggestedNamesFollowTheFileOrTheTitle)
{
    const struct {
        const char *title;
        const char *expected;
    } rows[] = {{"Avtal", "Avtal.pdf"}, {"Avtal.pdf", "Avtal.pdf"}, {"Avtal.PDF", "Avtal.PDF.pdf"}};
    for (const auto &row : rows) {
        DocumentTab tab(platform::PdfDocument::create(), std::nullopt);
        tab.setTitle(QString::fromUtf8(row.title));
        EXPECT_EQ(tab.suggestedSaveName(), QString::fromUtf8(row.expected));
    }
    const auto withFile = tabFor("Offert.pdf", tabtest::textPdf({"Ett"}));
    withFile->setTitle(QStringLiteral("Något annat"));
    EXPECT_EQ(withFile->suggestedSaveName(), QStringLiteral("Offert.pdf"));
}

TEST_F(Save, ASecondSaveWhileWritingIsIgnored)
{
    DocumentTab tab(platform::PdfDocument::fromData(tabtest::textPdf({"Ett"})), std::nullopt);
    watch(tab);
    tab.setModified(true);
    answer = QUrl::fromLocalFile(dir.filePath("out.pdf"));

    auto first = tab.save();
    EXPECT_TRUE(tab.isSaving());
    testsupport::await(tab.save());
    testsupport::await(std::move(first));

    EXPECT_EQ(asked.size(), 1);
    EXPECT_FALSE(tab.isModified());
    EXPECT_EQ(pagesIn(dir.filePath("out.pdf")), 1);
}

TEST_F(Save, SavingTheActiveTabWritesItAndWithoutATabDoesNothing)
{
    AppState state;
    state.saveActiveTab();
    const QUrl url = tabtest::writeFile(dir.filePath("a.pdf"), tabtest::textPdf({"Ett", "Tva"}));
    state.open(url);
    ASSERT_NE(state.activeTab(), nullptr);
    DocumentTab *tab = state.activeTab();
    platform::PdfDocument document = tab->document();
    document.removePage(1);
    tab->setModified(true);

    state.saveActiveTab();
    ASSERT_TRUE(testsupport::runUntil([&] { return !tab->isModified(); }));
    EXPECT_EQ(pagesIn(dir.filePath("a.pdf")), 1);
}

// The bytes are taken when the save starts; an edit made while they are written is not in the
// file, so the tab stays modified.
TEST_F(Save, AnEditDuringTheWriteKeepsTheTabModified)
{
    const auto tab = tabFor("a.pdf", tabtest::textPdf({"Ett", "Tva"}));
    tab->setModified(true);

    auto saving = tab->save();
    tab->undoStack().push(new QUndoCommand);
    testsupport::await(std::move(saving));

    EXPECT_TRUE(tab->isModified());
    EXPECT_FALSE(tab->isSaving());
}
