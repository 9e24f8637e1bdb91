// A search leaves a page unread only where the page's plain text (the engine's characters in the
// content's order) shows it cannot hold the query. Wherever the plain text answers, it is the
// reader's text without blanks, on every page of every fixture (the scripts' producers' among
// them), turned or not; and a search finds on every page, query by query, exactly what reading
// the page in full finds.
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "platform/pdf/text/PlainPageText.h"
#include "platform/pdf/text/TextFolding.h"
#include "support/PdfFixture.h"

#include <QDirIterator>
#include <QFile>

#include <gtest/gtest.h>

using namespace platform;

namespace {

// Pages that read out of the content's order, or in ways only the reader knows, beside plain ones.
QByteArray trickyPages()
{
    testsupport::PdfFixture pdf;
    // Plain: lines from the top down, Swedish letters, a dash, a heading set larger.
    pdf.addPage("BT /F4 18 Tf 72 740 Td (Villkor) Tj ET "
                "BT /F1 12 Tf 72 700 Td 16 TL (\326vrig information p\345 sida ett) Tj "
                "(R\344ntan \344r \226 2 procent) ' (Gr\366n f\344rg) ' ET");
    // A word set letter by letter from its end.
    pdf.addPage("BT /F1 12 Tf 130 700 Td (g) Tj ET BT /F1 12 Tf 119 700 Td (i) Tj ET "
                "BT /F1 12 Tf 114 700 Td (r) Tj ET BT /F1 12 Tf 104 700 Td (v) Tj ET "
                "BT /F1 12 Tf 94 700 Td (\326) Tj ET BT /F1 12 Tf 72 680 Td (slut) Tj ET");
    // The second half of a line set before the first.
    pdf.addPage("BT /F1 12 Tf 160 700 Td (g\344ller nu) Tj ET BT /F1 12 Tf 72 700 Td (Avtalet) Tj ET");
    // Two columns set one after the other on the same baselines, a narrow gutter between.
    pdf.addPage("BT /F1 10 Tf 72 700 Td 12 TL (v\344nster ett) Tj (v\344nster tv\345) ' ET "
                "BT /F1 10 Tf 128 700 Td 12 TL (h\366ger ett) Tj (h\366ger tv\345) ' ET");
    // A footnote mark raised, a smaller unit on the line, kerning, lines set closer than their size.
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Avtal) Tj 5 Ts /F1 7 Tf (1) Tj 0 Ts /F1 12 Tf ( g\344ller) Tj ET "
                "BT /F1 12 Tf 72 660 Td (Pris 100 ) Tj /F1 8 Tf (kr) Tj ET "
                "BT /F1 12 Tf 72 620 Td [(A) 120 (V) 120 (A) 80 (T) 100 (A) (R)] TJ ET "
                "BT /F1 12 Tf 72 580 Td 6 TL (t\344ta rader) Tj (under varandra) ' ET");
    // Scaled down, and on a page turned a quarter.
    pdf.addPage("0.5 0 0 0.5 0 0 cm BT /F1 24 Tf 144 1400 Td (Skalad sida med \345\344\366) Tj ET");
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Vriden sida med \345\344\366) Tj ET", "/Rotate 90");
    return pdf.build();
}

std::vector<QString> fixturePaths()
{
    std::vector<QString> paths;
    QDirIterator it(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data"), {QStringLiteral("*.pdf")}, QDir::Files,
                    QDirIterator::Subdirectories);
    while (it.hasNext())
        paths.push_back(it.next());
    std::sort(paths.begin(), paths.end());
    return paths;
}

std::optional<PdfDocument> opened(const QByteArray &bytes)
{
    try {
        PdfDocument document = PdfDocument::fromData(bytes);
        if (document.needsPassword())
            return std::nullopt;
        return document;
    } catch (const PdfError &) {
        return std::nullopt;
    }
}

// A mark search ignores, taken into a hit that ends on the letter it sits on.
bool isIgnoredMark(char32_t code)
{
    return QChar::isMark(code) && detail::foldForSearch(code).isEmpty();
}

// The character at at in text, and its length in units.
std::pair<char32_t, qsizetype> characterAt(const QString &text, qsizetype at)
{
    const char32_t code = text.at(at).isHighSurrogate() && at + 1 < text.size()
                              ? QChar::surrogateToUcs4(text.at(at), text.at(at + 1))
                              : text.at(at).unicode();
    return {code, QChar::requiresSurrogates(code) ? 2 : 1};
}

// Where query lies in the page's text as a full read gives it: each hit's place and length in
// text(), found in the text folded character by character, never from or to a line break, with
// the ignored marks that follow its last letter.
std::vector<std::pair<qsizetype, qsizetype>> fullReadHits(const QString &text, const QString &query)
{
    const QString needle = detail::foldForSearch(query);
    QString folded;
    std::vector<std::pair<qsizetype, qsizetype>> owner; // each folded unit's character in text
    for (qsizetype at = 0; at < text.size();) {
        const auto [code, length] = characterAt(text, at);
        const QString units = code == U'\n' ? QStringLiteral("\n") : detail::foldForSearch(code);
        for (const QChar unit : units) {
            folded += unit;
            owner.emplace_back(code == U'\n' ? -1 : at, length);
        }
        at += length;
    }
    std::vector<std::pair<qsizetype, qsizetype>> hits;
    if (needle.isEmpty())
        return hits;
    for (qsizetype at = folded.indexOf(needle); at >= 0; at = folded.indexOf(needle, at + needle.size())) {
        const auto first = owner[size_t(at)];
        const auto last = owner[size_t(at + needle.size() - 1)];
        if (first.first < 0 || last.first < 0)
            continue;
        qsizetype end = last.first + last.second;
        while (end < text.size() && isIgnoredMark(characterAt(text, end).first))
            end += characterAt(text, end).second;
        hits.emplace_back(first.first, end - first.first);
    }
    return hits;
}

// Queries the page's own text offers: a word, two words, a piece across a line break.
std::vector<QString> queriesOf(const QString &text)
{
    std::vector<QString> queries;
    const QStringList lines = text.split(u'\n', Qt::SkipEmptyParts);
    for (qsizetype l = 0; l < lines.size(); l += std::max<qsizetype>(1, lines.size() / 3)) {
        const QStringList words = lines[l].split(u' ', Qt::SkipEmptyParts);
        if (words.isEmpty())
            continue;
        queries.push_back(words[words.size() / 2]);
        if (words.size() > 1)
            queries.push_back(words[0] + u' ' + words[1]);
        if (l + 1 < lines.size())
            queries.push_back(lines[l].right(3) + u'\n' + lines[l + 1].left(3));
    }
    return queries;
}

// Typed as a person types them: Swedish letters, Hebrew, Arabic, Persian with a non-joiner and
// without, Thai and Bengali with their marks and one short of them, a hyphen-minus for a minus
// sign.
const std::vector<QString> kTypedQueries{
    QStringLiteral("الاجتماع"),
    QStringLiteral("العملاء"),
    QStringLiteral("می\u200cخواهم"),
    QStringLiteral("میخواهم"),
    QStringLiteral("ماهانه"),
    QStringLiteral("น้ำ"),
    QStringLiteral("น้า"),
    QStringLiteral("ไม่มีการ"),
    QStringLiteral("ม"),
    QStringLiteral("কুমার"),
    QStringLiteral("সত্য"),
    QStringLiteral("স"),
    QStringLiteral("מחיר"),
    QStringLiteral("model x-200"),
    QStringLiteral("h2o"),
    QStringLiteral("på"),
    QStringLiteral("ovrig"),
    QStringLiteral("ä"),
    QStringLiteral("gron farg"),
    QStringLiteral("-2"),
    QStringLiteral("- 2"),
    QStringLiteral("שלום"),
    QStringLiteral("ש"),
    QStringLiteral("مرحبا"),
    QStringLiteral("ال"),
    QStringLiteral("vanster"),
    QStringLiteral("ett hoger"),
    QStringLiteral("avtal1"),
    QStringLiteral("kr"),
    QStringLiteral("avatar"),
    QStringLiteral("gäller nu"),
    QStringLiteral("avtalet gäller"),
    QStringLiteral("övrig"),
    QStringLiteral("skalad"),
    QStringLiteral("vriden"),
};

struct Checked {
    int pages = 0;
    int answered = 0; // pages whose plain text answered
};

void checkPage(const PdfPage &page, const QString &name, Checked &checked)
{
    const QString text = platform::pageText(page);
    ++checked.pages;
    if (const std::optional<QString> plain = detail::plainTextOf(page)) {
        ++checked.answered;
        EXPECT_EQ(plain->toStdString(), detail::withoutBlanks(detail::foldForSearch(text)).toStdString())
            << name.toStdString() << " page " << page.index();
    }
    std::vector<QString> queries = queriesOf(text);
    queries.insert(queries.end(), kTypedQueries.begin(), kTypedQueries.end());
    for (const QString &query : queries) {
        std::vector<std::pair<qsizetype, qsizetype>> found;
        QString pageText;
        for (const PdfTextHit &hit : platform::findInText(page, query, &pageText))
            found.emplace_back(hit.location, hit.length);
        EXPECT_EQ(found, fullReadHits(text, query))
            << name.toStdString() << " page " << page.index() << ": " << query.toStdString();
        if (!found.empty()) {
            EXPECT_EQ(pageText, text) << name.toStdString() << " page " << page.index();
        }
    }
}

} // namespace

TEST(PlainPageText, AnswersOnlyWithTheReadersTextAndSearchFindsWhatAFullReadFinds)
{
    Checked checked;
    for (const int turn : {0, 90, 180, 270}) {
        std::optional<PdfDocument> tricky = opened(trickyPages());
        ASSERT_TRUE(tricky.has_value());
        for (int i = 0; i < tricky->pageCount(); ++i) {
            PdfPage page = tricky->page(i);
            page.setRotation(page.rotation() + turn);
            checkPage(page, QStringLiteral("tricky pages turned %1").arg(turn), checked);
        }
    }
    for (const QString &path : fixturePaths()) {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::ReadOnly)) << path.toStdString();
        const std::optional<PdfDocument> document = opened(file.readAll());
        if (!document)
            continue;
        for (int i = 0; i < document->pageCount(); ++i)
            checkPage(document->page(i), path, checked);
    }
    // The plain text answers for most plain pages, and not for those it cannot tell.
    EXPECT_GT(checked.answered, checked.pages / 4) << checked.answered << " of " << checked.pages;
    EXPECT_LT(checked.answered, checked.pages);
}

TEST(PlainPageText, AnswersForAPlainPageAndNotForOneReadOutOfOrder)
{
    const std::optional<PdfDocument> tricky = opened(trickyPages());
    ASSERT_TRUE(tricky.has_value());
    EXPECT_EQ(detail::plainTextOf(tricky->page(0)),
              detail::withoutBlanks(detail::foldForSearch(platform::pageText(tricky->page(0)))));
    for (const int out : {1, 2, 3, 4})
        EXPECT_FALSE(detail::plainTextOf(tricky->page(out)).has_value()) << out;
}
