/*
 * Checks the operations that change which pages a document has, their order and their rotation,
 * with most of the weight on copying pages within a document or into another. Sources are often
 * built object by object: reserve() hands out a number so that pages, annotations and form fields
 * can name one another, and set() fills the object in later. The result is written, and the bytes
 * are then read by the project's own classes, MuPDF, Poppler or qpdf, so that a fault shared by
 * writer and reader would still show. What has to follow a copied page, such as fields, fonts,
 * links and optional content, is judged from the written file.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/mu/MuHandles.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "support/MupdfDocument.h"
#include "support/PdfFixture.h"
#include "support/PdfVariants.h"
#include "support/PopplerReading.h"

#include <QMap>
#include <QRegularExpression>

#include <algorithm>
#include <functional>

#include <gtest/gtest.h>

using platform::PdfDocument;
using platform::PdfError;
using testsupport::PdfFixture;
using testsupport::PdfVariant;

namespace {

// The first page is recognised by its word, so the words should differ for firstPageExtra to reach
// that page alone.
PdfDocument pages(const QList<QByteArray> &words, const QByteArray &firstPageExtra = {})
{
    PdfFixture pdf;
    for (const QByteArray &word : words)
        pdf.addPage("BT /F1 12 Tf 72 700 Td (" + word + ") Tj ET",
                    word == words.first() ? firstPageExtra : QByteArray());
    return PdfDocument::fromData(pdf.build());
}

// What MuPDF reads of a written file's form: the root fields' names and /DA in /Fields order, the
// widgets of the first field's kids by page, the widgets the pages list, the form's entries.
struct Form {
    QStringList fields;
    // Runs in step with fields: the same index is the same field, with an empty string where a
    // field has no /DA of its own.
    QStringList fieldDAs;
    // The page index of each kid in /Kids order, not sorted by page.
    std::vector<int> kids;
    // Counted from the pages' /Annots and not from the form, so it also shows widgets that a page
    // lists but no field owns.
    int widgetsOnPages = 0;
    bool needAppearances = false;
    QString da;
    QMap<QString, QString> fonts; // name → /BaseFont
};

// Walks the raw objects with MuPDF instead of the classes being tested. MuPDF's getters answer
// null, 0 or an empty string when the object they are given is missing, so a file without a form
// gives an empty Form and needs no checks along the way.
Form formOf(const QByteArray &bytes)
{
    Form form;
    // Owns the parsed document and has to outlive the guard call below, which works on the bare
    // pointer.
    const platform::mu::Owned<pdf_document> owner = testsupport::openWithMupdf(bytes);
    pdf_document *doc = owner.get();
    platform::mu::guard([&](fz_context *ctx) {
        pdf_obj *acroForm = pdf_dict_getp(ctx, pdf_trailer(ctx, doc), "Root/AcroForm");
        pdf_obj *fields = pdf_dict_get(ctx, acroForm, PDF_NAME(Fields));
        for (int i = 0; i < pdf_array_len(ctx, fields); ++i) {
            pdf_obj *field = pdf_array_get(ctx, fields, i);
            form.fields << QString::fromUtf8(pdf_dict_get_text_string(ctx, field, PDF_NAME(T)));
            form.fieldDAs << QString::fromUtf8(pdf_dict_get_text_string(ctx, field, PDF_NAME(DA)));
        }
        // Looks at the first root field alone, so a test that reads kids has to list its group
        // first in /Fields.
        pdf_obj *kids = pdf_dict_get(ctx, pdf_array_get(ctx, fields, 0), PDF_NAME(Kids));
        for (int i = 0; i < pdf_array_len(ctx, kids); ++i)
            form.kids.push_back(pdf_lookup_page_number(
                ctx, doc, pdf_dict_get(ctx, pdf_array_get(ctx, kids, i), PDF_NAME(P))));
        for (int p = 0, n = pdf_count_pages(ctx, doc); p < n; ++p) {
            pdf_obj *annots = pdf_dict_get(ctx, pdf_lookup_page_obj(ctx, doc, p), PDF_NAME(Annots));
            // pdf_name_eq gives 1 or 0, so the sum is the number of widgets among this page's
            // annotations.
            for (int i = 0; i < pdf_array_len(ctx, annots); ++i)
                form.widgetsOnPages +=
                    pdf_name_eq(ctx, pdf_dict_get(ctx, pdf_array_get(ctx, annots, i), PDF_NAME(Subtype)),
                                PDF_NAME(Widget));
        }
        // MuPDF represents true by one shared constant, so comparing pointers is enough; a missing
        // entry is null and reads as false.
        form.needAppearances = pdf_dict_gets(ctx, acroForm, "NeedAppearances") == PDF_TRUE;
        form.da = QString::fromUtf8(pdf_dict_get_text_string(ctx, acroForm, PDF_NAME(DA)));
        pdf_obj *fonts = pdf_dict_getp(ctx, acroForm, "DR/Font");
        for (int i = 0; i < pdf_dict_len(ctx, fonts); ++i)
            form.fonts.insert(
                QString::fromLatin1(pdf_to_name(ctx, pdf_dict_get_key(ctx, fonts, i))),
                QString::fromLatin1(pdf_to_name(
                    ctx, pdf_dict_get(ctx, pdf_dict_get_val(ctx, fonts, i), PDF_NAME(BaseFont)))));
    });
    return form;
}

// Each page's text, read back from the written bytes.
QStringList texts(const PdfDocument &doc)
{
    // Writes and reopens on each call, so the expectations below describe what a saved file holds
    // and not the state in memory.
    const PdfDocument saved = PdfDocument::fromData(doc.write());
    QStringList result;
    for (int i = 0; i < saved.pageCount(); ++i) {
        QString text;
        for (const auto &c : saved.page(i).characters())
            text += c.text();
        result << text;
    }
    return result;
}

} // namespace

TEST(PdfPageOperations, RemovesAPage)
{
    PdfDocument doc = pages({"A", "B", "C"});
    doc.removePage(1);
    EXPECT_EQ(texts(doc), (QStringList{"A", "C"}));
    // Index 2 was valid before the removal; with two pages left it is the first one past the end.
    EXPECT_THROW(doc.removePage(2), PdfError);
    EXPECT_THROW(doc.removePage(-1), PdfError);
}

TEST(PdfPageOperations, ExchangesTwoPagesEitherWayRound)
{
    PdfDocument doc = pages({"A", "B", "C", "D"});
    // The larger index comes first here. A and D change places and the pages between them stay
    // where they are.
    doc.exchangePages(3, 0);
    EXPECT_EQ(texts(doc), (QStringList{"D", "B", "C", "A"}));
    doc.exchangePages(1, 2);
    EXPECT_EQ(texts(doc), (QStringList{"D", "C", "B", "A"}));
    // Exchanging a page with itself is allowed and changes nothing.
    doc.exchangePages(2, 2);
    EXPECT_EQ(texts(doc), (QStringList{"D", "C", "B", "A"}));
    EXPECT_THROW(doc.exchangePages(0, 4), PdfError);
    EXPECT_TRUE(testsupport::qpdfCheck(doc.write()));
}

TEST(PdfPageOperations, CopiesPagesWithTheirBoxesRotationAndAnnotations)
{
    PdfDocument target = pages({"A", "B"});
    const PdfDocument source = pages(
        {"X", "Y"},
        "/Rotate 90 /CropBox [10 10 300 400] /Annots [<< /Type /Annot /Subtype /Square /Rect [1 1 9 9] >>]");
    // The index is the position the copy will have: X goes in before B and gives A, X, B.
    target.insertPageCopy(1, source, 0);
    // An index equal to the page count, 3 at this point, appends the page.
    target.insertPageCopy(3, source, 1);
    EXPECT_EQ(texts(target), (QStringList{"A", "X", "B", "Y"}));
    // Copying out of a document must leave the source as it was.
    EXPECT_EQ(texts(source), (QStringList{"X", "Y"}));
    const QByteArray written = target.write();
    // The document is a temporary that is gone after this line, while the page is still used
    // below, so the page has to keep alive what it reads from.
    const platform::PdfPage copied = PdfDocument::fromData(written).page(1);
    EXPECT_EQ(copied.rotation(), 90);
    // The crop box is written as two corners: 300 - 10 = 290 wide and 400 - 10 = 390 high.
    EXPECT_EQ(copied.box(platform::PdfBox::Crop), QRectF(10, 10, 290, 390));
    EXPECT_EQ(testsupport::readFacts(written).annotSubtypes[1], QStringList{"Square"});
    EXPECT_TRUE(testsupport::qpdfCheck(written));
    // The target has four pages by now, so 4 would still append and 5 is out of range. The source
    // has two, so its index 2 is refused as well.
    EXPECT_THROW(target.insertPageCopy(5, source, 0), PdfError);
    EXPECT_THROW(target.insertPageCopy(0, source, 2), PdfError);
}

TEST(PdfPageOperations, CopiesAPageWithinItsOwnDocument)
{
    PdfDocument doc = pages({"A", "B"});
    // The source is the document being changed. The index 1 means the page's place before the
    // insertion, so B is copied to the front.
    doc.insertPageCopy(0, doc, 1);
    EXPECT_EQ(texts(doc), (QStringList{"B", "A", "B"}));
    // Removes the original B; the copy must not depend on it.
    doc.removePage(2);
    EXPECT_EQ(texts(doc), (QStringList{"B", "A"}));
}

TEST(PdfPageOperations, SetsRotationOnThePage)
{
    PdfDocument doc = pages({"A"});
    platform::PdfPage page = doc.page(0);
    // Angles are brought into the range from 0 up to 360: -90 + 360 = 270. One that is not a
    // multiple of 90 throws.
    page.setRotation(-90);
    EXPECT_EQ(page.rotation(), 270);
    EXPECT_EQ(PdfDocument::fromData(doc.write()).page(0).rotation(), 270);
    EXPECT_THROW(page.setRotation(45), PdfError);
}

TEST(PdfPageOperations, CopiedAnnotationsPointAtTheNewPageAndBringNoOtherPages)
{
    PdfFixture pdf;
    const int field = pdf.reserve();
    const int page0 =
        pdf.addPage("BT /F1 12 Tf 72 700 Td (Form) Tj ET", "/Annots [" + QByteArray::number(field) +
                                                               " 0 R << /Type /Annot /Subtype /Link /Rect "
                                                               "[0 0 10 10] /Dest [PAGE1 /Fit] >>]");
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Other) Tj ET");
    pdf.set(field, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (name) /V (Anna) /Rect [72 600 200 620] /P " +
                       QByteArray::number(page0) + " 0 R >>");
    pdf.catalogExtra = "/AcroForm << /Fields [" + QByteArray::number(field) + " 0 R] >>";
    QByteArray bytes = pdf.build();
    // The second page's object number is not known until the file is built, so a marker was
    // written in the link's destination and is replaced here in the finished bytes.
    bytes.replace("PAGE1", QByteArray::number(testsupport::readFacts(bytes).pageObjectNumbers[1]) + " 0 R");
    // A reference longer than the marker shifts what follows it and the file's offsets no longer
    // match. Opening and writing once more gives a source with a fitting cross-reference table.
    const PdfDocument source = PdfDocument::fromData(PdfDocument::fromData(bytes).write());

    PdfDocument target = pages({"A"});
    target.insertPageCopy(1, source, 0);
    const QByteArray written = target.write();
    const auto facts = testsupport::readFacts(written);
    EXPECT_EQ(facts.pageCount, 2);
    EXPECT_EQ(facts.annotSubtypes[1], (QStringList{"Widget", "Link"}));
    EXPECT_TRUE(facts.linkTargets[1].empty()); // its target page stayed behind
    // The copied widget's /P must name the copy's own page object; the source's number would mean
    // nothing here, or another object.
    EXPECT_TRUE(written.contains("/P " + QByteArray::number(facts.pageObjectNumbers[1]) + " 0 R"));
    const QString text = QString::fromLatin1(written);
    // The lookahead leaves out /Type /Pages, so page objects are counted and page tree nodes are
    // not.
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")), 2); // no stray page came along
    // The widget is still a field of the form.
    const Form form = formOf(written);
    EXPECT_EQ(form.fields, QStringList{"name"});
    EXPECT_EQ(form.widgetsOnPages, 1);
    EXPECT_TRUE(testsupport::qpdfCheck(written));
}

TEST(PdfPageOperations, CopiedPagesKeepTheirFormFieldsAndTheFormsLook)
{
    // A radio group with a button on each of three pages, a text field on the first, the form's
    // resources and default appearance, and appearances drawn by the reader.
    PdfFixture pdf;
    // The group and its buttons refer to each other, and the pages refer to the buttons, so the
    // numbers have to exist before any of these objects is written.
    const int group = pdf.reserve();
    const int text = pdf.reserve();
    std::vector<int> buttons;
    std::vector<int> pages;
    for (int i = 0; i < 3; ++i) {
        buttons.push_back(pdf.reserve());
        QByteArray annots = QByteArray::number(buttons.back()) + " 0 R";
        if (i == 0)
            annots += " " + QByteArray::number(text) + " 0 R";
        pages.push_back(pdf.addPage("BT /F1 12 Tf 72 700 Td (Sida " + QByteArray::number(i + 1) + ") Tj ET",
                                    "/Annots [" + annots + "]"));
    }
    QByteArrayList kids;
    for (int i = 0; i < 3; ++i) {
        // The buttons have no /T of their own: they are reached through /Parent, and the group's
        // /Kids lists them in page order.
        pdf.set(buttons[size_t(i)], "<< /Type /Annot /Subtype /Widget /Parent " + QByteArray::number(group) +
                                        " 0 R /Rect [72 500 90 518] /AS /Off /P " +
                                        QByteArray::number(pages[size_t(i)]) + " 0 R >>");
        kids << QByteArray::number(buttons[size_t(i)]) + " 0 R";
    }
    pdf.set(group, "<< /FT /Btn /Ff 49152 /T (val) /Kids [" + kids.join(' ') + "] >>");
    pdf.set(text, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (namn) /V (Anna) /Rect [72 600 200 620] /P " +
                      QByteArray::number(pages[0]) + " 0 R >>");
    // These entries belong to the form and not to a page, so copying page objects alone would lose
    // them.
    pdf.catalogExtra =
        "/AcroForm << /Fields [" + QByteArray::number(group) + " 0 R " + QByteArray::number(text) +
        " 0 R] /NeedAppearances true /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type /Font "
        "/Subtype /Type1 /BaseFont /Helvetica >> >> >> >>";
    const PdfDocument source = PdfDocument::fromData(pdf.build());

    // Pages 3 and 1 out: the group keeps the two buttons on them, the text field comes along.
    const QByteArray copied = source.copyPages({2, 0}).write();
    const Form form = formOf(copied);
    EXPECT_EQ(form.fields, (QStringList{"val", "namn"}));
    // The group's buttons in its own order: the first page's, now the copy's second page, first.
    EXPECT_EQ(form.kids, (std::vector<int>{1, 0}));
    // Two buttons and the text field. The button of the page left out must not remain, either on a
    // page or among the group's kids.
    EXPECT_EQ(form.widgetsOnPages, 3);
    EXPECT_TRUE(form.needAppearances);
    EXPECT_EQ(form.da, "/Helv 0 Tf 0 g");
    EXPECT_TRUE(form.fonts.contains("Helv"));
    EXPECT_TRUE(testsupport::qpdfCheck(copied));

    // Page 2 out alone: the text field stays behind.
    EXPECT_EQ(formOf(source.copyPages({1}).write()).fields, QStringList{"val"});
}

// In a PDF form, two fields with the same full name count as one field with one value, so a pasted
// field that kept its name would be tied to the one already there.
TEST(PdfPageOperations, APastedFieldWhoseNameIsTakenIsRenamedNeverMerged)
{
    PdfFixture pdf;
    const int field = pdf.reserve();
    const int page =
        pdf.addPage("BT /F1 12 Tf 72 700 Td (Form) Tj ET", "/Annots [" + QByteArray::number(field) + " 0 R]");
    pdf.set(field, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (namn) /V (Anna) /Rect [72 600 200 620] /P " +
                       QByteArray::number(page) + " 0 R >>");
    pdf.catalogExtra = "/AcroForm << /Fields [" + QByteArray::number(field) + " 0 R] >>";
    PdfDocument doc = PdfDocument::fromData(pdf.build());

    // Within the document, and twice more from a copy of it.
    doc.insertPageCopy(1, doc, 0);
    // Taken from page 0, whose field is still called namn, so both pastes below bring in that same
    // name again.
    const PdfDocument copy = doc.copyPages({0});
    doc.insertPageCopies(2, copy, {0});
    doc.insertPageCopies(3, copy, {0});
    const QByteArray written = doc.write();
    const Form form = formOf(written);
    // Each paste takes the next free number: the copy within the document became namn_2, and the
    // two from the other document namn_3 and namn_4.
    EXPECT_EQ(form.fields, (QStringList{"namn", "namn_2", "namn_3", "namn_4"}));
    EXPECT_EQ(form.widgetsOnPages, 4);
    EXPECT_TRUE(testsupport::qpdfCheck(written));
}

TEST(PdfPageOperations, APastedFieldKeepsTheFontItsFormDrewItWith)
{
    // Both forms name a font /Helv, but not the same font: the pasted field's gets a name of its own.
    const auto formPdf = [](const QByteArray &fieldName, const QByteArray &baseFont) {
        PdfFixture pdf;
        const int field = pdf.reserve();
        const int page = pdf.addPage("BT /F1 12 Tf 72 700 Td (Form) Tj ET",
                                     "/Annots [" + QByteArray::number(field) + " 0 R]");
        // The field's own /DA names the font by its resource name, /Helv, so what it looks like
        // depends on which font the form lists under that name.
        pdf.set(field, "<< /Type /Annot /Subtype /Widget /FT /Tx /T (" + fieldName +
                           ") /DA (/Helv 10 Tf 0 g) /V (1) /Rect [72 600 200 620] /P " +
                           QByteArray::number(page) + " 0 R >>");
        pdf.catalogExtra = "/AcroForm << /Fields [" + QByteArray::number(field) +
                           " 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 "
                           "/BaseFont /" +
                           baseFont + " >> >> >> >>";
        return PdfDocument::fromData(pdf.build());
    };
    PdfDocument target = formPdf("egen", "Helvetica");
    // The pasted field's /Helv means Courier while the target's means Helvetica. Keeping either
    // the name or the target's font without a change would redraw the field in the wrong one.
    target.insertPageCopies(1, formPdf("inklistrad", "Courier"), {0});
    const QByteArray written = target.write();
    const Form form = formOf(written);
    EXPECT_EQ(form.fields, (QStringList{"egen", "inklistrad"}));
    // Just the font name in the pasted /DA is changed; the size 10 and the colour stay, and so
    // does the /DA of the field that was there before.
    EXPECT_EQ(form.fieldDAs, (QStringList{"/Helv 10 Tf 0 g", "/Helv_2 10 Tf 0 g"}));
    EXPECT_EQ(form.fonts.value("Helv"), "Helvetica");
    EXPECT_EQ(form.fonts.value("Helv_2"), "Courier");
    EXPECT_TRUE(testsupport::qpdfCheck(written));
}

TEST(PdfPageOperations, LinksBetweenCopiedPagesLeadToTheirCopies)
{
    // Page 1 links to page 3 by an explicit destination and to page 2 by a name, page 3 to page 1
    // by a GoTo action; page 2 is left behind.
    PdfFixture pdf;
    const int toThird = pdf.reserve();
    const int toSecond = pdf.reserve();
    const int toFirst = pdf.reserve();
    const int first = pdf.addPage("BT /F1 12 Tf 72 700 Td (Ett) Tj ET",
                                  "/Annots [" + QByteArray::number(toThird) + " 0 R " +
                                      QByteArray::number(toSecond) + " 0 R]");
    const int second = pdf.addPage("BT /F1 12 Tf 72 700 Td (Tva) Tj ET");
    const int third = pdf.addPage("BT /F1 12 Tf 72 700 Td (Tre) Tj ET",
                                  "/Annots [" + QByteArray::number(toFirst) + " 0 R]");
    // An explicit destination names the page object directly, so the copy has to be pointed at the
    // copied page's new object.
    pdf.set(toThird, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /Dest [" + QByteArray::number(third) +
                         " 0 R /XYZ 0 500 0] >>");
    // This one holds no page reference. It leads to its page through the name tree in the catalog,
    // which is not part of the copied page.
    pdf.set(toSecond, "<< /Type /Annot /Subtype /Link /Rect [20 0 30 10] /Dest (andra) >>");
    pdf.set(toFirst, "<< /Type /Annot /Subtype /Link /Rect [0 0 10 10] /A << /S /GoTo /D [" +
                         QByteArray::number(first) + " 0 R /Fit] >> >>");
    pdf.catalogExtra =
        "/Names << /Dests << /Names [(andra) [" + QByteArray::number(second) + " 0 R /Fit]] >> >>";
    const PdfDocument source = PdfDocument::fromData(pdf.build());

    // Turned round on purpose: Tre becomes page 0 and Ett page 1, so a link that kept its old page
    // index would lead to the wrong page.
    const QByteArray written = source.copyPages({2, 0}).write();
    const auto facts = testsupport::readFacts(written);
    ASSERT_EQ(facts.pageCount, 2);
    EXPECT_EQ(facts.linkTargets[0], std::vector<int>{1}); // "Tre" → "Ett"
    EXPECT_EQ(facts.linkTargets[1], std::vector<int>{0}); // "Ett" → "Tre"; "Tva" stayed behind
    const QString text = QString::fromLatin1(written);
    // The link to the page left behind must not pull that page object into the new file.
    EXPECT_EQ(text.count(QRegularExpression("/Type\\s*/Page(?![a-zA-Z])")), 2);
    EXPECT_TRUE(testsupport::qpdfCheck(written));
}

TEST(PdfPageOperations, PageEditsNameThePagesAsTheFileDefinesThemInEveryForm)
{
    // Pages kept in object streams (whose xref entries hold their place in the stream where the
    // generation goes) and a page of generation 1, each edit with the page table loaded and
    // without, and a new annotation on an edited page.
    PdfFixture pdf;
    for (const char *word : {"A", "B", "C", "D", "E"})
        pdf.addPage(QByteArray("BT /F1 12 Tf 72 700 Td (") + word + ") Tj ET");
    const QByteArray plain = pdf.build();
    // One edit to run and the text of each page expected after it. The name is used in the failure
    // trace.
    struct Edit {
        const char *name;
        std::function<void(PdfDocument &)> run;
        QStringList pages;
    };
    const std::vector<Edit> edits = {
        {"move", [](PdfDocument &doc) { doc.movePage(4, 0); }, {"E", "A", "B", "C", "D"}},
        {"exchange", [](PdfDocument &doc) { doc.exchangePages(0, 4); }, {"E", "B", "C", "D", "A"}},
        {"order",
         [](PdfDocument &doc) {
             // setPageOrder takes the pages' object numbers in the wanted order, not their
             // indexes.
             std::vector<int> reversed = doc.pageObjectNumbers();
             std::reverse(reversed.begin(), reversed.end());
             doc.setPageOrder(reversed);
         },
         {"E", "D", "C", "B", "A"}},
        {"copy", [](PdfDocument &doc) { doc.insertPageCopy(5, doc, 0); }, {"A", "B", "C", "D", "E", "A"}},
    };
    // The same five pages in each file form the fixture support offers, so a difference in the
    // outcome comes from how the file stores its objects.
    for (testsupport::PdfVariant variant : testsupport::allPdfVariants()) {
        const QByteArray bytes = testsupport::pdfVariant(plain, variant);
        for (const Edit &edit : edits) {
            for (bool table : {false, true}) {
                SCOPED_TRACE(std::string(testsupport::variantName(variant)) + " " + edit.name +
                             (table ? " with the table" : ""));
                // Opened anew for each combination, as the edit changes the document and loading
                // the page table must not carry over to the run without it.
                PdfDocument doc = PdfDocument::fromData(bytes);
                if (table)
                    doc.loadPageTable();
                edit.run(doc);
                // Added after the edit, so it has to land on the page that is now first. Its place
                // in the written file is checked below.
                platform::PdfAnnotation::create(doc.page(0), QStringLiteral("Square"),
                                                QRectF(10, 10, 50, 50));
                const QByteArray written = doc.write();
                EXPECT_EQ(texts(doc), edit.pages);
                EXPECT_TRUE(testsupport::qpdfCheck(written));
                const auto facts = testsupport::readFacts(written);
                // Stops here if a page is missing, because the next line reads the first entry.
                ASSERT_EQ(facts.annotSubtypes.size(), size_t(edit.pages.size()));
                EXPECT_EQ(facts.annotSubtypes[0].count(QStringLiteral("Square")), 1);
                // A reader independent of MuPDF must find the same page first.
                EXPECT_EQ(testsupport::popplerText(written, 0).trimmed(), edit.pages[0]);
            }
        }
    }
}

// Copied pages show and hide their optional content as the source does: a group hidden there stays
// hidden in a new document and in one whose own groups are off unless listed on; a group the
// pages do not use is not brought along.
TEST(PdfPageOperations, CopiedPagesHideWhatTheSourceHides)
{
    PdfFixture pdf;
    const int hidden = pdf.addObject("<< /Type /OCG /Name (Villkor) >>");
    const int shown = pdf.addObject("<< /Type /OCG /Name (Belopp) >>");
    const int unused = pdf.addObject("<< /Type /OCG /Name (Annat) >>");
    // The content stream marks its text with the names /Dold and /Synlig; this dictionary ties
    // those names to the groups. A copy needs both the names and the groups to hide the right
    // text.
    const QByteArray properties = "/Properties << /Dold " + QByteArray::number(hidden) + " 0 R /Synlig " +
                                  QByteArray::number(shown) + " 0 R >>";
    pdf.addPage("/OC /Dold BDC BT /F1 12 Tf 72 700 Td (Doldtext) Tj ET EMC "
                "/OC /Synlig BDC BT /F1 12 Tf 72 650 Td (Synligtext) Tj ET EMC",
                {}, "[0 0 612 792]", properties);
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Andra) Tj ET");
    const auto refs = [](std::initializer_list<int> numbers) {
        QByteArray list = "[";
        for (int n : numbers)
            list += QByteArray::number(n) + " 0 R ";
        return list + "]";
    };
    // /OFF lists the hidden group and the unused one. The shown group is in neither an /ON nor an
    // /OFF list and is visible by default.
    pdf.catalogExtra = "/OCProperties << /OCGs " + refs({hidden, shown, unused}) + " /D << /OFF " +
                       refs({hidden, unused}) + " /Order " + refs({hidden, shown, unused}) + " >> >>";
    const QByteArray sourceBytes = pdf.build();
    // Makes sure that the source hides its text to begin with; otherwise the comparisons below
    // would say nothing.
    ASSERT_EQ(testsupport::popplerReading(sourceBytes).pageWords[0], QStringList{"Synligtext"});

    // A target whose groups are off unless listed on.
    PdfFixture other;
    const int own = other.addObject("<< /Type /OCG /Name (Egen) >>");
    other.addPage("/OC /Egen BDC BT /F1 12 Tf 72 700 Td (Egentext) Tj ET EMC", {}, "[0 0 612 792]",
                  "/Properties << /Egen " + QByteArray::number(own) + " 0 R >>");
    // With /BaseState /OFF a group is hidden unless /ON lists it, so a pasted group that the
    // source shows by default would vanish here if its state were not carried over.
    other.catalogExtra =
        "/OCProperties << /OCGs [" + QByteArray::number(own) + " 0 R] /D << /BaseState /OFF >> >>";

    for (const PdfVariant variant : testsupport::allPdfVariants()) {
        SCOPED_TRACE(testsupport::variantName(variant));
        const PdfDocument source = PdfDocument::fromData(testsupport::pdfVariant(sourceBytes, variant));
        const QByteArray copied = source.copyPages({0, 1}).write();
        EXPECT_TRUE(testsupport::qpdfCheck(copied));
        const testsupport::PopplerReading copy = testsupport::popplerReading(copied);
        ASSERT_EQ(copy.pageCount, 2);
        EXPECT_EQ(copy.pageWords[0], QStringList{"Synligtext"});
        // The name of the group that no copied page uses must not appear in the new file.
        EXPECT_FALSE(copied.contains("(Annat)"));

        // Built anew for each variant, since the paste changes it.
        PdfDocument target = PdfDocument::fromData(other.build());
        target.insertPageCopies(1, source, {0});
        const QByteArray pasted = target.write();
        EXPECT_TRUE(testsupport::qpdfCheck(pasted));
        const testsupport::PopplerReading into = testsupport::popplerReading(pasted);
        ASSERT_EQ(into.pageCount, 2);
        // The target's own text was hidden before the paste and has to stay so: showing the pasted
        // group must not switch on the rest.
        EXPECT_TRUE(into.pageWords[0].isEmpty()) << into.pageWords[0].join(' ').toStdString();
        // The source's shown group is visible and its hidden group is not, although the target's
        // default for unlisted groups is the opposite of the source's.
        EXPECT_EQ(into.pageWords[1], QStringList{"Synligtext"});
        // Our engine draws it as other readers do.
        EXPECT_EQ(platform::pageText(PdfDocument::fromData(pasted).page(1)).simplified(),
                  QStringLiteral("Synligtext"));
    }
}
