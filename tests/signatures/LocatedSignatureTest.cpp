#include "signatures/LocatedSignature.h"

#include <gtest/gtest.h>

#include <limits>

namespace {

// A signature dictionary whose /ByteRange is filled in by sign(): ten-digit numbers keep every
// offset in place while they are written.
const QByteArray kPlaceholder = "0 0000000000 0000000000 0000000000";

QByteArray sigDict(const QByteArray &hex)
{
    return "<< /Type /Sig /Filter /Adobe.PPKLite /ByteRange [" + kPlaceholder + "] /Contents <" + hex +
           "> /M (D:20240105120000Z) >>";
}

// Fills the first placeholder left so that its signature covers everything but its own /Contents,
// its second span running to secondEnd (the end of the file when negative).
void sign(QByteArray &file, qint64 secondEnd = -1)
{
    const qsizetype placeholder = file.indexOf(kPlaceholder);
    ASSERT_GE(placeholder, 0);
    const qint64 b = file.indexOf("/Contents <", placeholder) + qstrlen("/Contents ");
    const qint64 c = file.indexOf('>', b) + 1;
    const qint64 end = secondEnd < 0 ? file.size() : secondEnd;
    const QByteArray numbers = QByteArray("0 ") + QByteArray::number(b).rightJustified(10, '0') + ' ' +
                               QByteArray::number(c).rightJustified(10, '0') + ' ' +
                               QByteArray::number(end - c).rightJustified(10, '0');
    file.replace(placeholder, kPlaceholder.size(), numbers);
}

QByteArray unsignedPdf()
{
    return "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /Pages 2 0 R >>\nendobj\n"
           "2 0 obj\n<< /Type /Pages /Kids [] /Count 0 >>\nendobj\n"
           "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
}

QByteArray signedPdf(const QByteArray &hex)
{
    QByteArray file = "%PDF-1.7\n1 0 obj\n<< /Type /Catalog /AcroForm << /Fields [3 0 R] >> >>\nendobj\n"
                      "3 0 obj\n<< /FT /Sig /T (Signatur1) /V 4 0 R >>\nendobj\n"
                      "4 0 obj\n" +
                      sigDict(hex) +
                      "\nendobj\n"
                      "trailer\n<< /Root 1 0 R >>\n%%EOF\n";
    sign(file);
    return file;
}

QList<qint64> range(qint64 a, qint64 b, qint64 c, qint64 d)
{
    return {a, b, c, d};
}

} // namespace

TEST(LocatedSignatureTest, UnsignedOrNonPdfBytesHaveNoSignature)
{
    for (const QByteArray &bytes : {unsignedPdf(), QByteArray(), QByteArray("not a pdf at all"),
                                    QByteArray("/ByteRange"), QByteArray("/ByteRange [0 1 2 3]")}) {
        SCOPED_TRACE(bytes.toStdString());
        EXPECT_TRUE(LocatedSignature::locate(bytes).isEmpty());
    }
}

TEST(LocatedSignatureTest, ASignatureFillingTheGapIsFoundWithoutClaimedTime)
{
    const QByteArray hex = "3082000a06092a864886f70d010702" + QByteArray(40, '0');
    const QByteArray file = signedPdf(hex);
    const QList<LocatedSignature> found = LocatedSignature::locate(file);
    ASSERT_EQ(found.size(), 1);
    const qint64 b = file.indexOf("<" + hex);
    const qint64 c = b + hex.size() + 2;
    EXPECT_EQ(found[0].byteRange, range(0, b, c, file.size() - c));
    EXPECT_FALSE(found[0].claimedTime);
    EXPECT_EQ(LocatedSignature::contentsRange(found[0].byteRange, file), std::pair(b + 1, c - 1));

    QByteArray withoutContents = file;
    withoutContents.remove(b, c - b);
    EXPECT_EQ(found[0].signedContent(file), withoutContents);
}

TEST(LocatedSignatureTest, ContentsTextThatIsAcceptedOrNot)
{
    const struct {
        const char *hex;
        bool accepted;
    } rows[] = {
        {"00ff", true},      {"ABCDEF0123", true}, {"ab cd\r\nef\t00\f", true}, {"", true}, {"0g", false},
        {"ABCDEFG0", false}, {"(00)", false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.hex);
        EXPECT_EQ(LocatedSignature::locate(signedPdf(row.hex)).size(), row.accepted ? 1 : 0);
    }
}

TEST(LocatedSignatureTest, ByteRangesThatDoNotFitTheFileAreRejected)
{
    const QByteArray file = signedPdf("0102030405");
    const QList<qint64> good = LocatedSignature::locate(file).value(0).byteRange;
    ASSERT_EQ(good.size(), 4);
    const qint64 b = good[1], c = good[2], d = good[3], n = file.size();
    const struct {
        const char *name;
        QList<qint64> byteRange;
        bool accepted;
    } rows[] = {
        {"exact", good, true},
        {"second span ends before the file does", range(0, b, c, d - 10), true},
        {"not starting at 0", range(1, b, c, d), false},
        {"empty first span", range(0, 0, c, d), false},
        {"gap starts one early", range(0, b - 1, c, d), false},
        {"gap starts one late", range(0, b + 1, c, d), false},
        {"gap ends one early", range(0, b, c - 1, d), false},
        {"gap ends one late", range(0, b, c + 1, d - 1), false},
        {"past the end of the file", range(0, b, c, d + 1), false},
        {"negative length", range(0, b, c, -1), false},
        {"three numbers", {0, b, c}, false},
        {"five numbers", {0, b, c, d, 0}, false},
        {"overflowing end", range(0, b, c, std::numeric_limits<qint64>::max()), false},
        {"overflowing start of gap", range(0, std::numeric_limits<qint64>::max(), c, d), false},
        {"no room for brackets", range(0, 5, 6, n - 6), false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        EXPECT_EQ(LocatedSignature::contentsRange(row.byteRange, file).has_value(), row.accepted);
    }
    // A truncated download.
    EXPECT_TRUE(LocatedSignature::locate(file.left(n - 1)).isEmpty());
}

TEST(LocatedSignatureTest, RawScanReadsOnlyFourPlainNumbers)
{
    const struct {
        const char *bytes;
        QList<QList<qint64>> found;
    } rows[] = {
        {"/ByteRange[0 1 2 3]", {range(0, 1, 2, 3)}},
        {"/ByteRange \r\n[0\n10\r\n20\t30 ]", {range(0, 10, 20, 30)}},
        {"/ByteRange [000 0012 2 3]", {range(0, 12, 2, 3)}},
        {"/ByteRange [0 1 2]", {}},
        {"/ByteRange [0 1 2 3 4]", {}},
        {"/ByteRange [0 -1 2 3]", {}},
        {"/ByteRange [0 1.5 2 3]", {}},
        {"/ByteRange [0 +1 2 3]", {}},
        {"/ByteRange 5 0 R", {}},
        {"/ByteRange [0 1 2 3", {}},
        {"/ByteRange/ByteRange [0 1 2 3]", {range(0, 1, 2, 3)}},
        {"/ByteRange [0 1 2 3] /ByteRange [0 1 2 3] /ByteRange [0 1 2 4]",
         {range(0, 1, 2, 3), range(0, 1, 2, 4)}},
        // Twelve digits at most: a thirteenth starts the next number.
        {"/ByteRange [1234567890123 4 5]", {range(123456789012, 3, 4, 5)}},
        {"/ByteRange [0 % comment\n1 2 3]", {}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.bytes);
        EXPECT_EQ(LocatedSignature::scanByteRanges(QByteArray(row.bytes)), row.found);
    }
}

TEST(LocatedSignatureTest, SignaturesComeInOrderOfTheirSecondSpansEnd)
{
    // The signature written first in the file covers the whole file; the later one ends earlier.
    QByteArray file = "%PDF-1.7\n4 0 obj\n" + sigDict("aa") + "\nendobj\n5 0 obj\n" + sigDict("bb") +
                      "\nendobj\ntrailer\n<< >>\n%%EOF\n";
    sign(file);
    sign(file, file.size() - 20);
    const QList<LocatedSignature> found = LocatedSignature::locate(file);
    ASSERT_EQ(found.size(), 2);
    EXPECT_EQ(found[0].byteRange[2] + found[0].byteRange[3], file.size() - 20);
    EXPECT_EQ(found[1].byteRange[2] + found[1].byteRange[3], file.size());
    EXPECT_LT(file.indexOf("<aa>"), file.indexOf("<bb>"));
    EXPECT_EQ(found[1].byteRange[1], file.indexOf("<aa>"));
}
