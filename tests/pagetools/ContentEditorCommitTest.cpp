#include "pagetools/ContentEditorCommit.h"
#include "EditorTestSupport.h"

#include <QUndoCommand>
#include <QUndoStack>

#include <gtest/gtest.h>

using editortest::linesOf;
using editortest::linesPdf;
using editortest::TabOnFile;
using editortest::textsOf;
using editortest::waitUntil;

namespace {

// What a successful replacement hands over: the page's only line with new text.
QByteArray replacedBytes(const QByteArray &pdf, const QString &text)
{
    CorePDFDocument engine(pdf, QStringLiteral("PDF"));
    engine.pageMutations[0].push_back(CorePDFDocument::lineReplacement(linesOf(pdf, 0)[0], text));
    return engine.save();
}

} // namespace

TEST(ContentEditorCommit, PutsTheNewDocumentInTheTabAndSavesItToTheFile)
{
    const QByteArray source = linesPdf({{"Gammal rad"}});
    TabOnFile file(source);
    const QByteArray bytes = replacedBytes(source, QStringLiteral("Ny rad"));

    const ContentEditorCommitResult result = commitLineReplacement(*file.tab, bytes, file.url);
    ASSERT_TRUE(result.committed);
    EXPECT_EQ(textsOf(linesOf(file.tab->document(), 0)), QStringList{"Ny rad"});
    EXPECT_TRUE(file.tab->isModified());

    ASSERT_TRUE(waitUntil([&] { return !file.tab->isModified(); }));
    EXPECT_EQ(file.fileBytes(), bytes);
}

TEST(ContentEditorCommit, AFailedWriteLeavesTheTabModified)
{
    const QByteArray source = linesPdf({{"Gammal rad"}});
    TabOnFile file(source);
    const QByteArray bytes = replacedBytes(source, QStringLiteral("Ny rad"));
    const QUrl unwritable = QUrl::fromLocalFile(file.dir.filePath(QStringLiteral("saknas/doc.pdf")));

    ContentEditorCommitResult result = commitLineReplacement(*file.tab, bytes, unwritable);
    ASSERT_TRUE(result.committed);
    result.written.waitForFinished();
    EXPECT_FALSE(result.written.result());
    QCoreApplication::processEvents();
    EXPECT_TRUE(file.tab->isModified());
    EXPECT_EQ(textsOf(linesOf(file.tab->document(), 0)), QStringList{"Ny rad"});
    EXPECT_EQ(file.fileBytes(), source);
}

TEST(ContentEditorCommit, BytesThatAreNoPdfChangeNeitherTabNorFile)
{
    const QByteArray source = linesPdf({{"Gammal rad"}});
    TabOnFile file(source);
    const platform::PdfDocument before = file.tab->document();

    const ContentEditorCommitResult result = commitLineReplacement(*file.tab, "inte en pdf", file.url);
    EXPECT_FALSE(result.committed);
    EXPECT_TRUE(file.tab->document().isSameDocument(before));
    EXPECT_FALSE(file.tab->isModified());
    QCoreApplication::processEvents();
    EXPECT_EQ(file.fileBytes(), source);
}

// An edit made while the file is being written is not in the file, so it must stay unsaved.
TEST(ContentEditorCommit, AnEditMadeDuringTheWriteKeepsTheTabModified)
{
    struct Case {
        const char *name;
        std::function<void(DocumentTab &)> edit;
    };
    const std::vector<Case> cases = {
        {"page edit", [](DocumentTab &tab) { DocumentTab::applyPageEdit(nullptr, tab, [] {}); }},
        {"undoable edit",
         [](DocumentTab &tab) { tab.undoStack().push(new QUndoCommand(QStringLiteral("x"))); }},
        {"other document",
         [](DocumentTab &tab) { tab.setDocument(platform::PdfDocument::fromData(linesPdf({{"Annan"}}))); }},
    };
    for (const Case &c : cases) {
        const QByteArray source = linesPdf({{"Gammal rad"}});
        TabOnFile file(source);
        const QByteArray bytes = replacedBytes(source, QStringLiteral("Ny rad"));
        ContentEditorCommitResult result = commitLineReplacement(*file.tab, bytes, file.url);
        ASSERT_TRUE(result.committed);
        c.edit(*file.tab);
        result.written.waitForFinished();
        ASSERT_TRUE(result.written.result()) << c.name;
        QCoreApplication::processEvents();
        QCoreApplication::processEvents();
        EXPECT_TRUE(file.tab->isModified()) << c.name;
    }
}

TEST(ContentEditorCommit, TwoReplacementsReachTheFileInTheirOrder)
{
    const QByteArray source = linesPdf({{"Gammal rad"}});
    TabOnFile file(source);
    const QByteArray first = replacedBytes(source, QStringLiteral("Forsta"));
    const QByteArray second = replacedBytes(first, QStringLiteral("Andra"));
    ASSERT_TRUE(commitLineReplacement(*file.tab, first, file.url).committed);
    ASSERT_TRUE(commitLineReplacement(*file.tab, second, file.url).committed);
    ASSERT_TRUE(waitUntil([&] { return !file.tab->isModified(); }));
    EXPECT_EQ(file.fileBytes(), second);
}
