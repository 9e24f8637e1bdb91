/*
 * Checks what can be read from a PDF's raw bytes by searching its text: references, the trailer in
 * force, indirect objects and dictionary values. Most tests run a table of inputs against exact
 * results, with nullopt or an empty container where nothing usable is found. Values are compared
 * as they are written, not decoded. The object scan is also held against MuPDF's reading of a file
 * that MuPDF wrote itself.
 */
#include "pdfsyntax/RawPdfScan.h"

#include "support/CatalogFixtures.h"

#include <gtest/gtest.h>

using namespace PDFCatalogPatch;

namespace {

// Cuts the value out of the dictionary so that the table can compare text instead of offsets. The
// end is exclusive, hence the length end - begin. A value not found stays nullopt and cannot be
// mistaken for an empty one.
std::optional<QByteArray> valueText(const QByteArray &key, const QByteArray &dictionary)
{
    const auto range = dictionaryValue(key, dictionary);
    if (!range)
        return std::nullopt;
    return dictionary.mid(range->begin, range->end - range->begin);
}

} // namespace

TEST(RawPdfScan, RefsAreOrderedByNumberThenGeneration)
{
    // The generation only breaks ties: 1 5 comes before 2 0 although its generation is higher.
    EXPECT_LT((Ref{1, 5}), (Ref{2, 0}));
    EXPECT_LT((Ref{2, 0}), (Ref{2, 1}));
    EXPECT_EQ((Ref{3, 1}), (Ref{3, 1}));
    EXPECT_EQ((Ref{12, 3}).toPdf(), QByteArray("12 3 R"));
}

struct RefsCase {
    const char *text;
    QList<Ref> refs;
};

TEST(RawPdfScan, ParseRefs)
{
    // References keep their order and their duplicates, so 12 0 R is listed twice. A number or
    // generation too large to hold drops that reference alone, and the search goes on to the 2 0 R
    // behind it.
    const RefsCase cases[] = {
        {"", {}},
        {"4 0 R", {{4, 0}}},
        {"[12 0 R 7 3 R 12 0 R]", {{12, 0}, {7, 3}, {12, 0}}},
        {"10\n0\tR", {{10, 0}}},
        {"1 0 obj", {}},
        {"99999999999999999999 0 R", {}},
        {"1 0 R 99999999999999999999 0 R 2 0 R", {{1, 0}, {2, 0}}},
        {"5 99999999999999999999 R", {}},
    };
    for (const RefsCase &c : cases)
        EXPECT_EQ(parseRefs(c.text), c.refs) << c.text;
}

TEST(RawPdfScan, MatchesGiveEveryGroupAndNothingForABadPattern)
{
    const MatchList list = matches(QStringLiteral("/(A)(x)?"), "/A /Ax");
    // Entry 0 of each match is the whole match. A group that took no part gives an empty entry
    // instead of being left out, so an index is always the group's number.
    ASSERT_EQ(list.size(), 2);
    EXPECT_EQ(list.at(0), (QList<QByteArray>{"/A", "A", ""}));
    EXPECT_EQ(list.at(1), (QList<QByteArray>{"/Ax", "A", "x"}));
    EXPECT_TRUE(matches(QStringLiteral("(unclosed"), "unclosed").isEmpty());
}

struct TrailerCase {
    const char *name;
    QByteArray pdf;
    std::optional<Trailer> trailer;
};

TEST(RawPdfScan, ParseTrailer)
{
    const QByteArray first = "xref\n0 1\n0000000000 65535 f \ntrailer\n<< /Size 5 /Root 1 0 R /Info 2 0 R "
                             "/ID [<AA><BB>] >>\nstartxref\n100\n%%EOF\n";
    // Appended to the first, this makes an incrementally updated file: /Prev 100 repeats the
    // startxref of the revision before it.
    const QByteArray second = "1 0 obj\n<< >>\nendobj\nxref\n1 1\n0000000200 00000 n \ntrailer\n<< /Size 7 "
                              "/Root 6 0 R /Info 3 0 R /ID [<CC> <DD>] /Prev 100 >>\nstartxref\n300\n%%EOF\n";
    // Size and startxref are kept as text, while /Info and /ID are kept together with their keys,
    // exactly as written.
    const Trailer full{{6, 0}, "7", QByteArray("/Info 3 0 R"), QByteArray("/ID [<CC> <DD>]"), "300", false};
    Trailer bare{{1, 0}, "5", std::nullopt, std::nullopt, "42", false};
    Trailer encrypted = bare;
    encrypted.encrypted = true;

    // Size, root and startxref are required, and a missing one gives nullopt; /Info and /ID may be
    // absent. Within the text after the keyword the last match counts, even behind a % sign: size
    // 5 and root 1 0 R win over 3 and 9 0 R, and startxref 42 over 1.
    const TrailerCase cases[] = {
        {"cross-reference stream only",
         "1 0 obj\n<< /Type /XRef /Size 5 /Root 1 0 R >>\nstream\n\nendstream\n"
         "endobj\nstartxref\n9\n%%EOF\n",
         std::nullopt},
        {"last revision wins", first + second, full},
        {"last entries after the keyword",
         "trailer << /Size 3 /Root 9 0 R >> % /Size 5 /Root 1 0 R\n"
         "startxref 1 startxref\n42\n%%EOF",
         bare},
        {"no size", "trailer\n<< /Root 1 0 R >>\nstartxref\n42\n%%EOF", std::nullopt},
        {"no startxref", "trailer\n<< /Size 5 /Root 1 0 R >>\n%%EOF", std::nullopt},
        {"no root", "trailer\n<< /Size 5 /Info 2 0 R >>\nstartxref\n42\n%%EOF", std::nullopt},
        {"root of the wrong shape", "trailer\n<< /Size 5 /Root 1 R >>\nstartxref\n42\n%%EOF", std::nullopt},
        {"no info or id", "trailer\n<< /Size 5 /Root 1 0 R >>\nstartxref\n42\n%%EOF", bare},
        {"encrypted", "trailer\n<< /Size 5 /Root 1 0 R /Encrypt 4 0 R >>\nstartxref\n42\n%%EOF", encrypted},
        {"an /ID whose strings hold brackets and parentheses",
         "trailer\n<< /Size 5 /Root 1 0 R /ID [(\x01]\\)[) (\xfe](\x02))]>>\nstartxref\n42\n%%EOF",
         Trailer{{1, 0}, "5", std::nullopt, QByteArray("/ID [(\x01]\\)[) (\xfe](\x02))]"), "42", false}},
        {"longer key is no encryption",
         "trailer\n<< /Size 5 /Root 1 0 R /EncryptedX 1 >>\nstartxref\n42\n%%EOF", bare},
    };
    for (const TrailerCase &c : cases)
        EXPECT_EQ(parseTrailer(c.pdf), c.trailer) << c.name;
}

struct ObjectsCase {
    const char *name;
    QByteArray pdf;
    ObjectMap objects;
};

TEST(RawPdfScan, ScanObjects)
{
    // Has the number and generation of the real catalog but other pages. As the last definition of
    // an object wins, indexing this one from stream data would replace the real entry and show in
    // the result.
    const QByteArray fakeCatalog = "1 0 obj\n<< /Type /Catalog /Pages 9 0 R >>\nendobj\n";
    // Holds an endstream and an endobj of its own, so the first endstream after the header is not
    // the end of the outer stream. The rows without a direct length carry fakeCatalog alone, which
    // has an endobj but no endstream.
    const QByteArray embeddedFile = "%PDF-1.4\n" + fakeCatalog +
                                    "2 0 obj\n<< /Length 3 >>\nstream\nabc\n"
                                    "endstream\nendobj\ntrailer\n<< /Root 1 0 R >>\n";
    const QByteArray catalog = "1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n";
    const ObjectMap realCatalog{{{1, 0}, "<< /Type /Catalog /Pages 2 0 R >>"}};
    // Expects the real catalog and object 4, whose entry is its dictionary without the stream
    // data. The cut is made after the first >>, so the dictionaries passed in must not hold nested
    // ones.
    auto withStream = [&](const QByteArray &stream) {
        ObjectMap map = realCatalog;
        map.insert({4, 0}, stream.left(stream.indexOf(">>") + 2));
        return map;
    };
    const QByteArray directStream = "<< /Type /EmbeddedFile /Subtype /application#2Fpdf /Length " +
                                    QByteArray::number(embeddedFile.size()) + " >>";
    const QByteArray indirectStream = "<< /Length 5 0 R >>";
    const QByteArray noLengthStream = "<< /Filter /None >>";

    // Only dictionaries and arrays are indexed, which is why object 5, a bare number used as a
    // length, is missing from the indirect length row. A header needs obj as a whole word, and an
    // object without endobj is left out.
    const ObjectsCase cases[] = {
        {"object defined twice",
         catalog + "1 0 obj\n<< /Type /Catalog /Pages 2 0 R /Lang (sv) >>\nendobj\n",
         {{{1, 0}, "<< /Type /Catalog /Pages 2 0 R /Lang (sv) >>"}}},
        {"numbers, strings, names and null are not indexed",
         "1 0 obj 42 endobj 2 0 obj (text) endobj 3 0 obj /Name endobj 4 0 obj null endobj 5 0 obj [1 2] "
         "endobj",
         {{{5, 0}, "[1 2]"}}},
        {"trimmed, with generation", "7 2 obj\r\n  << /A 1 >> \r\n\tendobj", {{{7, 2}, "<< /A 1 >>"}}},
        {"objects inside an object stream are not indexed",
         "5 0 obj\n<< /Type /ObjStm /N 2 /First 8 /Length 25 >>\nstream\n6 0 7 11 << /A 1 >> [2]\nendstream\n"
         "endobj\n",
         {{{5, 0}, "<< /Type /ObjStm /N 2 /First 8 /Length 25 >>"}}},
        {"no endobj", "3 0 obj << /A 1 >>", {}},
        {"not a header", "3 0 objx << /A 1 >> endobj 13 0 obj_ [1] endobj", {}},
        {"huge object number", "99999999999999999999 0 obj << >> endobj", {}},
        {"a name ending in stream does not cut the dictionary",
         "4 0 obj\n<< /Subtype /application#2Foctet-stream /Length 3 >>\nstream\nabc\nendstream\nendobj\n",
         {{{4, 0}, "<< /Subtype /application#2Foctet-stream /Length 3 >>"}}},
        {"header in stream data, direct length",
         catalog + "4 0 obj\n" + directStream + "\nstream\n" + embeddedFile + "\nendstream\nendobj\n",
         withStream(directStream)},
        {"header in stream data, indirect length",
         catalog + "4 0 obj\n" + indirectStream + "\nstream\n" + fakeCatalog + "\nendstream\nendobj\n" +
             "5 0 obj\n" + QByteArray::number(fakeCatalog.size()) + "\nendobj\n",
         withStream(indirectStream)},
        {"header in stream data, no length",
         catalog + "4 0 obj\n" + noLengthStream + "\r\nstream\r\n" + fakeCatalog + "endstream\nendobj\n",
         withStream(noLengthStream)},
    };
    for (const ObjectsCase &c : cases)
        EXPECT_EQ(scanObjects(c.pdf), c.objects) << c.name;
}

TEST(RawPdfScan, ScanObjectsAgreesWithMuPdfOnWrittenFiles)
{
    // The outer file is built from five objects, so a 40 among the scanned numbers would mean that
    // stream data was indexed.
    const QByteArray embeddedFile = testsupport::textFieldDocument() + "40 0 obj\n<< /Fake true >>\nendobj\n";
    // The references rely on the position in this list being the object number, from 1 for the
    // catalog to 5 for the file specification.
    const QByteArray pdf = testsupport::mupdfRewrite(testsupport::buildPdf({
        "<< /Type /Catalog /Pages 2 0 R /Names << /EmbeddedFiles << /Names [(f.pdf) 5 0 R] >> >> >>",
        "<< /Type /Pages /Kids [3 0 R] /Count 1 >>",
        "<< /Type /Page /Parent 2 0 R /MediaBox [0 0 100 100] >>",
        testsupport::streamObject(embeddedFile, "/Type /EmbeddedFile"),
        "<< /Type /Filespec /F (f.pdf) /EF << /F 4 0 R >> >>",
    }));
    ASSERT_FALSE(pdf.isEmpty());
    ASSERT_TRUE(pdf.contains("4 0 obj\n<<")) << "the embedded file stays readable as text";
    const auto reading = testsupport::mupdfReadCatalog(pdf);
    ASSERT_TRUE(reading);

    const ObjectMap objects = scanObjects(pdf);
    QList<int> scanned;
    for (const Ref &ref : objects.keys())
        scanned.append(int(ref.number));
    // Compares lists, so the order of the numbers has to agree as well as the numbers.
    EXPECT_EQ(scanned, reading->containerObjects);
    // A missing key gives an empty value here, so a catalog that was not found fails too.
    EXPECT_TRUE(objects.value({1, 0}).contains("/EmbeddedFiles"));
}

struct ValueCase {
    const char *key;
    QByteArray dictionary;
    std::optional<QByteArray> value;
};

TEST(RawPdfScan, DictionaryValue)
{
    // Strings, arrays, dictionaries and references are returned; names, numbers and booleans give
    // nullopt, as do values left open. The key must match whole, and the first of two equal keys
    // wins. Brackets inside strings do not count, and in <FEFF0041>>> the first > closes the hex
    // string and the other two the dictionary. The row with \0 passes its length, 13, because the
    // literal would otherwise end at that byte.
    const ValueCase cases[] = {
        {"/AcroForm", "/Type /Catalog /AcroFormX << >>", std::nullopt},
        {"/Lang", "/Language (sv) /Type /Catalog", std::nullopt},
        {"/Lang", "/Lang (x) /Lang (y)", QByteArray("(x)")},
        {"/Fields", "/Fields [1 0 R [2 0 R] 3 0 R] /DA (x)", QByteArray("[1 0 R [2 0 R] 3 0 R]")},
        {"/ID", "/ID [(a]b\\)c) <5D5B>] /Prev 9", QByteArray("[(a]b\\)c) <5D5B>]")},
        {"/K", "/K [<< /T (]) >> [(]) 1] 2] /L 1", QByteArray("[<< /T (]) >> [(]) 1] 2]")},
        {"/ID", "/ID [(a]b", std::nullopt},
        {"/AcroForm", "/AcroForm 12 0 R /Lang (sv)", QByteArray("12 0 R")},
        {"/Type", "/Type /Catalog", std::nullopt},
        {"/NeedAppearances", "/NeedAppearances true", std::nullopt},
        {"/Count", "/Count 3", std::nullopt},
        {"/AcroForm", "/AcroForm<</Fields[4 0 R]/DR<</Font<<>>>>>>/Lang(sv)",
         QByteArray("<</Fields[4 0 R]/DR<</Font<<>>>>>>")},
        {"/AcroForm", "/AcroForm << /DA (a >> b) /T <FEFF0041>>> /Lang (sv)",
         QByteArray("<< /DA (a >> b) /T <FEFF0041>>>")},
        {"/AcroForm", "/AcroForm << /Fields [] ", std::nullopt},
        {"/Lang", "/Lang<FEFF00730076>/Type/Catalog", QByteArray("<FEFF00730076>")},
        {"/Lang", "/Lang (a\\)b) /PageMode /UseNone", QByteArray("(a\\)b)")},
        {"/Lang", "/Lang (a(b)c) /PageMode /UseNone", QByteArray("(a(b)c)")},
        {"/Lang", "/Lang (a\\\\) /PageMode (x)", QByteArray("(a\\\\)")},
        {"/Lang", "/Lang (open", std::nullopt},
        {"/Lang", "/Lang <7376", std::nullopt},
        {"/Lang", QByteArray("/Lang\0\r\n (sv)", 13), QByteArray("(sv)")},
        {"/Lang", "/Lang   ", std::nullopt},
        {"/Lang", "", std::nullopt},
    };
    for (const ValueCase &c : cases)
        EXPECT_EQ(valueText(c.key, c.dictionary), c.value) << c.key << " in " << c.dictionary.constData();
}

TEST(RawPdfScan, DictionaryValueReportsWhereTheKeyBegins)
{
    const QByteArray dictionary = "/Type /Catalog /Lang (sv) /PageMode /UseNone";
    const auto range = dictionaryValue("/Lang", dictionary);
    ASSERT_TRUE(range);
    // Key begin, value begin and value end: /Lang starts at 15, its five characters and a blank
    // put the value at 21, and the four characters of (sv) end before 25.
    EXPECT_EQ(*range, (ValueRange{15, 21, 25}));
}
