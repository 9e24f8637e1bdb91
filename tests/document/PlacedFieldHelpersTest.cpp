/*
 * Checks how a newly placed form field gets its size, symbol, rotation, stored rectangle and
 * party. The first cases call free functions on plain values, while the party and suggestion cases
 * go through a DocumentTab around an empty document, because the chosen party and field type are
 * state of the tab. Tables hold input beside expected result, and each row is traced so that a
 * failure names it.
 */
#include "document/DocumentTab.h"
#include "document/FieldPlacement.h"
#include "document/PlacedFieldDefaults.h"
#include "platform/pdf/PdfDocument.h"

#include <gtest/gtest.h>

namespace {

TEST(PlacedFieldHelpersTest, EachTypeHasItsDefaultSizeAndSymbol)
{
    struct Case {
        const char *type;
        QSizeF size;
        const char *symbol;
    };
    // A word without an entry of its own, the empty one included, falls back to the 160 by 24 text
    // field, so "signature" is sized as text while "SIGNATURE" gets 180 by 50.
    const QList<Case> cases{
        {"SIGNATURE", {180, 50}, "signature"},  {"INITIALS", {60, 40}, "character.textbox"},
        {"DATE", {100, 24}, "calendar"},        {"CHECKBOX", {16, 16}, "checkmark.square"},
        {"TEXT", {160, 24}, "textformat"},      {"SELECT", {160, 24}, "textformat"},
        {"signature", {160, 24}, "textformat"}, // words compare exactly
        {"", {160, 24}, "textformat"}};
    for (const Case &c : cases) {
        SCOPED_TRACE(c.type);
        const PlacedFieldInputType type(QString::fromLatin1(c.type));
        EXPECT_EQ(defaultFieldSize(type), c.size);
        EXPECT_EQ(fieldSymbolName(type), QString::fromLatin1(c.symbol));
    }
}

TEST(PlacedFieldHelpersTest, RotationsAreBroughtIntoOneTurn)
{
    // Negative angles must come out positive: -450 plus two turns is 270. 719 gives 359, so the
    // angle is not rounded to quarter turns.
    const QList<std::pair<int, int>> cases{{0, 0},      {90, 90}, {-90, 270}, {450, 90},
                                           {-450, 270}, {360, 0}, {719, 359}};
    for (const auto &[degrees, expected] : cases)
        EXPECT_EQ(normalizedRotation(degrees), expected) << degrees;
}

TEST(PlacedFieldHelpersTest, PlacingStoresPointsFromTheCropBoxCornerAndReadsBack)
{
    // The label and the extra value are set before placing, to show that placing rewrites the
    // geometry and leaves the rest of the field alone.
    PlacedField field = newPlacedField(PlacedFieldInputType::date, QStringLiteral("s-1"));
    field.label = QStringLiteral("kept");
    field.extra.emplace(QStringLiteral("colour"), JSONValue::string(QStringLiteral("red")));
    // The box starts away from the origin, so a forgotten corner offset shows in the stored
    // numbers.
    const QRectF crop(20, 30, 500, 700);
    // Page index 2 is stored as page 3. The corner is taken off the position: 120 - 20 = 100 and
    // 230 - 30 = 200.
    placeFieldOnPage(field, 2, QRectF(120, 230, 100, 24), crop, -90);
    EXPECT_EQ(field.page, 3);
    EXPECT_EQ(field.rect, (PlacedField::Rect{100, 200, 100, 24}));
    EXPECT_EQ(field.unit, PlacedFieldUnit::points);
    EXPECT_EQ(field.origin, PlacedFieldOrigin::bottomLeft);
    EXPECT_EQ(field.pageWidth, 500);
    EXPECT_EQ(field.pageHeight, 700);
    EXPECT_EQ(field.pageRotation, 270);
    EXPECT_EQ(field.label, QStringLiteral("kept"));
    EXPECT_EQ(field.extra.size(), 1);
    EXPECT_EQ(fieldPageRect(field, crop), QRectF(120, 230, 100, 24));

    // Past the box: pushed in; larger than the box: shrunk to it.
    placeFieldOnPage(field, 0, QRectF(480, 720, 100, 24), crop, 450);
    // Relative to the corner the field would start at 460, 690 and end past 500 by 700, so it
    // moves back to 500 - 100 = 400 and 700 - 24 = 676.
    EXPECT_EQ(field.rect, (PlacedField::Rect{400, 676, 100, 24}));
    EXPECT_EQ(field.pageRotation, 90);
    placeFieldOnPage(field, 0, QRectF(0, 0, 900, 900), crop, 0);
    EXPECT_EQ(field.rect, (PlacedField::Rect{0, 0, 500, 700}));
}

TEST(PlacedFieldHelpersTest, ANewFieldIsARequiredInputWithALowerCaseId)
{
    const PlacedField a = newPlacedField(PlacedFieldInputType::signature, std::nullopt);
    const PlacedField b = newPlacedField(PlacedFieldInputType::signature, std::nullopt);
    EXPECT_NE(a.id, b.id);
    EXPECT_EQ(a.id, a.id.toLower());
    // A UUID written without braces: 32 hexadecimal digits and 4 hyphens.
    EXPECT_EQ(a.id.size(), 36);
    EXPECT_EQ(a.kind, PlacedFieldKind::input);
    EXPECT_EQ(a.required, true);
    EXPECT_FALSE(a.partyId);
    EXPECT_FALSE(a.label);
    EXPECT_TRUE(a.extra.empty());
    const QJsonObject wire = a.toJSON();
    // A field without a party leaves the key out of the JSON instead of writing null.
    EXPECT_FALSE(wire.contains(QStringLiteral("partyId")));
}

// The position decides which party counts as first when none is chosen.
DraftParty party(const char *name, const char *role, qint64 position)
{
    return DraftParty::create(std::nullopt, position, QString::fromLatin1(name), std::nullopt, std::nullopt,
                              QString::fromLatin1(role));
}

TEST(PlacedFieldHelpersTest, NewFieldsGoToTheChosenPartyElseTheFirstAndSignaturesOnlyToSigners)
{
    DocumentTab tab(platform::PdfDocument::create(), std::nullopt);
    DraftDocument draft =
        DraftDocument::create(QStringLiteral("Avtal"), std::nullopt, QStringLiteral("DRAFT"), {});
    EXPECT_FALSE(tab.partyForNewField(draft));
    const DraftParty reviewer = party("Granskare", "REVIEWER", 0);
    const DraftParty signer = party("Anna", "SIGNER", 1);
    // A pick by list order would give the signer and fail the first row.
    draft.parties = {signer, reviewer}; // the list's order is not the parties' order

    struct Case {
        const char *what;
        std::optional<QUuid> chosen;
        PlacedFieldInputType type;
        std::optional<QUuid> expected;
    };
    // With nobody chosen, a signature falls to the reviewer at position 0 and ends there with no
    // party; the search does not go on to the signer.
    const QList<Case> cases{
        {"text, none chosen: the first by position", std::nullopt, PlacedFieldInputType::text, reviewer.id},
        {"text, unknown choice: the first", QUuid::createUuid(), PlacedFieldInputType::text, reviewer.id},
        {"signature for a reviewer: none", std::nullopt, PlacedFieldInputType::signature, std::nullopt},
        {"initials for a reviewer: none", reviewer.id, PlacedFieldInputType::initials, std::nullopt},
        {"signature for the chosen signer", signer.id, PlacedFieldInputType::signature, signer.id},
        {"date for the chosen signer", signer.id, PlacedFieldInputType::date, signer.id},
        {"a lower-case word is any other type", std::nullopt, PlacedFieldInputType("signature"), reviewer.id},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        // The rows share one tab, so both values are set each time; otherwise a choice would carry
        // over from the row before.
        tab.setFieldPartyID(c.chosen);
        tab.setFieldType(c.type);
        const std::optional<DraftParty> found = tab.partyForNewField(draft);
        EXPECT_EQ(found ? std::optional<QUuid>(found->id) : std::nullopt, c.expected);
    }
}

TEST(PlacedFieldHelpersTest, TheSuggestingFlagNotifiesOnlyOnChange)
{
    DocumentTab tab(platform::PdfDocument::create(), std::nullopt);
    int changes = 0;
    QObject::connect(&tab, &DocumentTab::suggestingFieldsChanged, [&] { ++changes; });
    tab.setSuggestingFields(true);
    tab.setSuggestingFields(true);
    tab.setSuggestingFields(false);
    // One signal for turning on, none for the repeated true, one for turning off.
    EXPECT_EQ(changes, 2);
}

} // namespace
