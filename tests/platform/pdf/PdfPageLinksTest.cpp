// Where a page's links lead, read from the destination itself: each kind of view with its null
// coordinates kept null, names through both of the catalog's tables, GoTo actions, pages named by
// object or by number; and on files other programs wrote, the same pages MuPDF's own reading finds.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/links/PdfLink.h"
#include "platform/pdf/links/PdfPageLinks.h"
#include "support/PdfFixture.h"

#include <QDir>
#include <QFile>
#include <QList>
#include <QPair>

#include <gtest/gtest.h>

#include <optional>

using platform::PdfDestination;
using platform::PdfDocument;
using testsupport::PdfFixture;

namespace {

// Marks a side that the view leaves open: /FitH 300 is expected as left -kEdge, right kEdge and
// both bottom and top 300.
constexpr double kEdge = PdfDestination::kPageEdge;

// One row of the table below. A row with neither a destination nor a uri expects the page to
// report no link at all.
struct LinkCase {
    const char *name;
    QByteArray entries; // of the link annotation; {p1} … {p3} and {orphan} name page objects
    std::optional<PdfDestination> destination;
    QString uri;
};

// GoogleTest finds this by argument lookup when it prints a parameter. Without it, a failing case
// would be shown as a dump of the object's bytes.
void PrintTo(const LinkCase &c, std::ostream *out)
{
    *out << c.name;
}

class PdfPageLinks : public testing::TestWithParam<LinkCase> {};

// Takes the sides in the order of /FitR: left, bottom, right, top. An empty side is a coordinate
// that the file gives as null. Pages count from 0.
PdfDestination area(int page, std::optional<double> left, std::optional<double> bottom,
                    std::optional<double> right, std::optional<double> top)
{
    return PdfDestination{page, left, bottom, right, top};
}

} // namespace

// The link sits on a page shown turned and cropped: its area is still the page-space /Rect.
TEST_P(PdfPageLinks, TheDestinationIsReadAsTheFileWritesIt)
{
    const LinkCase &c = GetParam();
    PdfFixture pdf;
    // The page has to name its annotation and the annotation names pages added later, so the
    // number is reserved here and the object is filled in by set() once all the references are
    // known.
    const int annot = pdf.reserve();
    pdf.addPage("", "/Rotate 90 /CropBox [20 30 600 780] /Annots [" + QByteArray::number(annot) + " 0 R]");
    QList<QPair<QByteArray, QByteArray>> objects;
    // The page with the link is already in place at index 0, so {p1} to {p3} are also the pages
    // with index 1 to 3.
    for (int i = 1; i <= 3; ++i)
        objects.append({"{p" + QByteArray::number(i) + "}", QByteArray::number(pdf.addPage("")) + " 0 R"});
    // Added as a bare object and not through addPage, so it is a page object that the page tree
    // does not list.
    objects.append(
        {"{orphan}", QByteArray::number(pdf.addObject("<< /Type /Page /MediaBox [0 0 10 10] >>")) + " 0 R"});
    // Replaces each placeholder with a reference such as "7 0 R". The braces belong to the
    // placeholder, so no other text in the entries is touched.
    const auto named = [&](QByteArray text) {
        for (const auto &[placeholder, reference] : objects)
            text.replace(placeholder, reference);
        return text;
    };
    // Names in the catalog's dictionary, strings in its name tree.
    pdf.catalogExtra = named("/Dests << /chapter [{p3} /FitH 500] /viaDict << /D [{p2} /XYZ 5 6 0] >> >> "
                             "/Names << /Dests << /Names [(ch2) [{p2} /XYZ 70 80 null] "
                             "(ch3) << /D [{p3} /FitV 90] >>] >> >>");
    pdf.set(annot, "<< /Type /Annot /Subtype /Link /Rect [100 150 200 190] " + named(c.entries) + " >>");
    const PdfDocument doc = PdfDocument::fromData(pdf.build());

    const std::vector<platform::PdfLink> links = platform::links(doc.page(0));
    // No link is expected for a target that cannot be resolved or an annotation without an action;
    // such a link is left out and not returned empty.
    if (!c.destination && c.uri.isEmpty()) {
        EXPECT_TRUE(links.empty());
        return;
    }
    ASSERT_EQ(links.size(), 1u);
    // /Rect gives two corners and QRectF a corner and a size: 200 - 100 = 100 wide and 190 - 150 =
    // 40 high. Neither the rotation nor the crop corner at (20, 30) enters into it.
    EXPECT_EQ(links[0].bounds, QRectF(100, 150, 100, 40));
    EXPECT_EQ(links[0].destination, c.destination);
    EXPECT_EQ(links[0].uri, c.uri);
    EXPECT_EQ(links[0].isInternal(), c.destination.has_value());
}

// The third number of /XYZ is the zoom, which is not kept: 0, null and 1.5 all give a plain
// position. /FitR corners are put in order, so 400 500 100 200 becomes 100, 200, 400, 500. An
// unknown view still leads to the whole page. The document has four pages, so page number 2 is the
// third one and 9 is past the end. NextPage is counted from the link's own page, 0, and gives 1.
// Names and strings are each looked up in both tables.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PdfPageLinks,
    testing::Values(
        LinkCase{"XYZ", "/Dest [{p2} /XYZ 100 200 0]", PdfDestination::at(2, 100, 200), {}},
        LinkCase{"XYZNullLeftAndZoom", "/Dest [{p2} /XYZ null 200 null]", PdfDestination::at(2, {}, 200), {}},
        LinkCase{"XYZNullTop", "/Dest [{p2} /XYZ 100.5 null 1.5]", PdfDestination::at(2, 100.5, {}), {}},
        LinkCase{"XYZWithoutCoordinates", "/Dest [{p2} /XYZ]", PdfDestination::at(2, {}, {}), {}},
        LinkCase{"FitH", "/Dest [{p3} /FitH 300]", area(3, -kEdge, 300, kEdge, 300), {}},
        LinkCase{"FitHNull", "/Dest [{p3} /FitH null]", area(3, -kEdge, {}, kEdge, {}), {}},
        LinkCase{"FitBH", "/Dest [{p3} /FitBH 300]", area(3, -kEdge, 300, kEdge, 300), {}},
        LinkCase{"FitV", "/Dest [{p3} /FitV 50]", area(3, 50, -kEdge, 50, kEdge), {}},
        LinkCase{"FitBVNull", "/Dest [{p3} /FitBV null]", area(3, {}, -kEdge, {}, kEdge), {}},
        LinkCase{"FitRCornersSwapped", "/Dest [{p1} /FitR 400 500 100 200]", area(1, 100, 200, 400, 500), {}},
        LinkCase{"Fit", "/Dest [{p1} /Fit]", PdfDestination::wholePage(1), {}},
        LinkCase{"FitB", "/Dest [{p1} /FitB]", PdfDestination::wholePage(1), {}},
        LinkCase{"ViewNoReaderKnows", "/Dest [{p1} /Zoom 3]", PdfDestination::wholePage(1), {}},
        LinkCase{"PageByNumber", "/Dest [2 /XYZ 10 20 0]", PdfDestination::at(2, 10, 20), {}},
        LinkCase{"PageNumberPastTheEnd", "/Dest [9 /Fit]", std::nullopt, {}},
        LinkCase{"PageOutsideTheTree", "/Dest [{orphan} /Fit]", std::nullopt, {}},
        LinkCase{"NameInDests", "/Dest /chapter", area(3, -kEdge, 500, kEdge, 500), {}},
        LinkCase{"StringInDests", "/Dest (chapter)", area(3, -kEdge, 500, kEdge, 500), {}},
        LinkCase{"DestsEntryThroughItsD", "/Dest /viaDict", PdfDestination::at(2, 5, 6), {}},
        LinkCase{"StringInTheNameTree", "/Dest (ch2)", PdfDestination::at(2, 70, 80), {}},
        LinkCase{"NameInTheNameTree", "/Dest /ch2", PdfDestination::at(2, 70, 80), {}},
        LinkCase{"NameTreeEntryThroughItsD", "/Dest (ch3)", area(3, 90, -kEdge, 90, kEdge), {}},
        LinkCase{"UnknownName", "/Dest /nowhere", std::nullopt, {}},
        LinkCase{"GoTo", "/A << /S /GoTo /D [{p3} /XYZ 30 null 0] >>", PdfDestination::at(3, 30, {}), {}},
        LinkCase{"GoToByName", "/A << /S /GoTo /D (ch2) >>", PdfDestination::at(2, 70, 80), {}},
        LinkCase{"GoToOnRelease",
                 "/AA << /U << /S /GoTo /D [{p1} /FitH 40] >> >>",
                 area(1, -kEdge, 40, kEdge, 40),
                 {}},
        LinkCase{"NextPage", "/A << /S /Named /N /NextPage >>", PdfDestination::wholePage(1), {}},
        LinkCase{"Address", "/A << /S /URI /URI (https://example.com/a) >>", std::nullopt,
                 QStringLiteral("https://example.com/a")},
        LinkCase{"NoAction", "", std::nullopt, {}}),
    [](const testing::TestParamInfo<LinkCase> &info) { return std::string(info.param.name); });

// A link names its page by the page object: when the page moves, the link follows it.
TEST(PdfPageLinksMoved, ALinkFollowsItsPageWhenThePageMoves)
{
    PdfFixture pdf;
    const int annot = pdf.reserve();
    pdf.addPage("", "/Annots [" + QByteArray::number(annot) + " 0 R]");
    pdf.addPage("");
    const int target = pdf.addPage("");
    pdf.set(annot, "<< /Type /Annot /Subtype /Link /Rect [0 0 50 50] /Dest [" + QByteArray::number(target) +
                       " 0 R /XYZ 10 20 0] >>");
    PdfDocument doc = PdfDocument::fromData(pdf.build());
    ASSERT_EQ(platform::links(doc.page(0)).at(0).destination, PdfDestination::at(2, 10, 20));
    // The order becomes link page, target, middle page, so the target's index drops from 2 to 1
    // while its object stays the same.
    doc.movePage(2, 1);
    EXPECT_EQ(platform::links(doc.page(0)).at(0).destination, PdfDestination::at(1, 10, 20));
    // Now the link's own page goes last: the target slides from index 1 to 0, and the link has to
    // be read from page 2.
    doc.movePage(0, 2);
    EXPECT_EQ(platform::links(doc.page(2)).at(0).destination, PdfDestination::at(0, 10, 20));
}

// Files other programs wrote: every link inside the document leads to the page MuPDF's own
// reading finds, in the same order.
TEST(PdfPageLinksCorpus, LinksLeadWhereMuPdfFindsThem)
{
    const QDir corpus(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus"));
    const QStringList files = corpus.entryList({QStringLiteral("*.pdf")});
    // A wrong directory would give an empty list, and the loop would then pass without having
    // checked a file.
    ASSERT_FALSE(files.isEmpty());
    int internal = 0;
    for (const QString &name : files) {
        SCOPED_TRACE(name.toStdString());
        QFile file(corpus.filePath(name));
        ASSERT_TRUE(file.open(QIODevice::ReadOnly));
        const QByteArray bytes = file.readAll();
        // An optional, so that the document can be made inside the try block and used after it.
        std::optional<PdfDocument> doc;
        try {
            doc = PdfDocument::fromData(bytes);
        } catch (const platform::PdfError &) {
            continue; // one that needs a password
        }
        if (doc->needsPassword())
            continue;
        const testsupport::PdfFacts facts = testsupport::readFacts(bytes);
        ASSERT_EQ(doc->pageCount(), facts.pageCount);
        for (int i = 0; i < doc->pageCount(); ++i) {
            std::vector<int> ours;
            // Links that lead out of the document are dropped here, and negative page numbers are
            // dropped from MuPDF's list below, so that both lists hold just page indexes.
            for (const platform::PdfLink &link : platform::links(doc->page(i)))
                if (link.isInternal())
                    ours.push_back(link.destination->page);
            std::vector<int> theirs;
            for (int page : facts.linkTargets[size_t(i)])
                if (page >= 0)
                    theirs.push_back(page);
            // Compares whole vectors, so a missing link, an extra one or a different order fails
            // as well as a wrong page.
            EXPECT_EQ(ours, theirs) << "page " << i;
            internal += int(ours.size());
        }
    }
    // Guards against a pass in which both readings find nothing in any file.
    EXPECT_GE(internal, 9); // the outline example's table of contents
}
