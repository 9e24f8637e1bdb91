// The words of our text lines against the words poppler's pdftotext reads from the same pages: on
// real PDFs made by other programs, and on generated pages whose words are set apart by
// positioning alone, without space characters.
#include "pdf/CorePDFEngine.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "support/PdfFixture.h"

#include <QFile>
#include <QHash>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryFile>

#include <gtest/gtest.h>

#include <algorithm>
#include <functional>

using platform::PdfDocument;
using testsupport::PdfFixture;

namespace {

constexpr double kFloor = 0.98;

const QString kCorpus = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/");

bool isEmbeddingMark(QChar c)
{
    const char16_t u = c.unicode();
    return u == 0x200e || u == 0x200f || (u >= 0x202a && u <= 0x202e) || (u >= 0x2066 && u <= 0x2069);
}

bool hasRightToLeft(const QString &word)
{
    return std::any_of(word.begin(), word.end(),
                       [](QChar c) { return c.direction() == QChar::DirR || c.direction() == QChar::DirAL; });
}

// Words split at white space, in compatibility form (a ligature is its letters). pdftotext writes
// right-to-left runs in logical order between embedding marks: the marks part words, and a word
// with right-to-left letters counts only in the order it was written.
QStringList wordsOf(const QString &text)
{
    QString normal = text.normalized(QString::NormalizationForm_KC);
    for (QChar &c : normal) {
        if (isEmbeddingMark(c))
            c = u' ';
    }
    static const QRegularExpression blanks(QStringLiteral("\\s+"));
    return normal.split(blanks, Qt::SkipEmptyParts);
}

// The words of each page's text lines.
QList<QStringList> lineWords(const PdfDocument &doc)
{
    QList<QStringList> pages;
    for (int i = 0; i < doc.pageCount(); ++i) {
        QStringList words;
        for (const PDFTextLine &line : CorePDFDocument::extractTextLines(doc.page(i)))
            words += wordsOf(line.text);
        pages << words;
    }
    return pages;
}

// The words pdftotext reads from each page (it ends every page with a form feed).
QList<QStringList> pdftotextWords(const QString &path, const QString &password = {})
{
    QStringList arguments{QStringLiteral("-layout"), QStringLiteral("-enc"), QStringLiteral("UTF-8")};
    if (!password.isEmpty())
        arguments << QStringLiteral("-upw") << password;
    arguments << path << QStringLiteral("-");
    QProcess process;
    process.start(QStringLiteral("pdftotext"), arguments);
    process.waitForFinished(60000);
    QStringList pageTexts = QString::fromUtf8(process.readAllStandardOutput()).split(u'\f');
    if (pageTexts.size() > 1 && pageTexts.last().trimmed().isEmpty())
        pageTexts.removeLast();
    QList<QStringList> pages;
    for (const QString &text : pageTexts)
        pages << wordsOf(text);
    return pages;
}

struct WordScore {
    double recall = 1;
    double precision = 1;
    QStringList missing; // pdftotext's words we lack
    QStringList extra;   // our words pdftotext lacks
};

// Counts words as a multiset on each page: a word found twice on a page must be read twice there,
// and a word read on another page does not count.
WordScore score(const QList<QStringList> &ours, const QList<QStringList> &theirs)
{
    WordScore s;
    qsizetype common = 0;
    qsizetype ourCount = 0;
    qsizetype theirCount = 0;
    for (qsizetype page = 0; page < std::max(ours.size(), theirs.size()); ++page) {
        QHash<QString, int> left;
        for (const QString &word : ours.value(page))
            ++left[word];
        ourCount += ours.value(page).size();
        theirCount += theirs.value(page).size();
        for (const QString &word : theirs.value(page)) {
            if (int &count = left[word]; count > 0) {
                --count;
                ++common;
            } else {
                s.missing << word;
            }
        }
        for (auto it = left.cbegin(); it != left.cend(); ++it) {
            for (int i = 0; i < it.value(); ++i)
                s.extra << it.key();
        }
    }
    if (theirCount > 0)
        s.recall = double(common) / double(theirCount);
    if (ourCount > 0)
        s.precision = double(common) / double(ourCount);
    return s;
}

std::string describe(const WordScore &s)
{
    return QStringLiteral("recall %1, precision %2; missing: %3; extra: %4")
        .arg(s.recall, 0, 'f', 3)
        .arg(s.precision, 0, 'f', 3)
        .arg(s.missing.mid(0, 12).join(u' '), s.extra.mid(0, 12).join(u' '))
        .toStdString();
}

// The characters of each page's words, each counted: for text whose words the two readers part
// differently.
QList<QStringList> charactersOf(const QList<QStringList> &pages)
{
    QList<QStringList> characters;
    for (const QStringList &words : pages) {
        QStringList page;
        for (const QString &word : words) {
            for (const uint code : word.toUcs4())
                page << QString::fromUcs4(reinterpret_cast<const char32_t *>(&code), 1);
        }
        characters << page;
    }
    return characters;
}

enum class Measure { words, characters };

// Recall is at least kFloor on every file; precision at least its floor.
struct CorpusFile {
    const char *name;
    double floor = kFloor;
    const char *password = "";
    Measure measure = Measure::words;
};

// Files whose precision lies below kFloor, with why:
// imagemagick-images.pdf (precision 0: four words where pdftotext reads none): its only text,
// "Background" on each page, is set above pages 3.84 points tall; pdftotext skips text outside
// the page, MuPDF and our lines read it.
const CorpusFile kCorpusFiles[] = {
    {"cmyk-image.pdf"},
    {"crazyones-pdfa.pdf"},
    // Its flag emoji stand in /ActualText spans; its raised footnote numbers stay on the figures
    // before them ("273.879.7501"), as copy and pdftotext read them.
    {"google-doc-document.pdf"},
    // pdftotext glues its Latin and Arabic words together.
    {"habibi.pdf", kFloor, "", Measure::characters},
    {"imagemagick-images.pdf", 0.0},
    {"inline-image.pdf"},
    {"libre-office-link.pdf"},
    {"libreoffice-writer-password.pdf", kFloor, "openpassword"},
    {"minimal-document.pdf"},
    {"mistitled_outlines_example.pdf"},
    {"multicolumn.pdf"},
    {"pdflatex-4-pages.pdf"},
    {"pdflatex-forms.pdf"},
    {"reportlab-overlay.pdf"},
    {"with-attachment.pdf"},
};

void PrintTo(const CorpusFile &file, std::ostream *out)
{
    *out << file.name;
}

class CorpusWords : public ::testing::TestWithParam<CorpusFile> {};

} // namespace

TEST_P(CorpusWords, MatchWhatPdftotextReads)
{
    const CorpusFile &file = GetParam();
    const QString path = kCorpus + QLatin1String(file.name);
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly)) << path.toStdString();
    PdfDocument doc = PdfDocument::fromData(pdf.readAll());
    if (*file.password) {
        ASSERT_TRUE(doc.authenticate(QString::fromLatin1(file.password)));
    }

    QList<QStringList> ours = lineWords(doc);
    QList<QStringList> theirs = pdftotextWords(path, QString::fromLatin1(file.password));
    ASSERT_EQ(theirs.size(), doc.pageCount());
    if (file.measure == Measure::characters) {
        ours = charactersOf(ours);
        theirs = charactersOf(theirs);
    }
    const WordScore s = score(ours, theirs);
    RecordProperty("recall", QString::number(s.recall, 'f', 3).toStdString());
    RecordProperty("precision", QString::number(s.precision, 'f', 3).toStdString());
    EXPECT_GE(s.recall, kFloor) << describe(s);
    EXPECT_GE(s.precision, file.floor) << describe(s);
}

INSTANTIATE_TEST_SUITE_P(Corpus, CorpusWords, ::testing::ValuesIn(kCorpusFiles), [](const auto &info) {
    std::string name = info.param.name;
    std::replace_if(
        name.begin(), name.end(), [](char c) { return !std::isalnum(static_cast<unsigned char>(c)); }, '_');
    return name;
});

// Right-to-left lines from LibreOffice: every word as pdftotext reads it, in the order it was
// written.
TEST(DirectionWords, RightToLeftWordsMatchPdftotextInOrder)
{
    const QString path = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/directions/writer-hebrew-arabic.pdf");
    QFile pdf(path);
    ASSERT_TRUE(pdf.open(QIODevice::ReadOnly));
    const QList<QStringList> ours = lineWords(PdfDocument::fromData(pdf.readAll()));
    const QList<QStringList> theirs = pdftotextWords(path);
    ASSERT_EQ(ours.size(), 1);
    EXPECT_GE(std::count_if(ours[0].begin(), ours[0].end(), hasRightToLeft), 10);
    const WordScore s = score(ours, theirs);
    EXPECT_EQ(s.recall, 1) << describe(s);
    EXPECT_EQ(s.precision, 1) << describe(s);
}

TEST(CorpusWords, AtMostThreeFilesFallShort)
{
    const auto below = std::count_if(std::begin(kCorpusFiles), std::end(kCorpusFiles),
                                     [](const CorpusFile &file) { return file.floor < kFloor; });
    EXPECT_LE(below, 3);
}

namespace {

// A generated page: its content stream and the words it shows.
struct SetWords {
    QByteArray content;
    QStringList words;
};

const QStringList &sampleWords()
{
    static const QStringList words =
        QStringLiteral("Lorem ipsum dolor sit amet, consectetur adipiscing elit. Sed do eiusmod tempor "
                       "incididunt ut labore et dolore magna aliqua. Ut enim ad minim veniam, quis nostrud "
                       "exercitation ullamco laboris nisi ut aliquip ex ea commodo consequat.")
            .split(u' ');
    return words;
}

QByteArray number(double value)
{
    return QByteArray::number(value, 'f', 2);
}

// The sample's words in rows of perRow, as setRow writes each row at its baseline.
SetWords rows(int perRow, const std::function<QByteArray(const QStringList &, double)> &setRow)
{
    SetWords page;
    const QStringList &words = sampleWords();
    double y = 720;
    for (qsizetype at = 0; at < words.size(); at += perRow, y -= 18) {
        const QStringList row = words.mid(at, perRow);
        page.content += setRow(row, y);
        page.words += row;
    }
    return page;
}

// Courier's glyphs are 0.6 em wide, so where each word ends is known.
double courierWidth(const QString &word, double size)
{
    return 0.6 * size * double(word.size());
}

SetWords wordsPlacedOneByOne()
{
    return rows(6, [](const QStringList &row, double y) {
        QByteArray content;
        double x = 72;
        for (const QString &word : row) {
            content +=
                "BT /F3 12 Tf " + number(x) + " " + number(y) + " Td (" + word.toLatin1() + ") Tj ET\n";
            x += courierWidth(word, 12) + 0.3 * 12;
        }
        return content;
    });
}

SetWords glyphsPlacedOneByOne()
{
    return rows(7, [](const QStringList &row, double y) {
        QByteArray content = "BT /F3 10 Tf\n";
        double x = 72;
        for (const QString &word : row) {
            for (QChar c : word) {
                content += "1 0 0 1 " + number(x) + " " + number(y) + " Tm (" +
                           QByteArray(1, char(c.unicode())) + ") Tj\n";
                x += 6;
            }
            x += 0.35 * 10;
        }
        return content + "ET\n";
    });
}

// A TJ array that moves words apart by adjustment (thousandths of the size) instead of spaces.
QByteArray adjusted(const QStringList &row, int adjustment)
{
    QByteArray array = "[";
    for (qsizetype i = 0; i < row.size(); ++i)
        array += (i ? QByteArray::number(-adjustment) : QByteArray()) + "(" + row[i].toLatin1() + ")";
    return array + "] TJ";
}

SetWords wordsApartByAdjustment()
{
    return rows(8, [](const QStringList &row, double y) {
        return "BT /F1 11 Tf 72 " + number(y) + " Td " + adjusted(row, 300) + " ET\n";
    });
}

SetWords letterSpacedWords()
{
    return rows(6, [](const QStringList &row, double y) {
        return "BT /F2 10 Tf 1 Tc 72 " + number(y) + " Td " + adjusted(row, 400) + " ET\n";
    });
}

// Two columns whose gutter (10 points) is narrower than the gap that splits a row.
SetWords columnsCloseTogether()
{
    return rows(6, [](const QStringList &row, double y) {
        const QStringList left = row.mid(0, 3);
        const QStringList right = row.mid(3);
        double width = 0;
        for (const QString &word : left)
            width += courierWidth(word, 10) + 3;
        return "BT /F3 10 Tf 72 " + number(y) + " Td " + adjusted(left, 300) + " ET\nBT /F3 10 Tf " +
               number(72 + width - 3 + 10) + " " + number(y) + " Td " + adjusted(right, 300) + " ET\n";
    });
}

// Each row's second half drawn first; one word drawn as two touching pieces, its end first.
SetWords drawnOutOfOrder()
{
    SetWords page = rows(6, [](const QStringList &row, double y) {
        const QStringList first = row.mid(0, 3);
        double width = 0;
        for (const QString &word : first)
            width += courierWidth(word, 12) + 0.3 * 12;
        return "BT /F3 12 Tf " + number(72 + width) + " " + number(y) + " Td " + adjusted(row.mid(3), 300) +
               " ET\nBT /F3 12 Tf 72 " + number(y) + " Td " + adjusted(first, 300) + " ET\n";
    });
    page.content += "BT /F3 12 Tf " + number(72 + courierWidth("Hel", 12)) +
                    " 400 Td (lo) Tj ET\n"
                    "BT /F3 12 Tf 72 400 Td (Hel) Tj ET\n";
    page.words << "Hello";
    return page;
}

SetWords sizesMixedOnOneBaseline()
{
    return rows(6, [](const QStringList &row, double y) {
        QByteArray content;
        double x = 72;
        for (qsizetype i = 0; i < row.size(); ++i) {
            const double size = i % 2 ? 9 : 14;
            content += "BT /F3 " + number(size) + " Tf " + number(x) + " " + number(y - 6) + " Td (" +
                       row[i].toLatin1() + ") Tj ET\n";
            x += courierWidth(row[i], size) + 0.3 * 14;
        }
        return content;
    });
}

struct GeneratedPage {
    const char *name;
    SetWords (*set)();
};

void PrintTo(const GeneratedPage &page, std::ostream *out)
{
    *out << page.name;
}

class GeneratedWords : public ::testing::TestWithParam<GeneratedPage> {};

QStringList sorted(QStringList words)
{
    words.sort();
    return words;
}

} // namespace

TEST_P(GeneratedWords, AreTheWordsSetAndWhatPdftotextReads)
{
    const SetWords set = GetParam().set();
    PdfFixture fixture;
    fixture.addPage(set.content);
    const QByteArray pdf = fixture.build();
    QTemporaryFile file;
    ASSERT_TRUE(file.open());
    file.write(pdf);
    file.flush();

    const QList<QStringList> ours = lineWords(PdfDocument::fromData(pdf));
    ASSERT_EQ(ours.size(), 1);
    EXPECT_EQ(sorted(ours.first()), sorted(set.words));
    const WordScore s = score(ours, pdftotextWords(file.fileName()));
    EXPECT_GE(s.recall, kFloor) << describe(s);
    EXPECT_GE(s.precision, kFloor) << describe(s);
}

INSTANTIATE_TEST_SUITE_P(NoSpaceCharacters, GeneratedWords,
                         ::testing::Values(GeneratedPage{"wordsPlacedOneByOne", wordsPlacedOneByOne},
                                           GeneratedPage{"glyphsPlacedOneByOne", glyphsPlacedOneByOne},
                                           GeneratedPage{"wordsApartByAdjustment", wordsApartByAdjustment},
                                           GeneratedPage{"letterSpacedWords", letterSpacedWords},
                                           GeneratedPage{"columnsCloseTogether", columnsCloseTogether},
                                           GeneratedPage{"drawnOutOfOrder", drawnOutOfOrder},
                                           GeneratedPage{"sizesMixedOnOneBaseline", sizesMixedOnOneBaseline}),
                         [](const auto &info) { return std::string(info.param.name); });
