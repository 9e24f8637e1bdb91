/*
 * Turns a tool name into a pair of short phrases, one for a running step and one for a finished
 * step, and picks from the tool's input the values to show with it. Swedish tries a table of fixed
 * phrases for whole names, then a verb prefix joined to one translated noun. English splits the
 * name into words and keeps those after the verb. A name that cannot be read gets a general
 * phrase, so an unknown tool still has a label. The tables are built on first use and then only
 * read; the language override is the one value that changes.
 */
#include "assistant/UboStepLabels.h"

#include <QHash>
#include <QLocale>
#include <QRegularExpression>
#include <QSet>

#include <atomic>

namespace UboStepLabels {
namespace {

using LabelTable = QHash<QString, Label>;

// Fixed Swedish phrases for names the verb and noun rules would render badly or not at all.
// "findPage" would come out as "Söker sida" by the rules, and "setDesign" as the general
// "Arbetar", since "Design" has no translation. The name must match exactly, case included.
// englishLabel() does not look here, so an entry changes the Swedish label only.
const LabelTable &toolLabels()
{
    // A local static is built once, at the first call, and the language makes that safe when
    // several threads arrive together. The tables below follow the same pattern, which also lets
    // their accessors return references that stay valid.
    static const LabelTable table{
        {QStringLiteral("acceptCommentSuggestion"),
         {QStringLiteral("Godkänner ändringsförslag"), QStringLiteral("Godkände ändringsförslag")}},
        {QStringLiteral("addFormField"),
         {QStringLiteral("Lägger till formulärfält"), QStringLiteral("Lade till formulärfält")}},
        {QStringLiteral("addProductTableField"),
         {QStringLiteral("Lägger till produkttabell"), QStringLiteral("Lade till produkttabell")}},
        {QStringLiteral("addTableField"),
         {QStringLiteral("Lägger till tabell"), QStringLiteral("Lade till tabell")}},
        {QStringLiteral("addTextField"),
         {QStringLiteral("Lägger till textfält"), QStringLiteral("Lade till textfält")}},
        {QStringLiteral("cancelApproval"),
         {QStringLiteral("Avbryter godkännandet"), QStringLiteral("Avbröt godkännandet")}},
        {QStringLiteral("cancelScheduledSend"),
         {QStringLiteral("Avbryter schemalagt utskick"), QStringLiteral("Avbröt schemalagt utskick")}},
        {QStringLiteral("captureVersion"),
         {QStringLiteral("Sparar en version"), QStringLiteral("Sparade en version")}},
        {QStringLiteral("completeDocument"),
         {QStringLiteral("Slutför dokument"), QStringLiteral("Slutförde dokument")}},
        {QStringLiteral("createCustomField"),
         {QStringLiteral("Skapar datafält"), QStringLiteral("Skapade datafält")}},
        {QStringLiteral("createDocumentShareLink"),
         {QStringLiteral("Skapar delningslänk"), QStringLiteral("Skapade delningslänk")}},
        {QStringLiteral("createIdentityCheck"),
         {QStringLiteral("Skapar ID-kontroll"), QStringLiteral("Skapade ID-kontroll")}},
        {QStringLiteral("createSupportTicket"),
         {QStringLiteral("Skapar supportärende"), QStringLiteral("Skapade supportärende")}},
        {QStringLiteral("deleteCustomField"),
         {QStringLiteral("Tar bort datafält"), QStringLiteral("Tog bort datafält")}},
        {QStringLiteral("deleteDocument"),
         {QStringLiteral("Tar bort dokument"), QStringLiteral("Tog bort dokument")}},
        {QStringLiteral("deleteDocumentShareLink"),
         {QStringLiteral("Stänger av delningslänk"), QStringLiteral("Stängde av delningslänk")}},
        {QStringLiteral("findAuditLogEvents"),
         {QStringLiteral("Söker i aktivitetsloggen"), QStringLiteral("Sökte i aktivitetsloggen")}},
        {QStringLiteral("findCustomFields"),
         {QStringLiteral("Söker datafält"), QStringLiteral("Sökte datafält")}},
        {QStringLiteral("findDocumentsByContent"),
         {QStringLiteral("Söker i dokumentinnehåll"), QStringLiteral("Sökte i dokumentinnehåll")}},
        {QStringLiteral("findIdentityChecks"),
         {QStringLiteral("Söker ID-kontroller"), QStringLiteral("Sökte ID-kontroller")}},
        {QStringLiteral("findPage"), {QStringLiteral("Letar upp sida"), QStringLiteral("Letade upp sida")}},
        {QStringLiteral("findPendingApprovals"),
         {QStringLiteral("Hämtar väntande godkännanden"), QStringLiteral("Hämtade väntande godkännanden")}},
        {QStringLiteral("getCustomFieldStatistics"),
         {QStringLiteral("Sammanställer datafält"), QStringLiteral("Sammanställde datafält")}},
        {QStringLiteral("getDocumentAuditLog"),
         {QStringLiteral("Hämtar aktivitetslogg"), QStringLiteral("Hämtade aktivitetslogg")}},
        {QStringLiteral("getDocumentReadiness"),
         {QStringLiteral("Kontrollerar om dokumentet är klart"),
          QStringLiteral("Kontrollerade om dokumentet var klart")}},
        {QStringLiteral("getDocumentStatistics"),
         {QStringLiteral("Räknar dokumentstatistik"), QStringLiteral("Räknade dokumentstatistik")}},
        {QStringLiteral("getInboxSettings"),
         {QStringLiteral("Hämtar inkorgsinställningar"), QStringLiteral("Hämtade inkorgsinställningar")}},
        {QStringLiteral("getLinkedDocuments"),
         {QStringLiteral("Hämtar länkade dokument"), QStringLiteral("Hämtade länkade dokument")}},
        {QStringLiteral("getMyNotificationSettings"),
         {QStringLiteral("Hämtar notisinställningar"), QStringLiteral("Hämtade notisinställningar")}},
        {QStringLiteral("getMyProfile"),
         {QStringLiteral("Hämtar din profil"), QStringLiteral("Hämtade din profil")}},
        {QStringLiteral("getReviewStatus"),
         {QStringLiteral("Kollar granskningen"), QStringLiteral("Kollade granskningen")}},
        {QStringLiteral("getSettings"),
         {QStringLiteral("Hämtar inställningar"), QStringLiteral("Hämtade inställningar")}},
        {QStringLiteral("getSigningMethods"),
         {QStringLiteral("Hämtar signeringsmetoder"), QStringLiteral("Hämtade signeringsmetoder")}},
        {QStringLiteral("getVersionHistory"),
         {QStringLiteral("Hämtar versionshistorik"), QStringLiteral("Hämtade versionshistorik")}},
        {QStringLiteral("markNotificationsRead"),
         {QStringLiteral("Markerar notiser som lästa"), QStringLiteral("Markerade notiser som lästa")}},
        {QStringLiteral("restoreVersion"),
         {QStringLiteral("Återställer en version"), QStringLiteral("Återställde en version")}},
        {QStringLiteral("sendApprovedDocument"),
         {QStringLiteral("Skickar godkänt dokument för signering"),
          QStringLiteral("Skickade godkänt dokument för signering")}},
        {QStringLiteral("sendDocument"),
         {QStringLiteral("Skickar dokument för signering"),
          QStringLiteral("Skickade dokument för signering")}},
        {QStringLiteral("sendPartyReminder"),
         {QStringLiteral("Skickar påminnelse"), QStringLiteral("Skickade påminnelse")}},
        {QStringLiteral("setCustomFieldValue"),
         {QStringLiteral("Ställer in datafält"), QStringLiteral("Ställde in datafält")}},
        {QStringLiteral("setDesign"),
         {QStringLiteral("Ändrar designen"), QStringLiteral("Ändrade designen")}},
        {QStringLiteral("setDocumentRetentionHold"),
         {QStringLiteral("Ställer in bevarandespärr"), QStringLiteral("Ställde in bevarandespärr")}},
        {QStringLiteral("setSectionStyle"),
         {QStringLiteral("Stylar sektioner"), QStringLiteral("Stylade sektioner")}},
        {QStringLiteral("setTemplateLock"),
         {QStringLiteral("Ändrar mallens lås"), QStringLiteral("Ändrade mallens lås")}},
        {QStringLiteral("startReview"),
         {QStringLiteral("Startar granskning"), QStringLiteral("Startade granskning")}},
        {QStringLiteral("submitForApproval"),
         {QStringLiteral("Skickar för godkännande"), QStringLiteral("Skickade för godkännande")}},
        {QStringLiteral("summarizeContent"),
         {QStringLiteral("Sammanfattar innehållet"), QStringLiteral("Sammanfattade innehållet")}},
        {QStringLiteral("updateApprovalSteps"),
         {QStringLiteral("Ändrar godkännare"), QStringLiteral("Ändrade godkännare")}},
        {QStringLiteral("updateComment"),
         {QStringLiteral("Redigerar kommentar"), QStringLiteral("Redigerade kommentar")}},
        {QStringLiteral("updateCustomField"),
         {QStringLiteral("Uppdaterar datafält"), QStringLiteral("Uppdaterade datafält")}},
        {QStringLiteral("updateDelegationSettings"),
         {QStringLiteral("Uppdaterar delegeringsinställningar"),
          QStringLiteral("Uppdaterade delegeringsinställningar")}},
        {QStringLiteral("updateFormField"),
         {QStringLiteral("Uppdaterar formulärfält"), QStringLiteral("Uppdaterade formulärfält")}},
        {QStringLiteral("updateInboxSettings"),
         {QStringLiteral("Uppdaterar inkorgsinställningar"),
          QStringLiteral("Uppdaterade inkorgsinställningar")}},
        {QStringLiteral("updateMyNotificationSettings"),
         {QStringLiteral("Uppdaterar notisinställningar"), QStringLiteral("Uppdaterade notisinställningar")}},
        {QStringLiteral("updateMyProfile"),
         {QStringLiteral("Uppdaterar din profil"), QStringLiteral("Uppdaterade din profil")}},
        {QStringLiteral("updateOrganization"),
         {QStringLiteral("Uppdaterar företagsuppgifter"), QStringLiteral("Uppdaterade företagsuppgifter")}},
        {QStringLiteral("updateSettings"),
         {QStringLiteral("Ändrar inställningar"), QStringLiteral("Ändrade inställningar")}},
        {QStringLiteral("updateTextField"),
         {QStringLiteral("Uppdaterar textfält"), QStringLiteral("Uppdaterade textfält")}},
        {QStringLiteral("updateWorkspaceAiSettings"),
         {QStringLiteral("Uppdaterar AI-inställningar"), QStringLiteral("Uppdaterade AI-inställningar")}},
        {QStringLiteral("updateWorkspaceSearchSettings"),
         {QStringLiteral("Uppdaterar sökinställningar"), QStringLiteral("Uppdaterade sökinställningar")}},
    };
    return table;
}

// Present and past forms for the verb a tool name starts with. Each form must read well directly
// before a noun, which is why some carry a particle or preposition: "search" gives "Söker i
// dokument" where "find" gives "Söker dokument". A name whose verb is missing here needs an entry
// in toolLabels(), as "captureVersion" has, or it is shown as "Arbetar".
const LabelTable &swedishVerbs()
{
    static const LabelTable table{
        {QStringLiteral("accept"), {QStringLiteral("Godkänner"), QStringLiteral("Godkände")}},
        {QStringLiteral("add"), {QStringLiteral("Lägger till"), QStringLiteral("Lade till")}},
        {QStringLiteral("aggregate"), {QStringLiteral("Sammanställer"), QStringLiteral("Sammanställde")}},
        {QStringLiteral("approve"), {QStringLiteral("Godkänner"), QStringLiteral("Godkände")}},
        {QStringLiteral("archive"), {QStringLiteral("Arkiverar"), QStringLiteral("Arkiverade")}},
        {QStringLiteral("build"), {QStringLiteral("Bygger"), QStringLiteral("Byggde")}},
        {QStringLiteral("cancel"), {QStringLiteral("Avbryter"), QStringLiteral("Avbröt")}},
        {QStringLiteral("check"), {QStringLiteral("Kontrollerar"), QStringLiteral("Kontrollerade")}},
        {QStringLiteral("compare"), {QStringLiteral("Jämför"), QStringLiteral("Jämförde")}},
        {QStringLiteral("complete"), {QStringLiteral("Slutför"), QStringLiteral("Slutförde")}},
        {QStringLiteral("create"), {QStringLiteral("Skapar"), QStringLiteral("Skapade")}},
        {QStringLiteral("delete"), {QStringLiteral("Tar bort"), QStringLiteral("Tog bort")}},
        {QStringLiteral("disable"), {QStringLiteral("Inaktiverar"), QStringLiteral("Inaktiverade")}},
        {QStringLiteral("dismiss"), {QStringLiteral("Avfärdar"), QStringLiteral("Avfärdade")}},
        {QStringLiteral("duplicate"), {QStringLiteral("Duplicerar"), QStringLiteral("Duplicerade")}},
        {QStringLiteral("explain"), {QStringLiteral("Förklarar"), QStringLiteral("Förklarade")}},
        {QStringLiteral("extend"), {QStringLiteral("Förlänger"), QStringLiteral("Förlängde")}},
        {QStringLiteral("find"), {QStringLiteral("Söker"), QStringLiteral("Sökte")}},
        {QStringLiteral("force"), {QStringLiteral("Slutför"), QStringLiteral("Slutförde")}},
        {QStringLiteral("get"), {QStringLiteral("Hämtar"), QStringLiteral("Hämtade")}},
        {QStringLiteral("link"), {QStringLiteral("Länkar"), QStringLiteral("Länkade")}},
        {QStringLiteral("list"), {QStringLiteral("Hämtar"), QStringLiteral("Hämtade")}},
        {QStringLiteral("mark"), {QStringLiteral("Markerar"), QStringLiteral("Markerade")}},
        {QStringLiteral("move"), {QStringLiteral("Flyttar"), QStringLiteral("Flyttade")}},
        {QStringLiteral("reject"), {QStringLiteral("Avslår"), QStringLiteral("Avslog")}},
        {QStringLiteral("remove"), {QStringLiteral("Tar bort"), QStringLiteral("Tog bort")}},
        {QStringLiteral("rename"), {QStringLiteral("Byter namn på"), QStringLiteral("Bytte namn på")}},
        {QStringLiteral("report"), {QStringLiteral("Rapporterar"), QStringLiteral("Rapporterade")}},
        {QStringLiteral("restore"), {QStringLiteral("Återställer"), QStringLiteral("Återställde")}},
        {QStringLiteral("resume"), {QStringLiteral("Återaktiverar"), QStringLiteral("Återaktiverade")}},
        {QStringLiteral("search"), {QStringLiteral("Söker i"), QStringLiteral("Sökte i")}},
        {QStringLiteral("send"), {QStringLiteral("Skickar"), QStringLiteral("Skickade")}},
        {QStringLiteral("set"), {QStringLiteral("Ställer in"), QStringLiteral("Ställde in")}},
        {QStringLiteral("snooze"), {QStringLiteral("Skjuter upp"), QStringLiteral("Sköt upp")}},
        {QStringLiteral("start"), {QStringLiteral("Startar"), QStringLiteral("Startade")}},
        {QStringLiteral("submit"), {QStringLiteral("Skickar"), QStringLiteral("Skickade")}},
        {QStringLiteral("suggest"), {QStringLiteral("Föreslår"), QStringLiteral("Föreslog")}},
        {QStringLiteral("summarize"), {QStringLiteral("Sammanfattar"), QStringLiteral("Sammanfattade")}},
        {QStringLiteral("suspend"), {QStringLiteral("Pausar"), QStringLiteral("Pausade")}},
        {QStringLiteral("toggle"), {QStringLiteral("Växlar"), QStringLiteral("Växlade")}},
        {QStringLiteral("unarchive"), {QStringLiteral("Återställer"), QStringLiteral("Återställde")}},
        {QStringLiteral("update"), {QStringLiteral("Uppdaterar"), QStringLiteral("Uppdaterade")}},
    };
    return table;
}

// English forms, looked up by the first word of the name after it has been put in lower case, so
// the keys must be lower case too. Unlike the Swedish table it is compared with a whole word and
// not with a prefix. It is kept apart from the Swedish one, and a verb meant to work in both
// languages has to be added to both.
const LabelTable &englishVerbs()
{
    static const LabelTable table{
        {QStringLiteral("accept"), {QStringLiteral("Accepting"), QStringLiteral("Accepted")}},
        {QStringLiteral("add"), {QStringLiteral("Adding"), QStringLiteral("Added")}},
        {QStringLiteral("aggregate"), {QStringLiteral("Aggregating"), QStringLiteral("Aggregated")}},
        {QStringLiteral("approve"), {QStringLiteral("Approving"), QStringLiteral("Approved")}},
        {QStringLiteral("archive"), {QStringLiteral("Archiving"), QStringLiteral("Archived")}},
        {QStringLiteral("build"), {QStringLiteral("Building"), QStringLiteral("Built")}},
        {QStringLiteral("cancel"), {QStringLiteral("Cancelling"), QStringLiteral("Cancelled")}},
        {QStringLiteral("capture"), {QStringLiteral("Saving"), QStringLiteral("Saved")}},
        {QStringLiteral("check"), {QStringLiteral("Checking"), QStringLiteral("Checked")}},
        {QStringLiteral("compare"), {QStringLiteral("Comparing"), QStringLiteral("Compared")}},
        {QStringLiteral("complete"), {QStringLiteral("Completing"), QStringLiteral("Completed")}},
        {QStringLiteral("create"), {QStringLiteral("Creating"), QStringLiteral("Created")}},
        {QStringLiteral("delete"), {QStringLiteral("Deleting"), QStringLiteral("Deleted")}},
        {QStringLiteral("disable"), {QStringLiteral("Disabling"), QStringLiteral("Disabled")}},
        {QStringLiteral("dismiss"), {QStringLiteral("Dismissing"), QStringLiteral("Dismissed")}},
        {QStringLiteral("duplicate"), {QStringLiteral("Duplicating"), QStringLiteral("Duplicated")}},
        {QStringLiteral("explain"), {QStringLiteral("Explaining"), QStringLiteral("Explained")}},
        {QStringLiteral("extend"), {QStringLiteral("Extending"), QStringLiteral("Extended")}},
        {QStringLiteral("find"), {QStringLiteral("Finding"), QStringLiteral("Found")}},
        {QStringLiteral("force"), {QStringLiteral("Completing"), QStringLiteral("Completed")}},
        {QStringLiteral("get"), {QStringLiteral("Getting"), QStringLiteral("Got")}},
        {QStringLiteral("link"), {QStringLiteral("Linking"), QStringLiteral("Linked")}},
        {QStringLiteral("list"), {QStringLiteral("Listing"), QStringLiteral("Listed")}},
        {QStringLiteral("mark"), {QStringLiteral("Marking"), QStringLiteral("Marked")}},
        {QStringLiteral("move"), {QStringLiteral("Moving"), QStringLiteral("Moved")}},
        {QStringLiteral("reject"), {QStringLiteral("Rejecting"), QStringLiteral("Rejected")}},
        {QStringLiteral("remove"), {QStringLiteral("Removing"), QStringLiteral("Removed")}},
        {QStringLiteral("rename"), {QStringLiteral("Renaming"), QStringLiteral("Renamed")}},
        {QStringLiteral("report"), {QStringLiteral("Reporting"), QStringLiteral("Reported")}},
        {QStringLiteral("restore"), {QStringLiteral("Restoring"), QStringLiteral("Restored")}},
        {QStringLiteral("resume"), {QStringLiteral("Resuming"), QStringLiteral("Resumed")}},
        {QStringLiteral("search"), {QStringLiteral("Searching"), QStringLiteral("Searched")}},
        {QStringLiteral("send"), {QStringLiteral("Sending"), QStringLiteral("Sent")}},
        {QStringLiteral("set"), {QStringLiteral("Setting"), QStringLiteral("Set")}},
        {QStringLiteral("snooze"), {QStringLiteral("Snoozing"), QStringLiteral("Snoozed")}},
        {QStringLiteral("start"), {QStringLiteral("Starting"), QStringLiteral("Started")}},
        {QStringLiteral("submit"), {QStringLiteral("Submitting"), QStringLiteral("Submitted")}},
        {QStringLiteral("suggest"), {QStringLiteral("Suggesting"), QStringLiteral("Suggested")}},
        {QStringLiteral("summarize"), {QStringLiteral("Summarizing"), QStringLiteral("Summarized")}},
        {QStringLiteral("suspend"), {QStringLiteral("Pausing"), QStringLiteral("Paused")}},
        {QStringLiteral("toggle"), {QStringLiteral("Toggling"), QStringLiteral("Toggled")}},
        {QStringLiteral("unarchive"), {QStringLiteral("Restoring"), QStringLiteral("Restored")}},
        {QStringLiteral("update"), {QStringLiteral("Updating"), QStringLiteral("Updated")}},
    };
    return table;
}

// Longest first, so that "unarchive" is tried before "archive".
const QStringList &swedishVerbsByLength()
{
    // Sorted once and kept, because swedishLabel() walks the list for each name that has no fixed
    // phrase.
    static const QStringList keys = [] {
        QStringList sorted = swedishVerbs().keys();
        std::sort(sorted.begin(), sorted.end(), [](const QString &a, const QString &b) {
            // Verbs of equal length are ordered alphabetically. QHash gives its keys in no fixed
            // order, so without this the order among them could differ from run to run.
            return a.size() != b.size() ? a.size() > b.size() : a < b;
        });
        return sorted;
    }();
    return keys;
}

// Swedish words for the capitalised pieces of a tool name. Singular and plural are separate keys,
// since nothing here derives one from the other, and the Swedish words are in lower case because
// they follow a verb. A missing word is not an error: noun() passes over it while looking for its
// first noun, so "setDefaultFolder" still gives "Ställer in mapp".
const QHash<QString, QString> &nounTranslations()
{
    static const QHash<QString, QString> table{
        {QStringLiteral("Action"), QStringLiteral("åtgärd")},
        {QStringLiteral("Actions"), QStringLiteral("åtgärder")},
        {QStringLiteral("Activity"), QStringLiteral("aktivitet")},
        {QStringLiteral("Comment"), QStringLiteral("kommentar")},
        {QStringLiteral("Comments"), QStringLiteral("kommentarer")},
        {QStringLiteral("Companies"), QStringLiteral("företag")},
        {QStringLiteral("Company"), QStringLiteral("företag")},
        {QStringLiteral("Contact"), QStringLiteral("kontakt")},
        {QStringLiteral("Contacts"), QStringLiteral("kontakter")},
        {QStringLiteral("Contract"), QStringLiteral("avtal")},
        {QStringLiteral("Contracts"), QStringLiteral("avtal")},
        {QStringLiteral("Defaults"), QStringLiteral("standardvärden")},
        {QStringLiteral("Document"), QStringLiteral("dokument")},
        {QStringLiteral("Documents"), QStringLiteral("dokument")},
        {QStringLiteral("Expiration"), QStringLiteral("giltighetstid")},
        {QStringLiteral("Field"), QStringLiteral("fält")},
        {QStringLiteral("Fields"), QStringLiteral("fält")},
        {QStringLiteral("Folder"), QStringLiteral("mapp")},
        {QStringLiteral("Folders"), QStringLiteral("mappar")},
        {QStringLiteral("Member"), QStringLiteral("medlem")},
        {QStringLiteral("Members"), QStringLiteral("medlemmar")},
        {QStringLiteral("Notifications"), QStringLiteral("notiser")},
        {QStringLiteral("Organization"), QStringLiteral("organisation")},
        {QStringLiteral("Page"), QStringLiteral("sida")},
        {QStringLiteral("Parties"), QStringLiteral("parter")},
        {QStringLiteral("Party"), QStringLiteral("part")},
        {QStringLiteral("Permissions"), QStringLiteral("behörigheter")},
        {QStringLiteral("Product"), QStringLiteral("produkt")},
        {QStringLiteral("Products"), QStringLiteral("produkter")},
        {QStringLiteral("Reminder"), QStringLiteral("påminnelse")},
        {QStringLiteral("Reminders"), QStringLiteral("påminnelser")},
        {QStringLiteral("Report"), QStringLiteral("rapport")},
        {QStringLiteral("Reports"), QStringLiteral("rapporter")},
        {QStringLiteral("Role"), QStringLiteral("roll")},
        {QStringLiteral("Roles"), QStringLiteral("roller")},
        {QStringLiteral("Settings"), QStringLiteral("inställningar")},
        {QStringLiteral("Statistics"), QStringLiteral("statistik")},
        {QStringLiteral("Table"), QStringLiteral("tabell")},
        {QStringLiteral("Tag"), QStringLiteral("tagg")},
        {QStringLiteral("Tags"), QStringLiteral("taggar")},
        {QStringLiteral("Template"), QStringLiteral("mall")},
        {QStringLiteral("Templates"), QStringLiteral("mallar")},
        {QStringLiteral("Usage"), QStringLiteral("användning")},
        {QStringLiteral("Watch"), QStringLiteral("bevakning")},
        {QStringLiteral("Watches"), QStringLiteral("bevakningar")},
        {QStringLiteral("Workspace"), QStringLiteral("arbetsyta")},
    };
    return table;
}

// Nouns after which a following, more specific noun is preferred.
const QSet<QString> &qualifierNouns()
{
    // Each of these is also a key of nounTranslations(), which noun() relies on: when no better
    // noun follows, the qualifier itself is translated. "DocumentReminder" is about a reminder,
    // but "Document" alone is still a document.
    static const QSet<QString> set{
        QStringLiteral("Document"),  QStringLiteral("Documents"), QStringLiteral("Member"),
        QStringLiteral("Members"),   QStringLiteral("Parties"),   QStringLiteral("Party"),
        QStringLiteral("Role"),      QStringLiteral("Roles"),     QStringLiteral("Template"),
        QStringLiteral("Templates"), QStringLiteral("Workspace")};
    return set;
}

const QSet<QString> &connectorWords()
{
    // Words that end the search for a more specific noun, because what follows them describes the
    // thing and does not name it. In "DocumentsByTag" the subject stays the documents.
    static const QSet<QString> set{QStringLiteral("And"), QStringLiteral("As"),   QStringLiteral("By"),
                                   QStringLiteral("For"), QStringLiteral("From"), QStringLiteral("In"),
                                   QStringLiteral("Of"),  QStringLiteral("To"),   QStringLiteral("With")};
    return set;
}

const QStringList &detailKeys()
{
    // The order is the order of importance: detail() shows the first of these that has text as the
    // main value and the others after it. Moving a key changes what users see first.
    static const QStringList keys{
        QStringLiteral("query"),     QStringLiteral("title"),  QStringLiteral("name"),
        QStringLiteral("fieldName"), QStringLiteral("email"),  QStringLiteral("search"),
        QStringLiteral("term"),      QStringLiteral("value"),  QStringLiteral("date"),
        QStringLiteral("body"),      QStringLiteral("message")};
    return keys;
}

QStringList matches(const QRegularExpression &pattern, const QString &text)
{
    // Collects the matches from left to right without overlap. Characters the pattern does not
    // cover are skipped silently, so the words joined together need not give back the whole text.
    QStringList words;
    QRegularExpressionMatchIterator it = pattern.globalMatch(text);
    while (it.hasNext())
        words.append(it.next().captured(0));
    return words;
}

bool isUpperAscii(QChar c)
{
    // Tests the same range as the [A-Z] in the word pattern. QChar::isUpper() would also accept
    // letters such as Å, at which that pattern could not start a word.
    return c >= QLatin1Char('A') && c <= QLatin1Char('Z');
}

// -1 unknown, 0 English, 1 Swedish.
std::atomic<int> languageOverride{-1};

} // namespace

Label label(const QString &toolName)
{
    // The language is asked for at each call, so a changed override takes effect with the next
    // label. Labels already handed out keep their language.
    return isSwedish() ? swedishLabel(toolName) : englishLabel(toolName);
}

Label swedishLabel(const QString &toolName)
{
    const Label working{QStringLiteral("Arbetar"), QStringLiteral("Arbetade")};
    // Must come before the verbs: most names in the table also begin with a known verb and would
    // otherwise get the composed phrase.
    if (const auto known = toolLabels().constFind(toolName); known != toolLabels().constEnd())
        return *known;
    for (const QString &verb : swedishVerbsByLength()) {
        if (!toolName.startsWith(verb))
            continue;
        // The verb must end where a new word begins. "settleInvoice" starts with "set" but goes on
        // with a small "t", so "set" is not its verb. A name that is nothing but the verb passes
        // this test.
        if (toolName.size() > verb.size() && !isUpperAscii(toolName.at(verb.size())))
            continue;
        // Compiled once and reused. A word starts at each capital and runs through small letters
        // and digits, so "DocumentParties" gives "Document" and "Parties", while a run of capitals
        // such as "PDF" falls into three words of one letter.
        static const QRegularExpression wordPattern(QStringLiteral("[A-Z][a-z0-9]*"));
        // For "sendDocumentReminder" the words are "Document" and "Reminder", noun() picks
        // "påminnelse", and the label becomes "Skickar påminnelse" and "Skickade påminnelse".
        // Words other than the chosen noun are left out of the phrase.
        const std::optional<QString> chosen = noun(matches(wordPattern, toolName.mid(verb.size())));
        // A verb without a noun we can translate would be a half sentence, so the general phrase
        // is used instead. This also covers a bare verb such as "send", which leaves no words at
        // all.
        if (!chosen)
            return working;
        // The const operator[] returns a copy and inserts nothing. Binding it to a const reference
        // keeps that copy alive until the end of the block, and the key is sure to exist because
        // the list of verbs was made from this table.
        const Label &forms = swedishVerbs()[verb];
        return {forms.active + QLatin1Char(' ') + *chosen, forms.done + QLatin1Char(' ') + *chosen};
    }
    return working;
}

Label englishLabel(const QString &toolName)
{
    // The capital is optional here so that the leading verb is matched too: "createIdentityCheck"
    // gives "create", "Identity" and "Check". At least one small letter or digit is required, so
    // capitals standing alone are dropped and "exportPDF" yields only "export".
    static const QRegularExpression wordPattern(QStringLiteral("[A-Z]?[a-z0-9]+"));
    QStringList words = matches(wordPattern, toolName);
    // Done before the lookup, so that "GetDocument" finds "get" as well. The Swedish rules are
    // stricter, since they compare the name as it is written.
    for (QString &word : words)
        word = word.toLower();
    // The test for emptiness has to come first, because first() must not be called on an empty
    // list. An empty name, or one made of capitals only, ends here.
    if (words.isEmpty() || !englishVerbs().contains(words.first()))
        return {QStringLiteral("Working"), QStringLiteral("Worked")};
    // takeFirst() also removes the verb, so the join below holds only the words after it. For
    // "createIdentityCheck" that is "identity check", and the label is "Creating identity check".
    const Label &forms = englishVerbs()[words.takeFirst()];
    const QString rest = words.join(QLatin1Char(' '));
    // A bare verb is a full label in English: "search" gives "Searching", with no space left at
    // the end. In Swedish the same name gives the general phrase.
    if (rest.isEmpty())
        return forms;
    return {forms.active + QLatin1Char(' ') + rest, forms.done + QLatin1Char(' ') + rest};
}

// Picks the one word of a tool name that best says what the tool works on, and translates it. It
// starts at the first word with a translation and moves on only while the current word is a
// qualifier and its direct neighbour is a noun too. Nothing is returned when no word has a
// translation, an empty list included.
std::optional<QString> noun(const QStringList &words)
{
    qsizetype at = 0;
    while (at < words.size() && !nounTranslations().contains(words[at]))
        ++at;
    if (at == words.size())
        return std::nullopt;
    // "WorkspaceMemberRole" moves from "Workspace" to "Member" to "Role" and gives "roll".
    // "DocumentCommentReminder" stops at "Comment", which is no qualifier, and gives "kommentar".
    // The size test keeps the look at the next word inside the list.
    while (qualifierNouns().contains(words[at]) && at + 1 < words.size()) {
        const QString &next = words[at + 1];
        // An untranslated neighbour stops the search and is not jumped over: "DocumentVersion"
        // stays "dokument".
        if (connectorWords().contains(next) || !nounTranslations().contains(next))
            break;
        ++at;
    }
    // The index rests only on words found in the table, both after the first loop and after each
    // step of the second, so this lookup cannot come back empty.
    return nounTranslations()[words[at]];
}

// Picks the values of a tool's input that tell the user what the call is about. It gathers
// candidates in order of importance, drops the absent and blank ones, and splits what is left into
// one main value and the rest. Input that is missing or is not an object gives an empty detail.
Detail detail(const std::optional<JSONValue> &input)
{
    if (!input || input->kind() != JSONValue::Kind::Object)
        return {};
    // Order matters from here on, since the first candidate with text becomes the main value.
    // Approvers are added first and so win over a title or a message in the same input.
    QList<std::optional<QString>> candidates;
    const std::optional<JSONValue> approvers = input->member(QStringLiteral("approvers"));
    if (approvers && approvers->kind() == JSONValue::Kind::Array) {
        QStringList emails;
        for (const JSONValue &approver : approvers->toArray()) {
            // An approver without an "email" string is passed over and the others are still shown.
            if (const std::optional<QString> email = approver.stringMember(QStringLiteral("email")))
                emails.append(*email);
        }
        // All the addresses form one candidate, so they stay together as a single value. With no
        // address found this is an empty string, which the filter below removes.
        candidates.append(emails.join(QStringLiteral(", ")));
    }
    // Adds an entry for each key, empty when the input has no string under it. A number or an
    // object under "value" is therefore not shown.
    for (const QString &key : detailKeys())
        candidates.append(input->stringMember(key));
    QStringList kept;
    for (const std::optional<QString> &candidate : candidates) {
        // The same trimming decides and is kept, so a value of spaces only disappears and the
        // others lose the space around them.
        if (candidate && !candidate->trimmed().isEmpty())
            kept.append(candidate->trimmed());
    }
    if (kept.isEmpty())
        return {};
    // The main value is taken out before the rest is joined, or it would appear twice. With query
    // " rent ", title "Lease" and name "Main" the main value is "rent" and further is "Lease ·
    // Main".
    Detail result{kept.takeFirst(), std::nullopt};
    // With a single value further stays absent, so a caller can tell "nothing more" from an empty
    // text.
    if (!kept.isEmpty())
        result.further = kept.join(QStringLiteral(" · "));
    return result;
}

// Goes by the user's order of preference: the first language that is Swedish or English decides,
// and others are passed over. With "de-DE", "en-GB", "sv-SE" the answer is English. Only the
// beginning is compared, so "sv" and "sv-SE" both count. A list with neither language, or an empty
// one, gives Swedish.
bool isSwedishFor(const QStringList &uiLanguages)
{
    for (const QString &language : uiLanguages) {
        if (language.startsWith(QLatin1String("sv")))
            return true;
        if (language.startsWith(QLatin1String("en")))
            return false;
    }
    return true;
}

bool isSwedish()
{
    // Read once into a local, so that the test and the answer use the same value even if another
    // thread changes the override in between.
    const int forced = languageOverride.load();
    if (forced >= 0)
        return forced == 1;
    // The system is asked only at the first call that has no override, and the answer is kept for
    // the life of the process. A later change of the system language is not noticed.
    static const bool swedish = isSwedishFor(QLocale::system().uiLanguages());
    return swedish;
}

void overrideIsSwedish(std::optional<bool> swedish)
{
    // True is stored as 1 and false as 0; no value stores -1, which hands the choice back to the
    // system language. The override is process-wide, so whoever sets it for a while has to reset
    // it.
    languageOverride.store(swedish ? int(*swedish) : -1);
}

} // namespace UboStepLabels
