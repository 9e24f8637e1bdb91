#include "EngineTestSupport.h"
#include "pdf/PDFCatalogPatch.h"
#include "platform/pdf/PageGeometry.h"
#include "support/PdfFixture.h"

#include <QFile>
#include <QRegularExpression>
#include <QtConcurrent/QtConcurrentMap>

#include <gtest/gtest.h>

#include <iostream>
#include <optional>

using platform::PdfDocument;

// Files written by other programs (see tests/data/corpus/README.md and, for a page whose accents
// are glyphs apart from their letters, tests/data/accents/README.md): on a fresh copy of each,
// the first, a middle and the last line of each of the first three pages is replaced as the
// text-line editor does it (in the open document, then written through the catalog patch), along
// the line and in its text's direction: a line that reads right to left (habibi.pdf's Arabic line
// with a Latin word) gets Arabic text, drawn right to left and shaped, which reads back as typed
// through our reader and poppler's. Nothing but that line may change: the other pages read
// and look the same to poppler, the edited page looks the same outside the old line and the new
// text, and every other character of it keeps its place. Where the old glyphs had to stay under
// the white box, the test says so on stdout.

namespace {

constexpr int kDpi = 72;   // one pixel per point
constexpr int kMargin = 1; // pixels around a box: anti-aliasing at its edge
const QString kNewText = QStringLiteral("Ersatt rad");
const QString kNewRightToLeftText = QStringLiteral("نص بديل"); // "replacement text"

struct CorpusFile {
    QString name;
    QString password;
};

const QList<CorpusFile> kFiles = {
    {"crazyones-pdfa.pdf", {}},
    {"google-doc-document.pdf", {}},
    {"habibi.pdf", {}},
    {"inline-image.pdf", {}},
    {"libre-office-link.pdf", {}},
    {"libreoffice-writer-password.pdf", "openpassword"},
    {"minimal-document.pdf", {}},
    {"mistitled_outlines_example.pdf", {}},
    {"multicolumn.pdf", {}},
    {"pdflatex-4-pages.pdf", {}},
    {"pdflatex-forms.pdf", {}},
    {"reportlab-overlay.pdf", {}},
    {"with-attachment.pdf", {}},
    {"../accents/latex-no-fontenc.pdf", {}},
};

// One file as poppler sees it before any edit.
struct Baseline {
    CorpusFile file;
    QByteArray bytes;
    QStringList texts;
    std::vector<QImage> images;
};

struct Job {
    const Baseline *baseline;
    int page;
    PDFTextLine line;
};

struct Outcome {
    QString name;
    QStringList failures;
    QString fallback; // why the old glyphs stayed, when they did
};

QByteArray readCorpus(const QString &name)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/") + name);
    file.open(QIODevice::ReadOnly);
    return file.readAll();
}

PdfDocument open(const QByteArray &bytes, const QString &password)
{
    PdfDocument document = PdfDocument::fromData(bytes);
    if (!password.isEmpty() && !document.authenticate(password))
        throw std::runtime_error("wrong password");
    return document;
}

QStringList popplerTexts(const QByteArray &pdf, int pages, const QString &password)
{
    QStringList texts;
    for (int page = 0; page < pages; ++page)
        texts << testsupport::popplerText(pdf, page, password);
    return texts;
}

// Text without the marks poppler puts around a run of the other direction (where a word ends),
// words one space apart.
QString withoutDirectionMarks(QString text)
{
    static const QRegularExpression marks(QStringLiteral("[\\x{200e}\\x{200f}\\x{202a}-\\x{202e}]"));
    return text.replace(marks, QStringLiteral(" ")).simplified();
}

// The characters of after that are not in before at their place: the new text.
QRectF newTextExtent(const std::vector<platform::PdfTextChar> &before,
                     const std::vector<platform::PdfTextChar> &after)
{
    QRectF extent;
    for (const auto &c : after) {
        if (!missingCharacter({c}, before, QRectF()).isEmpty())
            extent |= c.box;
    }
    return extent;
}

// The page-space rect as pixels of the page's image, grown by the margin.
QRect pixelsOf(const platform::PageGeometry &geometry, const QRectF &rect)
{
    const QRectF shown = geometry.toDisplay.mapRect(rect.normalized());
    const double scale = kDpi / 72.0;
    return QRectF(shown.topLeft() * scale, shown.size() * scale)
        .toAlignedRect()
        .adjusted(-kMargin, -kMargin, kMargin, kMargin);
}

// Empty when the images are the same outside the allowed rects.
QString pixelDifference(const QImage &before, const QImage &after, const std::vector<QRect> &allowed)
{
    if (before.size() != after.size())
        return QStringLiteral("image size changed");
    for (int y = 0; y < before.height(); ++y) {
        const auto *a = reinterpret_cast<const QRgb *>(before.constScanLine(y));
        const auto *b = reinterpret_cast<const QRgb *>(after.constScanLine(y));
        for (int x = 0; x < before.width(); ++x) {
            if (a[x] == b[x])
                continue;
            bool inside = false;
            for (const QRect &rect : allowed)
                inside = inside || rect.contains(x, y);
            if (!inside)
                return QStringLiteral("pixel (%1, %2) changed").arg(x).arg(y);
        }
    }
    return {};
}

Outcome run(const Job &job)
{
    const Baseline &baseline = *job.baseline;
    const QString &password = baseline.file.password;
    Outcome outcome;
    outcome.name =
        QStringLiteral("%1 page %2 line \"%3\"").arg(baseline.file.name).arg(job.page + 1).arg(job.line.text);
    try {
        PdfDocument document = open(baseline.bytes, password);
        const auto before = document.page(job.page).characters();
        platform::TextRemoval removal;
        const QRectF rect = boxOf(job.line);
        const double size = job.line.fontSize > 0 ? job.line.fontSize : 0.75 * job.line.height;
        const QString typed = job.line.rightToLeft ? kNewRightToLeftText : kNewText;
        CorePDFDocument::drawInPlace(document, job.page, [&](platform::DrawContext &draw) {
            removal = CorePDFDocument::drawReplacementText(draw, job.line.fontName, typed, rect, size,
                                                           job.line.colorR, job.line.colorG, job.line.colorB,
                                                           job.line.direction, job.line.rightToLeft);
        });
        if (!removal.removed)
            outcome.fallback = removal.keptBecause;
        const std::optional<QByteArray> saved = PDFCatalogPatch::patchedData(document);
        if (!saved)
            throw std::runtime_error("no bytes written");

        if (!testsupport::qpdfCheck(*saved, password))
            outcome.failures << "qpdf --check fails";
        PdfDocument reopened = PdfDocument::fromData(*saved);
        if (!password.isEmpty() && (!reopened.needsPassword() || !reopened.authenticate(password)))
            outcome.failures << "the password no longer locks the file the same way";
        const auto after = reopened.page(job.page).characters();
        if (const QString missing = missingCharacter(before, after, rect); !missing.isEmpty())
            outcome.failures << "moved or vanished: " + missing;
        // Right-to-left text drawn reversed or unjoined would read otherwise.
        if (job.line.rightToLeft &&
            !textsOf(CorePDFDocument::extractTextLines(reopened.page(job.page))).contains(typed))
            outcome.failures << "the new text does not read back as typed";

        const int pages = int(baseline.texts.size());
        const QStringList texts = popplerTexts(*saved, pages, password);
        if (job.line.rightToLeft && !withoutDirectionMarks(texts[job.page]).contains(typed))
            outcome.failures << "poppler does not read the new text as typed";
        const std::vector<QImage> images = testsupport::popplerImages(*saved, kDpi, password);
        if (int(images.size()) != pages)
            throw std::runtime_error("pdftoppm drew " + std::to_string(images.size()) + " pages");
        for (int page = 0; page < pages; ++page) {
            if (page == job.page)
                continue;
            if (texts[page] != baseline.texts[page])
                outcome.failures << QStringLiteral("pdftotext of page %1 changed").arg(page + 1);
            if (images[size_t(page)] != baseline.images[size_t(page)])
                outcome.failures << QStringLiteral("pixels of page %1 changed").arg(page + 1);
        }
        const platform::PageGeometry geometry = platform::PageGeometry::of(reopened.page(job.page));
        const std::vector<QRect> allowed{pixelsOf(geometry, rect),
                                         pixelsOf(geometry, newTextExtent(before, after))};
        if (const QString changed =
                pixelDifference(baseline.images[size_t(job.page)], images[size_t(job.page)], allowed);
            !changed.isEmpty())
            outcome.failures << "edited page: " + changed;
    } catch (const std::exception &error) {
        outcome.failures << QString::fromUtf8(error.what());
    }
    return outcome;
}

} // namespace

TEST(CorpusLineReplacement, OnlyTheReplacedLineChanges)
{
    std::vector<Baseline> baselines;
    baselines.reserve(size_t(kFiles.size()));
    for (const CorpusFile &file : kFiles) {
        Baseline baseline{file, readCorpus(file.name), {}, {}};
        ASSERT_FALSE(baseline.bytes.isEmpty()) << file.name.toStdString();
        const PdfDocument document = open(baseline.bytes, file.password);
        baseline.texts = popplerTexts(baseline.bytes, document.pageCount(), file.password);
        baseline.images = testsupport::popplerImages(baseline.bytes, kDpi, file.password);
        ASSERT_EQ(int(baseline.images.size()), document.pageCount()) << file.name.toStdString();
        baselines.push_back(std::move(baseline));
    }

    QList<Job> jobs;
    for (const Baseline &baseline : baselines) {
        const PdfDocument document = open(baseline.bytes, baseline.file.password);
        for (int page = 0; page < std::min(3, document.pageCount()); ++page) {
            const auto lines = CorePDFDocument::extractTextLines(document.page(page));
            std::vector<std::size_t> picked;
            for (std::size_t index : {std::size_t(0), lines.size() / 2, lines.size() - 1}) {
                if (!lines.empty() && std::find(picked.begin(), picked.end(), index) == picked.end())
                    picked.push_back(index);
            }
            for (std::size_t index : picked)
                jobs << Job{&baseline, page, lines[index]};
        }
    }
    EXPECT_GE(jobs.size(), 40);

    const QList<Outcome> outcomes = QtConcurrent::blockingMapped(jobs, run);
    int fallbacks = 0;
    for (const Outcome &outcome : outcomes) {
        EXPECT_TRUE(outcome.failures.isEmpty())
            << outcome.name.toStdString() << ": " << outcome.failures.join("; ").toStdString();
        if (!outcome.fallback.isEmpty()) {
            ++fallbacks;
            std::cout << "[ white box ] " << outcome.name.toStdString() << ": "
                      << outcome.fallback.toStdString() << std::endl;
        }
    }
    std::cout << "[ replaced  ] " << outcomes.size() << " lines, old glyphs kept under the box in "
              << fallbacks << std::endl;
}
