/*
 * Checks the checksum and the zip writer byte by byte against the layout of the zip format.
 * Entries added to a writer gather as local headers with data, and finishing puts the central
 * directory and the end record after them, so the tests work out each offset from the lengths
 * before it and read the fields there. Two outside readers, unzip and Python's zipfile, then
 * confirm that a whole archive can be read. The last tests press on the 16-bit fields and require
 * that a refused entry leaves the writer as it was.
 */
#include "ExportTestSupport.h"

#include "pagetools/CRC32.h"
#include "pagetools/ZipArchiveWriter.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <stdexcept>

namespace {

// Puts four bytes together with the lowest first, by starting at the last one and shifting: 50 4b
// 03 04 gives 0x04034b50. The cast matters where char is signed, since a byte such as 0xff would
// otherwise spread ones over the higher bits.
std::uint32_t le32(const QByteArray &bytes, qsizetype at)
{
    std::uint32_t value = 0;
    for (int i = 3; i >= 0; --i)
        value = (value << 8) | static_cast<unsigned char>(bytes[at + i]);
    return value;
}

// The same for two bytes: 21 00 gives 0x0021. The shift is done in int, so the result has to be
// narrowed again.
std::uint16_t le16(const QByteArray &bytes, qsizetype at)
{
    return std::uint16_t(static_cast<unsigned char>(bytes[at]) |
                         (static_cast<unsigned char>(bytes[at + 1]) << 8));
}

// The offset of the end record: the last 22 bytes.
qsizetype endRecord(const QByteArray &archive)
{
    // This holds only for an archive without a comment, as the comment would follow the fixed 22
    // bytes.
    return archive.size() - 22;
}

} // namespace

// No data gives 0 because the inversions at the start and the end cancel out. The 32 zero bytes do
// not give 0, since the register starts with all bits set, so that leading zeros count too. The
// digits 1 to 9 are the customary check input for a CRC.
TEST(CRC32, CheckValues)
{
    const struct {
        QByteArray data;
        std::uint32_t crc;
    } cases[] = {
        {QByteArray(), 0x00000000u},
        {QByteArray("a"), 0xE8B7BE43u},
        {QByteArray("123456789"), 0xCBF43926u},
        {QByteArray("The quick brown fox jumps over the lazy dog"), 0x414FA339u},
        {QByteArray(32, '\0'), 0x190A55ADu},
        {QByteArray(32, '\xff'), 0xFF6CAB0Bu},
    };
    for (const auto &c : cases)
        EXPECT_EQ(CRC32::checksum(c.data), c.crc) << c.data.toHex().toStdString();
}

// Entry 128 is the reflected polynomial itself: its single bit takes seven shifts to reach the
// bottom, and the eighth shift drops it and applies the polynomial once. Entry 1 loses its bit in
// the first shift and goes through seven more steps.
TEST(CRC32, TableIsTheReflectedPolynomials)
{
    const auto &table = CRC32::table();
    EXPECT_EQ(table[0], 0x00000000u);
    EXPECT_EQ(table[1], 0x77073096u);
    EXPECT_EQ(table[128], 0xEDB88320u);
    EXPECT_EQ(table[255], 0x2D02EF8Du);
}

TEST(ZipArchiveWriter, AnEmptyArchiveIsTheEndRecordAlone)
{
    const QByteArray archive = ZipArchiveWriter().finish();
    ASSERT_EQ(archive.size(), 22);
    EXPECT_EQ(le32(archive, 0), 0x06054b50u);
    // After the signature come the disk numbers, counts, size, offset and comment length, all zero
    // when there are no entries.
    EXPECT_EQ(archive.mid(4), QByteArray(18, '\0'));
}

TEST(ZipArchiveWriter, OneEntryHasTheFixedHeaderFields)
{
    ZipArchiveWriter zip;
    // Name and data are five bytes each, which puts the central directory at 30 + 5 + 5 = 40.
    zip.addStoredEntry(QStringLiteral("a.txt"), "hello");
    const QByteArray archive = zip.finish();

    // Local header, name, data.
    EXPECT_EQ(le32(archive, 0), 0x04034b50u);
    EXPECT_EQ(le16(archive, 4), 20);      // version needed
    EXPECT_EQ(le16(archive, 6), 0x0800);  // UTF-8 names, nothing else
    EXPECT_EQ(le16(archive, 8), 0);       // stored
    EXPECT_EQ(le16(archive, 10), 0x0000); // 00:00:00
    // A DOS date holds the years since 1980 from bit 9, the month from bit 5 and the day below: 0,
    // 1 << 5 and 1 make 0x21. With a fixed date the archive does not depend on the clock.
    EXPECT_EQ(le16(archive, 12), 0x0021); // 1980-01-01
    EXPECT_EQ(le32(archive, 14), CRC32::checksum("hello"));
    // The compressed and the plain size are equal, as the data is stored as it is.
    EXPECT_EQ(le32(archive, 18), 5u);
    EXPECT_EQ(le32(archive, 22), 5u);
    EXPECT_EQ(le16(archive, 26), 5);
    EXPECT_EQ(le16(archive, 28), 0);
    // The data follows the name directly, since the length of the extra field before this is 0.
    EXPECT_EQ(archive.mid(30, 10), QByteArray("a.txthello"));

    // Central directory record, name.
    const qsizetype central = 40;
    // The directory record repeats the fields of the local header, but two bytes further on,
    // because the version that made the entry comes first.
    EXPECT_EQ(le32(archive, central), 0x02014b50u);
    EXPECT_EQ(le16(archive, central + 4), 20); // made by 2.0, MS-DOS
    EXPECT_EQ(le16(archive, central + 6), 20);
    EXPECT_EQ(le16(archive, central + 8), 0x0800);
    EXPECT_EQ(le16(archive, central + 10), 0);
    EXPECT_EQ(le16(archive, central + 12), 0x0000);
    EXPECT_EQ(le16(archive, central + 14), 0x0021);
    EXPECT_EQ(le32(archive, central + 16), CRC32::checksum("hello"));
    EXPECT_EQ(le32(archive, central + 20), 5u);
    EXPECT_EQ(le32(archive, central + 24), 5u);
    EXPECT_EQ(le16(archive, central + 28), 5);
    // Extra field length, comment length, disk number and internal attributes.
    for (int at : {30, 32, 34, 36})
        EXPECT_EQ(le16(archive, central + at), 0) << at;
    EXPECT_EQ(le32(archive, central + 38), 0u); // external attributes
    EXPECT_EQ(le32(archive, central + 42), 0u); // local header offset
    EXPECT_EQ(archive.mid(central + 46, 5), QByteArray("a.txt"));

    // End record.
    const qsizetype end = endRecord(archive);
    // One record of 46 bytes and a name of 5 put the end record at 91.
    EXPECT_EQ(end, central + 46 + 5);
    EXPECT_EQ(le32(archive, end), 0x06054b50u);
    EXPECT_EQ(le16(archive, end + 4), 0);
    EXPECT_EQ(le16(archive, end + 6), 0);
    // The entries on this disk and the entries in all, the same in an archive of one piece.
    EXPECT_EQ(le16(archive, end + 8), 1);
    EXPECT_EQ(le16(archive, end + 10), 1);
    // The size of the central directory, 46 + 5, and below it the offset where it starts.
    EXPECT_EQ(le32(archive, end + 12), 51u);
    EXPECT_EQ(le32(archive, end + 16), 40u);
    EXPECT_EQ(le16(archive, end + 20), 0);
}

TEST(ZipArchiveWriter, EmptyDataAndOffsetsOfLaterEntries)
{
    ZipArchiveWriter zip;
    zip.addStoredEntry(QStringLiteral("empty"), QByteArray());
    zip.addStoredEntry(QStringLiteral("second.xml"), "<x/>");
    zip.addStoredEntry(QStringLiteral("third"), "3");
    const QByteArray archive = zip.finish();

    // The empty entry: CRC and sizes 0, the next header right after its name.
    EXPECT_EQ(le32(archive, 14), 0u);
    EXPECT_EQ(le32(archive, 18), 0u);
    EXPECT_EQ(le32(archive, 22), 0u);
    // A header of 30 bytes and the name "empty" end at 35. The next entry takes 30 + 10 + 4 bytes,
    // so the third header is at 79.
    const qsizetype second = 30 + 5;
    EXPECT_EQ(le32(archive, second), 0x04034b50u);
    const qsizetype third = second + 30 + 10 + 4;
    EXPECT_EQ(le32(archive, third), 0x04034b50u);

    // The central directory lists the entries in order, each pointing at its local header.
    const qsizetype end = endRecord(archive);
    // Walks the directory as a reader would, starting from the offset in the end record.
    qsizetype at = qsizetype(le32(archive, end + 16));
    // The writer's output holds only local headers and data, so its size is where the directory
    // begins.
    EXPECT_EQ(at, zip.output().size());
    const QList<std::pair<QByteArray, std::uint32_t>> expected = {
        {"empty", 0u}, {"second.xml", std::uint32_t(second)}, {"third", std::uint32_t(third)}};
    for (const auto &[name, offset] : expected) {
        ASSERT_EQ(le32(archive, at), 0x02014b50u);
        const int nameLength = le16(archive, at + 28);
        EXPECT_EQ(archive.mid(at + 46, nameLength), name);
        EXPECT_EQ(le32(archive, at + 42), offset) << name.toStdString();
        // Names differ in length, so the next record is found only by adding this one's.
        at += 46 + nameLength;
    }
    // Landing exactly on the end record shows that nothing lies between or is left over.
    EXPECT_EQ(at, end);
    EXPECT_EQ(le16(archive, end + 8), 3);
    EXPECT_EQ(le16(archive, end + 10), 3);
    EXPECT_EQ(le32(archive, end + 12), std::uint32_t(zip.centralDirectory().size()));
    EXPECT_EQ(zip.entryCount(), 3);
}

TEST(ZipArchiveWriter, NamesAreUtf8AndCountedInBytes)
{
    ZipArchiveWriter zip;
    const QString name = QStringLiteral("mapp/Sida ö.xml");
    zip.addStoredEntry(name, "x");
    const QByteArray archive = zip.finish();
    const QByteArray utf8 = name.toUtf8();
    EXPECT_EQ(le16(archive, 26), utf8.size());
    // ö takes two bytes in UTF-8, so the name has 15 characters but 16 bytes. Writing the
    // character count would cut the name short for a reader and shift the data by one byte.
    EXPECT_EQ(utf8.size(), name.size() + 1);
    EXPECT_EQ(archive.mid(30, utf8.size()), utf8);
    EXPECT_EQ(le16(archive, 6), 0x0800);
    // No entry of its own for the folder.
    EXPECT_EQ(zip.entryCount(), 1);
}

TEST(ZipArchiveWriter, TheSameEntriesGiveTheSameBytesAndFinishChangesNothing)
{
    const auto build = [] {
        ZipArchiveWriter zip;
        zip.addStoredEntry(QStringLiteral("[Content_Types].xml"), "<Types/>");
        zip.addStoredEntry(QStringLiteral("xl/workbook.xml"), QByteArray(1000, 'w'));
        return zip;
    };
    const ZipArchiveWriter first = build();
    const QByteArray archive = first.finish();
    // Finishing a const writer does not use it up, so it can be called again with the same result.
    EXPECT_EQ(first.finish(), archive);
    // A writer that is done hands over its buffers: the same bytes.
    EXPECT_EQ(build().finish(), archive);
    // A writer given up by std::move goes the same way as the temporary above, here with no
    // entries at all.
    EXPECT_EQ(std::move(ZipArchiveWriter()).finish().size(), 22);
}

TEST(ZipArchiveWriter, UnzipReadsTheArchiveBack)
{
    QTemporaryDir dir;
    ZipArchiveWriter zip;
    // The 70000 bytes need more than 16 bits for their size, "tom" has no data, and the last name
    // and its text lie outside ASCII.
    const QList<std::pair<QString, QByteArray>> entries = {
        {QStringLiteral("[Content_Types].xml"), "<Types/>"},
        {QStringLiteral("xl/worksheets/sheet1.xml"), QByteArray(70000, 'z')},
        {QStringLiteral("tom"), QByteArray()},
        {QStringLiteral("åäö/ü.txt"), "Grüße"},
    };
    for (const auto &[name, data] : entries)
        zip.addStoredEntry(name, data);
    const QString path = dir.filePath(QStringLiteral("test.zip"));
    ASSERT_TRUE(exporttest::writeFile(path, zip.finish()));

    QString report;
    EXPECT_TRUE(exporttest::unzipTest(path, &report)) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("No errors detected"))) << report.toStdString();
    // unzip reads brackets as a pattern, and takes names from archives made on MS-DOS (as ours say,
    // like every office package) as code page 437 whatever their UTF-8 flag: Python's reader
    // honours the flag.
    EXPECT_EQ(exporttest::unzipEntry(path, QStringLiteral("xl/worksheets/sheet1.xml")), entries[1].second);
    EXPECT_EQ(exporttest::unzipEntry(path, QStringLiteral("tom")), QByteArray());
    // Starts as a failure, so that an exit code never filled in cannot pass for success.
    int code = -1;
    // The script checks every entry's CRC, and a failed assert makes Python exit with an error.
    // Entries of 100 bytes or more are left out of the printed line, which here drops only the
    // sheet.
    const QString names =
        testsupport::runTool(exporttest::systemPython(),
                             {QStringLiteral("-c"),
                              QStringLiteral("import sys, zipfile\n"
                                             "z = zipfile.ZipFile(sys.argv[1])\n"
                                             "assert z.testzip() is None\n"
                                             "print('|'.join(i.filename + '=' + z.read(i).decode() for i in "
                                             "z.infolist() if i.file_size < 100))"),
                              path},
                             &code);
    EXPECT_EQ(code, 0);
    EXPECT_EQ(names.trimmed(), QStringLiteral("[Content_Types].xml=<Types/>|tom=|åäö/ü.txt=Grüße"));
}

TEST(ZipArchiveWriter, RefusesWhatItsFieldsCannotHoldAndStaysUnchanged)
{
    ZipArchiveWriter zip;
    // 65535 bytes is the longest name its 16-bit length field can hold, and it is accepted.
    zip.addStoredEntry(QString(65535, u'n'), "ok");
    const QByteArray before = zip.finish();
    EXPECT_THROW(zip.addStoredEntry(QString(65536, u'n'), "x"), std::length_error);
    // A character of two UTF-8 bytes pushes a name of 65535 characters past the limit.
    EXPECT_THROW(zip.addStoredEntry(QString(65534, u'n') + QStringLiteral("é"), "x"), std::length_error);
    // The refusal must come before a byte is appended. Half an entry left behind would shift every
    // offset after it.
    EXPECT_EQ(zip.finish(), before);
    EXPECT_EQ(zip.entryCount(), 1);
}

// The end record counts entries in 16 bits, so one more would wrap round to 0. Reusing one name
// also shows that the writer accepts duplicates.
TEST(ZipArchiveWriter, HoldsAtMost65535Entries)
{
    ZipArchiveWriter zip;
    for (int i = 0; i < 65535; ++i)
        zip.addStoredEntry(QStringLiteral("e"), QByteArray());
    EXPECT_EQ(zip.entryCount(), 65535);
    const qsizetype size = zip.output().size();
    EXPECT_THROW(zip.addStoredEntry(QStringLiteral("e"), QByteArray()), std::length_error);
    EXPECT_EQ(zip.entryCount(), 65535);
    // Both the count and the bytes are compared, since a local header without a directory record
    // would leave the count right.
    EXPECT_EQ(zip.output().size(), size);
    const QByteArray archive = zip.finish();
    // The highest count still fits its field and reads back unchanged.
    EXPECT_EQ(le16(archive, endRecord(archive) + 8), 65535);
}
