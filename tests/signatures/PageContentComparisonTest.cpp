// A page's content after signing compared as the renderer reads it: content that MuPDF reads
// otherwise than a tokenizer of its own would (an inline image's data read by its size, streams
// read as one) is a change exactly when MuPDF draws it otherwise. Every row is also drawn with
// MuPDF, so no row can pass on a change nobody sees.
#include "ComparisonTesting.h"

#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/ExternalTool.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cctype>
#include <functional>
#include <optional>

using testsupport::streamObject;
using testsupport::TestPdfSigner;

namespace {

// Objects of signedWithContents: the page's first content stream, the second when there are two.
constexpr int kFirstStream = 4;
constexpr int kSecondStream = 5;

QImage drawn(const QByteArray &pdf)
{
    return platform::PdfDocument::fromData(pdf).page(0).render(2.0);
}

// The verdict, and the drawing MuPDF makes of both revisions: alike exactly when equivalent.
void expectRow(const comparisontesting::LaterUpdate &row)
{
    const QByteArray later = comparisontesting::expectVerdict(row);
    SCOPED_TRACE(row.name);
    ASSERT_GT(later.size(), row.signedRevision.size());
    const QImage before = drawn(row.signedRevision);
    ASSERT_FALSE(before.isNull());
    EXPECT_EQ(before == drawn(later), row.equivalent);
}

// An update writing the object anew as the stream given.
std::function<QByteArray(const QByteArray &)> rewritten(int number, const QByteArray &stream)
{
    return [=](const QByteArray &pdf) { return TestPdfSigner::appendUpdate(pdf, {{number, stream}}); };
}

QByteArray flateStream(const QByteArray &data, int level = 9)
{
    return streamObject(comparisontesting::deflated(data, level), "/Filter /FlateDecode");
}

// A grey bar of 64 by 1 samples, unfiltered, whose data begins with a newline, "EI", a space and
// "%": a reader that ends the data at the first "EI" takes the rest for a comment.
const QByteArray kFalseEiPrefix = "\nEI %";
QByteArray falseEiImage(char bar)
{
    const QByteArray samples = kFalseEiPrefix + QByteArray(64 - kFalseEiPrefix.size(), bar);
    return "q 160 0 0 40 20 80 cm BI /W 64 /H 1 /BPC 8 /CS /G ID " + samples + " EI Q";
}

// A string shown across the two streams of /Contents.
const QByteArray kTotalStart = "BT /F1 14 Tf 10 100 Td (Total:";
QByteArray totalEnd(const QByteArray &amount)
{
    return "x%" + amount + " SEK\n) Tj ET";
}

// 64 by 1 grey samples, ASCIIHex then Flate.
QByteArray filteredImage(const QByteArray &samples, int level)
{
    return "q 160 0 0 40 20 80 cm BI /W 64 /H 1 /BPC 8 /CS /G /F [/AHx /Fl] ID " +
           comparisontesting::deflated(samples, level).toHex() + "> EI Q";
}

QByteArray rampSamples()
{
    QByteArray samples;
    for (int i = 0; i < 64; ++i)
        samples.append(char(i * 4));
    return samples;
}

// 8 by 1 samples indexing red (0) and blue (1).
QByteArray indexedImage(const QByteArray &indices)
{
    return "q 160 0 0 40 20 80 cm BI /W 8 /H 1 /BPC 8 /CS [/I /RGB 1 <FF00000000FF>] ID " + indices + " EI Q";
}

const QByteArray kIndices("\x00\x01\x00\x01\x01\x00\x01\x00", 8);

} // namespace

TEST(PageContentComparisonTest, ContentIsComparedAsTheRendererReadsIt)
{
    const QByteArray falseEi = comparisontesting::signedWithContents({streamObject(falseEiImage('\x10'))});
    const QByteArray acrossStreams =
        comparisontesting::signedWithContents({streamObject(kTotalStart), streamObject(totalEnd("12 500"))});
    const QByteArray filtered =
        comparisontesting::signedWithContents({streamObject(filteredImage(rampSamples(), 9))});
    const QByteArray indexed = comparisontesting::signedWithContents({streamObject(indexedImage(kIndices))});

    QByteArray oneSampleChanged = rampSamples();
    oneSampleChanged[20] = char(0xf0);
    QByteArray oneIndexChanged = kIndices;
    oneIndexChanged[3] = '\x00';

    const comparisontesting::LaterUpdate rows[] = {
        {"the bytes after a false EI changed", falseEi,
         rewritten(kFirstStream, streamObject(falseEiImage('\xff'))), false},
        {"a false EI saved again compressed", falseEi,
         rewritten(kFirstStream, flateStream(falseEiImage('\x10'))), true},
        {"a string across streams, one byte of its second part changed", acrossStreams,
         rewritten(kSecondStream, streamObject(totalEnd("99 999"))), false},
        {"a string across streams saved again compressed", acrossStreams,
         rewritten(kSecondStream, flateStream(totalEnd("12 500"))), true},
        {"a string across streams joined with the space the renderer puts between them", acrossStreams,
         [](const QByteArray &pdf) {
             return comparisontesting::withContents(pdf,
                                                    {streamObject(kTotalStart + ' ' + totalEnd("12 500"))});
         },
         true},
        {"a string across streams joined without that space", acrossStreams,
         [](const QByteArray &pdf) {
             return comparisontesting::withContents(pdf, {streamObject(kTotalStart + totalEnd("12 500"))});
         },
         false},
        {"an ASCIIHex and Flate inline image, one sample changed", filtered,
         rewritten(kFirstStream, streamObject(filteredImage(oneSampleChanged, 9))), false},
        {"an ASCIIHex and Flate inline image compressed otherwise", filtered,
         rewritten(kFirstStream, streamObject(filteredImage(rampSamples(), 1))), true},
        {"an /Indexed inline image, one index changed", indexed,
         rewritten(kFirstStream, streamObject(indexedImage(oneIndexChanged))), false},
        {"an /Indexed inline image saved again compressed", indexed,
         rewritten(kFirstStream, flateStream(indexedImage(kIndices))), true},
    };
    for (const comparisontesting::LaterUpdate &row : rows)
        expectRow(row);
}

TEST(PageContentComparisonTest, EverySampleOfAnInlineImageCounts)
{
    // Each byte of the image's data changed in turn, those that read as "EI" or a comment to a
    // tokenizer of one's own included.
    const QByteArray content = falseEiImage('\x10');
    const QByteArray signedFile = comparisontesting::signedWithContents({streamObject(content)});
    const qsizetype data = content.indexOf(" ID ") + 4;
    const QImage before = drawn(signedFile);
    for (qsizetype i = 0; i < 64; ++i) {
        SCOPED_TRACE(i);
        QByteArray changed = content;
        changed[data + i] = char(changed.at(data + i) ^ 0x80);
        const QByteArray later =
            TestPdfSigner::appendUpdate(signedFile, {{kFirstStream, flateStream(changed)}});
        EXPECT_FALSE(comparisontesting::equivalent(signedFile, later));
        EXPECT_NE(before, drawn(later));
    }
}

TEST(PageContentComparisonTest, EveryByteOfAStringAcrossStreamsCounts)
{
    const QByteArray signedFile =
        comparisontesting::signedWithContents({streamObject(kTotalStart), streamObject(totalEnd("12 500"))});
    const QByteArray second = totalEnd("12 500");
    const qsizetype stringEnd = second.indexOf(')');
    for (qsizetype i = 0; i < stringEnd; ++i) {
        SCOPED_TRACE(i);
        QByteArray changed = second;
        changed[i] = changed.at(i) == '9' ? '8' : '9';
        const QByteArray later =
            TestPdfSigner::appendUpdate(signedFile, {{kSecondStream, streamObject(changed)}});
        EXPECT_FALSE(comparisontesting::equivalent(signedFile, later));
    }
}

TEST(PageContentComparisonTest, ReadingIsBoundedByTheLimits)
{
    // A 128 by 128 inline image, stored plain when signed and compressed later: only reading tells
    // the two apart, and reading takes the content's bytes and the image's pixels on each side.
    const QByteArray content =
        "q 160 0 0 160 20 20 cm BI /W 128 /H 128 /BPC 8 /CS /G ID " + QByteArray(128 * 128, '\x40') + " EI Q";
    const QByteArray signedFile = comparisontesting::signedWithContents({streamObject(content)});
    const QByteArray later = TestPdfSigner::appendUpdate(signedFile, {{kFirstStream, flateStream(content)}});
    EXPECT_TRUE(comparisontesting::equivalent(signedFile, later));

    // Per stream: the content's decoded size, to the byte.
    for (const qint64 streamBytes :
         {qint64(1024), content.size() - 1, content.size(), content.size() + 1, qint64(1) << 20}) {
        SCOPED_TRACE(streamBytes);
        platform::Comparison::Limits limits;
        limits.streamBytes = streamBytes;
        EXPECT_EQ(comparisontesting::equivalent(signedFile, later, limits), streamBytes >= content.size());
    }

    // In all: both contents and both readings, each of which holds the pixels; once it holds, it
    // holds for any larger limit.
    const qint64 least = 2 * content.size() + 2 * 128 * 128;
    std::optional<qint64> first;
    for (qint64 totalBytes = 1024; totalBytes <= least + 8192; totalBytes += 512) {
        SCOPED_TRACE(totalBytes);
        platform::Comparison::Limits limits;
        limits.totalBytes = totalBytes;
        const bool same = comparisontesting::equivalent(signedFile, later, limits);
        EXPECT_TRUE(!first || same);
        if (same && !first)
            first = totalBytes;
    }
    ASSERT_TRUE(first);
    EXPECT_GE(*first, least);
    EXPECT_LE(*first, least + 4096);
}

TEST(PageContentComparisonTest, RealFilesWithTheirContentWrittenAnewReadTheSame)
{
    // Files made by other programs (tests/data/corpus, see its README), their content streams
    // written anew by qpdf, normalised and compressed otherwise or not at all: the same drawing in
    // other bytes. One digit of the first page's content changed in place is a change.
    const QString corpus = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/");
    const QTemporaryDir folder;
    ASSERT_TRUE(folder.isValid());
    const auto bytesOf = [](const QString &path) {
        QFile file(path);
        EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        return file.readAll();
    };
    const auto qpdf = [&](const QStringList &options, const QString &in, const QString &out) {
        int exitCode = -1;
        testsupport::runTool(QStringLiteral("qpdf"), options + QStringList{in, out}, &exitCode);
        EXPECT_TRUE(exitCode == 0 || exitCode == 3) << in.toStdString(); // 3: warnings only
        return bytesOf(out);
    };
    int files = 0;
    for (const QString &name : QDir(corpus).entryList({QStringLiteral("*.pdf")}, QDir::Files, QDir::Name)) {
        if (name == QStringLiteral("libreoffice-writer-password.pdf"))
            continue; // qpdf needs its password
        SCOPED_TRACE(name.toStdString());
        ++files;
        const QByteArray original = bytesOf(corpus + name);
        const QByteArray recompressed = qpdf({"--normalize-content=y", "--recompress-flate",
                                              "--compression-level=1", "--object-streams=generate"},
                                             corpus + name, folder.filePath(name + ".recompressed"));
        EXPECT_TRUE(platform::Comparison::equivalentRevisions(original, recompressed, {}));

        QByteArray plain =
            qpdf({"--qdf", "--object-streams=disable"}, corpus + name, folder.filePath(name + ".qdf"));
        EXPECT_TRUE(platform::Comparison::equivalentRevisions(original, plain, {}));
        const qsizetype contents = plain.indexOf("%% Contents for page 1");
        ASSERT_GE(contents, 0);
        const qsizetype start = plain.indexOf("stream\n", contents) + qstrlen("stream\n");
        const qsizetype end = plain.indexOf("endstream", start);
        qsizetype digit = start;
        while (digit < end && !std::isdigit(static_cast<unsigned char>(plain.at(digit))))
            ++digit;
        ASSERT_LT(digit, end);
        plain[digit] = plain.at(digit) == '7' ? '8' : '7';
        EXPECT_FALSE(platform::Comparison::equivalentRevisions(original, plain, {}));
    }
    EXPECT_GE(files, 10);
}
