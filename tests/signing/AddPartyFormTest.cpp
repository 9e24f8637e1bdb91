/*
 * Checks the rules behind the party and field forms on plain values, without any widget.
 * AddPartyForm turns typed texts into a NewParty, ContactSuggestions filters contacts and moves
 * the highlight, and PartyEditorForm loads a DraftParty and gives back a change that writes the
 * form into one. The last tests cover when a field label is worth saving and which field types
 * show the required toggle. Most tests run a table of cases, with the input printed when a case
 * fails.
 */
#include "signing/AddPartyForm.h"
#include "signing/ContactSuggestions.h"
#include "signing/FieldSettingsRules.h"
#include "signing/PartyEditorForm.h"

#include <gtest/gtest.h>

namespace {

// Texts of blanks, tabs or line breaks count as empty for the name and the address alike. A phone
// number alone is not enough.
TEST(AddPartyFormTest, CanAddNeedsANameOrAnAddress)
{
    struct Case {
        QString name, email, phone;
        bool canAdd;
    };
    const QList<Case> cases{{{}, {}, {}, false},
                            {QStringLiteral(" \t"), QStringLiteral("  "), {}, false},
                            {{}, {}, QStringLiteral("070"), false},
                            {QStringLiteral("Anna"), {}, {}, true},
                            {{}, QStringLiteral("a@b.se"), {}, true},
                            {QStringLiteral("\n"), {}, {}, true}};
    for (const Case &c : cases) {
        AddPartyForm form;
        form.name = c.name;
        form.email = c.email;
        form.phone = c.phone;
        EXPECT_EQ(form.canAdd(), c.canAdd) << c.name.toStdString() << "|" << c.email.toStdString();
    }
}

// All texts are trimmed, and a phone of blanks becomes no phone. The address keeps its upper and
// lower case. With a blank name, the name is the first non-empty piece of the address between @
// signs: "@@bo@x" gives "bo", while "@@" has no such piece and gives an empty name.
TEST(AddPartyFormTest, NewPartyTrimsFallsBackToTheAddressAndKeepsTheMethodOnlyForSigners)
{
    struct Case {
        QString name, email, phone, role;
        NewParty expected;
    };
    const QString method = QStringLiteral("BANKID");
    const QList<Case> cases{{QStringLiteral("  Anna Berg "),
                             QStringLiteral(" Anna@Firma.se "),
                             QStringLiteral(" 070 "),
                             QStringLiteral("SIGNER"),
                             {QStringLiteral("Anna Berg"), QStringLiteral("Anna@Firma.se"),
                              QStringLiteral("070"), SignerRole::signer, method, DeliveryMethod::sms}},
                            {{},
                             QStringLiteral("bo@firma.se"),
                             QStringLiteral("  "),
                             QStringLiteral("REVIEWER"),
                             {QStringLiteral("bo"), QStringLiteral("bo@firma.se"), std::nullopt,
                              SignerRole::reviewer, std::nullopt, DeliveryMethod::sms}},
                            {QStringLiteral(" "),
                             QStringLiteral("@@bo@x"),
                             {},
                             QStringLiteral("SIGNER"),
                             {QStringLiteral("bo"), QStringLiteral("@@bo@x"), std::nullopt,
                              SignerRole::signer, method, DeliveryMethod::sms}},
                            {{},
                             QStringLiteral("@@"),
                             {},
                             QStringLiteral("ORGANIZER"),
                             {QString(), QStringLiteral("@@"), std::nullopt, SignerRole::organizer,
                              std::nullopt, DeliveryMethod::sms}}};
    for (const Case &c : cases) {
        AddPartyForm form;
        form.name = c.name;
        form.email = c.email;
        form.phone = c.phone;
        form.role = SignerRole(c.role);
        // The method is set in every case, so its absence for the reviewer and the organizer is
        // the work of newParty().
        form.signature = method;
        form.delivery = DeliveryMethod::sms;
        EXPECT_EQ(form.newParty(), c.expected) << c.email.toStdString();
    }
}

// A missing address or phone clears what was typed instead of leaving it, so details of two people
// never mix. The role is not part of a contact and stays.
TEST(AddPartyFormTest, FillReplacesAllThreeTexts)
{
    AddPartyForm form;
    form.name = QStringLiteral("typed");
    form.email = QStringLiteral("typed@x.se");
    form.phone = QStringLiteral("070");
    form.role = SignerRole::reviewer;
    form.fill(QStringLiteral("Bo"), std::nullopt, std::nullopt);
    EXPECT_EQ(form.name, QStringLiteral("Bo"));
    EXPECT_EQ(form.email, QString());
    EXPECT_EQ(form.phone, QString());
    EXPECT_EQ(form.role, SignerRole::reviewer);
}

// The id repeats the first name, which lets ids() show which contacts came through and in what
// order.
Contact contact(const QString &first, std::optional<QString> email, const QString &last = QString())
{
    Contact result;
    result.id = first;
    result.firstName = first;
    result.lastName = last;
    result.email = std::move(email);
    return result;
}

QStringList ids(const QList<Contact> &contacts)
{
    QStringList result;
    for (const Contact &c : contacts)
        result.append(c.id);
    return result;
}

// Addresses are compared without regard to case. Here "a" is already known and "c" repeats the
// address of "b", so both go. "d" and "e" have no address; that does not make them repeats of each
// other, and both stay.
TEST(ContactSuggestionsTest, FilterDropsKnownAndRepeatedAddressesAndCapsAtSix)
{
    const QSet<QString> existing{QStringLiteral("anna@x.se")};
    EXPECT_EQ(
        ids(ContactSuggestions::filter(
            {contact("a", QStringLiteral("Anna@X.se")), contact("b", QStringLiteral("bo@x.se")),
             contact("c", QStringLiteral("BO@x.se")), contact("d", std::nullopt), contact("e", std::nullopt)},
            existing)),
        (QStringList{"b", "d", "e"}));
    // The known contact stands first, yet six others come out: the limit counts what is left after
    // filtering, not what is looked at.
    QList<Contact> many;
    for (int i = 0; i < 20; ++i)
        many.append(contact(QString::number(i), QStringLiteral("p%1@x.se").arg(i)));
    many.prepend(contact("known", QStringLiteral("anna@x.se")));
    EXPECT_EQ(ids(ContactSuggestions::filter(many, existing)), (QStringList{"0", "1", "2", "3", "4", "5"}));
    EXPECT_TRUE(ContactSuggestions::filter({contact("a", QStringLiteral("anna@x.se"))}, existing).isEmpty());
}

// A missing half leaves no blank behind, and two empty halves give an empty name.
TEST(ContactSuggestionsTest, DisplayNameJoinsAndTrims)
{
    EXPECT_EQ(ContactSuggestions::displayName(contact("Anna", {}, "Berg")), QStringLiteral("Anna Berg"));
    EXPECT_EQ(ContactSuggestions::displayName(contact("Anna", {})), QStringLiteral("Anna"));
    EXPECT_EQ(ContactSuggestions::displayName(contact("", {}, "Berg")), QStringLiteral("Berg"));
    EXPECT_EQ(ContactSuggestions::displayName(contact("", {})), QString());
}

// With nothing highlighted, a step down enters at the first row and a step up at the last, so -1
// among 3 rows gives 2. At either end the highlight stays put: 2 stepped by +1 among 3 is still 2.
// An empty list has nothing to highlight.
TEST(ContactSuggestionsTest, HighlightMovesWithoutWrapping)
{
    struct Case {
        std::optional<int> from;
        int step;
        int count;
        std::optional<int> to;
    };
    const QList<Case> cases{{std::nullopt, +1, 3, 0},
                            {std::nullopt, -1, 3, 2},
                            {0, +1, 3, 1},
                            {2, +1, 3, 2},
                            {0, -1, 3, 0},
                            {1, -1, 3, 0},
                            {std::nullopt, +1, 0, std::nullopt},
                            {std::nullopt, -1, 1, 0}};
    for (const Case &c : cases)
        EXPECT_EQ(ContactSuggestions::moveHighlight(c.from, c.step, c.count), c.to)
            << c.from.value_or(-9) << " " << c.step << " " << c.count;
}

TEST(PartyEditorFormTest, LoadThenChangeWritesTheFormBack)
{
    // A reviewer who still carries a signing method, which loading keeps in the form although the
    // role has no use for it.
    DraftParty party = DraftParty::create(std::nullopt, 0, QStringLiteral("Anna"), QStringLiteral("a@x.se"),
                                          std::nullopt, QStringLiteral("REVIEWER"));
    party.requiredSignature = QStringLiteral("BANKID");
    party.signingOrder = 2;
    const PartyEditorForm loaded = PartyEditorForm::load(party);
    EXPECT_EQ(loaded.delivery, QStringLiteral("EMAIL"));
    EXPECT_EQ(loaded.signature, QStringLiteral("BANKID"));

    DraftParty untouched = party;
    // Applying an unedited form is not quite without effect: the method goes, because the role
    // written with it is no signer.
    loaded.change()(untouched);
    EXPECT_EQ(untouched.deliveryMethod, QStringLiteral("EMAIL"));
    EXPECT_EQ(untouched.requiredSignature, std::nullopt); // no signer, no method
    EXPECT_EQ(untouched.signingOrder, 2);
    EXPECT_EQ(untouched.name, QStringLiteral("Anna"));

    PartyEditorForm edited = loaded;
    // A blank name is not written, so the party keeps "Anna", while a blank address does clear the
    // stored one.
    edited.name = QStringLiteral(" \t");
    edited.email = QStringLiteral("  ");
    edited.phone = QStringLiteral(" 070 ");
    // As a signer again, the party gets the method that stayed in the form since loading.
    edited.role = QStringLiteral("SIGNER");
    // A delivery value that is none of the usual ones is written as it stands.
    edited.delivery = QStringLiteral("CARRIER_PIGEON");
    edited.order = std::nullopt;
    DraftParty changed = party;
    edited.change()(changed);
    EXPECT_EQ(changed.name, QStringLiteral("Anna"));
    EXPECT_EQ(changed.email, std::nullopt);
    EXPECT_EQ(changed.phone, QStringLiteral("070"));
    EXPECT_EQ(changed.role, QStringLiteral("SIGNER"));
    EXPECT_EQ(changed.requiredSignature, QStringLiteral("BANKID"));
    EXPECT_EQ(changed.deliveryMethod, QStringLiteral("CARRIER_PIGEON"));
    EXPECT_EQ(changed.signingOrder, std::nullopt);
    // The change writes form values only; the identity of the party is left alone.
    EXPECT_EQ(changed.id, party.id);
}

// Three things must come together for the warning: the form's role is not a signer, the field is a
// signature or initials field, and it belongs to this very party.
TEST(PartyEditorFormTest, WarnsOnlyWhenANonSignerOwnsSignatureOrInitialsFields)
{
    const QUuid partyID = QUuid::createUuid();
    auto field = [](const QString &type, std::optional<QUuid> owner) {
        PlacedField placed;
        placed.id = QUuid::createUuid().toString();
        placed.inputType = PlacedFieldInputType(type);
        return DraftPlacedField::create(placed, std::nullopt, owner);
    };
    // Neither field counts: the first is the party's own but only text, the second is a signature
    // owned by someone else.
    const QList<DraftPlacedField> textOnly{field(QStringLiteral("TEXT"), partyID),
                                           field(QStringLiteral("SIGNATURE"), QUuid::createUuid())};
    QList<DraftPlacedField> withInitials = textOnly;
    withInitials.append(field(QStringLiteral("INITIALS"), partyID));
    PartyEditorForm form;
    form.role = QStringLiteral("REVIEWER");
    EXPECT_FALSE(form.losesSignatureFields(partyID, textOnly));
    EXPECT_TRUE(form.losesSignatureFields(partyID, withInitials));
    form.role = QStringLiteral("SIGNER");
    EXPECT_FALSE(form.losesSignatureFields(partyID, withInitials));
}

// The typed text is trimmed and then compared with the stored label as it stands. Stored " Namn "
// therefore differs from typed "Namn" and is saved, though they look alike. An empty text removes
// a label, but where the stored label is missing or empty there is nothing to remove, so nothing
// is committed.
TEST(FieldSettingsRulesTest, CommitLabel)
{
    struct Case {
        std::optional<QString> stored;
        QString typed;
        bool commits;
        std::optional<QString> label;
    };
    const QList<Case> cases{{std::nullopt, QStringLiteral("  Namn "), true, QStringLiteral("Namn")},
                            {QStringLiteral("Namn"), QStringLiteral(" Namn\t"), false, {}},
                            {QStringLiteral("Namn"), QString(), true, std::nullopt},
                            {std::nullopt, QStringLiteral("  "), false, {}},
                            {QStringLiteral(""), QString(), false, {}},
                            {QStringLiteral(" Namn "), QStringLiteral("Namn"), true, QStringLiteral("Namn")}};
    for (const Case &c : cases) {
        PlacedField field;
        field.id = QStringLiteral("f1");
        field.label = c.stored;
        // An entry that has nothing to do with the label. The expected field is copied from this
        // one, so only the label may differ after the commit.
        field.extra.emplace(QStringLiteral("color"), JSONValue::string(QStringLiteral("red")));
        const std::optional<PlacedField> committed = commitFieldLabel(field, c.typed);
        ASSERT_EQ(committed.has_value(), c.commits) << c.typed.toStdString();
        if (!committed)
            continue;
        PlacedField expected = field;
        expected.label = c.label;
        EXPECT_EQ(*committed, expected);
    }
}

TEST(FieldSettingsRulesTest, RequiredToggleAndItsExplicitValue)
{
    PlacedField field;
    // A field whose type was never set shows the toggle too.
    EXPECT_TRUE(showsRequiredToggle(field));
    for (const char *type : {"TEXT", "DATE", "CHECKBOX"}) {
        field.inputType = PlacedFieldInputType(type);
        EXPECT_TRUE(showsRequiredToggle(field)) << type;
    }
    for (const char *type : {"SIGNATURE", "INITIALS"}) {
        field.inputType = PlacedFieldInputType(type);
        EXPECT_FALSE(showsRequiredToggle(field)) << type;
    }
    // The field is an initials field at this point, left so by the loop. The value is set all the
    // same, and false is stored as an explicit false and not as a missing value.
    EXPECT_EQ(withRequired(field, true).required, std::optional<bool>(true));
    EXPECT_EQ(withRequired(field, false).required, std::optional<bool>(false));
}

} // namespace
