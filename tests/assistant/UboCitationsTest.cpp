/*
 * Checks how a message's parts turn into the shown texts and their numbered citations. The helpers
 * write the parts as JSON and decode them through UboMessage::fromJSON, so the tests start from
 * message JSON rather than from hand-built parts. A search part supplies a table of sources, and
 * UboCitations::render looks up markers such as [[ref.1]] from the text parts in it. The result
 * holds the rewritten texts and the citations in number order.
 */
#include "assistant/UboCitations.h"
#include "assistant/UboMessage.h"
#include "service/JSONCoding.h"

#include "AssistantPrinters.h"

#include <gtest/gtest.h>

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

QList<UboPart> parts(const QByteArray &json)
{
    return UboMessage::fromJSON(
               ServiceJSON::decode(QByteArray(R"({"id":"m","role":"assistant","parts":)") + json + "}"))
        .parts;
}

// A finished passage search whose output is `output` (JSON text), then texts.
QByteArray search(const QByteArray &output, const char *state = "output-available",
                  const char *type = "tool-findDocumentPassages")
{
    // The call id is taken from the output's hash, so two searches with different outputs in one
    // message do not share an id.
    return QByteArray(R"({"type":")") + type + R"(","toolCallId":"s)" + QByteArray::number(qHash(output)) +
           R"(","state":")" + state + R"(","output":)" + output + "}";
}

QByteArray text(const char *t)
{
    return ServiceJSON::encode(QJsonObject{{"type", "text"}, {"text", QString::fromUtf8(t)}});
}

const QByteArray kSources =
    R"({"sources":[{"ref":"ref.1","document":"Avtal","page":2},{"ref":"ref.2","document":"Bilaga"}]})";

} // namespace

TEST(UboCitations, NumbersMarkersInOrderOfFirstCitationAcrossTexts)
{
    const UboCitations::Rendered r = UboCitations::render(
        parts("[" + search(kSources) + "," + text("Se villkoren [[ref.2]] och [[ref.1]].") + "," +
              text("Enligt [[ref.2]] och [[ref.9]]") + "]"));
    // ref.2 is cited first and becomes 1, although it stands second in the table, and the next
    // text reuses that number. ref.9 has no source, so its marker goes together with the space
    // before it.
    EXPECT_EQ(r.texts, (QStringList{s("Se villkoren [1] och [2]."), s("Enligt [1] och")}));
    EXPECT_EQ(r.citations, (QList<UboCitation>{{1, s("Bilaga"), std::nullopt}, {2, s("Avtal"), 2}}));
}

TEST(UboCitations, RewritesTextsByTheTable)
{
    // An unclosed [[ cuts the text from there to its end, line breaks included, while a lone [
    // stays. Upper case makes a ref unknown, so its marker is removed, but inner spaces or a
    // missing number leave the brackets as plain text.
    const struct {
        const char *text;
        const char *shown;
    } cases[] = {
        {"enligt avtalet [[re", "enligt avtalet "},
        {"enligt avtalet [[ref.1]", "enligt avtalet "},
        {"slut [[", "slut "},
        {"enligt avtalet [[ref.1]]", "enligt avtalet [1]"},
        {"[[ref.1]]x", "[1]x"},
        {"en [ hake", "en [ hake"},
        {"Se [[utkast\nmer text\noch mer", "Se "},
        {"[[ref.7]]", ""},
        {"a [[ref.7]] b", "a b"},
        {"a  [[ref.1]]", "a  [1]"},
        {"[[ ref.1 ]] och [[ref]]", "[[ ref.1 ]] och [[ref]]"},
        {"[[REF.1]]", ""},
        {"[[ref.1]][[ref.1]][[ref.2]]", "[1][1][2]"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.text);
        const UboCitations::Rendered r =
            UboCitations::render(parts("[" + search(kSources) + "," + text(c.text) + "]"));
        ASSERT_EQ(r.texts.size(), 1);
        EXPECT_EQ(r.texts[0], s(c.shown));
    }
}

TEST(UboCitations, ReadsSourcesOnlyFromFinishedPassageSearches)
{
    // The output may be an object or a JSON string holding one. A fractional page is cut towards
    // zero, so -1.5 gives -1; a page that is a string or too large is dropped while the source
    // stays. A repeated ref takes the later entry whole, so "Ny" does not inherit page 1 from
    // "Gammal".
    const struct {
        QByteArray tool;
        QList<UboCitation> citations;
    } cases[] = {
        {search(kSources), {{1, s("Avtal"), 2}}},
        {search(ServiceJSON::encode(QJsonValue(QString::fromUtf8(kSources)))), {{1, s("Avtal"), 2}}},
        {search(R"("inte json")"), {}},
        {search(kSources, "input-available"), {}},
        {search(kSources, "output-available", "tool-finddocumentpassages"), {}},
        {search(R"([{"sources":[]}])"), {}},
        {search(R"({"sources":{"ref":"ref.1"}})"), {}},
        {search(R"({"sources":[{"ref":"ref.1","document":"Avtal","page":4.7}]})"), {{1, s("Avtal"), 4}}},
        {search(R"({"sources":[{"ref":"ref.1","document":"Avtal","page":-1.5}]})"), {{1, s("Avtal"), -1}}},
        {search(R"({"sources":[{"ref":"ref.1","document":"Avtal","page":"4"}]})"),
         {{1, s("Avtal"), std::nullopt}}},
        {search(R"({"sources":[{"ref":"ref.1","document":"Avtal","page":1e300}]})"),
         {{1, s("Avtal"), std::nullopt}}},
        {search(R"({"sources":[{"ref":"ref.1","page":3}]})"), {}},
        {search(
             R"({"sources":[{"ref":"ref.1","document":"Gammal","page":1},{"ref":"ref.1","document":"Ny"}]})"),
         {{1, s("Ny"), std::nullopt}}},
        {search(R"({"sources":[{"ref":"ref.1","document":"Första"}]})") + "," +
             search(R"({"sources":[{"ref":"ref.1","document":"Andra","page":9}]})"),
         {{1, s("Andra"), 9}}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.tool.toStdString());
        const UboCitations::Rendered r =
            UboCitations::render(parts("[" + c.tool + "," + text("Se [[ref.1]].") + "]"));
        EXPECT_EQ(r.citations, c.citations);
        EXPECT_EQ(r.texts, QStringList{c.citations.isEmpty() ? s("Se.") : s("Se [1].")});
    }
}

TEST(UboCitations, KeepsOneResultPerVisibleText)
{
    // A text that the rewriting empties keeps its entry, so results still line up with the visible
    // texts. The text of mere spaces gets no entry.
    const UboCitations::Rendered r =
        UboCitations::render(parts("[" + text("[[ref.5]]") + "," + text("  ") + "," + text("Andra") + "]"));
    EXPECT_EQ(r.texts, (QStringList{QString(), s("Andra")}));
    EXPECT_TRUE(r.citations.isEmpty());
}

TEST(UboCitations, EqualCitationsHashAlike)
{
    EXPECT_EQ(qHash(UboCitation{1, s("A"), 2}), qHash(UboCitation{1, s("A"), 2}));
    EXPECT_NE(UboCitation({1, s("A"), 2}), UboCitation({1, s("A"), std::nullopt}));
}
