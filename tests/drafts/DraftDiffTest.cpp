// The diff of a local draft against its base snapshot, as a table of cases, and the two
// comparisons it rests on.
#include "drafts/DraftDiff.h"

#include <gtest/gtest.h>

#include <functional>
#include <vector>

namespace {

// Fixed local party ids, so that expected operations can name a party. kA and kB belong to the two
// parties of the agreeing state; kC is for a party that a case adds.
const QUuid kA = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000a"));
const QUuid kB = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000b"));
const QUuid kC = QUuid::fromString(QStringLiteral("00000000-0000-4000-8000-00000000000c"));

// Leaves signing order, signature type and delivery method unset. Unset values there match
// whatever the signer has, so an input and a signer built from the same name and e-mail agree.
SignerInput input(const QString &name, std::optional<QString> email = std::nullopt)
{
    SignerInput in;
    in.name = name;
    in.email = std::move(email);
    in.role = SignerRole::signer;
    return in;
}

// The server-side counterpart of input(). It has the same role but also a delivery method, which
// the input leaves open, so the pair still matches.
DocumentSigner signer(const QString &id, const QString &name, std::optional<QString> email = std::nullopt)
{
    DocumentSigner s;
    s.id = id;
    s.name = name;
    s.email = std::move(email);
    s.role = SignerRole::signer;
    s.deliveryMethod = DeliveryMethod(QStringLiteral("EMAIL"));
    return s;
}

// Kind, input type and rectangle are fixed, so two calls with the same id, party and page give
// equal fields. Any difference a case wants must come from the arguments or a later change.
PlacedField field(const QString &id, std::optional<QString> partyId = std::nullopt, qint64 page = 1)
{
    PlacedField f;
    f.id = id;
    f.kind = PlacedFieldKind::input;
    f.inputType = PlacedFieldInputType::signature;
    f.partyId = std::move(partyId);
    f.page = page;
    f.rect = {10, 20, 100, 30};
    return f;
}

PdfBlock block(const QString &id, qint64 position, QList<PlacedField> fields = {})
{
    return PdfBlock{id, position, std::nullopt, std::move(fields)};
}

// Pairs the wire form with the local party id that owns it. The block defaults to b-1, the only
// block in base(); passing std::nullopt makes a field that names no block.
LocalDraftState::Field local(const PlacedField &f, std::optional<QUuid> party,
                             std::optional<QString> blockID = QStringLiteral("b-1"))
{
    return {PlannedField{f, party}, std::move(blockID)};
}

// The base every case starts from: Anna (s-a) and Bo (s-b), one block b-1 at position 0 with a
// field for each; and the local state that agrees with it.
DraftSnapshot base()
{
    return DraftSnapshot{QStringLiteral("Avtal"),
                         DocumentStatus::draft,
                         {signer(QStringLiteral("s-a"), QStringLiteral("Anna"), QStringLiteral("anna@x.se")),
                          signer(QStringLiteral("s-b"), QStringLiteral("Bo"))},
                         {block(QStringLiteral("b-1"), 0,
                                {field(QStringLiteral("f-a"), QStringLiteral("s-a")),
                                 field(QStringLiteral("f-b"), QStringLiteral("s-b"))})},
                         QDateTime(QDate(2026, 3, 1), QTime(10, 0), Qt::UTC)};
}

LocalDraftState agreeing()
{
    LocalDraftState state;
    state.name = QStringLiteral("Avtal");
    state.parties = {{kA, QStringLiteral("s-a"), input(QStringLiteral("Anna"), QStringLiteral("anna@x.se"))},
                     {kB, QStringLiteral("s-b"), input(QStringLiteral("Bo"))}};
    // As stored locally: the wire form's own partyId may be anything; the local party decides.
    state.fields = {local(field(QStringLiteral("f-a")), kA), local(field(QStringLiteral("f-b")), kB)};
    return state;
}

using Op = SyncOperation;

// Shortens the expected lists. Uploads are planned fields with a local party id, since a signer
// that is still to be added has no server id when the plan is made; removals need just the field
// ids.
Op place(const QString &blockID, QList<PlannedField> upsert, QStringList remove = {})
{
    return Op::PlaceFields{blockID, std::move(upsert), std::move(remove)};
}

struct Case {
    const char *name;
    std::function<void(DraftSnapshot &, LocalDraftState &)> change;
    std::function<QList<Op>(const DraftSnapshot &, const LocalDraftState &)> expected;
};

} // namespace

TEST(DraftDiffTest, PlansTheWritesThatTurnTheBaseIntoTheLocalState)
{
    // Whole lists are compared, so order matters as much as content: rename, added signers,
    // updated signers, field writes block by block, removed signers. A row that expects an empty
    // list says the difference must not cause any write.
    const std::vector<Case> cases = {
        {"agreeing", [](DraftSnapshot &, LocalDraftState &) {},
         [](const DraftSnapshot &, const LocalDraftState &) { return QList<Op>{}; }},
        {"renamed", [](DraftSnapshot &, LocalDraftState &l) { l.name = QStringLiteral("Avtal 2"); },
         [](const DraftSnapshot &, const LocalDraftState &) {
             return QList<Op>{Op::Rename{QStringLiteral("Avtal 2")}};
         }},
        {"parties reordered",
         [](DraftSnapshot &, LocalDraftState &l) { std::swap(l.parties[0], l.parties[1]); },
         [](const DraftSnapshot &, const LocalDraftState &) { return QList<Op>{}; }},
        {"party without server id, identical signer in the base",
         [](DraftSnapshot &, LocalDraftState &l) { l.parties[1].serverID.reset(); },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             // The identical signer s-b is not adopted by name or e-mail: without a server id Bo
             // counts as new. His field is uploaded again because its party is now another signer,
             // and s-b is removed only after that upload.
             return QList<Op>{Op::AddSigner{kB, l.parties[1].input},
                              place(QStringLiteral("b-1"), {l.fields[1].planned}),
                              Op::RemoveSigner{QStringLiteral("s-b")}};
         }},
        {"party whose server id the base lacks",
         [](DraftSnapshot &, LocalDraftState &l) { l.parties[1].serverID = QStringLiteral("s-gone"); },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             // A server id that the base does not know is handled like a missing one, so the plan
             // is the same as in the case above.
             return QList<Op>{Op::AddSigner{kB, l.parties[1].input},
                              place(QStringLiteral("b-1"), {l.fields[1].planned}),
                              Op::RemoveSigner{QStringLiteral("s-b")}};
         }},
        {"base without signers: every party added, nothing removed",
         [](DraftSnapshot &b, LocalDraftState &) { b.signers.clear(); },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             // Neither party has a match left, so both fields are uploaded although they are
             // unchanged. They share block b-1 and therefore one operation, in the order of the
             // local list.
             return QList<Op>{Op::AddSigner{kA, l.parties[0].input}, Op::AddSigner{kB, l.parties[1].input},
                              place(QStringLiteral("b-1"), {l.fields[0].planned, l.fields[1].planned})};
         }},
        {"no parties left: every signer removed after the fields",
         [](DraftSnapshot &, LocalDraftState &l) {
             // The fields must go together with the parties; otherwise they would remain in the
             // local state, pointing at parties it no longer has.
             l.parties.clear();
             l.fields.clear();
         },
         [](const DraftSnapshot &, const LocalDraftState &) {
             // The two field removals are gathered in one operation for b-1 and come before the
             // signers they belonged to. The signers follow in base order.
             return QList<Op>{
                 place(QStringLiteral("b-1"), {}, {QStringLiteral("f-a"), QStringLiteral("f-b")}),
                 Op::RemoveSigner{QStringLiteral("s-a")}, Op::RemoveSigner{QStringLiteral("s-b")}};
         }},
        {"e-mail differing by a trailing space and tab still matches",
         [](DraftSnapshot &, LocalDraftState &l) {
             // There is a leading space as well, so the address has to be trimmed at both ends to
             // match.
             l.parties[0].input.email = QStringLiteral(" anna@x.se \t");
         },
         [](const DraftSnapshot &, const LocalDraftState &) { return QList<Op>{}; }},
        {"name differing by a trailing space is an update",
         [](DraftSnapshot &, LocalDraftState &l) { l.parties[0].input.name = QStringLiteral("Anna "); },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             // Names are compared exactly, unlike e-mail addresses. The update carries both the
             // local id and the server id, with the complete input rather than just the changed
             // name.
             return QList<Op>{Op::UpdateSigner{kA, QStringLiteral("s-a"), l.parties[0].input}};
         }},
        {"every add before every update",
         [](DraftSnapshot &, LocalDraftState &l) {
             // The changed party stands first in the list and the new one last, so walking the
             // list once and writing as it goes would give the wrong order.
             l.parties[0].input.name = QStringLiteral("Annika");
             l.parties.append({kC, std::nullopt, input(QStringLiteral("Cecilia"))});
         },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             return QList<Op>{Op::AddSigner{kC, l.parties[2].input},
                              Op::UpdateSigner{kA, QStringLiteral("s-a"), l.parties[0].input}};
         }},
        {"a field without a block belongs to the block of lowest position",
         [](DraftSnapshot &b, LocalDraftState &l) {
             // The right side is built before the assignment, so b.blocks[0] still reads the
             // original b-1 and its fields. b-late is first in the list but at position 5; b-1 and
             // b-tie share position 1, and the earlier one wins.
             b.blocks = {block(QStringLiteral("b-late"), 5),
                         block(QStringLiteral("b-1"), 1, b.blocks[0].placedFields),
                         block(QStringLiteral("b-tie"), 1)};
             l.fields.append(local(field(QStringLiteral("f-new")), std::nullopt, std::nullopt));
         },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             // Index 2 is the appended f-new. The fields f-a and f-b still agree with the base and
             // are not uploaded along with it.
             return QList<Op>{place(QStringLiteral("b-1"), {l.fields[2].planned})};
         }},
        {"a base without blocks plans no field writes",
         [](DraftSnapshot &b, LocalDraftState &l) {
             // This takes away the block of f-a and f-b and also leaves no default block for
             // f-new, so there is nowhere to upload any of the three.
             b.blocks.clear();
             l.fields.append(local(field(QStringLiteral("f-new")), std::nullopt, std::nullopt));
         },
         [](const DraftSnapshot &, const LocalDraftState &) { return QList<Op>{}; }},
        {"a field of a block the base does not have is left alone",
         [](DraftSnapshot &, LocalDraftState &l) {
             // The party kA is matched, so the unknown block is the only reason that f-new is not
             // planned. It is not redirected to b-1 either: the default applies to fields that
             // name no block.
             l.fields.append(local(field(QStringLiteral("f-new")), kA, QStringLiteral("b-unknown")));
         },
         [](const DraftSnapshot &, const LocalDraftState &) { return QList<Op>{}; }},
        {"a field moved between blocks is removed from one and uploaded to the other, by position",
         [](DraftSnapshot &b, LocalDraftState &l) {
             // b-2 comes first in the list but has position 2, while b-1 has position 0. The
             // expected order therefore shows that writes follow position and not list order.
             b.blocks.prepend(block(QStringLiteral("b-2"), 2));
             l.fields[1].blockID = QStringLiteral("b-2");
         },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             // The base holds f-b under b-1 and the local state under b-2. Fields are compared per
             // block, so the same id is a removal in one and an upload in the other.
             return QList<Op>{place(QStringLiteral("b-1"), {}, {QStringLiteral("f-b")}),
                              place(QStringLiteral("b-2"), {l.fields[1].planned})};
         }},
        {"a field that differs only in a member this application does not know",
         [](DraftSnapshot &, LocalDraftState &l) {
             // Members without a field of their own live in extra. They take part in the
             // comparison, so a change there is uploaded like a change of page or rectangle.
             l.fields[0].planned.field.extra.emplace(QStringLiteral("zColour"),
                                                     JSONValue::string(QStringLiteral("red")));
         },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             return QList<Op>{place(QStringLiteral("b-1"), {l.fields[0].planned})};
         }},
        {"a field moved to another party",
         [](DraftSnapshot &, LocalDraftState &l) { l.fields[0].planned.partyID = kB; },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             // Nothing in the wire form changed; kB leads to s-b where the base has s-a, and that
             // difference is enough.
             return QList<Op>{place(QStringLiteral("b-1"), {l.fields[0].planned})};
         }},
        {"a field without a party compares its partyId as stored",
         [](DraftSnapshot &b, LocalDraftState &l) {
             // With no local party there is nothing to translate, so the stored partyId is used.
             // It is absent here and s-a in the base, which makes the field differ.
             b.blocks[0].placedFields.append(field(QStringLiteral("f-free"), QStringLiteral("s-a")));
             l.fields.append(local(field(QStringLiteral("f-free")), std::nullopt));
         },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             return QList<Op>{place(QStringLiteral("b-1"), {l.fields[2].planned})};
         }},
        {"a field whose party is unmatched is uploaded though it looks equal",
         [](DraftSnapshot &, LocalDraftState &l) {
             l.parties[1].serverID.reset();
             // This makes the stored partyId equal to the one in the base. The field must still be
             // uploaded, because its party has no server id and will become a newly added signer.
             l.fields[1].planned.field.partyId = QStringLiteral("s-b");
         },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             return QList<Op>{Op::AddSigner{kB, l.parties[1].input},
                              place(QStringLiteral("b-1"), {l.fields[1].planned}),
                              Op::RemoveSigner{QStringLiteral("s-b")}};
         }},
        {"a deleted field is removed", [](DraftSnapshot &, LocalDraftState &l) { l.fields.removeAt(1); },
         [](const DraftSnapshot &, const LocalDraftState &) {
             // Deletion is not recorded anywhere: a field counts as deleted when the base has its
             // id and the local state does not.
             return QList<Op>{place(QStringLiteral("b-1"), {}, {QStringLiteral("f-b")})};
         }},
        {"a field the draft cannot read is never removed for it",
         [](DraftSnapshot &, LocalDraftState &l) {
             l.fields.removeAt(1);
             // Without this entry the state would be the same as in the case above and f-b would
             // be removed from the server. The set separates fields that failed to decode from
             // fields that were deleted.
             l.unreadableFieldIDs.insert(QStringLiteral("f-b"));
         },
         [](const DraftSnapshot &, const LocalDraftState &) { return QList<Op>{}; }},
        {"repeated ids in the base: the first signer and field count",
         [](DraftSnapshot &b, LocalDraftState &) {
             // If the later signer counted, Anna would differ from "Someone else" and be updated;
             // if the later f-a counted, its page 9 and party s-b would cause an upload. No
             // operation means both are passed over.
             b.signers.append(signer(QStringLiteral("s-a"), QStringLiteral("Someone else")));
             b.blocks[0].placedFields.append(field(QStringLiteral("f-a"), QStringLiteral("s-b"), 9));
         },
         [](const DraftSnapshot &, const LocalDraftState &) { return QList<Op>{}; }},
        {"everything at once, in order",
         [](DraftSnapshot &b, LocalDraftState &l) {
             l.name = QStringLiteral("Nytt");
             l.parties[0].input.email = QStringLiteral("annika@x.se");
             // Bo goes first so that Cecilia lands on index 1, which is where the expected list
             // looks her up.
             l.parties.removeAt(1);
             l.parties.append({kC, std::nullopt, input(QStringLiteral("Cecilia"))});
             l.fields = {local(field(QStringLiteral("f-a")), kA), local(field(QStringLiteral("f-c")), kC)};
             // The block is appended last but has position -1, so its write must come before the
             // one for b-1 at position 0. Its field f-old has no local counterpart and is removed.
             b.blocks.append(block(QStringLiteral("b-0"), -1, {field(QStringLiteral("f-old"))}));
         },
         [](const DraftSnapshot &, const LocalDraftState &l) {
             // f-a is unchanged and missing from the plan, although its signer is updated. In b-1
             // the new f-c and the deleted f-b share one operation.
             return QList<Op>{Op::Rename{QStringLiteral("Nytt")},
                              Op::AddSigner{kC, l.parties[1].input},
                              Op::UpdateSigner{kA, QStringLiteral("s-a"), l.parties[0].input},
                              place(QStringLiteral("b-0"), {}, {QStringLiteral("f-old")}),
                              place(QStringLiteral("b-1"), {l.fields[1].planned}, {QStringLiteral("f-b")}),
                              Op::RemoveSigner{QStringLiteral("s-b")}};
         }},
    };
    for (const Case &c : cases) {
        // Both states are built anew for each row, so a change in one case cannot leak into the
        // next.
        DraftSnapshot b = base();
        LocalDraftState l = agreeing();
        // Has to run before the comparison, since the planner and the expectation both read the
        // changed states.
        c.change(b, l);
        EXPECT_EQ(DraftDiff::operations(b, l), c.expected(b, l)) << c.name;
    }
}

// Decides whether a signer needs an update. The name must be equal to the letter, e-mail and phone
// are compared trimmed with empty equal to absent, and a missing role means signer. An order,
// signature type or delivery method that is unset in the input accepts whatever the signer has.
TEST(DraftDiffTest, InputMatchesSignerField)
{
    struct MatchCase {
        const char *name;
        // Receives a pair that matches, so the row's result depends on this change alone.
        std::function<void(SignerInput &, DocumentSigner &)> change;
        bool matches;
    };
    const std::vector<MatchCase> cases = {
        {"same", [](SignerInput &, DocumentSigner &) {}, true},
        {"name differs", [](SignerInput &i, DocumentSigner &) { i.name = QStringLiteral("anna"); }, false},
        {"name with a trailing space", [](SignerInput &i, DocumentSigner &) { i.name += QLatin1Char(' '); },
         false},
        {"e-mail in spaces and tabs",
         [](SignerInput &i, DocumentSigner &) { i.email = QStringLiteral("\t a@x.se\u00a0"); }, true},
        {"e-mail with a line break",
         [](SignerInput &i, DocumentSigner &) { i.email = QStringLiteral("a@x.se\n"); }, false},
        {"e-mail empty against absent",
         [](SignerInput &i, DocumentSigner &s) {
             // A single space is trimmed to an empty string, which then equals the absent address
             // on the signer.
             i.email = QStringLiteral(" ");
             s.email.reset();
         },
         true},
        {"e-mail absent against present", [](SignerInput &i, DocumentSigner &) { i.email.reset(); }, false},
        {"phone present against absent",
         [](SignerInput &i, DocumentSigner &) { i.phone = QStringLiteral("070"); }, false},
        {"phone in spaces",
         [](SignerInput &i, DocumentSigner &s) {
             // The phone number is trimmed like the e-mail address, so " 070 " becomes "070" and
             // matches.
             i.phone = QStringLiteral(" 070 ");
             s.phone = QStringLiteral("070");
         },
         true},
        {"no role counts as SIGNER", [](SignerInput &i, DocumentSigner &) { i.role.reset(); }, true},
        {"no role against a reviewer",
         [](SignerInput &i, DocumentSigner &s) {
             // A missing role is not a wildcard: it is read as SIGNER and so differs from a
             // reviewer. This sets it apart from a missing order, signature type or delivery
             // method.
             i.role.reset();
             s.role = SignerRole::reviewer;
         },
         false},
        {"role differs", [](SignerInput &i, DocumentSigner &) { i.role = SignerRole::reviewer; }, false},
        {"no order matches any order", [](SignerInput &, DocumentSigner &s) { s.signingOrder = 3; }, true},
        {"an order against none", [](SignerInput &i, DocumentSigner &) { i.signingOrder = 1; }, false},
        {"the same order",
         [](SignerInput &i, DocumentSigner &s) {
             // An order that is set has to be equal; the two rows above cover an order on one side
             // only, which matches only when it is the input that lacks it.
             i.signingOrder = 2;
             s.signingOrder = 2;
         },
         true},
        {"a signature type against none",
         [](SignerInput &i, DocumentSigner &) {
             // The comparison is one-sided. Asking for a signature type that the signer lacks is a
             // difference, while the next row has it only on the signer and matches.
             i.requiredSignature = SignatureType(QStringLiteral("BANKID"));
         },
         false},
        {"no signature type matches any",
         [](SignerInput &, DocumentSigner &s) {
             s.requiredSignature = SignatureType(QStringLiteral("BANKID"));
         },
         true},
        {"another delivery method",
         [](SignerInput &i, DocumentSigner &) { i.deliveryMethod = DeliveryMethod(QStringLiteral("SMS")); },
         false},
        {"the same delivery method",
         [](SignerInput &i, DocumentSigner &) { i.deliveryMethod = DeliveryMethod(QStringLiteral("EMAIL")); },
         true},
        {"two-step verification and personal number never count",
         [](SignerInput &i, DocumentSigner &) {
             // Setting these two leaves the result unchanged, so a draft that differs from the
             // server only here plans no update.
             i.twoStepVerification = QStringLiteral("SMS");
             i.ssn = QStringLiteral("19800101-0000");
         },
         true},
    };
    for (const MatchCase &c : cases) {
        SignerInput in = input(QStringLiteral("Anna"), QStringLiteral("a@x.se"));
        DocumentSigner s = signer(QStringLiteral("s-a"), QStringLiteral("Anna"), QStringLiteral("a@x.se"));
        c.change(in, s);
        EXPECT_EQ(DraftDiff::inputMatches(in, s), c.matches) << c.name;
    }
}

// Tells whether two snapshots are equal in what a draft mirrors. Pull time, list order, signing
// progress, block position and page count do not count; status, name, signer details, the set of
// blocks and the fields in each block do.
TEST(DraftDiffTest, SameContentIgnoresWhatTheDraftDoesNotMirror)
{
    struct ContentCase {
        const char *name;
        std::function<void(DraftSnapshot &)> change;
        bool same;
    };
    const std::vector<ContentCase> cases = {
        {"read again later", [](DraftSnapshot &s) { s.pulledAt = s.pulledAt.addDays(1); }, true},
        {"signers in another order", [](DraftSnapshot &s) { std::swap(s.signers[0], s.signers[1]); }, true},
        {"a signer signed and read it",
         [](DraftSnapshot &s) {
             // Progress on the recipient's side changes without anyone editing the document, so it
             // must not look like changed content. The underscore in signed_ is needed because
             // signed is a C++ keyword.
             s.signers[0].signingStatus = SigningStatus::signed_;
             s.signers[0].readStatus = ReadStatus::read;
             s.signers[0].sendStatus = SendStatus::bounced;
             s.signers[0].signedAt = s.pulledAt;
             s.signers[0].sentAt = s.pulledAt;
             s.signers[0].isMe = true;
         },
         true},
        {"an e-mail address in spaces",
         [](DraftSnapshot &s) { s.signers[0].email = QStringLiteral(" anna@x.se"); }, true},
        {"a block's position and page count",
         [](DraftSnapshot &s) {
             // Position is ignored here, although DraftDiff::operations uses it to order the
             // writes and to choose a default block.
             s.blocks[0].position = 7;
             s.blocks[0].numPages = 3;
         },
         true},
        {"fields in another order",
         [](DraftSnapshot &s) { std::swap(s.blocks[0].placedFields[0], s.blocks[0].placedFields[1]); }, true},
        {"the status changed", [](DraftSnapshot &s) { s.status = DocumentStatus::pending; }, false},
        {"the name changed", [](DraftSnapshot &s) { s.name = QStringLiteral("Avtal "); }, false},
        {"a signer's e-mail changed",
         [](DraftSnapshot &s) { s.signers[0].email = QStringLiteral("ann@x.se"); }, false},
        {"a signer's order changed", [](DraftSnapshot &s) { s.signers[1].signingOrder = 1; }, false},
        {"a signer added",
         [](DraftSnapshot &s) { s.signers.append(signer(QStringLiteral("s-c"), QStringLiteral("C"))); },
         false},
        {"a field moved between blocks",
         [](DraftSnapshot &s) {
             // takeLast removes f-b from b-1 and hands it to the new block, so the total set of
             // fields stays the same and only their blocks differ.
             s.blocks.append(block(QStringLiteral("b-2"), 1, {s.blocks[0].placedFields.takeLast()}));
         },
         false},
        {"a field moved on its page", [](DraftSnapshot &s) { s.blocks[0].placedFields[0].rect.x += 1; },
         false},
        {"an empty block added", [](DraftSnapshot &s) { s.blocks.append(block(QStringLiteral("b-2"), 1)); },
         false},
    };
    for (const ContentCase &c : cases) {
        DraftSnapshot changed = base();
        c.change(changed);
        // Compared in both directions, so that something extra is found on either side. The added
        // signer s-c, for example, is on the right in this call and on the left in the next.
        EXPECT_EQ(DraftDiff::sameContent(base(), changed), c.same) << c.name;
        EXPECT_EQ(DraftDiff::sameContent(changed, base()), c.same) << c.name;
    }
    // Of blocks sharing an id, the first one counts.
    DraftSnapshot doubled = base();
    // The second b-1 is empty and at another position. It neither replaces the first one with its
    // two fields nor counts as an added block, unlike b-2 in the last row of the table.
    doubled.blocks.append(block(QStringLiteral("b-1"), 3));
    EXPECT_TRUE(DraftDiff::sameContent(base(), doubled));
}
