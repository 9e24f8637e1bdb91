// Small PDFs written byte by byte for tests, so every object, box and content operator is known,
// and a few independent readings of PDF bytes (MuPDF directly, poppler's pdftotext, qpdf).
#pragma once

#include <QByteArray>
#include <QImage>
#include <QString>
#include <QStringList>

#include <vector>

#include <gtest/gtest.h>

namespace testsupport {

class PdfFixture {
public:
    PdfFixture();

    // A page with the given content stream. pageExtra goes into the page dictionary (/Rotate,
    // /CropBox, /Annots …); resourcesExtra into its own resource dictionary beside the shared
    // fonts /F1 Helvetica, /F2 Times-Roman, /F3 Courier, /F4 Helvetica-Bold, /F5 a font with a
    // 46-character name, /F6 DejaVuSans-Bold and /F7 ABCDEF+DejaVuSerif (none embedded).
    // Returns the page's object number.
    int addPage(const QByteArray &content, const QByteArray &pageExtra = {},
                const QByteArray &mediaBox = "[0 0 612 792]", const QByteArray &resourcesExtra = {});
    // A page whose /Contents is the stream object contents, which other pages may name too.
    int addPageWithContents(int contents, const QByteArray &pageExtra = {});
    // A Form XObject over [0 0 612 792] with /F1 Helvetica, drawn through matrix; to be named in
    // a page's resourcesExtra. Returns its object number.
    int addForm(const QByteArray &content, const QByteArray &matrix = "[1 0 0 1 0 0]");
    // Reserves an object number to be set later (pages are numbered as they are added).
    int reserve();
    void set(int number, const QByteArray &body);
    int addObject(const QByteArray &body);
    int addStream(const QByteArray &dictEntries, const QByteArray &data);
    // DejaVu Sans as a CIDFontType2 (CIDs are its glyph numbers) over the TrueType program in
    // stream object fontFile, with advances widths (a /W array's entries); for a Type0 font's
    // /DescendantFonts. Returns its object number.
    int addDejaVuSansDescendant(int fontFile, const QByteArray &widths);
    QByteArray catalogExtra; // e.g. "/Outlines 9 0 R"
    QByteArray pagesExtra;   // into the page tree's root, which every page inherits from: "/Rotate 90"
    QByteArray trailerExtra; // e.g. "/Encrypt 9 0 R /ID [<…> <…>]"

    QByteArray build() const;

    static constexpr const char *kLongFontName = "MirvoTestSerifDisplayCondensed-ExtraBoldItalic";

private:
    int addPageObject(int contents, const QByteArray &pageExtra, const QByteArray &mediaBox,
                      const QByteArray &resourcesExtra);

    std::vector<QByteArray> objects; // index = object number - 1
    std::vector<int> pages;
    int pagesNumber = 0;
    int fontsNumber = 0;
};

// Text of page (0-based) as poppler's pdftotext -layout reads it; password opens a locked file.
QString popplerText(const QByteArray &pdf, int page, const QString &password = {});
// Every page as poppler's pdftoppm draws it (crop box, at dpi), first page first; without the
// annotations when hideAnnotations.
std::vector<QImage> popplerImages(const QByteArray &pdf, int dpi, const QString &password = {},
                                  bool hideAnnotations = false);
// Whether readers other than MuPDF take the file as we meant it: qpdf --check passes without a
// warning, and every reference "n g R" names an object "n g obj" the file defines (MuPDF ignores
// the generation; poppler and qpdf read a reference to no object as null). Says what failed.
::testing::AssertionResult qpdfCheck(const QByteArray &pdf, const QString &password = {});
// What poppler's pdfsig reports of the signatures, certificates left unchecked.
QString popplerSignatures(const QByteArray &pdf);

// What MuPDF itself reads from a PDF, for checks that must not go through our layer.
struct PdfFacts {
    int pageCount = 0;
    std::vector<QStringList> annotSubtypes;    // per page, in /Annots order
    std::vector<std::vector<int>> linkTargets; // per page, target page of each internal link
    std::vector<int> outlineTargets;           // depth-first
    std::vector<int> pageObjectNumbers;
};
PdfFacts readFacts(const QByteArray &pdf);

} // namespace testsupport
