/*
 * Tool names, tool inputs and interface languages are turned into the short texts that describe a
 * step, and tables give the expected result for each. The Swedish label is made from a verb and a
 * known noun, the English one from the words of the name. Both fall back to a general word for
 * working when the name does not give enough. The detail comes from the input alone. The language
 * choice can be overridden, and that setting is shared, so the test that uses it also has to undo
 * it.
 */
#include "assistant/UboStepLabels.h"
#include "service/JSONCoding.h"

#include "AssistantPrinters.h"

#include <gtest/gtest.h>

using UboStepLabels::Detail;
using UboStepLabels::Label;

namespace {

QString s(const char *text)
{
    return QString::fromUtf8(text);
}

JSONValue json(const char *text)
{
    return JSONValue::fromJSON(ServiceJSON::decode(QByteArray(text)));
}

} // namespace

namespace UboStepLabels {
// GoogleTest finds this by argument-dependent lookup, so it has to stand in the namespace of Label
// and not in the unnamed one above.
void PrintTo(const Label &label, std::ostream *out)
{
    *out << label.active.toStdString() << " / " << label.done.toStdString();
}
// Prints (none) for an absent text, so that a failure shows the difference between absent and
// empty.
void PrintTo(const Detail &detail, std::ostream *out)
{
    *out << detail.primary.value_or(QStringLiteral("(none)")).toStdString() << " | "
         << detail.further.value_or(QStringLiteral("(none)")).toStdString();
}
} // namespace UboStepLabels

// Both languages are checked for each name because they fail separately: send has an English verb
// to show, but no noun for the Swedish label, which becomes Arbetar.
TEST(UboStepLabels, LabelsToolNamesInSwedishAndEnglish)
{
    const struct {
        // The first whole word is the verb, so settingsUpdate does not count as set, and
        // fetchDocument gets the general label although Document is a known noun. In
        // listTemplatesOfWorkspace the Swedish noun is taken from before Of, while English keeps
        // all the words.
        const char *name;
        const char *svActive, *svDone, *enActive, *enDone;
    } cases[] = {
        {"getMyProfile", "Hämtar din profil", "Hämtade din profil", "Getting my profile", "Got my profile"},
        {"findDocumentPassages", "Söker dokument", "Sökte dokument", "Finding document passages",
         "Found document passages"},
        {"sendDocument", "Skickar dokument för signering", "Skickade dokument för signering",
         "Sending document", "Sent document"},
        {"send", "Arbetar", "Arbetade", "Sending", "Sent"},
        {"settingsUpdate", "Arbetar", "Arbetade", "Working", "Worked"},
        {"fetchDocument", "Arbetar", "Arbetade", "Working", "Worked"},
        {"listTemplatesOfWorkspace", "Hämtar mallar", "Hämtade mallar", "Listing templates of workspace",
         "Listed templates of workspace"},
        {"", "Arbetar", "Arbetade", "Working", "Worked"},
        {"archiveDocument", "Arkiverar dokument", "Arkiverade dokument", "Archiving document",
         "Archived document"},
        {"unarchiveDocuments", "Återställer dokument", "Återställde dokument", "Restoring documents",
         "Restored documents"},
        {"captureSnapshot", "Arbetar", "Arbetade", "Saving snapshot", "Saved snapshot"},
        {"captureVersion", "Sparar en version", "Sparade en version", "Saving version", "Saved version"},
        {"getURLInfo", "Arbetar", "Arbetade", "Getting info", "Got info"},
        {"renameWorkspace", "Byter namn på arbetsyta", "Bytte namn på arbetsyta", "Renaming workspace",
         "Renamed workspace"},
        {"updateWorkspaceMembers", "Uppdaterar medlemmar", "Uppdaterade medlemmar",
         "Updating workspace members", "Updated workspace members"},
        {"deletePassages", "Arbetar", "Arbetade", "Deleting passages", "Deleted passages"},
        {"set_value", "Arbetar", "Arbetade", "Setting value", "Set value"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(UboStepLabels::swedishLabel(s(c.name)), (Label{s(c.svActive), s(c.svDone)}));
        EXPECT_EQ(UboStepLabels::englishLabel(s(c.name)), (Label{s(c.enActive), s(c.enDone)}));
    }
}

TEST(UboStepLabels, ChoosesTheMostSpecificNounBeforeAConnector)
{
    const struct {
        // Only words before a connector count, so Party To Document gives part.
        QStringList words;
        // Position does not decide between known nouns: Field wins over Document from either side.
        // An unknown word such as Passages is skipped, leaving dokument, and with no known noun
        // there is no value.
        std::optional<QString> noun;
    } cases[] = {
        {{s("Document"), s("Fields")}, s("fält")},
        {{s("Template"), s("Settings")}, s("inställningar")},
        {{s("Party"), s("To"), s("Document")}, s("part")},
        {{s("Document"), s("Passages")}, s("dokument")},
        {{s("Members"), s("Roles")}, s("roller")},
        {{s("Workspace"), s("Members"), s("Roles")}, s("roller")},
        {{s("All"), s("Reminders")}, s("påminnelser")},
        {{s("Field"), s("Document")}, s("fält")},
        {{s("Passages")}, std::nullopt},
        {{}, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.words.join(QLatin1Char(' ')).toStdString());
        EXPECT_EQ(UboStepLabels::noun(c.words), c.noun);
    }
}

// Values come from a fixed list of keys in a fixed order; the first usable one becomes the primary
// text and the others are joined as further text.
TEST(UboStepLabels, TakesTheDetailFromTheInput)
{
    const struct {
        // Values are trimmed, and blank or non-string ones are skipped: with title 3 and an object
        // as name, query supplies the primary text. Approvers come first, but only through their
        // email members, so a list with names alone gives way to the title.
        const char *input;
        // The row with all the keys lists them in reverse, which shows that the order of the
        // result comes from the ranking and not from the input.
        Detail detail;
    } cases[] = {
        {R"({"approvers":[{"email":"a@x.se"},{"email":"b@y.se"}],"message":" Hej! "})",
         {s("a@x.se, b@y.se"), s("Hej!")}},
        {R"({"approvers":[{"name":"A"},{}, "c@z.se"]})", {}},
        {R"({"approvers":[{"name":"A"}],"title":"Avtal"})", {s("Avtal"), std::nullopt}},
        {R"({"title":"   "})", {}},
        {R"({"title":" Avtal 2024 "})", {s("Avtal 2024"), std::nullopt}},
        {R"({"title":3,"name":{"x":1},"query":"hyra"})", {s("hyra"), std::nullopt}},
        {R"({"message":"m","body":"b","date":"d","value":"v","term":"t","search":"s","email":"e",)"
         R"("fieldName":"f","name":"n","title":"ti","query":"q"})",
         {s("q"), s("ti · n · f · e · s · t · v · d · b · m")}},
        {R"("bara text")", {}},
        {"[1,2]", {}},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.input);
        EXPECT_EQ(UboStepLabels::detail(json(c.input)), c.detail);
    }
    // A call may have no input yet; that gives the same empty detail as an input without usable
    // keys.
    EXPECT_EQ(UboStepLabels::detail(std::nullopt), Detail{});
}

TEST(UboStepLabels, TheFirstSwedishOrEnglishInterfaceLanguageDecides)
{
    const struct {
        // Languages are tried in order and those that are neither Swedish nor English are skipped,
        // so de-DE followed by en gives English. The region does not matter, as sv-FI shows.
        QStringList languages;
        // Swedish is also the answer when the list is empty or names neither language.
        bool swedish;
    } cases[] = {
        {{}, true},
        {{s("sv-SE"), s("en-US")}, true},
        {{s("en-GB"), s("sv")}, false},
        {{s("de-DE"), s("en")}, false},
        {{s("fi-FI"), s("sv-FI")}, true},
        {{s("de-DE")}, true},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.languages.join(QLatin1Char(',')).toStdString());
        EXPECT_EQ(UboStepLabels::isSwedishFor(c.languages), c.swedish);
    }
}

TEST(UboStepLabels, TheLanguageCanBeSetForTests)
{
    // From here label follows the override and not the interface languages of the machine, which
    // makes the expected texts the same wherever the test runs.
    UboStepLabels::overrideIsSwedish(false);
    EXPECT_EQ(UboStepLabels::label(s("sendDocument")).active, s("Sending document"));
    UboStepLabels::overrideIsSwedish(true);
    EXPECT_EQ(UboStepLabels::label(s("sendDocument")).active, s("Skickar dokument för signering"));
    // The override outlives this test, so it is set back to no value; left at true, it would
    // decide the language for later tests in the same process.
    UboStepLabels::overrideIsSwedish(std::nullopt);
}
