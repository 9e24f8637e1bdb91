// Annotations made on PDFs that other programs wrote (links, form fields, rotated and cropped
// pages): saved through the tab, the file stays valid, the pages keep their text and links, and
// every annotation reads back where it was put.
#include "annotations/AnnotationKind.h"
#include "annotations/NewAnnotation.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "document/SystemColor.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "platform/pdf/links/PdfPageLinks.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/AwaitTask.h"
#include "support/PdfFixture.h"

#include <QFile>
#include <QTemporaryDir>
#include <QUndoStack>

#include <gtest/gtest.h>

namespace {

// The macro has to expand to a string literal, since it is joined to the next one at compile time.
const QString kCorpus = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/");

// Gives empty bytes when the file cannot be opened, so a failed read shows up in the checks on the
// content.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

TEST(CorpusAnnotation, AnnotationsOnOtherProgramsFilesSaveAndReadBack)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    AppState state;
    for (const char *file : {"pdflatex-forms.pdf", "libre-office-link.pdf", "google-doc-document.pdf",
                             "crazyones-pdfa.pdf", "reportlab-overlay.pdf"}) {
        const QString name = QString::fromLatin1(file);
        SCOPED_TRACE(file);
        const QString path = dir.filePath(name);
        ASSERT_TRUE(QFile::copy(kCorpus + name, path));
        // QFile::copy carries the permissions over, so a copy of a read-only corpus file could not
        // be saved in place without this.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        state.open(QUrl::fromLocalFile(path));
        DocumentTab *tab = state.activeTab();
        ASSERT_NE(tab, nullptr);
        // A reference, not a copy, so the count after the undos is read from the document the tab
        // holds.
        const platform::PdfDocument &document = tab->document();
        const int last = document.pageCount() - 1;
        // Text, links and the annotation count are taken before anything is added, as the
        // reference for the saved file. In a one-page file both texts come from the same page.
        const QStringList texts = {platform::pageText(document.page(0)),
                                   platform::pageText(document.page(last))};
        const auto links = platform::links(document.page(0));
        const size_t before = platform::PdfAnnotation::onPage(document.page(last)).size();

        // Within the crop box of the last page, wherever its origin lies.
        const QRectF box = document.page(last).box(platform::PdfBox::Crop);
        const QPointF middle = box.center();
        // Positions are relative to the crop box because a cropped page need not start at 0,0.
        // With a box from 0,0 to 600,800 the middle is 300,400 and the comment goes to 200,500.
        const std::vector<NewAnnotation> made = {
            NewAnnotation::comment("Kommentar", middle + QPointF(-100, 100), SystemColor::blue()),
            NewAnnotation::textStamp("APPROVED", SystemColor::green(), QRectF(middle, QSizeF(120, 40))),
            NewAnnotation::signatureAt("Eva Ek", "SnellRoundhand", 28, Qt::darkBlue,
                                       middle - QPointF(0, 100)),
            NewAnnotation::markup("Highlight", QRectF(box.left() + 50, box.top() + 50, 80, 14), Qt::yellow,
                                  0.4),
        };
        for (const NewAnnotation &annotation : made)
            ASSERT_TRUE(tab->edits().addAnnotation(last, annotation, true));
        testsupport::await(tab->save());
        ASSERT_FALSE(tab->isModified());

        const QByteArray saved = readAll(path);
        EXPECT_TRUE(testsupport::qpdfCheck(saved));
        // Parsed anew from the bytes on disk, so the checks below see what was written and not the
        // tab's live document.
        const platform::PdfDocument back = platform::PdfDocument::fromData(saved);
        EXPECT_EQ(platform::pageText(back.page(0)), texts[0]);
        EXPECT_EQ(platform::pageText(back.page(last)), texts[1]);
        EXPECT_EQ(platform::links(back.page(0)), links);
        const std::vector<platform::PdfAnnotation> found = platform::PdfAnnotation::onPage(back.page(last));
        // New annotations are expected after the file's own, in the order they were added. With 2
        // there before, found[2] is the comment and found[5] the highlight. The size is asserted
        // first because the loop indexes by it.
        ASSERT_EQ(found.size(), before + made.size());
        for (size_t i = 0; i < made.size(); ++i) {
            const platform::PdfAnnotation &a = found[before + i];
            EXPECT_EQ(classify(a), made[i].kind);
            // Positions are compared with a small tolerance, since coordinates may be rounded when
            // written as decimal text. Only the corner is compared, not the size.
            EXPECT_NEAR(a.rect().left(), made[i].rect.left(), 0.01);
            EXPECT_NEAR(a.rect().top(), made[i].rect.top(), 0.01);
            EXPECT_TRUE(a.hasAppearance());
        }

        // Undone on the saved tab: the file's own annotations stay.
        for (size_t i = 0; i < made.size(); ++i)
            tab->undoStack().undo();
        // The undo steps survive the save, one for each annotation added. This looks at the open
        // document; the file on disk is not saved again.
        EXPECT_EQ(platform::PdfAnnotation::onPage(document.page(last)).size(), before);
    }
}
