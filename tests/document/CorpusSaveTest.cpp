// PDFs that other programs made, opened from the bytes read once and saved in place unchanged:
// the file stays valid and every page keeps its text; a password-protected one keeps its lock.
#include "document/AppState.h"
#include "document/DocumentTab.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/AwaitTask.h"
#include "support/PdfFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

const QString kCorpus = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/");

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Text of every page in page order, so comparing two lists also catches a missing, extra or moved
// page.
QStringList ourTexts(const platform::PdfDocument &document)
{
    QStringList texts;
    for (int index = 0; index < document.pageCount(); ++index)
        texts << platform::pageText(document.page(index));
    return texts;
}

// Each test gets its own temporary folder and application state, with every failure to open or
// save turned into a test failure.
class CorpusSave : public ::testing::Test {
protected:
    void SetUp() override
    {
        // A fatal failure in SetUp keeps the test body from running, so no test works without a
        // folder.
        ASSERT_TRUE(dir.isValid());
        state.setOpenFailureReporter([](const QUrl &url, PdfOpenFailure) {
            ADD_FAILURE() << "did not open: " << url.toString().toStdString();
        });
    }

    // A copy of the corpus file, opened as the current tab.
    DocumentTab *open(const QString &name)
    {
        const QString path = dir.filePath(name);
        EXPECT_TRUE(QFile::copy(kCorpus + name, path));
        // The copy inherits the corpus file's permissions; it must be writable for the save in
        // place.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        state.open(QUrl::fromLocalFile(path));
        DocumentTab *tab = state.activeTab();
        if (tab) {
            // The co_return makes the lambda a coroutine, which its Task return type needs even
            // though it waits for nothing.
            tab->setSaveFailureReporter([](const QString &, const QString &reason) -> QCoro::Task<> {
                ADD_FAILURE() << reason.toStdString();
                co_return;
            });
            // Answers with no location, so a save that asks where to write cannot quietly end up
            // in another file.
            tab->setSaveLocationChooser([](const QString &, const QString &) { return std::nullopt; });
        }
        // Can be null when nothing opened, so the tests assert on it before use.
        return tab;
    }

    // Declared before the state so that it is destroyed after it: the tabs are gone before their
    // files are removed.
    QTemporaryDir dir;
    AppState state;
};

} // namespace

TEST_F(CorpusSave, SavingInPlaceKeepsEveryPageAndItsText)
{
    for (const char *file : {"pdflatex-4-pages.pdf", "libre-office-link.pdf", "google-doc-document.pdf",
                             "multicolumn.pdf", "pdflatex-forms.pdf"}) {
        const QString name = QString::fromLatin1(file);
        SCOPED_TRACE(file);
        DocumentTab *tab = open(name);
        ASSERT_NE(tab, nullptr);
        // No edit is made here, so the mark is set by hand; its clearing then shows that the save
        // went through.
        tab->setModified(true);

        testsupport::await(tab->save());

        EXPECT_FALSE(tab->isModified());
        const QByteArray original = readAll(kCorpus + name);
        const QByteArray saved = readAll(dir.filePath(name));
        EXPECT_TRUE(testsupport::qpdfCheck(saved));
        // The expected page count comes from the untouched corpus file. It is asserted before the
        // loop so that no page is asked for that the saved file lacks.
        const int pages = platform::PdfDocument::fromData(original).pageCount();
        ASSERT_EQ(platform::PdfDocument::fromData(saved).pageCount(), pages);
        for (int page = 0; page < pages; ++page)
            EXPECT_EQ(testsupport::popplerText(saved, page), testsupport::popplerText(original, page))
                << page;
    }
}

TEST_F(CorpusSave, APasswordProtectedFileOpensWithItsPasswordAndStaysLockedWhenSaved)
{
    const QString name = QStringLiteral("libreoffice-writer-password.pdf");
    int prompts = 0;
    // Must be set before the file is opened. The prompt gives the right password at once, so
    // exactly one call is expected.
    state.setPasswordPrompt([&prompts](const QUrl &, bool) -> std::optional<QString> {
        ++prompts;
        return QStringLiteral("openpassword");
    });
    DocumentTab *tab = open(name);
    ASSERT_NE(tab, nullptr);
    EXPECT_EQ(prompts, 1);
    const QStringList before = ourTexts(tab->document());
    tab->setModified(true);

    testsupport::await(tab->save());

    EXPECT_FALSE(tab->isModified());
    // Not const, because authenticate changes the document. The lock is checked first, then a
    // wrong password, and only then the right one, since the text can be compared once the file is
    // unlocked.
    platform::PdfDocument saved = platform::PdfDocument::fromData(readAll(dir.filePath(name)));
    ASSERT_TRUE(saved.needsPassword());
    EXPECT_FALSE(saved.authenticate(QStringLiteral("fel")));
    ASSERT_TRUE(saved.authenticate(QStringLiteral("openpassword")));
    EXPECT_EQ(ourTexts(saved), before);
}

TEST_F(CorpusSave, AFileHeldInAPrivateCopyReadsAsOneHeldInMemory)
{
    // These limits make openPdfFile keep the file as a private copy, placed under the test's own
    // folder so that it goes away with it.
    const DocumentSource::Limits copied{0, dir.filePath(QStringLiteral("cache"))};
    for (const char *file : {"pdflatex-4-pages.pdf", "multicolumn.pdf", "pdflatex-forms.pdf"}) {
        SCOPED_TRACE(file);
        // Opened straight from the corpus, without the fixture's copy, because nothing is saved
        // here.
        const QUrl url = QUrl::fromLocalFile(kCorpus + QString::fromLatin1(file));
        const PdfOpenResult inMemory = openPdfFile(url);
        const PdfOpenResult inCopy = openPdfFile(url, {}, copied);
        // Asserted before the std::get calls, which would throw if the result held a failure
        // instead.
        ASSERT_TRUE(std::holds_alternative<OpenedPdfFile>(inMemory));
        ASSERT_TRUE(std::holds_alternative<OpenedPdfFile>(inCopy));
        EXPECT_TRUE(std::get<OpenedPdfFile>(inCopy).source->isPrivateCopy());
        EXPECT_EQ(ourTexts(std::get<OpenedPdfFile>(inCopy).document),
                  ourTexts(std::get<OpenedPdfFile>(inMemory).document));
    }
}
