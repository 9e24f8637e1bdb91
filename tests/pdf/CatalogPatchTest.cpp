/*
 * Checks how patch brings a PDF's catalog up to date by appending an incremental update behind the
 * untouched input. The first tests take the steps singly on small handwritten objects: finding the
 * annotations of pages, picking the fields among them, merging these into the form and laying out
 * the appended bytes. The later tests run patch on whole files, where expectSoundUpdate judges the
 * bytes and mupdfReadCatalog shows what another reader makes of them. Input that needs no change,
 * is encrypted or cannot be read must come back byte for byte.
 */
#include "pdf/PDFCatalogPatch.h"

#include "support/CatalogFixtures.h"
#include "support/PdfFixture.h"

#include <gtest/gtest.h>

using namespace PDFCatalogPatch;
using testsupport::buildPdf;

namespace {

// What every patched file must satisfy: the input is an untouched prefix, qpdf finds nothing to
// complain about, and patching again with the same language appends nothing.
void expectSoundUpdate(const QByteArray &input, const QByteArray &output,
                       const std::optional<QString> &language)
{
    EXPECT_TRUE(output.startsWith(input));
    EXPECT_TRUE(testsupport::qpdfCheck(output));
    EXPECT_EQ(patch(output, language), output);
}

// The text of object number in the appended update, or empty.
QByteArray updatedObject(const QByteArray &update, int number)
{
    // Only headers of generation 0 are looked for. In "5 0 obj\n<< >>\nendobj\n" the header takes
    // 8 bytes and the end is found at 13, so the 5 bytes of "<< >>" come back.
    const QByteArray header = QByteArray::number(number) + " 0 obj\n";
    const qsizetype start = update.indexOf(header);
    if (start < 0)
        return {};
    const qsizetype end = update.indexOf("\nendobj\n", start);
    return update.mid(start + header.size(), end - start - header.size());
}

// Objects 2 and 3: the page tree and its one page.
QList<QByteArray> pages(const QByteArray &pageExtra = {})
{
    // The numbers in these references hold only when the caller puts exactly one object, the
    // catalog, in front of the list. Whatever follows the list starts at object 4.
    return {"<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
            "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] " + pageExtra + " >>"};
}

// Has to be placed as object 4 for the page's /Annots [4 0 R] to reach it. It carries /FT and has
// no /Parent, so it is a field and its widget in one dictionary.
const QByteArray textField = "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Namn) /Rect [20 100 280 130] "
                             "/P 3 0 R /DA (/Helv 12 Tf 0 g) >>";

} // namespace

// ---- parts of the patch

struct WidgetCase {
    const char *text;
    bool widgetField;
};

// A dictionary counts when it holds both /Subtype /Widget and /FT itself. A kid that leaves /FT to
// its parent does not, nor does the parent, which has /FT but is no widget. Having a /Parent makes
// no difference here; collectFieldRoots is where that rules a field out.
TEST(CatalogPatch, IsWidgetField)
{
    const WidgetCase cases[] = {
        {"<< /Subtype /Widget /FT /Tx >>", true},
        {"<</Subtype/Widget/FT/Btn>>", true},
        {"<< /Subtype\n/Widget /Parent 9 0 R /FT /Tx >>", true},
        {"<< /Subtype /Widget /Parent 9 0 R >>", false},
        {"<< /FT /Tx /Kids [4 0 R] >>", false},
        {"<< /Subtype /Link /FT /Tx >>", false},
    };
    for (const WidgetCase &c : cases)
        EXPECT_EQ(isWidgetField(c.text), c.widgetField) << c.text;
}

// Page 3 lists its annotations in place, and page 6 reaches 10 through the array in object 8. Page
// 7 points at object 99, which is not in the map, and adds nothing instead of failing the whole
// search.
TEST(CatalogPatch, AnnotationRefsFollowArraysAndArrayObjects)
{
    const ObjectMap objects{
        {{3, 0}, "<< /Type /Page /Annots [4 0 R 5 0 R] >>"},
        {{6, 0}, "<< /Type /Page /Annots 8 0 R >>"},
        {{7, 0}, "<< /Type /Page /Annots 99 0 R >>"},
        {{8, 0}, "[10 0 R]"},
    };
    EXPECT_EQ(annotationRefs(objects), (QSet<Ref>{{4, 0}, {5, 0}, {10, 0}}));
}

// Object 5 is on a page but has a parent, and 9 is no widget, so neither is a root. Object 6
// qualifies by its own entries yet is missing from the page set.
TEST(CatalogPatch, FieldRootsAreParentlessWidgetFieldsOnPages)
{
    const ObjectMap objects{
        {{4, 0}, "<< /Subtype /Widget /FT /Tx >>"},
        {{5, 0}, "<< /Subtype /Widget /FT /Tx /Parent 9 0 R >>"},
        {{6, 0}, "<< /Subtype /Widget /FT /Btn >>"},
        {{9, 0}, "<< /FT /Tx /Kids [5 0 R] >>"},
    };
    const QSet<Ref> onPages{{4, 0}, {5, 0}};
    EXPECT_EQ(collectFieldRoots(objects, onPages).keys(), (QList<Ref>{{4, 0}}));
    // An empty page set lifts the restriction to pages instead of ruling out every field, so
    // object 6 now comes back along with 4.
    EXPECT_EQ(collectFieldRoots(objects, {}).keys(), (QList<Ref>{{4, 0}, {6, 0}}));
}

struct MergeCase {
    const char *name;
    // The widget fields that the merged list must end with, in this order.
    QList<Ref> roots;
    QByteArray form;
    QByteArray merged;
};

TEST(CatalogPatch, MergeFields)
{
    const ObjectMap objects{
        {{4, 0}, "<< /Subtype /Widget /FT /Tx >>"},
        {{6, 0}, "<< /Subtype /Widget /FT /Tx >>"},
        {{9, 0}, "<< /FT /Tx /Kids [5 0 R] >>"},
        {{12, 0}, "[9 0 R]"},
    };
    // In the third case the list is 4, 9, 5 and the only root is 6. Object 4 is a widget field
    // that is no longer a root and drops out, 9 is kept as a parent, 5 is not among the objects
    // and drops out, and 6 is added behind, which gives 9, 6. Parents are not deduplicated, an
    // emptied list stays as an empty array, and a form that is no dictionary is returned as it
    // came.
    const MergeCase cases[] = {
        {"no array yet", {{4, 0}}, "<< /DA (x) >>", "<< /Fields [4 0 R] /DA (x) >>"},
        {"same list", {{4, 0}, {6, 0}}, "<< /Fields [4 0 R 6 0 R] >>", "<< /Fields [4 0 R 6 0 R] >>"},
        {"parents stay in front, stale and missing entries drop out",
         {{6, 0}},
         "<</Fields[4 0 R 9 0 R 5 0 R]/DA(x)>>",
         "<</Fields[9 0 R 6 0 R]/DA(x)>>"},
        {"roots come back in order",
         {{4, 0}, {6, 0}},
         "<< /Fields [6 0 R 4 0 R] >>",
         "<< /Fields [4 0 R 6 0 R] >>"},
        {"duplicate parents kept", {}, "<< /Fields [9 0 R 9 0 R] >>", "<< /Fields [9 0 R 9 0 R] >>"},
        {"emptied", {}, "<< /Fields [4 0 R] >>", "<< /Fields [] >>"},
        {"indirect array left alone", {{4, 0}}, "<< /Fields 12 0 R >>", "<< /Fields 12 0 R >>"},
        {"not a dictionary", {{4, 0}}, "[1 0 R]", "[1 0 R]"},
    };
    for (const MergeCase &c : cases)
        EXPECT_EQ(mergeFields(c.roots, c.form, objects), c.merged) << c.name;
}

// Pins the exact bytes, because the offsets in the table must match where the objects land. The 10
// bytes of input lack a final newline, so one is added and object 5 starts at 11. Each of the two
// objects takes 26 bytes, which puts object 1 at 37 and the table at 63. The objects keep the
// order of the change list, each with a subsection of its own, and generation 2 shows up in both
// header and table.
TEST(CatalogPatch, IncrementalUpdateLayout)
{
    const Trailer trailer{{1, 0}, "6", QByteArray("/Info 2 0 R"), QByteArray("/ID [<AA><BB>]"), "99", false};
    const ChangeList changes{{{5, 2}, "<< /A 1 >>"}, {{1, 0}, "<< /B 2 >>"}};
    const QByteArray expected = "%PDF-1.7\nX\n"
                                "5 2 obj\n<< /A 1 >>\nendobj\n"
                                "1 0 obj\n<< /B 2 >>\nendobj\n"
                                "xref\n5 1\n0000000011 00002 n \n1 1\n0000000037 00000 n \n"
                                "trailer\n<< /Size 6 /Root 1 0 R /Info 2 0 R /ID [<AA><BB>] /Prev 99 >>\n"
                                "startxref\n63\n%%EOF\n";
    EXPECT_EQ(appendIncrementalUpdate(changes, "%PDF-1.7\nX", trailer), expected);

    // This input already ends in a newline, so none is added and the object starts at 3. It takes
    // 20 bytes, hence startxref 23. The absent /Info and /ID are left out of the trailer.
    const Trailer bare{{3, 0}, "4", std::nullopt, std::nullopt, "7", false};
    EXPECT_EQ(appendIncrementalUpdate({{{3, 0}, "<<>>"}}, "ab\n", bare),
              QByteArray("ab\n3 0 obj\n<<>>\nendobj\nxref\n3 1\n0000000003 00000 n \n"
                         "trailer\n<< /Size 4 /Root 3 0 R /Prev 7 >>\nstartxref\n23\n%%EOF\n"));
}

// ---- whole files

TEST(CatalogPatch, NothingToChangeGivesTheSameBytes)
{
    const QByteArray plain = testsupport::mupdfRewrite(
        buildPdf({"<< /Type /Catalog /Pages 2 0 R >>", "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
                  "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 300 200] >>"}));
    ASSERT_FALSE(plain.isEmpty());
    EXPECT_EQ(patch(plain, std::nullopt), plain);
    // An empty language asks for no change here, just as an absent one does, so no empty /Lang
    // entry is written.
    EXPECT_EQ(patch(plain, QString()), plain);

    // A document whose form already lists its field.
    const QByteArray listed = testsupport::mupdfRewrite(testsupport::textFieldDocument());
    EXPECT_EQ(patch(listed, std::nullopt), listed);
}

TEST(CatalogPatch, CopiedPageWithTextFieldGetsAFormListingIt)
{
    // The copy brings the page and its widget but not the form that listed the field, so patch has
    // to make a form from the page's annotations.
    const QByteArray copied = testsupport::mupdfGraftFirstPage(testsupport::textFieldDocument());
    ASSERT_FALSE(copied.isEmpty());
    const auto before = testsupport::mupdfReadCatalog(copied);
    ASSERT_TRUE(before);
    ASSERT_FALSE(before->hasForm) << "the copy has no form dictionary of its own";
    ASSERT_EQ(before->firstPageAnnots.size(), 1);

    for (const std::optional<QString> &language :
         {std::optional<QString>(), std::optional<QString>("sv-SE")}) {
        SCOPED_TRACE(language.value_or(QStringLiteral("no language")).toStdString());
        const QByteArray patched = patch(copied, language);
        ASSERT_NE(patched, copied);
        expectSoundUpdate(copied, patched, language);

        const auto after = testsupport::mupdfReadCatalog(patched);
        ASSERT_TRUE(after);
        EXPECT_TRUE(after->hasForm);
        // The field is its own widget, so the form must list the very object that the page lists.
        // The number is read from the copy instead of being fixed in the test.
        EXPECT_EQ(after->fields, before->firstPageAnnots);
        EXPECT_TRUE(after->needAppearances);
        EXPECT_EQ(after->lang, language.value_or(QString()));
        EXPECT_EQ(after->pageCount, 1);

        const QByteArray update = patched.mid(copied.size());
        const auto trailer = parseTrailer(copied);
        ASSERT_TRUE(trailer);
        // /Prev has to hold the startxref of the input, or a reader could not get from the new
        // table to the older objects.
        EXPECT_TRUE(update.contains("/Prev " + trailer->startxref + " >>"));
        // The font named in /DA is looked up in /DR, so the new form has to define /Helvetica
        // itself for the default appearance to resolve.
        EXPECT_TRUE(updatedObject(update, 1).contains(
            "/AcroForm << /Fields [" + QByteArray::number(before->firstPageAnnots.first()) +
            " 0 R] /NeedAppearances true /DA (/Helvetica 0 Tf 0 g) /DR << /Font << /Helvetica << /Type /Font "
            "/Subtype /Type1 /BaseFont /Helvetica >> >> >> >>"));
    }
}

TEST(CatalogPatch, IndirectFormDictionaryIsUpdatedInItsOwnObject)
{
    // The form is object 5 and starts with an empty /Fields, while the page already shows the
    // widget in object 4.
    const QByteArray input = testsupport::mupdfRewrite(buildPdf(
        QList<QByteArray>{"<< /Type /Catalog /Pages 2 0 R /AcroForm 5 0 R >>"} + pages("/Annots [4 0 R]") +
        QList<QByteArray>{textField, "<< /Fields [] /DA (/Helv 0 Tf 0 g) >>"}));
    ASSERT_FALSE(input.isEmpty());

    const QByteArray fieldsOnly = patch(input, std::nullopt);
    expectSoundUpdate(input, fieldsOnly, std::nullopt);
    const QByteArray update = fieldsOnly.mid(input.size());
    EXPECT_TRUE(updatedObject(update, 1).isEmpty()) << "the catalog stays as it is";
    EXPECT_TRUE(update.contains("xref\n5 1\n"));
    auto reading = testsupport::mupdfReadCatalog(fieldsOnly);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->fields, QList<int>{4});

    // A language belongs in the catalog, so this update has to write object 1 as well as the form
    // in object 5.
    const QByteArray withLanguage = patch(input, QStringLiteral("sv"));
    expectSoundUpdate(input, withLanguage, QStringLiteral("sv"));
    const QByteArray both = withLanguage.mid(input.size());
    EXPECT_LT(both.indexOf("5 0 obj"), both.indexOf("1 0 obj"));
    EXPECT_TRUE(both.contains("xref\n5 1\n")) << both.constData();
    const qsizetype xref = both.indexOf("xref\n5 1\n");
    // The table's keyword line takes 5 bytes, the subsection line "5 1" takes 4 and its one entry
    // 20, so the catalog's subsection must begin 29 bytes in.
    EXPECT_EQ(both.mid(xref + 29, 4), QByteArray("1 1\n"));
    reading = testsupport::mupdfReadCatalog(withLanguage);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->fields, QList<int>{4});
    EXPECT_EQ(reading->lang, QStringLiteral("sv"));

    // The form already lists the field: nothing to write, though the form lives in its own object.
    EXPECT_EQ(patch(fieldsOnly, std::nullopt), fieldsOnly);
}

struct LangCase {
    const char *name;
    QByteArray entry; // as written in the catalog
    QString language;
    // False means that the entry already says the same and the file must come back without a
    // single byte added.
    bool rewritten;
};

TEST(CatalogPatch, LanguageIsFoundAndReplacedWhole)
{
    // The old entry is compared by its decoded text, so <FEFF00730076> and <73 76> both equal "sv"
    // and need no update. When it is replaced, its true end matters: in (e(n)x) the first closing
    // parenthesis belongs to the inner pair, and in (en\)x) it is escaped. Stopping there would
    // leave "x)" behind in the catalog. /Language only begins like the key and must survive beside
    // the new entry.
    const LangCase cases[] = {
        {"same literal", "/Lang (sv-SE)", QStringLiteral("sv-SE"), false},
        {"same text as hex", "/Lang<FEFF00730076>", QStringLiteral("sv"), false},
        {"same text as plain hex", "/Lang <73 76>", QStringLiteral("sv"), false},
        {"same text, escaped", "/Lang (a\\(b\\)c\\\\)", QStringLiteral("a(b)c\\"), false},
        {"escaped parenthesis", "/Lang (en\\)x)", QStringLiteral("sv"), true},
        {"nested parentheses", "/Lang (e(n)x)", QStringLiteral("sv"), true},
        {"hex", "/Lang <656E>", QStringLiteral("sv"), true},
        {"hex followed by the dictionary end", "/PageMode /UseOutlines /Lang <656E>", QStringLiteral("sv"),
         true},
        {"language with parentheses", "/Lang (en)", QStringLiteral("x(y)\\z"), true},
        {"only a longer key", "/Language (en)", QStringLiteral("sv"), true},
        {"none yet", "", QStringLiteral("sv"), true},
        {"Latin-1 language", "/Lang (en)", QStringLiteral("sv-å"), true},
        {"language outside Latin-1", "/Lang (en)", QStringLiteral("ru-ру"), true},
    };
    for (const LangCase &c : cases) {
        SCOPED_TRACE(c.name);
        QByteArray catalog = "<< /Type /Catalog /Pages 2 0 R " + c.entry;
        // /PageMode normally follows the language, so a replacement that ran too far would damage
        // it and show up when the mode is read back. The case that brings its own has /Lang last,
        // where <656E> meets the closing >> directly and only the first of the three brackets ends
        // the string.
        if (!c.entry.contains("/PageMode"))
            catalog += " /PageMode /UseOutlines";
        const QByteArray input = buildPdf(QList<QByteArray>{catalog + ">>"} + pages());
        // The input has to be valid first, so that a later complaint from qpdf can only come from
        // the update.
        ASSERT_TRUE(testsupport::qpdfCheck(input));

        const QByteArray output = patch(input, c.language);
        if (!c.rewritten) {
            EXPECT_EQ(output, input);
            continue;
        }
        ASSERT_NE(output, input);
        expectSoundUpdate(input, output, c.language);
        const QByteArray written = updatedObject(output.mid(input.size()), 1);
        // The trailing space keeps /Language from being counted. A count of one shows that the old
        // entry was replaced and not joined by a second.
        EXPECT_EQ(written.count("/Lang "), 1) << written.constData();
        EXPECT_EQ(written.count("/Language"), c.entry.count("/Language"));
        const auto reading = testsupport::mupdfReadCatalog(output);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->lang, c.language);
        EXPECT_EQ(reading->pageMode, QStringLiteral("UseOutlines"));
        EXPECT_EQ(reading->pageCount, 1);
    }
}

// A writer sets a file's /ID as binary literal strings, which hold any byte: the update's
// trailer carries them whole, whatever brackets and parentheses they hold.
TEST(CatalogPatch, TheTrailersIdIsCarriedWholeWhateverItsStringsHold)
{
    // In the first array, a search for the nearest ] would stop inside the first string. The
    // second adds an escaped parenthesis before the bracket, the third mixes a hex string with a
    // literal holding both brackets, and the fourth has bytes above ASCII.
    const QByteArray ids[] = {
        QByteArray("/ID [(\x01]\x02) (\x03]\x04)]"),
        QByteArray("/ID [(a\\)]b) (c(])d)]"),
        QByteArray("/ID[<5D5D>(][)]"),
        QByteArray("/ID [(\xff\x80]) <00>]"),
    };
    for (const QByteArray &id : ids) {
        SCOPED_TRACE(id.toStdString());
        const QByteArray input =
            buildPdf(QList<QByteArray>{"<< /Type /Catalog /Pages 2 0 R >>"} + pages(), id);
        ASSERT_TRUE(testsupport::qpdfCheck(input));
        const QByteArray output = patch(input, QStringLiteral("sv"));
        ASSERT_NE(output, input);
        expectSoundUpdate(input, output, QStringLiteral("sv"));
        const QByteArray update = output.mid(input.size());
        EXPECT_TRUE(update.contains(id)) << update.constData();
    }
}

TEST(CatalogPatch, LanguageOutsideLatin1LeavesTheCatalogBytesAsTheyWere)
{
    // The bytes E9 and FF do not form valid UTF-8, so a catalog that went through such a
    // conversion on its way to the output would lose them.
    const QByteArray input =
        buildPdf(QList<QByteArray>{"<< /Type /Catalog /Pages 2 0 R /MirvoNote (caf\xE9 \xFF) /Lang (en) >>"} +
                 pages());
    const QString language = QStringLiteral("ja-日本");
    const QByteArray output = patch(input, language);
    expectSoundUpdate(input, output, language);
    const QByteArray written = updatedObject(output.mid(input.size()), 1);
    // The language is written as UTF-16 in big-endian order behind the mark FEFF: 006A, 0061 and
    // 002D are "ja-", and 65E5 and 672C are the two characters after it. Of the two spaces before
    // >>, one was there already and one comes with the new entry.
    EXPECT_EQ(
        written,
        QByteArray(
            "<< /Type /Catalog /Pages 2 0 R /MirvoNote (caf\xE9 \xFF) /Lang <FEFF006A0061002D65E5672C>  >>"));
    const auto reading = testsupport::mupdfReadCatalog(output);
    ASSERT_TRUE(reading);
    EXPECT_EQ(reading->lang, language);
}

// Strings in an encrypted PDF are normally encrypted too, so a plain /Lang in an appended object
// would be decrypted into nonsense by a reader.
TEST(CatalogPatch, EncryptedFilesComeBackUnchanged)
{
    const QByteArray copied = testsupport::mupdfGraftFirstPage(testsupport::textFieldDocument());
    const QByteArray encrypted = testsupport::mupdfEncrypt(copied);
    ASSERT_FALSE(encrypted.isEmpty());
    ASSERT_NE(patch(copied, QStringLiteral("sv")), copied) << "the plain copy would be patched";
    // The encrypted copy still opens and shows its annotation, so it has the same need for a form
    // as the plain one. Coming back unchanged is therefore a refusal and not a lack of work.
    const auto reading = testsupport::mupdfReadCatalog(encrypted);
    ASSERT_TRUE(reading);
    ASSERT_EQ(reading->firstPageAnnots.size(), 1);
    EXPECT_EQ(patch(encrypted, QStringLiteral("sv")), encrypted);
    EXPECT_EQ(patch(encrypted, std::nullopt), encrypted);
}

struct StreamCase {
    const char *name;
    QByteArray pdf;
};

TEST(CatalogPatch, ObjectHeadersInsideStreamDataAreNotObjects)
{
    // An embedded file whose own objects would replace the catalog and add a field if taken for ours.
    const QByteArray embedded = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 9 0 R /Lang (xx) >>\nendobj\n"
                                "8 0 obj\n<< /Type /Page /Annots [7 0 R] >>\nendobj\n"
                                "7 0 obj\n<< /Subtype /Widget /FT /Tx /T (Fake) >>\nendobj\n"
                                "6 0 obj\n<< /Length 2 >>\nstream\nxx\nendstream\nendobj\n%%EOF\n";
    const QList<QByteArray> objects =
        QList<QByteArray>{
            "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(a.pdf) 6 0 R] >> >> >>"} +
        pages("/Annots [4 0 R]") +
        QList<QByteArray>{
            textField,
            testsupport::streamObject(embedded, "/Type /EmbeddedFile"),
            "<< /Type /Filespec /F (a.pdf) /EF << /F 5 0 R >> >>",
        };
    // Index 4 is object 5, the embedded file. Its length now stands in object 7, appended last, so
    // it is known only after that object has been found. The embedded data holds a "7 0 obj" as
    // well, which must not be mistaken for it.
    QList<QByteArray> indirect = objects;
    indirect[4] = testsupport::streamObject(embedded, "/Type /EmbeddedFile", "7 0 R");
    indirect.append(QByteArray::number(embedded.size()));

    const StreamCase cases[] = {
        {"direct length", buildPdf(objects)},
        {"indirect length", buildPdf(indirect)},
        {"written by MuPDF", testsupport::mupdfRewrite(buildPdf(objects))},
    };
    for (const StreamCase &c : cases) {
        SCOPED_TRACE(c.name);
        ASSERT_TRUE(c.pdf.contains("/Pages 9 0 R")) << "the embedded file stays plain text";
        const QByteArray output = patch(c.pdf, QStringLiteral("sv"));
        ASSERT_NE(output, c.pdf);
        expectSoundUpdate(c.pdf, output, QStringLiteral("sv"));
        const auto reading = testsupport::mupdfReadCatalog(output);
        ASSERT_TRUE(reading);
        EXPECT_EQ(reading->pageCount, 1);
        // Taking the embedded objects for real would bring in field 7, and the embedded catalog
        // would lead to page tree 9.
        EXPECT_EQ(reading->fields, QList<int>{4});
        EXPECT_EQ(reading->lang, QStringLiteral("sv"));
    }
}

TEST(CatalogPatch, FilesItCannotReadComeBackUnchanged)
{
    // The trailer names object 1 as the root, but that object exists only inside the object stream
    // 2 and has no header of its own.
    const QByteArray catalogInObjectStream =
        "%PDF-1.7\n2 0 obj\n<< /Type /ObjStm /N 1 /First 4 /Length 28 >>\nstream\n1 0 << /Type /Catalog >>\n"
        "endstream\nendobj\nxref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 3 /Root 1 0 R "
        ">>\nstartxref\n90\n"
        "%%EOF\n";
    // There is no trailer keyword here: /Root and /Size stand in the dictionary of the
    // cross-reference stream.
    const QByteArray crossReferenceStream =
        "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n3 0 obj\n<< /Type /XRef /Size 4 /Root "
        "1 0 R /Length 0 >>\nstream\n\nendstream\nendobj\nstartxref\n60\n%%EOF\n";
    // Object 1 is found but is an array, so there is no dictionary to put a language into.
    const QByteArray catalogWithoutDictionary = buildPdf(QList<QByteArray>{"[1 2 3]"} + pages());
    // All of these ask for a language, so unchanged output means that patch gave up, and did so
    // without returning an empty or partial file.
    for (const QByteArray &pdf : {catalogInObjectStream, crossReferenceStream, catalogWithoutDictionary,
                                  QByteArray(), QByteArray("not a pdf")})
        EXPECT_EQ(patch(pdf, QStringLiteral("sv")), pdf) << pdf.constData();
}
