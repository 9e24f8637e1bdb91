/*
 * Runs a table of drops through handleDrop with actions that only record what they are given. One
 * PDF among the dropped items is opened, two or more are merged in drop order, and a drop without
 * any local PDF is refused. The kind is told by the last extension, in upper or lower case.
 */
#include "welcome/WelcomeDrop.h"

#include <gtest/gtest.h>

namespace {

// One drop and its outcome; opened and merged are written like dropped and pass through the same
// toUrls before comparison.
struct DropCase {
    const char *name;
    QStringList dropped; // local paths, or URLs when they hold "://"
    QStringList opened;
    QStringList merged;
    bool accepted;
};

QUrl toUrl(const QString &text)
{
    return text.contains(QLatin1String("://")) ? QUrl(text) : QUrl::fromLocalFile(text);
}

QList<QUrl> toUrls(const QStringList &texts)
{
    QList<QUrl> urls;
    for (const QString &text : texts)
        urls.append(toUrl(text));
    return urls;
}

class WelcomeDropTest : public ::testing::TestWithParam<DropCase> {};

} // namespace

TEST_P(WelcomeDropTest, OpensMergesOrRefuses)
{
    const DropCase c = GetParam();
    QList<QUrl> opened;
    QList<QList<QUrl>> merged;
    WelcomeActions actions;
    actions.open = [&](const QUrl &url) { opened.append(url); };
    actions.merge = [&](const QList<QUrl> &urls) { merged.append(urls); };
    // FAIL leaves only this lambda, but still marks the running case as failed.
    actions.showOpenPanel = [] { FAIL() << "a drop never raises the open panel"; };

    // The drop must come first: the checks below read what its actions recorded.
    EXPECT_EQ(handleDrop(toUrls(c.dropped), actions), c.accepted);
    EXPECT_EQ(opened, toUrls(c.opened));
    // An empty list here means merge is not called at all, which differs from a call with no
    // files. Otherwise exactly one call must carry the whole list.
    if (c.merged.isEmpty())
        EXPECT_TRUE(merged.isEmpty());
    else
        EXPECT_EQ(merged, QList<QList<QUrl>>{toUrls(c.merged)});
}

// The name becomes part of the test's name, so it has to be unique and made of letters and digits.
INSTANTIATE_TEST_SUITE_P(
    Table, WelcomeDropTest,
    ::testing::Values(
        DropCase{"OnePdf", {"/d/a.pdf"}, {"/d/a.pdf"}, {}, true},
        DropCase{"UpperCaseExtension", {"/d/A.PDF"}, {"/d/A.PDF"}, {}, true},
        DropCase{"OnePdfAmongOthers", {"/d/notes.txt", "/d/a.pdf", "/d/b.png"}, {"/d/a.pdf"}, {}, true},
        DropCase{"TwoPdfsMergeInDropOrder",
                 {"/d/b.pdf", "/d/x.txt", "/d/a.Pdf"},
                 {},
                 {"/d/b.pdf", "/d/a.Pdf"},
                 true},
        DropCase{"ThreePdfs",
                 {"/d/1.pdf", "/d/2.pdf", "/d/3.pdf"},
                 {},
                 {"/d/1.pdf", "/d/2.pdf", "/d/3.pdf"},
                 true},
        DropCase{"OnlyTheLastExtensionCounts", {"/d/a.pdf.txt", "/d/b.txt.pdf"}, {"/d/b.txt.pdf"}, {}, true},
        DropCase{"NoPdfIsRefused", {"/d/a.txt", "/d/b.png"}, {}, {}, false},
        DropCase{"PdfInTheFolderNameOnly", {"/d/pdf/readme"}, {}, {}, false},
        DropCase{"NothingIsRefused", {}, {}, {}, false},
        DropCase{"WebAddressIsNoFile", {"https://example.org/a.pdf"}, {}, {}, false},
        DropCase{"WebAddressBesideAFile", {"https://example.org/a.pdf", "/d/b.pdf"}, {"/d/b.pdf"}, {}, true}),
    [](const ::testing::TestParamInfo<DropCase> &info) { return std::string(info.param.name); });
