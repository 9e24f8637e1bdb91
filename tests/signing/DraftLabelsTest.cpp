#include "signing/DraftLabels.h"
#include "signing/BlankTrim.h"
#include "signing/PartyColors.h"

#include <gtest/gtest.h>

namespace {

struct Case {
    std::optional<QString> raw;
    QString label;
};

TEST(DraftLabelsTest, InputTypes)
{
    const QList<Case> cases{{QStringLiteral("SIGNATURE"), QStringLiteral("Signatur")},
                            {QStringLiteral("INITIALS"), QStringLiteral("Initialer")},
                            {QStringLiteral("TEXT"), QStringLiteral("Text")},
                            {QStringLiteral("DATE"), QStringLiteral("Datum")},
                            {QStringLiteral("CHECKBOX"), QStringLiteral("Kryssruta")},
                            {QStringLiteral("SELECT"), QStringLiteral("Val")},
                            {QStringLiteral("signature"), QStringLiteral("Fält")},
                            {QStringLiteral("RADIO"), QStringLiteral("Fält")},
                            {std::nullopt, QStringLiteral("Fält")}};
    for (const Case &c : cases) {
        const std::optional<PlacedFieldInputType> type =
            c.raw ? std::optional<PlacedFieldInputType>(PlacedFieldInputType(*c.raw)) : std::nullopt;
        EXPECT_EQ(DraftLabels::inputType(type), c.label)
            << c.raw.value_or(QStringLiteral("none")).toStdString();
    }
}

TEST(DraftLabelsTest, RolesCapitaliseUnknownWords)
{
    const QList<Case> cases{{QStringLiteral("SIGNER"), QStringLiteral("Undertecknare")},
                            {QStringLiteral("ORGANIZER"), QStringLiteral("Organisatör")},
                            {QStringLiteral("REVIEWER"), QStringLiteral("Granskare")},
                            {QStringLiteral("signer"), QStringLiteral("Signer")},
                            {QStringLiteral("PENDING_REVIEW"), QStringLiteral("Pending_review")},
                            {QStringLiteral("LEGAL guardian"), QStringLiteral("Legal Guardian")},
                            {QStringLiteral(""), QStringLiteral("")}};
    for (const Case &c : cases)
        EXPECT_EQ(DraftLabels::role(SignerRole(*c.raw)), c.label) << c.raw->toStdString();
}

TEST(DraftLabelsTest, SigningMethodsPreferFixedNamesThenTheServicesFirstMatch)
{
    const QList<SignatureMethod> methods{{SignatureType("DRAWING"), QStringLiteral("Rita")},
                                         {SignatureType("FREJA"), QStringLiteral("Freja eID")},
                                         {SignatureType("FREJA"), QStringLiteral("Freja igen")}};
    const QList<Case> cases{{QStringLiteral("DRAWING"), QStringLiteral("Ritad signatur")},
                            {QStringLiteral("BANKID"), QStringLiteral("Svenskt BankID")},
                            {QStringLiteral("SE_BANKID"), QStringLiteral("Svenskt BankID")},
                            {QStringLiteral("CLICK_TO_SIGN"), QStringLiteral("Klicksignering")},
                            {QStringLiteral("MANUAL"), QStringLiteral("Manuell signatur")},
                            {QStringLiteral("FREJA"), QStringLiteral("Freja eID")},
                            {QStringLiteral("NO_BANKID"), QStringLiteral("NO_BANKID")}};
    for (const Case &c : cases)
        EXPECT_EQ(DraftLabels::signatureType(SignatureType(*c.raw), methods), c.label)
            << c.raw->toStdString();
    EXPECT_EQ(DraftLabels::signatureType(std::nullopt, methods), std::nullopt);
}

TEST(DraftLabelsTest, DeliveryMethodsShowUnknownWordsRaw)
{
    const QList<Case> cases{{QStringLiteral("EMAIL"), QStringLiteral("E-post")},
                            {std::nullopt, QStringLiteral("E-post")},
                            {QStringLiteral("SMS"), QStringLiteral("SMS")},
                            {QStringLiteral("EMAIL_AND_SMS"), QStringLiteral("E-post och SMS")},
                            {QStringLiteral("NONE"), QStringLiteral("Ingen")},
                            {QStringLiteral("IN_APP"), QStringLiteral("På denna enhet")},
                            {QStringLiteral("LETTER_POST"), QStringLiteral("LETTER_POST")}};
    for (const Case &c : cases) {
        const std::optional<DeliveryMethod> method =
            c.raw ? std::optional<DeliveryMethod>(DeliveryMethod(*c.raw)) : std::nullopt;
        EXPECT_EQ(DraftLabels::deliveryMethod(method), c.label);
    }
}

TEST(DraftLabelsTest, DocumentStatuses)
{
    const QList<Case> cases{{QStringLiteral("DRAFT"), QStringLiteral("Utkast")},
                            {QStringLiteral("PENDING_APPROVAL"), QStringLiteral("Väntar på godkännande")},
                            {QStringLiteral("PENDING"), QStringLiteral("Väntar på signering")},
                            {QStringLiteral("COMPLETED"), QStringLiteral("Signerat")},
                            {QStringLiteral("EXPIRED"), QStringLiteral("Utgånget")},
                            {QStringLiteral("CANCELLED"), QStringLiteral("Återkallat")},
                            {QStringLiteral("REJECTED"), QStringLiteral("Avböjt")},
                            {QStringLiteral("ARCHIVED"), QStringLiteral("Archived")}};
    for (const Case &c : cases)
        EXPECT_EQ(DraftLabels::documentStatus(DocumentStatus(*c.raw)), c.label);
}

TEST(BlankTrimTest, TrimsSpaceSeparatorsAndTabsButKeepsLineBreaks)
{
    const QList<QPair<QString, QString>> cases{{QStringLiteral("  Anna  "), QStringLiteral("Anna")},
                                               {QStringLiteral("\tAnna\t"), QStringLiteral("Anna")},
                                               {QStringLiteral("\u00a0Anna\u2003"), QStringLiteral("Anna")},
                                               {QStringLiteral("\nAnna\n"), QStringLiteral("\nAnna\n")},
                                               {QStringLiteral(" \t "), QString()},
                                               {QStringLiteral("Anna  Berg"), QStringLiteral("Anna  Berg")}};
    for (const auto &[text, trimmed] : cases)
        EXPECT_EQ(trimBlanks(text), trimmed) << text.toStdString();
}

DraftParty partyAt(qint64 position)
{
    return DraftParty::create(std::nullopt, position, QStringLiteral("P%1").arg(position), std::nullopt,
                              std::nullopt, QStringLiteral("SIGNER"));
}

TEST(PartyColorsTest, ColourFollowsThePlaceInTheOrderAndWrapsAfterSix)
{
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, QStringLiteral("DRAFT"), std::nullopt);
    // Stored out of order: the colour follows the position, not the list.
    for (const qint64 position : {6, 2, 0, 4, 1, 5, 3})
        draft.parties.append(partyAt(position));
    const QList<DraftParty> sorted = draft.sortedParties();
    const QList<QColor> &palette = PartyColors::palette();
    ASSERT_EQ(palette.size(), 6);
    for (qsizetype i = 0; i < sorted.size(); ++i)
        EXPECT_EQ(PartyColors::partyColor(sorted.at(i).id, draft), palette.at(i % 6)) << i;
    EXPECT_EQ(PartyColors::partyColor(sorted.at(6).id, draft),
              PartyColors::partyColor(sorted.at(0).id, draft));
    EXPECT_EQ(PartyColors::partyColor(QUuid::createUuid(), draft), palette.at(0));

    // Deleting the first party moves every other one to the colour of the party before it.
    const QUuid first = sorted.at(0).id;
    draft.parties.removeIf([&](const DraftParty &party) { return party.id == first; });
    for (qsizetype i = 1; i < sorted.size(); ++i)
        EXPECT_EQ(PartyColors::partyColor(sorted.at(i).id, draft), palette.at((i - 1) % 6)) << i;
}

} // namespace
