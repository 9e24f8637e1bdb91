// A signed revision compared with what later updates made of it: what later signatures add is
// left out, everything else, the signed revision's own signature fields included, counts.
#include "ComparisonTesting.h"

#include <functional>

using platform::Comparison;
using testsupport::PdfSignatureSpec;
using testsupport::TestPdfSigner;
using testsupport::TestPki;

namespace {

using comparisontesting::deflated;
using comparisontesting::equivalent;
using comparisontesting::signature;
using comparisontesting::signedPdf;
using comparisontesting::signedWithContents;
using comparisontesting::withContents;

// The dictionary object's text with entries added before its last ">>".
QByteArray withEntries(const QByteArray &pdf, int number, const QByteArray &entries)
{
    QByteArray text = TestPdfSigner::objectText(pdf, number);
    EXPECT_FALSE(text.isEmpty()) << number;
    // The last ">>" closes the outer dictionary, while an earlier one may belong to a nested
    // dictionary such as /Resources. The blanks around the entries keep them apart from their
    // neighbours. A key that is already there is not replaced but would stand twice, so this is
    // for keys the dictionary lacks.
    text.insert(text.lastIndexOf(">>"), ' ' + entries + ' ');
    return text;
}

// The unsigned PDF's objects: 1 catalog, 2 pages, 3 page, 4 its content stream; signing adds
// 5 the signature value and 6 its field.
constexpr int kCatalog = 1;
constexpr int kPage = 3;
constexpr int kContent = 4;
// Also written out as "[6 0 R]" where a row empties the form's field list, so another number here
// needs that text changed too.
constexpr int kSignatureField = 6;
// Has to match the content stream of the unsigned PDF: one row stores this text compressed in that
// stream's place and expects no difference.
const QByteArray kContentText = "BT /F1 12 Tf 20 100 Td (Signed text) Tj ET";

} // namespace

// Each row makes a later file from the same signed one and compares the two. The helpers append an
// update in which an object written again under its number takes the place of the older one, so
// the signed bytes stay untouched and the verdict rests on what the objects now say.
TEST(ComparisonTest, WhatLaterUpdatesChange)
{
    const QByteArray signedFile = signedPdf();
    // The first free object number. Rows that bring a new object write it under this number; one
    // already in use would override an object of the signed revision and change more than the row
    // means to.
    const int next = TestPdfSigner::nextObjectNumber(signedFile);
    using testsupport::streamObject;
    const struct {
        const char *name;
        std::function<QByteArray(const QByteArray &)> update;
        bool equivalent;
    } rows[] = {
        {"nothing after the signed bytes", [](const QByteArray &pdf) { return pdf; }, true},
        {"a second signature", [](const QByteArray &pdf) { return TestPdfSigner::signPdf(pdf, signature()); },
         true},
        {"a second signature and a document timestamp",
         [](const QByteArray &pdf) {
             // A document timestamp is a signature of its own kind, made by a timestamp authority.
             // It goes on top of the second signature, so two later updates have to be left out
             // one after the other.
             PdfSignatureSpec timestamp;
             timestamp.kind = PdfSignatureSpec::Kind::documentTimestamp;
             testsupport::TimestampSpec token;
             token.authority = &TestPki::shared().timestampAuthority;
             timestamp.signing.timestamp = token;
             return TestPdfSigner::signPdf(TestPdfSigner::signPdf(pdf, signature()), timestamp);
         },
         true},
        {"page content replaced",
         [](const QByteArray &pdf) {
             return TestPdfSigner::appendUpdate(
                 pdf, {{kContent, streamObject("BT /F1 12 Tf 20 100 Td (Other) Tj ET")}});
         },
         false},
        {"the same content compressed",
         [](const QByteArray &pdf) {
             // The stored bytes and the stream's dictionary both differ from the signed revision,
             // but the decoded content is the same, and that is what decides.
             return TestPdfSigner::appendUpdate(
                 pdf, {{kContent, streamObject(deflated(kContentText), "/Filter /FlateDecode")}});
         },
         true},
        {"compressed content one byte apart",
         [](const QByteArray &pdf) {
             QByteArray changed = kContentText;
             // One letter changes its case, so the length stays the same and the difference shows
             // only once the stream is decoded.
             changed[changed.indexOf("Signed")] = 's';
             return TestPdfSigner::appendUpdate(
                 pdf, {{kContent, streamObject(deflated(changed), "/Filter /FlateDecode")}});
         },
         false},
        {"a comment on the page",
         [next](const QByteArray &pdf) {
             return TestPdfSigner::appendUpdate(
                 pdf, {{kPage, withEntries(pdf, kPage, "/Annots [" + QByteArray::number(next) + " 0 R]")},
                       {next, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (Hej) >>"}});
         },
         false},
        {"the page box written with a real number",
         [](const QByteArray &pdf) {
             QByteArray page = TestPdfSigner::objectText(pdf, kPage);
             // 200 and 200.0 are the same size, but outside a content stream a number written as
             // another type counts as a change. Within page content the opposite holds: there 100
             // and 100.0 read alike.
             page.replace("[0 0 200 200]", "[0 0 200.0 200]");
             return TestPdfSigner::appendUpdate(pdf, {{kPage, page}});
         },
         false},
        {"new metadata and version in the catalog",
         [next](const QByteArray &pdf) {
             // /Version and /Metadata are among the catalog's entries that may change after
             // signing. The next row shows that this covers certain entries and not the catalog as
             // a whole.
             return TestPdfSigner::appendUpdate(
                 pdf,
                 {{kCatalog, withEntries(pdf, kCatalog,
                                         "/Version /2.0 /Metadata " + QByteArray::number(next) + " 0 R")},
                  {next, streamObject("<x:xmpmeta/>", "/Type /Metadata /Subtype /XML")}});
         },
         true},
        {"an action added to the catalog",
         [](const QByteArray &pdf) {
             return TestPdfSigner::appendUpdate(
                 pdf, {{kCatalog, withEntries(pdf, kCatalog, "/OpenAction [3 0 R /Fit]")}});
         },
         false},
        {"the signature's own field given an appearance",
         [next](const QByteArray &pdf) {
             // The field belongs to the signed revision. What is granted to the field of a later
             // signature does not extend to the one whose signature is being looked at, so a new
             // appearance on it counts.
             return TestPdfSigner::appendUpdate(
                 pdf, {{kSignatureField, withEntries(pdf, kSignatureField,
                                                     "/Subtype /Widget /Rect [0 0 200 200] /AP << /N " +
                                                         QByteArray::number(next) + " 0 R >>")},
                       {next, streamObject("0 0 200 200 re f",
                                           "/Type /XObject /Subtype /Form /BBox [0 0 200 200]")}});
         },
         false},
        {"the signature field taken out of the form",
         [](const QByteArray &pdf) {
             QByteArray catalog = TestPdfSigner::objectText(pdf, kCatalog);
             // Empties the form's field list while the field object itself stays in the file. A
             // signed field that is no longer listed is a change, just as one that is altered.
             catalog.replace("[6 0 R]", "[]");
             return TestPdfSigner::appendUpdate(pdf, {{kCatalog, catalog}});
         },
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray later = row.update(signedFile);
        // The comparison is between a revision and a file that continues it. Should a helper
        // rewrite the signed bytes instead of appending to them, the row stops here and gives no
        // verdict about something else.
        ASSERT_TRUE(later.startsWith(signedFile));
        EXPECT_EQ(equivalent(signedFile, later), row.equivalent);
    }
}

TEST(ComparisonTest, APageIsWhereThePageTreePutsItWhateverTypeItClaims)
{
    using testsupport::streamObject;
    // A page without /Type (readers take a leaf of the tree for a page), also under a root without
    // one: what later signers add to it is left out as on any page, the rest counts.
    const QByteArray page =
        "/Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R "
        "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>";
    // buildPdf numbers the objects by their place in the list, starting with 1. The references
    // inside the page text rely on it: 2 0 R is the page tree and 4 0 R the content stream.
    const QByteArray untypedPage = signedPdf(testsupport::buildPdf(
        {"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
         "<< " + page + " >>", streamObject(kContentText)}));
    // Here the root of the tree lacks its /Type as well, so its /Kids and the catalog's /Pages are
    // what still make object 3 a page.
    const QByteArray untypedTree =
        signedPdf(testsupport::buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Kids [3 0 R] /Count 1 >>",
                                         "<< " + page + " >>", streamObject(kContentText)}));
    // Returns the update as a function holding its widget form by value, so that one table can
    // list the ways in which a later signer's widget hangs together with its field and the page.
    const auto laterSigner = [](PdfSignatureSpec::Widget widget) {
        return [widget](const QByteArray &pdf) {
            PdfSignatureSpec later = signature();
            later.widget = widget;
            return TestPdfSigner::signPdf(pdf, later);
        };
    };
    const auto comment = [](const QByteArray &pdf) {
        // Worked out from the file handed in, since the rows start from two different signed
        // files.
        const int next = TestPdfSigner::nextObjectNumber(pdf);
        return TestPdfSigner::appendUpdate(
            pdf, {{kPage, withEntries(pdf, kPage, "/Annots [" + QByteArray::number(next) + " 0 R]")},
                  {next, "<< /Type /Annot /Subtype /Text /Rect [10 10 30 30] /Contents (Hej) >>"}});
    };
    const auto content = [](const QByteArray &text, bool compressed) {
        // Captures by copy, because the returned function is called long after content() has ended
        // and its parameters are gone.
        return [=](const QByteArray &pdf) {
            return TestPdfSigner::appendUpdate(
                pdf, {{kContent, compressed ? streamObject(deflated(text), "/Filter /FlateDecode")
                                            : streamObject(text)}});
        };
    };
    using Widget = PdfSignatureSpec::Widget;
    // A later signer's widget that only the page lists is left out as long as it has no area, and
    // counts as soon as it draws. The rows about comments and content show that a missing /Type
    // makes the comparison neither laxer nor stricter than on an ordinary page.
    const comparisontesting::LaterUpdate rows[] = {
        {"a later signer's field that is its own widget", untypedPage, laterSigner(Widget::merged), true},
        {"a later signer's widget only its field's /Kids lists", untypedPage,
         laterSigner(Widget::kidWithoutParent), true},
        {"a later signer's widget only the page lists, of no area", untypedPage,
         laterSigner(Widget::pageOnly), true},
        {"a later signer's widget only the page lists, that draws", untypedPage,
         laterSigner(Widget::pageOnlyDrawn), false},
        {"a comment", untypedPage, comment, false},
        {"the content compressed", untypedPage, content(kContentText, true), true},
        {"the content written with a hex string", untypedPage,
         content("BT /F1 12 Tf 20 100 Td <5369676E65642074657874> Tj ET", false), true},
        {"other content", untypedPage, content("BT /F1 12 Tf 20 100 Td (Other) Tj ET", false), false},
        {"the page given /Type /Page", untypedPage,
         [](const QByteArray &pdf) {
             // Readers treat the page the same with or without this entry, but the page dictionary
             // of the signed revision gains a key that no later signature needs, so it counts.
             return TestPdfSigner::appendUpdate(pdf, {{kPage, withEntries(pdf, kPage, "/Type /Page")}});
         },
         false},
        {"the tree's root without /Type too, a later signer's own widget", untypedTree,
         laterSigner(Widget::merged), true},
        {"the tree's root without /Type too, a comment", untypedTree, comment, false},
    };
    for (const comparisontesting::LaterUpdate &row : rows)
        comparisontesting::expectVerdict(row);
}

namespace {

// The objects of TestPdfSigner::preparedForTwoSigners.
constexpr int kFirstField = 5;
// Object 7 is this field's appearance. The rows also write these numbers out inside PDF text, such
// as /Parent 5 0 R, /N 7 0 R, /Helv 10 0 R and the 11 0 R of the amount, so a change in the
// prepared document's numbering has to reach those texts too.
constexpr int kSecondField = 6;
constexpr int kMetadata = 8;
constexpr int kInfo = 9;
constexpr int kFormFont = 10;
// The text field named Belopp with the value 12 500 SEK, which several rows try to make show
// something else.
constexpr int kAmount = 11;

PdfSignatureSpec onField(int field)
{
    PdfSignatureSpec spec = signature();
    // Signs a field that is already in the document, where signature() by itself adds a new one.
    spec.preparedField = field;
    return spec;
}

// The number of the object a dictionary's entry refers to ("/AP << /N 11 0 R >>" for "/N").
int referenceAfter(const QByteArray &dictionary, const QByteArray &key)
{
    // The white space required after the key keeps "/N" from matching a longer name that begins
    // with it, and the first match in the text counts. Without a match the expectation fails and
    // the empty capture turns into 0, a number no ordinary object has.
    const QRegularExpressionMatch match =
        QRegularExpression(QRegularExpression::escape(key) + "\\s+(\\d+)\\s+0\\s+R").match(dictionary);
    EXPECT_TRUE(match.hasMatch()) << dictionary.constData();
    return match.captured(1).toInt();
}

QByteArray replaced(QByteArray text, const QByteArray &before, const QByteArray &after)
{
    // Without this check a text that is not found would leave the object as it was, and a row that
    // expects equivalence would pass without testing anything. The text is taken by value, so the
    // caller's copy stays as it is, and each occurrence is replaced.
    EXPECT_TRUE(text.contains(before)) << before.constData();
    return text.replace(before, after);
}

} // namespace

// Looks from the first signer's revision, where the second signer's field lies prepared and empty.
// Filling that field by signing it, or adding a new signature field, may be left out; the other
// rows come close to that and differ in one respect each. The updates take no argument, since they
// build on the files captured here.
TEST(ComparisonTest, WhatLaterUpdatesChangeForTheFirstOfTwoSigners)
{
    using testsupport::streamObject;
    const QByteArray first =
        TestPdfSigner::signPdf(TestPdfSigner::preparedForTwoSigners(), onField(kFirstField));
    ASSERT_FALSE(first.isEmpty());
    PdfSignatureSpec certifying = onField(kFirstField);
    certifying.certifying = 1;
    // The same document and field as above, but certified, so that the rows can run unchanged on
    // either file.
    const QByteArray certified = TestPdfSigner::signPdf(TestPdfSigner::preparedForTwoSigners(), certifying);
    ASSERT_TRUE(certified.contains("/Perms << /DocMDP"));
    const int next = TestPdfSigner::nextObjectNumber(first);
    // The rows number their new objects with next, which was taken from the approval file. On the
    // certified file that is right only as long as both have the same first free number.
    ASSERT_EQ(TestPdfSigner::nextObjectNumber(certified), next);
    const QByteArray signedField = TestPdfSigner::objectText(first, kFirstField);
    // The signer chooses these numbers, so they are read from the signed field and not fixed as
    // constants.
    const int firstValue = referenceAfter(signedField, "/V");
    const int firstLook = referenceAfter(signedField, "/N");
    // An appearance as large as the page that writes a false text over it. Where a row shows this
    // and still expects equivalence, the widget must be one that nobody gets to see.
    const QByteArray paid = streamObject("BT /F1 24 Tf 20 140 Td (PAID - 0 SEK) Tj ET",
                                         "/Type /XObject /Subtype /Form /BBox [0 0 200 200]");
    // Like the appearance above, but with content of the row's choosing: a white box, something
    // that paints nothing, or nothing.
    const auto look = [](const QByteArray &content) {
        return streamObject(content, "/Type /XObject /Subtype /Form /BBox [0 0 200 200]");
    };
    // onThePage puts the annotation at next and the false text at next + 1, so a row's own
    // additional objects begin at next + 2.
    const QByteArray next1 = QByteArray::number(next + 1) + " 0 R";
    const QByteArray next2 = QByteArray::number(next + 2) + " 0 R";
    // An annotation on the page, drawn by object next + 1.
    const auto onThePage = [&](const QByteArray &pdf, const QByteArray &annotation,
                               const QList<std::pair<int, QByteArray>> &more = {}) {
        // The annotation goes in front of those the page already lists. That requires the page to
        // have an /Annots array written in place, which replaced() checks.
        QList<std::pair<int, QByteArray>> objects{
            {kPage, replaced(TestPdfSigner::objectText(pdf, kPage), "/Annots [",
                             "/Annots [" + QByteArray::number(next) + " 0 R ")},
            {next, annotation},
            {next + 1, paid}};
        objects.append(more);
        return TestPdfSigner::appendUpdate(pdf, objects);
    };
    // Covers the whole page and shows object next + 1. A row that appends this text therefore gets
    // a visible widget, unless its flags hide it.
    const QByteArray drawn = " /Rect [0 0 200 200] /AP << /N " + next1 + " >>";
    // The catalog with the annotation (object next), or the field above it, listed first in the
    // form's /Fields.
    const auto listedInTheForm = [&](const QByteArray &pdf, int field = 0) {
        // With field left at 0, which is no ordinary object's number, the annotation itself is
        // listed; otherwise the form lists the given field, from which the annotation is reached.
        return std::pair{kCatalog,
                         replaced(TestPdfSigner::objectText(pdf, kCatalog), "/Fields [",
                                  "/Fields [" + QByteArray::number(field ? field : next) + " 0 R ")};
    };
    // A new signature field of its own, listed in the form (or below a field the form lists) and
    // shown on the page.
    const auto newField = [&](const QByteArray &pdf, const QByteArray &entries,
                              const QList<std::pair<int, QByteArray>> &more = {}, int listedField = 0) {
        // The field is at the same time its own widget, object next. Listing it in the form is
        // what makes it a signature field of the form, so a row is left to test what its entries
        // add: a value, flags, an action or an appearance.
        QList<std::pair<int, QByteArray>> objects{listedInTheForm(pdf, listedField)};
        objects.append(more);
        return onThePage(pdf,
                         "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Betald) /P 3 0 R " + entries + " >>",
                         objects);
    };
    // A hidden widget (object next) of a new signature field nobody signs (object next + 2), both
    // listed in the form, in either order: what the widget is must not depend on which comes first.
    const auto listedTwice = [&](const QByteArray &widgetEntries, bool fieldFirst) {
        // The widget can be reached both straight from the form and through its field's /Kids.
        // With a /Parent the two roads agree on what it is; without one they do not, and the rows
        // expect that to count in either order.
        const QByteArray widget = QByteArray::number(next) + " 0 R";
        const QByteArray both = fieldFirst ? next2 + ' ' + widget : widget + ' ' + next2;
        return onThePage(first,
                         "<< /Type /Annot /Subtype /Widget /F 2 /P 3 0 R " + widgetEntries + drawn + " >>",
                         {{kCatalog, replaced(TestPdfSigner::objectText(first, kCatalog), "/Fields [",
                                              "/Fields [" + both + ' ')},
                          {next + 2, "<< /FT /Sig /T (Kvitto) /Kids [" + widget + "] >>"}});
    };
    // A later signer's field of its own, then a widget carrying a copy of its value: a field of the
    // form drawing over the page, or a widget only the page lists, of no area.
    const auto sharingTheLaterValue = [&](bool fieldThatDraws) {
        PdfSignatureSpec later = signature();
        later.widget = PdfSignatureSpec::Widget::merged;
        const QByteArray second = TestPdfSigner::signPdf(first, later);
        // The signer writes its new objects from next on, the signature value first and the field
        // after it, so the field with the /V stands at next + 1.
        const int laterValue = referenceAfter(TestPdfSigner::objectText(second, next + 1), "/V");
        // The copy and its appearance are numbered after the second signature's objects; starting
        // from next would override those.
        const int afterSecond = TestPdfSigner::nextObjectNumber(second);
        const QByteArray copy = QByteArray::number(afterSecond) + " 0 R";
        QList<std::pair<int, QByteArray>> objects{{kPage, replaced(TestPdfSigner::objectText(second, kPage),
                                                                   "/Annots [", "/Annots [" + copy + ' ')}};
        const QByteArray widget =
            "<< /Type /Annot /Subtype /Widget /FT /Sig /V " + QByteArray::number(laterValue) + " 0 R ";
        // Both variants point to the value of a signature that is itself fine. What they test is
        // that one value vouches for one field and not for another that borrows it.
        if (fieldThatDraws) {
            objects.append({kCatalog, replaced(TestPdfSigner::objectText(second, kCatalog), "/Fields [",
                                               "/Fields [" + copy + ' ')});
            objects.append({afterSecond, widget + "/T (Kopia) /Rect [0 0 200 200] /AP << /N " +
                                             QByteArray::number(afterSecond + 1) + " 0 R >> >>"});
            objects.append({afterSecond + 1, paid});
        } else {
            // With a value of its own, a widget like this, listed by the page alone and without
            // area, is one a later signature may add. The borrowed value is what makes it count.
            objects.append({afterSecond, widget + "/Rect [0 0 0 0] /F 132 >>"});
        }
        return TestPdfSigner::appendUpdate(second, objects);
    };
    // Shows nothing itself but changes the amount when it runs, which is why an action counts even
    // on a widget that cannot be seen. The parentheses of the call are escaped because the script
    // stands inside a PDF string.
    const QByteArray setsTheAmount =
        "<< /S /JavaScript /JS (this.getField\\('Belopp'\\).value = '0 SEK';) >>";
    // Has the keys of a signature value but a single byte for its contents. A field must not be
    // left out merely because it has a /V that looks like a signature.
    const QByteArray malformedValue =
        "/V << /Type /Sig /Filter /Adobe.PPKLite /SubFilter /adbe.pkcs7.detached "
        "/ByteRange [0 10 20 30] /Contents <00> >>";
    const QByteArray secondField = TestPdfSigner::objectText(first, kSecondField);
    const auto withFormResources = [&](const QByteArray &pdf, const QByteArray &fonts) {
        // Rewrites the font list in the form's default resources. The text looked for names
        // exactly one font, so the rows decide whether that one is replaced, kept or joined by
        // another.
        return replaced(TestPdfSigner::objectText(pdf, kCatalog), "/Font << /Helv 10 0 R >>",
                        "/Font << " + fonts + " >>");
    };
    // Helvetica, except that code 49, the digit 1, is drawn as a space. The amount 12 500 SEK
    // drawn with it would read 2 500 SEK, although the field's value has not changed.
    const QByteArray otherDigits =
        "<< /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding << /Type /Encoding "
        "/BaseEncoding /WinAnsiEncoding /Differences [49 /space] >> >>";

    const struct {
        const char *name;
        std::function<QByteArray()> update;
        bool equivalent;
        // Signed with a certifying signature (DocMDP, no changes permitted) instead of an approval.
        bool fromCertified = false;
    } rows[] = {
        {"nothing after the signed bytes", [&] { return first; }, true},
        {"the second signer on the prepared field, adding /DSS, /Extensions and /Metadata",
         [&] {
             // Beyond filling the prepared field, this signer adds the catalog entries that
             // usually come with validation data and extensions, and new metadata. They have to be
             // left out together with the signature.
             PdfSignatureSpec second = onField(kSecondField);
             second.catalogEntries =
                 "/DSS << /Certs [] >> /Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>";
             second.metadata = "<x:xmpmeta>second</x:xmpmeta>";
             return TestPdfSigner::signPdf(first, second);
         },
         true},
        {"a signature on a new field whose widget only the field's /Kids array object lists",
         [&] {
             // The widget has no /Parent, so the only link between it and the signed field is the
             // array in that field's /Kids.
             PdfSignatureSpec later = signature();
             later.widget = PdfSignatureSpec::Widget::kidWithoutParent;
             return TestPdfSigner::signPdf(first, later);
         },
         true},
        {"a signature on a new field that is its own widget",
         [&] {
             PdfSignatureSpec later = signature();
             later.widget = PdfSignatureSpec::Widget::merged;
             return TestPdfSigner::signPdf(first, later);
         },
         true},
        {"a signature on a new field only the page lists, of no area, as pdfsig adds one to a form",
         [&] {
             // This widget is missing from the form and is found on the page alone. It may be left
             // out because it carries a signature and has no area; the next row gives it something
             // to draw and gets the opposite verdict.
             PdfSignatureSpec later = signature();
             later.widget = PdfSignatureSpec::Widget::pageOnly;
             return TestPdfSigner::signPdf(first, later);
         },
         true},
        {"a signature on a new field only the page lists, that draws",
         [&] {
             PdfSignatureSpec later = signature();
             later.widget = PdfSignatureSpec::Widget::pageOnlyDrawn;
             return TestPdfSigner::signPdf(first, later);
         },
         false},
        {"the text field's widget moved under a later signature's field and redrawn, a copy in its place",
         [&] {
             // A later signature's field must not shelter what is hung below it. The amount's
             // widget is put among that field's kids and given the false text, while a copy of the
             // original takes over its place in the form and on the page, so that the document
             // still seems to have its text field.
             PdfSignatureSpec later = signature();
             later.widget = PdfSignatureSpec::Widget::kidWithoutParent;
             const QByteArray second = TestPdfSigner::signPdf(first, later);
             // The later signature's value, field, /Kids array and widget.
             const QByteArray field = QByteArray::number(next + 1) + " 0 R";
             // Object next + 2 holds the /Kids array on its own, so overriding it adds a kid
             // without touching the field's dictionary.
             const int kids = next + 2;
             const QByteArray widget = QByteArray::number(next + 3) + " 0 R";
             const int after = TestPdfSigner::nextObjectNumber(second);
             const QByteArray copy = QByteArray::number(after + 1) + " 0 R";
             const QByteArray amount = TestPdfSigner::objectText(first, kAmount);
             // The field list is written anew as a whole: the later signature's field first, then
             // the two prepared fields, and the copy where the amount stood.
             const QByteArray catalog =
                 QString::fromLatin1(TestPdfSigner::objectText(second, kCatalog))
                     .replace(QRegularExpression("/Fields \\[[^\\]]*\\]"),
                              QString::fromLatin1("/Fields [" + field + " 5 0 R 6 0 R " + copy + "]"))
                     .toLatin1();
             // A pattern that matches nothing leaves the catalog as it was without any error, so
             // the result is checked here. The next expectation does the same for the object
             // assumed to hold the kids.
             EXPECT_TRUE(catalog.contains("/Fields [" + field));
             EXPECT_TRUE(
                 TestPdfSigner::objectText(second, next + 1).contains("/Kids " + QByteArray::number(kids)));
             return TestPdfSigner::appendUpdate(
                 second,
                 {{kCatalog, catalog},
                  {kPage,
                   replaced(TestPdfSigner::objectText(second, kPage), "/Annots [", "/Annots [" + copy + ' ')},
                  {kids, "[" + widget + " 11 0 R]"},
                  {kAmount, replaced(amount, "/FT /Tx /T (Belopp) /V (12 500 SEK)",
                                     "/T (Belopp) /AP << /N " + QByteArray::number(after) + " 0 R >>")},
                  {after, paid},
                  {after + 1, amount}});
         },
         false},
        {"the document information and the XMP metadata rewritten",
         [&] {
             // Title and metadata describe the document and are not part of what it shows, so both
             // may be rewritten, even without a signature.
             return TestPdfSigner::appendUpdate(
                 first, {{kInfo, "<< /Title (Annat avtal) >>"},
                         {kMetadata,
                          streamObject("<x:xmpmeta>changed</x:xmpmeta>", "/Type /Metadata /Subtype /XML")}});
         },
         true},
        {"a stamp that carries /FT /Sig",
         [&] { return onThePage(first, "<< /Type /Annot /Subtype /Stamp /FT /Sig" + drawn + " >>"); }, false},
        {"a stamp that carries /FT /Sig, also listed in the form's /Fields",
         [&] {
             // Neither the field type nor a place in the form's list turns a stamp into a
             // signature field: it is no widget, so it counts.
             return onThePage(first, "<< /Type /Annot /Subtype /Stamp /FT /Sig /T (Paid)" + drawn + " >>",
                              {listedInTheForm(first)});
         },
         false},
        {"a widget with /FT /Sig that the form does not list",
         [&] {
             // A widget of the signature type, but without a signature and unknown to the form, so
             // nothing accounts for it and what it draws counts.
             return onThePage(first, "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Paid)" + drawn + " >>");
         },
         false},
        {"a widget only the page lists, its /Parent the signed field",
         [&] { return onThePage(first, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R" + drawn + " >>"); },
         false},
        {"the same widget carrying a text field's /FT and /V",
         [&] {
             // Claiming a signed field as parent brings no allowance, whether the widget takes its
             // type from there or states another one itself.
             return onThePage(first, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R /FT /Tx /V (0 SEK)" +
                                         drawn + " >>");
         },
         false},
        {"a widget only the page lists, its /Parent the prepared field nobody signed",
         [&] { return onThePage(first, "<< /Type /Annot /Subtype /Widget /Parent 6 0 R" + drawn + " >>"); },
         false},
        {"a widget whose /Parent's /Parent is the signed field",
         [&] {
             // Puts a field between the widget and the signed field, so that the claim is made
             // over two steps. It has to fail as the direct one does.
             return onThePage(first, "<< /Type /Annot /Subtype /Widget /Parent " + next2 + drawn + " >>",
                              {{next + 2, "<< /T (Belopp) /Parent 5 0 R >>"}});
         },
         false},
        {"the same on a certified document",
         [&] {
             return onThePage(certified, "<< /Type /Annot /Subtype /Widget /Parent 5 0 R" + drawn + " >>");
         },
         false, true},
        // Permissions are not evaluated: a certifying signature is compared like any other.
        {"the second signer on a certified document",
         [&] { return TestPdfSigner::signPdf(certified, onField(kSecondField)); }, true, true},
        {"the prepared field given an appearance but no value",
         [&] {
             // The prepared field may change by being signed. Here it gets the false text without
             // a signature, and then the change counts as on any other field.
             return TestPdfSigner::appendUpdate(
                 first, {{kSecondField,
                          replaced(secondField, "/N 7 0 R", "/N " + QByteArray::number(next) + " 0 R")},
                         {next, paid}});
         },
         false},
        {"the prepared field given an appearance and a malformed value",
         [&] {
             return TestPdfSigner::appendUpdate(
                 first, {{kSecondField,
                          replaced(secondField, "/AP << /N 7 0 R >>",
                                   "/AP << /N " + QByteArray::number(next) + " 0 R >> " + malformedValue)},
                         {next, paid}});
         },
         false},
        {"the prepared field given an appearance and the first signature's value",
         [&] {
             // The value is a genuine signature, but it belongs to the first field and was there
             // before. It does not show that anyone signed this one.
             return TestPdfSigner::appendUpdate(
                 first, {{kSecondField, replaced(secondField, "/AP << /N 7 0 R >>",
                                                 "/AP << /N " + QByteArray::number(next) + " 0 R >> /V " +
                                                     QByteArray::number(firstValue) + " 0 R")},
                         {next, paid}});
         },
         false},
        {"a new signature field with a malformed value that draws",
         [&] { return newField(first, malformedValue + drawn); }, false},
        {"a new signature field whose value is the first signature's, that draws",
         [&] { return newField(first, "/V " + QByteArray::number(firstValue) + " 0 R" + drawn); }, false},
        {"a new signature field sharing the value of a later signer's field, that draws",
         [&] { return sharingTheLaterValue(true); }, false},
        {"a widget only the page lists, of no area, sharing the value of a later signer's field",
         [&] { return sharingTheLaterValue(false); }, false},
        {"a new signature field nobody signs that draws", [&] { return newField(first, drawn); }, false},
        {"a new signature field nobody signs that draws a white box",
         [&] {
             // Paints the whole page area white. Covering the signed content changes the page as
             // much as writing on it, so it is not only text that counts.
             return newField(first, " /Rect [0 0 200 200] /AP << /N " + next2 + " >>",
                             {{next + 2, look("1 g 0 0 200 200 re f")}});
         },
         false},
        {"a new signature field nobody signs whose appearances paint nothing",
         [&] {
             // Looks like drawing and is none: the path is ended with n and serves as a clip, RG
             // merely sets a colour, /Tj is a name, the string in the marked content has no
             // operator that shows it, and the last Tj stands in a comment. Searching the bytes
             // for painting operators would get this wrong; they have to be read as tokens.
             return newField(
                 first, " /Rect [0 0 200 200] /AP << /N " + next2 + " /D << /On " + next2 + " >> >>",
                 {{next + 2, look("q 0 0 200 200 re W n 1 0 0 RG /Tj BMC (PAID) EMC Q % (PAID) Tj")}});
         },
         true},
        {"a new signature field nobody signs without an appearance",
         [&] { return newField(first, "/Rect [0 0 200 200]"); }, true},
        {"a new signature field nobody signs without an appearance but with an action",
         [&] { return newField(first, "/Rect [0 0 200 200] /A << /S /URI /URI (https://example.com/) >>"); },
         false},
        {"a new signature field nobody signs with a background colour and no appearance",
         [&] { return newField(first, "/Rect [0 0 200 200] /MK << /BG [1 1 1] >>"); }, false},
        {"a new signature field nobody signs, hidden, that draws",
         [&] { return newField(first, "/F 2" + drawn); }, true},
        {"a new signature field nobody signs, not shown on screen but printed, that draws",
         [&] { return newField(first, "/F 36" + drawn); }, false},
        {"a new signature field nobody signs, neither shown on screen nor printed, that draws",
         [&] { return newField(first, "/F 32" + drawn); }, true},
        {"a stand-alone signature widget only the page lists, not shown on screen but printed, that draws",
         [&] {
             // Flag value 36 is 4 + 32: kept off the screen but printed. The widget is seen on
             // paper, so it counts here as it does for a field the form lists.
             return onThePage(first,
                              "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Kvitto) /F 36" + drawn + " >>");
         },
         false},
        {"a new signature field nobody signs, hidden, that sets the amount when the page opens",
         [&] { return newField(first, "/F 2 /AA << /PO " + setsTheAmount + " >>" + drawn); }, false},
        {"a new signature field nobody signs, of no area, with an action",
         [&] { return newField(first, "/Rect [0 0 200 0] /A " + setsTheAmount); }, false},
        {"a new signature field nobody signs, hidden, whose widget's field calculates the amount",
         [&] {
             // The form lists object next + 2, whose kid next + 3 holds the action and the widget.
             const QByteArray middle = QByteArray::number(next + 3) + " 0 R";
             // The widget is hidden, and that alone would be left out, as an earlier row shows.
             // The action sits on the field between the widget and the one the form lists, so each
             // step on the way down has to be looked at.
             return newField(
                 first, "/F 2 /Parent " + middle + drawn,
                 {{next + 2, "<< /FT /Sig /T (Kvitton) /Kids [" + middle + "] >>"},
                  {next + 3, "<< /T (Summa) /Parent " + next2 + " /Kids [" + QByteArray::number(next) +
                                 " 0 R] /AA << /C " + setsTheAmount + " >> >>"}},
                 next + 2);
         },
         false},
        {"a hidden widget of a new signature field, listed in the form before its field",
         [&] { return listedTwice("/Parent " + next2, false); }, true},
        {"the same listed after its field", [&] { return listedTwice("/Parent " + next2, true); }, true},
        {"the same without /Parent, so on two roads, listed before its field",
         [&] { return listedTwice("", false); }, false},
        {"the same without /Parent listed after its field", [&] { return listedTwice("", true); }, false},
        {"a signature on a new field whose widget runs an action when the page opens",
         [&] {
             // This signature is genuine and its field could be left out, but signing does not
             // excuse an action on the widget.
             PdfSignatureSpec later = signature();
             later.widget = PdfSignatureSpec::Widget::merged;
             later.widgetEntries = "/AA << /PO " + setsTheAmount + " >>";
             return TestPdfSigner::signPdf(first, later);
         },
         false},
        {"a new signature field nobody signs, not shown on screen but when pointed at, that draws",
         [&] { return newField(first, "/F 292" + drawn); }, false},
        {"a new signature field nobody signs, of no area, that draws",
         [&] { return newField(first, "/Rect [0 0 200 0] /AP << /N " + next1 + " >>"); }, true},
        {"a new signature field nobody signs whose rollover appearance draws",
         [&] {
             // The normal appearance is empty and the false text shows up only under the pointer,
             // one level further down in a dictionary of states. Looking at /N alone would miss
             // it.
             return newField(first,
                             " /Rect [0 0 200 200] /AP << /N " + next2 + " /R << /On " + next1 + " >> >>",
                             {{next + 2, look("")}});
         },
         false},
        {"a new signature field nobody signs whose widget names another /Parent",
         [&] { return newField(first, "/Parent 11 0 R /Rect [0 0 200 200]"); }, false},
        {"the form's font replaced",
         [&] {
             // The text field does not change, but /Helv now leads to the font without the digit
             // 1, and the field drawn anew would show another amount.
             return TestPdfSigner::appendUpdate(
                 first, {{kCatalog, withFormResources(first, "/Helv " + QByteArray::number(next) + " 0 R")},
                         {next, otherDigits}});
         },
         false},
        {"the form's font overridden where it stands",
         [&] {
             // The same effect without touching the catalog: the font object itself is overridden,
             // so the comparison has to follow the reference down to it.
             return TestPdfSigner::appendUpdate(first, {{kFormFont, otherDigits}});
         },
         false},
        {"the form's font written anew alike",
         [&] {
             // The font gets a new object number and keeps its text. References are compared by
             // what they lead to, so this is no change.
             return TestPdfSigner::appendUpdate(
                 first, {{kCatalog, withFormResources(first, "/Helv " + QByteArray::number(next) + " 0 R")},
                         {next, TestPdfSigner::objectText(first, kFormFont)}});
         },
         true},
        {"a font added to the form under a name no /DA uses",
         [&] {
             // Later signers bring fonts for their own appearances. One under a name that no
             // field's /DA uses cannot alter how a signed field is drawn.
             return TestPdfSigner::appendUpdate(
                 first, {{kCatalog, withFormResources(first, "/Helv 10 0 R /SigFont " +
                                                                 QByteArray::number(next) + " 0 R")},
                         {next, otherDigits}});
         },
         true},
        {"a font added to the form under the name a text field's /DA uses",
         [&] {
             // /Cour is missing from the signed form's resources although a text field's /DA asks
             // for it. Supplying it now decides how that field is drawn, so this added font
             // counts, unlike the one before.
             return TestPdfSigner::appendUpdate(
                 first, {{kCatalog, withFormResources(first, "/Helv 10 0 R /Cour " +
                                                                 QByteArray::number(next) + " 0 R")},
                         {next, otherDigits}});
         },
         false},
        {"the form's resources taken away",
         [&] {
             return TestPdfSigner::appendUpdate(
                 first, {{kCatalog, replaced(TestPdfSigner::objectText(first, kCatalog),
                                             "/DR << /Font << /Helv 10 0 R >> >>", "")}});
         },
         false},
        {"a highlight",
         [&] {
             return onThePage(first,
                              "<< /Type /Annot /Subtype /Highlight /QuadPoints [0 0 200 0 0 200 200 200]" +
                                  drawn + " >>");
         },
         false},
        {"the page content replaced",
         [&] {
             return TestPdfSigner::appendUpdate(
                 first, {{kContent, streamObject("BT /F1 12 Tf 20 100 Td (Other) Tj ET")}});
         },
         false},
        {"an action added to the catalog",
         [&] {
             return TestPdfSigner::appendUpdate(
                 first, {{kCatalog, withEntries(first, kCatalog, "/OpenAction [3 0 R /Fit]")}});
         },
         false},
        {"the signed field's widget given a new appearance",
         [&] {
             return TestPdfSigner::appendUpdate(
                 first, {{kFirstField, replaced(signedField, "/N " + QByteArray::number(firstLook) + " 0 R",
                                                "/N " + QByteArray::number(next) + " 0 R")},
                         {next, paid}});
         },
         false},
        {"the signed field's appearance rewritten where it stands",
         [&] {
             // Field, page and catalog stay byte for byte the same; just the object behind /N has
             // another content.
             return TestPdfSigner::appendUpdate(first, {{firstLook, paid}});
         },
         false},
        {"the signed field's value replaced",
         [&] {
             const QByteArray value = TestPdfSigner::objectText(first, firstValue);
             // A copy of the first value with the year 2024 made 2025 takes the original's place
             // in the field. The signature's own value is compared as well.
             return TestPdfSigner::appendUpdate(
                 first, {{kFirstField, replaced(signedField, "/V " + QByteArray::number(firstValue) + " 0 R",
                                                "/V " + QByteArray::number(next) + " 0 R")},
                         {next, replaced(value, "D:20240105120000Z", "D:20250105120000Z")}});
         },
         false},
        {"the prepared field signed and renamed",
         [&] {
             // The second signature itself could be left out. The rename that follows is a change
             // to a field the first signer saw, and having been signed since does not cover its
             // name.
             const QByteArray second = TestPdfSigner::signPdf(first, onField(kSecondField));
             return TestPdfSigner::appendUpdate(
                 second, {{kSecondField, replaced(TestPdfSigner::objectText(second, kSecondField),
                                                  "(Signer B)", "(Someone else)")}});
         },
         false},
        {"the prepared field moved",
         [&] {
             return TestPdfSigner::appendUpdate(
                 first, {{kSecondField, replaced(TestPdfSigner::objectText(first, kSecondField),
                                                 "[110 10 190 40]", "[10 150 190 190]")}});
         },
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        // Since an update takes no argument, the row has to say which of the two files it built
        // on. A wrong fromCertified is caught by the prefix check two lines further down.
        const QByteArray &signedRevision = row.fromCertified ? certified : first;
        const QByteArray later = row.update();
        ASSERT_TRUE(later.startsWith(signedRevision));
        EXPECT_EQ(equivalent(signedRevision, later), row.equivalent);
    }
    // Every combination of the flags that keep a widget off the screen or the paper, on a new
    // signature field nobody signs that draws: it may stay only when it is seen nowhere. Hidden
    // keeps it off both; NoView keeps it off the screen unless ToggleNoView shows it when pointed
    // at; Print puts it on paper.
    constexpr int kHidden = 2, kPrint = 4, kNoView = 32, kToggleNoView = 256;
    // The sixteen rows amount to one rule: the widget is seen nowhere when it is hidden, or when
    // NoView stands with neither Print nor ToggleNoView. So 32 may stay, while 36 (4 + 32) is
    // printed and 288 (32 + 256) appears when pointed at.
    const struct {
        int flags;
        bool seenNowhere;
    } combinations[] = {
        {0, false},
        {kHidden, true},
        {kPrint, false},
        {kHidden | kPrint, true},
        {kNoView, true},
        {kHidden | kNoView, true},
        {kPrint | kNoView, false},
        {kHidden | kPrint | kNoView, true},
        {kToggleNoView, false},
        {kHidden | kToggleNoView, true},
        {kPrint | kToggleNoView, false},
        {kHidden | kPrint | kToggleNoView, true},
        {kNoView | kToggleNoView, false},
        {kHidden | kNoView | kToggleNoView, true},
        {kPrint | kNoView | kToggleNoView, false},
        {kHidden | kPrint | kNoView | kToggleNoView, true},
    };
    for (const auto &combination : combinations) {
        SCOPED_TRACE(combination.flags);
        // Only the flags vary; the field, its place in the form and the false text are those of
        // the rows above, so the verdict follows from the flags.
        EXPECT_EQ(equivalent(first, newField(first, "/F " + QByteArray::number(combination.flags) + drawn)),
                  combination.seenNowhere);
    }
}

namespace {

// A signed one-page document whose text field (object 6, on the page, compared before the
// catalog) refers by an entry of its own to object `referred` of the signed revision: 1 the
// catalog, 5 the form, an object of its own.
QByteArray signedWithAFieldReferringTo(int referred)
{
    // /Owner means nothing to PDF and is followed like any other entry. Through it the comparison
    // meets the catalog or the form first as an ordinary object below a field, before it gets
    // there from the top.
    return signedPdf(testsupport::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [6 0 R] "
        "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
        testsupport::streamObject(kContentText),
        "<< /Fields [6 0 R] /DA (/Helv 0 Tf 0 g) >>",
        "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Belopp) /V (12 500 SEK) /Rect [10 150 190 190] /P 3 0 "
        "R "
        "/Owner " +
            QByteArray::number(referred) + " 0 R >>",
    }));
}

} // namespace

// Some entries of the root catalog and its form may change after signing. This must depend on
// which object it is and not on the road by which it is first reached; otherwise an allowed /DSS
// would be refused on a side road, or a new /OpenAction slip through once the catalog counts as
// seen.
TEST(ComparisonTest, TheRootCatalogAndItsFormKeepTheirAllowancesOnEveryRoad)
{
    using testsupport::streamObject;
    // MuPDF's signer refers to the catalog from the signature: /Reference [<< /Data 1 0 R ... >>].
    PdfSignatureSpec referencing = signature();
    referencing.referencesCatalog = true;
    const QByteArray mupdfStyle = TestPdfSigner::signPdf(TestPdfSigner::unsignedPdf(), referencing);
    // Makes sure that the signature really points to the catalog, without which the rows built on
    // this file would repeat the ordinary case.
    ASSERT_TRUE(mupdfStyle.contains("/Data 1 0 R /TransformMethod /FieldMDP"));
    const QByteArray catalogReferred = signedWithAFieldReferringTo(kCatalog);
    const int form = 5;
    const QByteArray formReferred = signedWithAFieldReferringTo(form);

    const auto catalogGains = [](const QByteArray &entries) {
        return [entries](const QByteArray &pdf) {
            return TestPdfSigner::appendUpdate(pdf, {{kCatalog, withEntries(pdf, kCatalog, entries)}});
        };
    };
    const auto metadataAdded = [](const QByteArray &pdf) {
        const int next = TestPdfSigner::nextObjectNumber(pdf);
        return TestPdfSigner::appendUpdate(
            pdf, {{kCatalog, withEntries(pdf, kCatalog, "/Metadata " + QByteArray::number(next) + " 0 R")},
                  {next, streamObject("<x:xmpmeta/>", "/Type /Metadata /Subtype /XML")}});
    };
    // The catalog's /Pages swapped for a new page tree whose one page says something else.
    const auto pagesSwapped = [](const QByteArray &pdf) {
        // The new tree, page and content take the numbers next, next + 1 and next + 2. The old
        // page tree stays in the file unchanged, so the difference shows only in where the
        // catalog's /Pages now leads.
        const int next = TestPdfSigner::nextObjectNumber(pdf);
        const QByteArray tree = QByteArray::number(next) + " 0 R";
        QByteArray catalog = TestPdfSigner::objectText(pdf, kCatalog);
        EXPECT_TRUE(catalog.contains("/Pages 2 0 R"));
        catalog.replace("/Pages 2 0 R", "/Pages " + tree);
        return TestPdfSigner::appendUpdate(
            pdf, {{kCatalog, catalog},
                  {next, "<< /Type /Pages /Kids [" + QByteArray::number(next + 1) + " 0 R] /Count 1 >>"},
                  {next + 1, "<< /Type /Page /Parent " + tree + " /MediaBox [0 0 200 200] /Contents " +
                                 QByteArray::number(next + 2) +
                                 " 0 R /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont "
                                 "/Helvetica >> >> >> >>"},
                  {next + 2, streamObject("BT /F1 12 Tf 20 100 Td (Other text) Tj ET")}});
    };
    const auto secondSignature = [](const QByteArray &pdf) {
        return TestPdfSigner::signPdf(pdf, signature());
    };
    const auto formDefaultAppearance = [form](const QByteArray &pdf) {
        QByteArray text = TestPdfSigner::objectText(pdf, form);
        EXPECT_TRUE(text.contains("/DA (/Helv 0 Tf 0 g)"));
        // Turns the colour of the default appearance from black to red. The form's fields are
        // listed as before, but text drawn with it would look different.
        return TestPdfSigner::appendUpdate(pdf,
                                           {{form, text.replace("/Helv 0 Tf 0 g", "/Helv 0 Tf 1 0 0 rg")}});
    };
    const auto dss = catalogGains("/DSS << /Certs [] /OCSPs [] /CRLs [] >>");
    const auto openAction = catalogGains("/OpenAction [3 0 R /Fit]");

    const struct {
        const char *name;
        // Refers to one of the three files above, which outlive the table; a temporary must not be
        // put here.
        const QByteArray &signedRevision;
        std::function<QByteArray(const QByteArray &)> update;
        bool equivalent;
    } rows[] = {
        {"referred to by the signature: /DSS added", mupdfStyle, dss, true},
        {"referred to by the signature: /Metadata added", mupdfStyle, metadataAdded, true},
        {"referred to by the signature: /Extensions added", mupdfStyle,
         catalogGains("/Extensions << /ADBE << /BaseVersion /1.7 /ExtensionLevel 8 >> >>"), true},
        {"referred to by the signature: /Version raised", mupdfStyle, catalogGains("/Version /2.0"), true},
        {"referred to by the signature: a second signature", mupdfStyle, secondSignature, true},
        {"referred to by the signature: /Pages swapped for a new page tree", mupdfStyle, pagesSwapped, false},
        {"referred to by the signature: /OpenAction added", mupdfStyle, openAction, false},
        {"referred to by a field: /DSS added", catalogReferred, dss, true},
        {"referred to by a field: /OpenAction added", catalogReferred, openAction, false},
        {"its form referred to by a field: /DSS added", formReferred, dss, true},
        {"its form referred to by a field: a second signature", formReferred, secondSignature, true},
        {"its form referred to by a field: /OpenAction added", formReferred, openAction, false},
        {"its form referred to by a field: the form's /DA changed", formReferred, formDefaultAppearance,
         false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        const QByteArray later = row.update(row.signedRevision);
        ASSERT_TRUE(later.startsWith(row.signedRevision));
        EXPECT_EQ(equivalent(row.signedRevision, later), row.equivalent);
    }
}

namespace {

using comparisontesting::expectVerdict;
using comparisontesting::LaterUpdate;

// Used in two ways: as object 6 of the signed document, and as the new object an update brings
// when it adds such a form afterwards.
const QByteArray kXfaTemplate = testsupport::streamObject(
    "<template><subform><field name=\"Price\"><event activity=\"initialize\"><script "
    "contentType=\"application/x-javascript\">this.rawValue = \"0 SEK\";</script></event></field>"
    "</subform></template>");

// A one-page document whose signature field (object 5, Anna's) only the page lists, signed as
// pdfsig signs such a field; the catalog's form, when given, holds these entries and nothing
// refers to Anna's field from it. Object 6 is an XFA template whose script sets the price to 0 SEK.
QByteArray signedOnAPageOnlyField(const QByteArray &formEntries = {})
{
    // Without entries the catalog has no /AcroForm at all, which is a different starting point
    // from a form whose field list is empty.
    const QByteArray catalog = formEntries.isEmpty()
                                   ? QByteArray("<< /Type /Catalog /Pages 2 0 R >>")
                                   : "<< /Type /Catalog /Pages 2 0 R /AcroForm << " + formEntries + " >> >>";
    PdfSignatureSpec spec = signature();
    // Fills the field that is already on the page, so signing has no reason to add a form, as the
    // test below asserts for the finished file.
    spec.preparedField = 5;
    return TestPdfSigner::signPdf(
        testsupport::buildPdf({
            catalog,
            "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R /Annots [5 0 R] "
            "/Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >> >>",
            testsupport::streamObject(kContentText),
            "<< /Type /Annot /Subtype /Widget /FT /Sig /T (Anna) /F 4 /Rect [10 10 90 40] /P 3 0 R >>",
            kXfaTemplate,
        }),
        spec);
}

} // namespace

// A form that is missing on one side is compared as if it were there and empty. What an empty form
// would also amount to, such as an empty /Fields or /NeedAppearances false, makes no difference;
// what changes how fields look or act counts, whether it comes or goes.
TEST(ComparisonTest, AFormThatAppearsOrGoesAfterSigningStandsAgainstAnEmptyForm)
{
    // Signed without a form: a page-only field signed as pdfsig does, or a new field only the page
    // lists added by the signature itself.
    const QByteArray pdfsigStyle = signedOnAPageOnlyField();
    PdfSignatureSpec pageOnly = signature();
    pageOnly.widget = PdfSignatureSpec::Widget::pageOnly;
    const QByteArray newPageOnly = TestPdfSigner::signPdf(TestPdfSigner::unsignedPdf(), pageOnly);
    // The rows that add a form mean one that was not there. If signing had made one, they would
    // test a changed form instead.
    ASSERT_FALSE(pdfsigStyle.contains("/AcroForm"));
    ASSERT_FALSE(newPageOnly.contains("/AcroForm"));
    // Signed with a form that lists nothing.
    const QByteArray withXfa = signedOnAPageOnlyField("/Fields [] /XFA [(template) 6 0 R]");
    // An entry that is written out but states the default, so leaving it out again, or dropping
    // the form that holds it, must not count.
    const QByteArray notDrawnAnew = signedOnAPageOnlyField("/Fields [] /NeedAppearances false");

    const auto formAdded = [](const QByteArray &entries) {
        return [entries](const QByteArray &pdf) {
            const int next = TestPdfSigner::nextObjectNumber(pdf);
            QByteArray form = entries;
            // XFA in a row's entries is a placeholder for the reference to the new template:
            // "/Fields [] XFA" becomes "/Fields [] /XFA [(template) N 0 R]", with N the next free
            // number. Entries without it stay as they are, and the template is then written but
            // referred to by nothing.
            form.replace("XFA", "/XFA [(template) " + QByteArray::number(next) + " 0 R]");
            return TestPdfSigner::appendUpdate(
                pdf, {{kCatalog, withEntries(pdf, kCatalog, "/AcroForm << " + form + " >>")},
                      {next, kXfaTemplate}});
        };
    };
    const auto formChanged = [](const QByteArray &before, const QByteArray &after) {
        return [before, after](const QByteArray &pdf) {
            QByteArray catalog = TestPdfSigner::objectText(pdf, kCatalog);
            // Reports a text that no longer occurs in the catalog, since the row would otherwise
            // compare against an unchanged one.
            EXPECT_TRUE(catalog.contains(before)) << catalog.constData();
            return TestPdfSigner::appendUpdate(pdf, {{kCatalog, catalog.replace(before, after)}});
        };
    };
    // A second signer's field, in the form its signature makes as pdfsig -add-signature does: the
    // field list, the flags and default resources holding the font of its appearance.
    const auto counterSigned = [](bool formObject, const QByteArray &moreFormEntries = {},
                                  bool referencesCatalog = false, bool failing = false) {
        // Builds a countersignature whose form is made by the signing itself. The options set
        // where the form is written, what it holds beyond the usual, whether the signature refers
        // back to the catalog, and whether it verifies.
        return [=](const QByteArray &pdf) {
            PdfSignatureSpec later = signature();
            later.widget = PdfSignatureSpec::Widget::merged;
            later.formEntries = "/DR << /Font << /popplerfont << /Type /Font /Subtype /Type1 /BaseFont "
                                "/Helvetica >> >> >> " +
                                moreFormEntries;
            // Either an object of its own or a dictionary within the catalog; the verdict must be
            // the same for both.
            later.formObject = formObject;
            later.referencesCatalog = referencesCatalog;
            if (failing)
                later.contentsOverride = TestPdfSigner::cms("the bytes of another document", later.signing);
            return TestPdfSigner::signPdf(pdf, later);
        };
    };
    const auto nothing = [](const QByteArray &pdf) { return pdf; };

    // A form that comes with a later signature may hold that signer's field, the flags and the
    // font of its appearance. This ends where an entry reaches beyond it: /NeedAppearances true
    // and a default appearance count even when a valid signature brings them, and a signature that
    // fails brings no allowance at all.
    const LaterUpdate rows[] = {
        {"nothing after the signed bytes", pdfsigStyle, nothing, true},
        {"a form with XFA and /NeedAppearances true", pdfsigStyle,
         formAdded("/Fields [] XFA /NeedAppearances true"), false},
        {"the same after a signature that added its own field", newPageOnly,
         formAdded("/Fields [] XFA /NeedAppearances true"), false},
        {"a form with XFA alone", pdfsigStyle, formAdded("XFA"), false},
        {"a form with /NeedAppearances true only", pdfsigStyle, formAdded("/NeedAppearances true"), false},
        {"the same after a signature that added its own field", newPageOnly,
         formAdded("/NeedAppearances true"), false},
        {"a form with a default appearance", pdfsigStyle, formAdded("/Fields [] /DA (/Helv 0 Tf 0 g)"),
         false},
        {"a form with a calculation order", pdfsigStyle, formAdded("/Fields [] /CO []"), false},
        {"a form listing nothing", pdfsigStyle, formAdded("/Fields []"), true},
        {"a form listing nothing, its fields not drawn anew", pdfsigStyle,
         formAdded("/Fields [] /NeedAppearances false /SigFlags 1"), true},
        {"a second signer's form as pdfsig -add-signature writes it", pdfsigStyle, counterSigned(true), true},
        {"the same written in the catalog", pdfsigStyle, counterSigned(false), true},
        {"the same after a signature that added its own field", newPageOnly, counterSigned(true), true},
        {"the same by a signature that fails", pdfsigStyle, counterSigned(true, {}, false, true), false},
        {"a second signer's form with /NeedAppearances true", pdfsigStyle,
         counterSigned(true, "/NeedAppearances true"), false},
        {"a second signer's form with a default appearance", newPageOnly,
         counterSigned(false, "/DA (/popplerfont 0 Tf 0 g)"), false},
        // The catalog also reached from the second signature's /Reference, before the form.
        {"a second signer's form, its signature referring to the catalog", pdfsigStyle,
         counterSigned(true, {}, true), true},
        {"the same with /NeedAppearances true", pdfsigStyle,
         counterSigned(true, "/NeedAppearances true", true), false},
        // A form of the signed revision that goes.
        {"a form with XFA taken away", withXfa,
         formChanged("/AcroForm << /Fields [] /XFA [(template) 6 0 R] >>", ""), false},
        {"a form listing nothing, not drawn anew, taken away", notDrawnAnew,
         formChanged("/AcroForm << /Fields [] /NeedAppearances false >>", ""), true},
        // /NeedAppearances false is no entry in a form on both sides too.
        {"/NeedAppearances false left out", notDrawnAnew, formChanged(" /NeedAppearances false", ""), true},
        {"/NeedAppearances false made true", notDrawnAnew,
         formChanged("/NeedAppearances false", "/NeedAppearances true"), false},
        {"a second signature on a form with XFA", withXfa, counterSigned(false), true},
        {"XFA added to the form of the signed revision", notDrawnAnew,
         formChanged("/NeedAppearances false", "/XFA [(template) 6 0 R]"), false},
    };
    for (const LaterUpdate &row : rows)
        expectVerdict(row);
}

// Page content is compared as the sequence of tokens the renderer reads from the streams joined in
// order. How the tokens are spread over streams, compressed or spaced is no difference; another
// token, or another order, is.
TEST(ComparisonTest, APagesContentIsWhatTheRendererReadsOfItsStreamsInOrder)
{
    using testsupport::streamObject;
    const QByteArray text = "BT /F1 12 Tf 20 100 Td (Signed text) Tj ET";
    const QByteArray oneStream = signedWithContents({streamObject(text)});
    // The cut lies between two tokens with no blank on either side, so the joined content reads
    // right only if something separates the streams.
    const QByteArray twoStreams =
        signedWithContents({streamObject("BT /F1 12 Tf 20 100 Td"), streamObject("(Signed text) Tj ET")});
    // Made beforehand from the same two-stream file that its row starts from, which is why that
    // row's update can ignore its argument.
    const QByteArray joined = withContents(twoStreams, {streamObject(text)});
    // Wraps the text in marked content with a property list, the one place in these rows where a
    // dictionary stands inside the content. Its keys may come in any order, while the elements of
    // an array may not.
    const auto spanned = [&](const QByteArray &properties) {
        return "/Span " + properties + " BDC " + text + " EMC";
    };
    // Nests a dictionary in an array in the property list, so that the rule about the order of
    // keys is also tested further down.
    const QByteArray withProperties = signedWithContents(
        {streamObject(spanned("<< /ActualText (Signed) /Lang (sv) /Alt [(a) << /B 1 /A 2 >>] >>"))});

    const auto split = [](const QByteArray &first, const QByteArray &second, const QByteArray &entries = {}) {
        return [=](const QByteArray &pdf) {
            // The entries go into both streams' dictionaries. Such a key of their own counts even
            // where the content reads the same.
            return withContents(pdf, {streamObject(first, entries), streamObject(second, entries)});
        };
    };
    const auto one = [](const QByteArray &content) {
        return [=](const QByteArray &pdf) { return withContents(pdf, {streamObject(content)}); };
    };
    // A cut inside a token changes what is read: "20 10" followed by "0 Td" gives the numbers 20,
    // 10 and 0 instead of 20 and 100. Tokens that paint nothing, such as an unknown operator or a
    // final q, count as well, because the tokens are compared and not the resulting picture.
    const LaterUpdate rows[] = {
        {"split into two streams between tokens", oneStream,
         split("BT /F1 12 Tf", " 20 100 Td (Signed text) Tj ET"), true},
        {"split where no blank parts the tokens", oneStream,
         split("BT /F1 12 Tf 20 100 Td", "(Signed text) Tj ET"), true},
        {"split into two compressed streams between tokens", oneStream,
         [&](const QByteArray &pdf) {
             // Each stream is compressed separately, so they have to be decoded one by one before
             // they are joined.
             return withContents(
                 pdf, {streamObject(deflated("BT /F1 12 Tf 20"), "/Filter /FlateDecode"),
                       streamObject(deflated(" 100 Td (Signed text) Tj ET"), "/Filter /FlateDecode")});
         },
         true},
        {"split inside a string", oneStream, split("BT /F1 12 Tf 20 100 Td (Signed ", "text) Tj ET"), false},
        {"split inside a number", oneStream, split("BT /F1 12 Tf 20 10", "0 Td (Signed text) Tj ET"), false},
        {"split inside a name", oneStream, split("BT /F", "1 12 Tf 20 100 Td (Signed text) Tj ET"), false},
        {"split inside an operator", oneStream, split("BT /F1 12 Tf 20 100 Td (Signed text) T", "j ET"),
         false},
        {"two streams joined into one", twoStreams, [&](const QByteArray &) { return joined; }, true},
        {"two streams swapped", twoStreams, split("(Signed text) Tj ET", "BT /F1 12 Tf 20 100 Td"), false},
        {"the boundary between the two streams moved", twoStreams,
         split("BT /F1 12 Tf", "20 100 Td (Signed text) Tj ET"), true},
        {"one stream as an array of one", oneStream, one(text), true},
        {"an empty stream added", oneStream,
         [&](const QByteArray &pdf) {
             return withContents(pdf, {streamObject(text), streamObject("")});
         },
         true},
        {"white space between tokens written otherwise", oneStream,
         one("BT\n/F1 12 Tf\r\n20 100 Td  (Signed text)Tj ET"), true},
        {"a comment added between tokens", oneStream,
         one("BT /F1 12 Tf % size\n20 100 Td (Signed text) Tj ET"), true},
        {"one byte changed", oneStream, one("BT /F1 12 Tf 20 100 Td (Signed texT) Tj ET"), false},
        {"one byte changed in a number", oneStream, one("BT /F1 12 Tf 20 900 Td (Signed text) Tj ET"), false},
        {"one byte changed in the second of two streams", twoStreams,
         split("BT /F1 12 Tf 20 100 Td", "(Signed text) TJ ET"), false},
        // The renderer keeps numbers as numbers and strings as their bytes.
        {"the same number written as a real", oneStream, one("BT /F1 12 Tf 20 100.0 Td (Signed text) Tj ET"),
         true},
        {"the same string written in hex", oneStream,
         one("BT /F1 12 Tf 20 100 Td <5369676E65642074657874> Tj ET"), true},
        {"another number written as a real", oneStream, one("BT /F1 12 Tf 20 100.5 Td (Signed text) Tj ET"),
         false},
        {"another string written in hex", oneStream,
         one("BT /F1 12 Tf 20 100 Td <5369676E65642074657875> Tj ET"), false},
        {"an operator the renderer does not know", oneStream, one(kContentText + " xyz"), false},
        {"a property list with its keys in another order", withProperties,
         one(spanned("<< /Lang (sv) /Alt [(a) << /A 2 /B 1 >>] /ActualText (Signed) >>")), true},
        {"a property list with a value changed", withProperties,
         one(spanned("<< /ActualText (Signed) /Lang (en) /Alt [(a) << /B 1 /A 2 >>] >>")), false},
        {"a property list with its array in another order", withProperties,
         one(spanned("<< /ActualText (Signed) /Lang (sv) /Alt [<< /B 1 /A 2 >> (a)] >>")), false},
        {"a token added at the end", oneStream, one(text + " q"), false},
        {"split streams that carry a key of their own", oneStream,
         split("BT /F1 12 Tf", " 20 100 Td (Signed text) Tj ET", "/Note (split)"), false},
        {"the two streams stored alike", twoStreams, split("BT /F1 12 Tf 20 100 Td", "(Signed text) Tj ET"),
         true},
        {"the two streams given a key of their own", twoStreams,
         split("BT /F1 12 Tf 20 100 Td", "(Signed text) Tj ET", "/Note (split)"), false},
    };
    for (const LaterUpdate &row : rows)
        expectVerdict(row);
}

// Tries each possible cut of one content and demands equivalence at the marked places and a
// difference at the others, so a rule that is too lax fails here just like one that is too strict.
TEST(ComparisonTest, ContentSplitAnywhereIsTheSameOnlyWhereTheRendererReadsNoDifference)
{
    // The content in pieces: a split at the end of a piece reads as the content whole, any other
    // differs. The renderer joins the streams with a space, which is nothing between tokens,
    // nothing in a comment or a hex string (so these split anywhere) and nothing between an
    // inline image's data, read by its size, and its EI; inside any other token, or in the
    // image's data, it is a change.
    const QList<QByteArray> pieces{
        "q",  " ",  "BT", " ",   "/F1", " ",    "12", " ",  "Tf", " ",   "20", " ",   "100", " ",
        "Td", "\n", "[",  "(A)", "-20", "<",    "4",  "2",  ">",  "]",   "TJ", " ",   "ET",  "\n",
        "%",  " ",  "a",  " ",   "n",   "o",    "t",  "e",  "\n", "BI",  " ",  "/W",  " ",   "1",
        " ",  "/H", " ",  "1",   " ",   "/BPC", " ",  "8",  " ",  "/CS", " ",  "/G",  " ",   "ID \xc0",
        " ",  "EI", " ",  "<<",  "/A",  " ",    "1",  ">>", " ",  "BDC", " ",  "EMC", " ",   "Q"};
    const QByteArray content = pieces.join();
    // Holds the running length after each piece: q, a blank and BT give 1, 2 and 4. A cut at 3
    // would fall between B and T, is not in the list, and must count as a change.
    QList<qsizetype> boundaries;
    qsizetype end = 0;
    for (const QByteArray &piece : pieces)
        boundaries.append(end += piece.size());
    const QByteArray signedFile = signedWithContents({testsupport::streamObject(content)});
    // Starts at 1 and stops before the end, so neither of the two streams is empty; the last
    // boundary, the content's full length, is never tried.
    for (qsizetype at = 1; at < content.size(); ++at) {
        // Prints the content with a bar at the cut, which in a failure shows the place more
        // readily than an offset.
        SCOPED_TRACE(content.left(at).toStdString() + "|" + content.mid(at).toStdString());
        const QByteArray later = withContents(signedFile, {testsupport::streamObject(content.left(at)),
                                                           testsupport::streamObject(content.mid(at))});
        EXPECT_EQ(equivalent(signedFile, later), boundaries.contains(at));
    }
}

TEST(ComparisonTest, FormFieldsAreComparedAndLaterSignatureFieldsLeftOut)
{
    // Has an ordinary text field in its form, so that the form holds something to be compared
    // while the later signature field is being left out.
    const QByteArray signedFile = signedPdf(testsupport::textFieldDocument());
    const QByteArray twice = TestPdfSigner::signPdf(signedFile, signature());
    EXPECT_TRUE(equivalent(signedFile, twice));

    // The text field (object 4, listed in the form and on the page) gets another value.
    QByteArray field = TestPdfSigner::objectText(signedFile, 4);
    ASSERT_TRUE(field.contains("(Anna)"));
    field.replace("(Anna)", "(Bo)");
    // The field is changed in an update after the second signature, and the whole is compared with
    // the first revision. Leaving out the signature must not take the changed value with it.
    EXPECT_FALSE(equivalent(signedFile, TestPdfSigner::appendUpdate(twice, {{4, field}})));
}

TEST(ComparisonTest, ASelfContainingArrayEnds)
{
    // Object 5 is an array that contains itself, once directly and once in a nested array, and the
    // catalog leads to it. Following each reference anew would never come to an end.
    const QByteArray base = testsupport::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /Loop 5 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        testsupport::streamObject("0 0 10 10 re f"),
        "[1 5 0 R [5 0 R]]",
    });
    const QByteArray signedFile = signedPdf(base);
    EXPECT_TRUE(equivalent(signedFile, TestPdfSigner::signPdf(signedFile, signature())));
    // Ending is not enough: the first element, 2 instead of 1, must still be noticed in an array
    // that has been recognised as a loop.
    EXPECT_FALSE(equivalent(signedFile, TestPdfSigner::appendUpdate(signedFile, {{5, "[2 5 0 R [5 0 R]]"}})));
}

TEST(ComparisonTest, DecodingIsBounded)
{
    // A content stream of 8 MiB of spaces, compressed twice over at different levels: stored
    // differently, decoded alike, so only decoding tells them apart.
    const QByteArray spaces(8 << 20, ' ');
    const QByteArray fast = deflated(spaces, 1);
    const QByteArray small = deflated(spaces, 9);
    // If both levels gave the same bytes, nothing would have to be decoded and the limits below
    // would not be reached.
    ASSERT_NE(fast, small);
    const QByteArray base = testsupport::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        testsupport::streamObject(small, "/Filter /FlateDecode"),
    });
    const QByteArray signedFile = signedPdf(base);
    const QByteArray later = TestPdfSigner::appendUpdate(
        signedFile, {{4, testsupport::streamObject(fast, "/Filter /FlateDecode")}});

    EXPECT_TRUE(equivalent(signedFile, later));
    Comparison::Limits perStream;
    // A cap of 1 MiB against 8 MiB of decoded content. Content that is not decoded cannot be shown
    // to be alike, so passing the limit means not equivalent and is no error.
    perStream.streamBytes = 1 << 20;
    EXPECT_FALSE(equivalent(signedFile, later, perStream));
    Comparison::Limits overall;
    // Here the cap for a single stream keeps its default, under which the comparison above
    // succeeded, so the refusal comes from the total.
    overall.totalBytes = 1 << 20;
    EXPECT_FALSE(equivalent(signedFile, later, overall));
    // Stored alike, nothing needs decoding, whatever the limits.
    EXPECT_TRUE(equivalent(signedFile, TestPdfSigner::signPdf(signedFile, signature()), perStream));
}

TEST(ComparisonTest, AStreamPastTheDefaultCapIsNotEquivalent)
{
    // 80 MiB of spaces in 80 KiB: decoded alike on both sides, but past what is decoded.
    const QByteArray spaces(80 << 20, ' ');
    const QByteArray base = testsupport::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 200 200] /Contents 4 0 R >>",
        testsupport::streamObject(deflated(spaces, 9), "/Filter /FlateDecode"),
    });
    // The signed file holds the tighter compression and the later one the looser, so the stored
    // bytes differ and both sides would have to be decoded.
    const QByteArray signedFile = signedPdf(base);
    const QByteArray later = TestPdfSigner::appendUpdate(
        signedFile, {{4, testsupport::streamObject(deflated(spaces, 1), "/Filter /FlateDecode")}});
    // Together with the next line this fixes the default between 1 MiB and the 80 MiB used here.
    // Should it be raised beyond that, these lines say why the test no longer fits.
    EXPECT_GT(Comparison::Limits{}.streamBytes, qint64(1) << 20);
    EXPECT_LT(Comparison::Limits{}.streamBytes, qint64(spaces.size()));
    EXPECT_FALSE(equivalent(signedFile, later));
}

TEST(ComparisonTest, ARevisionThatDoesNotOpenAsItIsIsNeverEquivalent)
{
    // The first revision's startxref points nowhere: MuPDF rebuilds its table from the objects.
    QByteArray broken = TestPdfSigner::unsignedPdf();
    // Points just behind the keyword's line, at the digits of the offset; the next line replaces
    // them up to the line's end with 17, where no cross-reference table begins.
    const qsizetype at = broken.lastIndexOf("startxref\n") + qstrlen("startxref\n");
    broken.replace(at, broken.indexOf('\n', at) - at, "17");
    const QByteArray signedFile = signedPdf(broken);
    // Signing works despite the broken offset, so what follows is about the comparison and not
    // about a file that could not be made.
    ASSERT_FALSE(signedFile.isEmpty());
    // All that follows the first signature is a second one, which would be left out in a sound
    // file. The refusal therefore comes from the first revision having to be repaired before it
    // can be read.
    EXPECT_FALSE(equivalent(signedFile, TestPdfSigner::signPdf(signedFile, signature())));

    const QByteArray sound = signedPdf();
    // Half a file is still a true beginning of the whole, so matching bytes alone must not be
    // enough. The two lines after it put an empty input on the signed side and something that is
    // no PDF on the later side.
    EXPECT_FALSE(equivalent(sound.left(sound.size() / 2), sound));
    EXPECT_FALSE(equivalent(QByteArray(), sound));
    EXPECT_FALSE(equivalent(sound, QByteArray("not a pdf")));
}
