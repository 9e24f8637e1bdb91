#include "PdfFixture.h"

#include "ExternalTool.h"
#include "MupdfDocument.h"
#include "PdfReferences.h"
#include "QpdfCheck.h"
#include "platform/pdf/mu/MuContext.h"
#include "platform/pdf/mu/MuHandles.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTemporaryFile>

#include <algorithm>
#include <functional>

namespace testsupport {

PdfFixture::PdfFixture()
{
    pagesNumber = reserve();
    fontsNumber =
        addObject("<< /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica /Encoding /WinAnsiEncoding >>"
                  " /F2 << /Type /Font /Subtype /Type1 /BaseFont /Times-Roman /Encoding /WinAnsiEncoding >>"
                  " /F3 << /Type /Font /Subtype /Type1 /BaseFont /Courier /Encoding /WinAnsiEncoding >>"
                  " /F4 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica-Bold /Encoding "
                  "/WinAnsiEncoding >>"
                  " /F5 << /Type /Font /Subtype /Type1 /BaseFont /" +
                  QByteArray(kLongFontName) +
                  " /Encoding /WinAnsiEncoding >>"
                  " /F6 << /Type /Font /Subtype /TrueType /BaseFont /DejaVuSans-Bold /Encoding "
                  "/WinAnsiEncoding >>"
                  " /F7 << /Type /Font /Subtype /TrueType /BaseFont /ABCDEF+DejaVuSerif /Encoding "
                  "/WinAnsiEncoding >> >>");
}

int PdfFixture::reserve()
{
    objects.emplace_back();
    return int(objects.size());
}

void PdfFixture::set(int number, const QByteArray &body)
{
    objects[size_t(number - 1)] = body;
}

int PdfFixture::addObject(const QByteArray &body)
{
    const int number = reserve();
    set(number, body);
    return number;
}

int PdfFixture::addStream(const QByteArray &dictEntries, const QByteArray &data)
{
    return addObject("<< " + dictEntries + " /Length " + QByteArray::number(data.size()) + " >>\nstream\n" +
                     data + "\nendstream");
}

int PdfFixture::addDejaVuSansDescendant(int fontFile, const QByteArray &widths)
{
    const int descriptor = addObject("<< /Type /FontDescriptor /FontName /DejaVuSans /Flags 32 "
                                     "/FontBBox [-1021 -463 1793 1232] /ItalicAngle 0 /Ascent 928 "
                                     "/Descent -236 /CapHeight 729 /StemV 80 /FontFile2 " +
                                     QByteArray::number(fontFile) + " 0 R >>");
    return addObject("<< /Type /Font /Subtype /CIDFontType2 /BaseFont /DejaVuSans "
                     "/CIDSystemInfo << /Registry (Adobe) /Ordering (Identity) /Supplement 0 >> "
                     "/FontDescriptor " +
                     QByteArray::number(descriptor) + " 0 R /W [" + widths + "] /CIDToGIDMap /Identity >>");
}

int PdfFixture::addForm(const QByteArray &content, const QByteArray &matrix)
{
    return addStream(
        "/Type /XObject /Subtype /Form /BBox [0 0 612 792] /Matrix " + matrix +
            " /Resources << /Font << /F1 << /Type /Font /Subtype /Type1 /BaseFont /Helvetica >> >> >>",
        content);
}

int PdfFixture::addPage(const QByteArray &content, const QByteArray &pageExtra, const QByteArray &mediaBox,
                        const QByteArray &resourcesExtra)
{
    return addPageObject(addStream({}, content), pageExtra, mediaBox, resourcesExtra);
}

int PdfFixture::addPageWithContents(int contents, const QByteArray &pageExtra)
{
    return addPageObject(contents, pageExtra, "[0 0 612 792]", {});
}

int PdfFixture::addPageObject(int contents, const QByteArray &pageExtra, const QByteArray &mediaBox,
                              const QByteArray &resourcesExtra)
{
    const int page =
        addObject("<< /Type /Page /Parent " + QByteArray::number(pagesNumber) + " 0 R /MediaBox " + mediaBox +
                  " /Resources << /Font " + QByteArray::number(fontsNumber) + " 0 R " + resourcesExtra +
                  " >> /Contents " + QByteArray::number(contents) + " 0 R " + pageExtra + " >>");
    pages.push_back(page);
    return page;
}

QByteArray PdfFixture::build() const
{
    std::vector<QByteArray> all = objects;
    QByteArray kids;
    for (int page : pages)
        kids += QByteArray::number(page) + " 0 R ";
    all[size_t(pagesNumber - 1)] = "<< /Type /Pages /Kids [" + kids + "] /Count " +
                                   QByteArray::number(qsizetype(pages.size())) + " " + pagesExtra + " >>";
    all.push_back("<< /Type /Catalog /Pages " + QByteArray::number(pagesNumber) + " 0 R " + catalogExtra +
                  " >>");
    const int root = int(all.size());

    QByteArray out = "%PDF-1.7\n%\xe2\xe3\xcf\xd3\n";
    std::vector<qsizetype> offsets;
    for (size_t i = 0; i < all.size(); ++i) {
        offsets.push_back(out.size());
        out += QByteArray::number(qsizetype(i + 1)) + " 0 obj\n" + all[i] + "\nendobj\n";
    }
    const qsizetype xref = out.size();
    out += "xref\n0 " + QByteArray::number(qsizetype(all.size() + 1)) + "\n0000000000 65535 f \n";
    for (qsizetype offset : offsets)
        out += QByteArray::number(offset).rightJustified(10, '0') + " 00000 n \n";
    out += "trailer\n<< /Size " + QByteArray::number(qsizetype(all.size() + 1)) + " /Root " +
           QByteArray::number(root) + " 0 R " + trailerExtra + " >>\nstartxref\n" + QByteArray::number(xref) +
           "\n%%EOF\n";
    return out;
}

namespace {

QStringList passwordArguments(const QString &option, const QString &password)
{
    return password.isEmpty() ? QStringList() : QStringList{option, password};
}

} // namespace

QString popplerText(const QByteArray &pdf, int page, const QString &password)
{
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    const QString number = QString::number(page + 1);
    return runTool("pdftotext", passwordArguments("-upw", password) +
                                    QStringList{"-f", number, "-l", number, "-layout", file.fileName(), "-"});
}

std::vector<QImage> popplerImages(const QByteArray &pdf, int dpi, const QString &password,
                                  bool hideAnnotations)
{
    QTemporaryDir dir;
    QFile file(dir.filePath("in.pdf"));
    file.open(QIODevice::WriteOnly);
    file.write(pdf);
    file.close();
    runTool("pdftoppm",
            passwordArguments("-upw", password) +
                (hideAnnotations ? QStringList{"-hide-annotations"} : QStringList{}) +
                QStringList{"-r", QString::number(dpi), "-cropbox", file.fileName(), dir.filePath("page")});
    // pdftoppm numbers the pages with as many digits as the last one needs.
    QStringList names = QDir(dir.path()).entryList({"page-*.ppm"}, QDir::Files);
    std::sort(names.begin(), names.end(), [](const QString &a, const QString &b) {
        return a.section('-', -1).section('.', 0, 0).toInt() < b.section('-', -1).section('.', 0, 0).toInt();
    });
    std::vector<QImage> images;
    for (const QString &name : names)
        images.push_back(QImage(dir.filePath(name)).convertToFormat(QImage::Format_RGB32));
    return images;
}

::testing::AssertionResult qpdfCheck(const QByteArray &pdf, const QString &password)
{
    const QpdfCheckResult checked = runQpdfCheck(pdf, password);
    // Exit code 3 is a warning.
    if (checked.exitCode != 0)
        return ::testing::AssertionFailure() << "qpdf --check exits " << checked.exitCode << ": "
                                             << checked.report.left(2000).toStdString();
    if (const QStringList dangling = danglingReferences(pdf); !dangling.isEmpty())
        return ::testing::AssertionFailure()
               << "references to no object: " << dangling.mid(0, 20).join(", ").toStdString();
    return ::testing::AssertionSuccess();
}

QString popplerSignatures(const QByteArray &pdf)
{
    QTemporaryFile file;
    file.open();
    file.write(pdf);
    file.flush();
    return runTool("pdfsig", {"-nocert", file.fileName()});
}

PdfFacts readFacts(const QByteArray &pdf)
{
    using namespace platform;
    PdfFacts facts;
    fz_context *ctx = mu::context();
    const mu::Owned<pdf_document> owner = openWithMupdf(pdf);
    pdf_document *doc = owner.get();
    mu::guard([&](fz_context *c) { facts.pageCount = pdf_count_pages(c, doc); });
    for (int i = 0; i < facts.pageCount; ++i) {
        pdf_obj *page = nullptr;
        mu::guard([&](fz_context *c) { page = pdf_lookup_page_obj(c, doc, i); });
        facts.pageObjectNumbers.push_back(pdf_to_num(ctx, page));
        QStringList subtypes;
        pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
        for (int k = 0; k < pdf_array_len(ctx, annots); ++k)
            subtypes << QString::fromLatin1(
                pdf_to_name(ctx, pdf_dict_get(ctx, pdf_array_get(ctx, annots, k), PDF_NAME(Subtype))));
        facts.annotSubtypes.push_back(subtypes);

        fz_page *loaded = nullptr;
        mu::guard([&](fz_context *c) { loaded = fz_load_page(c, &doc->super, i); });
        fz_link *links = nullptr;
        mu::guard([&](fz_context *c) { links = fz_load_links(c, loaded); });
        std::vector<int> targets;
        for (fz_link *link = links; link; link = link->next) {
            if (!fz_is_external_link(ctx, link->uri)) {
                fz_location location{};
                mu::guard([&](fz_context *c) {
                    location = fz_resolve_link(c, &doc->super, link->uri, nullptr, nullptr);
                });
                targets.push_back(location.page);
            }
        }
        fz_drop_link(ctx, links);
        fz_drop_page(ctx, loaded);
        facts.linkTargets.push_back(targets);
    }
    fz_outline *outline = nullptr;
    mu::guard([&](fz_context *c) { outline = fz_load_outline(c, &doc->super); });
    // Depth-first, children before the next sibling.
    std::function<void(fz_outline *)> walk = [&](fz_outline *item) {
        for (; item; item = item->next) {
            facts.outlineTargets.push_back(item->page.page);
            walk(item->down);
        }
    };
    walk(outline);
    fz_drop_outline(ctx, outline);
    return facts;
}

} // namespace testsupport
