/*
 * Checks placing suggested fields on a contract from start to end: a PDF is opened in a tab, a
 * draft with parties is made, placing runs with or without a scripted model, and the stored draft
 * is read back. The sample contract has two columns with a date, a signature and a name line in
 * each, so two signers normally get six fields. The tests cover geometry on turned, moved, scaled
 * and cropped pages, the choice of signer, changes made while the model is answering, and undo.
 * Opening the document has to come before making the draft, and both before placing.
 */
#include "FieldDraftFixture.h"
#include "ScriptedLanguageModel.h"
#include "TwoColumnContract.h"

#include "document/FieldPlacement.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/PdfPage.h"
#include "signing/FieldSuggestions.h"
#include "support/DocumentLockHolder.h"
#include "support/TransformedPdf.h"
#include "support/WaitLimit.h"

#include <QFuture>

#include <tuple>

namespace {

using testsupport::TwoColumnContract;

// Adds to the draft fixture a blocking call for placing and a compact view of the stored fields,
// so that a test can compare a whole result with a short list of texts.
class SuggestedFieldsTest : public FieldDraftFixture {
protected:
    // Waits for the result, so the draft can be read right after the call. The returned ids are
    // those of the placed fields and can be handed to the undo. Without a model the columns alone
    // decide the signers.
    QStringList place(LanguageModel *model = nullptr)
    {
        return testsupport::await(FieldSuggestions::placeSuggestedFields(*tab, *engine, model));
    }

    struct Placed {
        QString type;
        QString party;
        double x;
    };
    // The stored fields by type, party name and left edge in page space, sorted.
    QList<Placed> placedFields() const
    {
        const DraftDocument draft = storedDraft();
        QList<Placed> result;
        for (const DraftPlacedField &row : draft.fields) {
            const PlacedField field = *row.placedField();
            // Stays empty when the row's party is not in the draft, so a field without a known
            // signer shows up in the comparison.
            QString party;
            for (const DraftParty &p : draft.parties) {
                if (p.id == row.partyID)
                    party = p.name;
            }
            result.append(Placed{field.inputType->rawValue(), party, field.rect.x});
        }
        // The party is left out of the sort key on purpose of comparison: a field given to the
        // wrong signer keeps its position and differs in the name alone.
        std::sort(result.begin(), result.end(), [](const Placed &a, const Placed &b) {
            return std::tie(a.type, a.x) < std::tie(b.type, b.x);
        });
        return result;
    }

    // An x of 200 divides the columns: a field starting below it counts as left, otherwise as
    // right.
    static QStringList describe(const QList<Placed> &fields)
    {
        QStringList result;
        for (const Placed &f : fields)
            result.append(f.type + QLatin1Char(' ') + f.party +
                          (f.x < 200 ? QStringLiteral(" left") : QStringLiteral(" right")));
        return result;
    }

    // Listed in the order that placedFields sorts: by type name, then left before right.
    const QStringList kBothColumns{
        QStringLiteral("DATE Anna left"),      QStringLiteral("DATE Bo right"),
        QStringLiteral("SIGNATURE Anna left"), QStringLiteral("SIGNATURE Bo right"),
        QStringLiteral("TEXT Anna left"),      QStringLiteral("TEXT Bo right")};
};

TEST_F(SuggestedFieldsTest, TwoColumnContractsGetTwoFieldsOfEachKindOnePerParty)
{
    // The first flag of the contract draws the lines instead of using underscores, the second sets
    // both labels in one text run, and the last value is added to the page dictionary.
    struct Case {
        const char *what;
        TwoColumnContract contract;
    };
    const QList<Case> cases{
        {"under underscores", {false, false, {}}},
        {"under drawn lines", {true, false, {}}},
        {"labels spaced apart in one run", {false, true, {}}},
        {"drawn lines, one run", {true, true, {}}},
        {"on a page turned a quarter", {false, false, "/Rotate 90"}},
        {"one run on a page turned upside down", {true, true, "/Rotate 180"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tab.reset();
        openPdf(c.contract.build());
        makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
        const QStringList ids = place();
        EXPECT_EQ(ids.size(), 6);
        // The same list holds for the turned pages: x is measured in page space, which the page's
        // Rotate entry does not change.
        EXPECT_EQ(describe(placedFields()), kBothColumns);
        // Skips the eight characters of "/Rotate " to read the angle, so "/Rotate 90" gives 90. A
        // longer entry or one in another order would break this.
        const int rotation = c.contract.pageExtra.isEmpty() ? 0 : c.contract.pageExtra.mid(8).toInt();
        const DraftDocument stored = storedDraft();
        for (const DraftPlacedField &row : stored.fields)
            EXPECT_EQ(row.placedField()->pageRotation, rotation);
        // Placing has to leave the draft either waiting for a sync or marked as local; both count
        // as handled.
        EXPECT_TRUE(engine->isSyncScheduled(tab->draft()->id) ||
                    engine->status(tab->draft()->id) == DraftSyncStatus::localOnly());
    }
}

// Compares position and size with a small tolerance, since the rectangles have been through
// several transformations and are rarely equal to the last digit.
void expectSameRect(const QRectF &found, const QRectF &expected)
{
    EXPECT_NEAR(found.left(), expected.left(), 0.01);
    EXPECT_NEAR(found.top(), expected.top(), 0.01);
    EXPECT_NEAR(found.width(), expected.width(), 0.01);
    EXPECT_NEAR(found.height(), expected.height(), 0.01);
}

// A contract set upright on a page shown turned (its content drawn turned the other way, as a
// landscape scan or a page rotated in another program), moved in page space, or both, at two
// scales: each field lands where the one of the page shown upright at that scale lands, turned and
// moved with the page, so above its label and its size as the reader sees it.
TEST_F(SuggestedFieldsTest, ContractsShownTurnedGetTheirFieldsAsTheyRead)
{
    using testsupport::PageTransform;
    const QByteArray contract = TwoColumnContract{true, false, {}}.build();
    const QRectF media(0, 0, 612, 792);
    // The page rectangles of the stored fields, by type and party.
    const auto placedRects = [this](const QByteArray &pdf) {
        tab.reset();
        openPdf(pdf);
        makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
        EXPECT_EQ(place().size(), 6);
        const DraftDocument draft = storedDraft();
        // Read from the opened page and not assumed, because the moved and turned pages have other
        // boxes than the upright one.
        const QRectF crop = tab->document().page(0).box(platform::PdfBox::Crop);
        std::map<QString, QRectF> rects;
        for (const DraftPlacedField &row : draft.fields) {
            const PlacedField field = *row.placedField();
            const QString party =
                row.partyID == draft.sortedParties().at(0).id ? QStringLiteral("Anna") : QStringLiteral("Bo");
            EXPECT_EQ(field.pageRotation, tab->document().page(0).rotation());
            // Type and party together are unique among the six fields. If two fields got the same
            // signer and type, one would replace the other here and the size checks below would
            // fail.
            rects[field.inputType->rawValue() + QLatin1Char(' ') + party] = fieldPageRect(field, crop);
        }
        return rects;
    };
    for (const double scale : {1.0, 0.8}) {
        // The upright page is placed anew at each scale and serves as the reference, as the size
        // of a field need not grow in step with the page.
        const PageTransform base{0, scale, {}};
        const std::map<QString, QRectF> upright = placedRects(testsupport::transformedPdf(contract, base));
        ASSERT_EQ(upright.size(), 6u);
        // Here -90 and 270 are the same turn written in two ways. The last three are moved as
        // well, one of them without a turn.
        const QList<PageTransform> turns{
            {90, scale, {}},       {180, scale, {}},       {270, scale, {}},       {-90, scale, {}},
            {0, scale, {37, -55}}, {90, scale, {-20, 30}}, {270, scale, {400, 12}}};
        for (const PageTransform &turn : turns) {
            SCOPED_TRACE("scale " + std::to_string(scale) + ", turned " + std::to_string(turn.rotation) +
                         ", moved " + std::to_string(turn.offset.x()) + " " +
                         std::to_string(turn.offset.y()));
            // From the upright page at this scale to this one.
            const QTransform along = base.matrix(media).inverted() * turn.matrix(media);
            const std::map<QString, QRectF> turned = placedRects(testsupport::transformedPdf(contract, turn));
            ASSERT_EQ(turned.size(), 6u);
            for (const auto &[what, rect] : upright) {
                SCOPED_TRACE(what.toStdString());
                // In Qt's product the left matrix acts first, so a point goes from the upright
                // page back to the contract and then on to the turned page. With quarter turns
                // mapRect is exact, and 90 or 270 degrees swaps width and height.
                expectSameRect(turned.at(what), along.mapRect(rect));
            }
        }
    }
}

// The turn inherited from the page tree, and a crop box away from the origin, count as well.
TEST_F(SuggestedFieldsTest, APageTurnedByItsPageTreeGetsItsFieldsAsItReads)
{
    openPdf(TwoColumnContract{true, false, {}}.build());
    makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    ASSERT_EQ(place().size(), 6);
    std::map<QString, QRectF> upright;
    for (const DraftPlacedField &row : storedDraft().fields) {
        const PlacedField field = *row.placedField();
        // The key ends in 1 for the left column and 0 for the right, for example "DATE1", so the
        // second half can look up the same field by the side it is on.
        upright[field.inputType->rawValue() + QString::number(field.rect.x < 200)] =
            fieldPageRect(field, QRectF(0, 0, 612, 792));
    }

    // The upright page drawn turned a quarter counter-clockwise onto a landscape page whose tree
    // turns it back, cropped to where it lies.
    testsupport::PdfFixture pdf;
    pdf.pagesExtra = "/Rotate 90";
    // The matrix takes a point (x, y) to (842 - y, x + 20). The contract of 612 by 792 then covers
    // x from 50 to 842 and y from 20 to 632, which is exactly the crop box.
    pdf.addPage("q 0 1 -1 0 842 20 cm\n" + TwoColumnContract{true, false, {}}.content() + "Q\n",
                "/CropBox [50 20 842 632]", "[0 0 900 700]");
    tab.reset();
    openPdf(pdf.build());
    makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    // Makes sure that the turn set on the page tree reaches the page, or the checks below would
    // test an ordinary upright page.
    ASSERT_EQ(tab->document().page(0).rotation(), 90);
    ASSERT_EQ(place().size(), 6);
    // The same six numbers in the same order as in the content stream above; the two have to be
    // changed together.
    const QTransform drawn(0, 1, -1, 0, 842, 20);
    const QRectF crop = tab->document().page(0).box(platform::PdfBox::Crop);
    for (const DraftPlacedField &row : storedDraft().fields) {
        const PlacedField field = *row.placedField();
        EXPECT_EQ(field.pageRotation, 90);
        const QRectF found = fieldPageRect(field, crop);
        // Left and right as the reader sees them: along the page's y.
        const bool left = found.center().y() < 20 + 200;
        // The contract's x has become the page's y plus 20, so the division at 200 lies at 220
        // here, and the key finds the upright field of the same column.
        const QRectF expected =
            drawn.mapRect(upright.at(field.inputType->rawValue() + QString::number(left)));
        SCOPED_TRACE(field.inputType->rawValue().toStdString());
        expectSameRect(found, expected);
    }
}

TEST_F(SuggestedFieldsTest, FieldsStandAboveTheirLabelsAndNameFieldsKeepTheLabel)
{
    openPdf(TwoColumnContract{true, false, {}}.build());
    // The first signer has a service id and the second has none, which lets the test check both
    // forms of the field's party id.
    makeDraft(
        {{QStringLiteral("Anna"), QStringLiteral("SIGNER"), QStringLiteral("s-1")}, {QStringLiteral("Bo")}});
    QSignalSpy published(engine.get(), &SyncEngine::statusChanged);
    place();
    EXPECT_EQ(published.count(), 1); // one sync for the whole run
    const DraftDocument stored = storedDraft();
    for (const DraftPlacedField &row : stored.fields) {
        const PlacedField field = *row.placedField();
        SCOPED_TRACE(field.inputType->rawValue().toStdString());
        const bool left = field.rect.x < 200;
        // The field carries the signer's service id. For a signer without one it stays empty,
        // though the row is still tied to the party by its local id.
        EXPECT_EQ(field.partyId, left ? std::optional<QString>(QStringLiteral("s-1")) : std::nullopt);
        // A text field needs the label to say what goes in it; date and signature fields are
        // stored without one.
        EXPECT_EQ(field.label, field.inputType == PlacedFieldInputType::text
                                   ? std::optional<QString>(QString::fromUtf8("Namnförtydligande"))
                                   : std::nullopt);
        EXPECT_EQ(field.unit, PlacedFieldUnit::points);
        EXPECT_EQ(field.origin, PlacedFieldOrigin::bottomLeft);
        EXPECT_EQ(field.required, true);
        EXPECT_EQ(field.pageWidth, 612);
        EXPECT_NEAR(field.rect.x, left ? TwoColumnContract::kLeft : TwoColumnContract::kRight, 0.5);
        // The height of the label's text line, 100 points apart from kind to kind. With the origin
        // at the bottom left, a larger y is higher up.
        const double labelBaseline = field.inputType == PlacedFieldInputType::date        ? 560
                                     : field.inputType == PlacedFieldInputType::signature ? 460
                                                                                          : 360;
        // The lower edge has to clear the label yet stay close to it: for a date it lies between
        // 565 and 576.
        EXPECT_GT(field.rect.y, labelBaseline + 5);
        EXPECT_LT(field.rect.y, labelBaseline + 16);
    }
}

TEST_F(SuggestedFieldsTest, TheModelsValidAnswersDecideAndTheColumnsTheRest)
{
    openPdf(TwoColumnContract{}.build());
    makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    ScriptedLanguageModel model;
    // Blocks in line order: date left, date right, signature left, signature right, name left, name right.
    model.answer = ScriptedLanguageModel::rows({{0, 1}, {1, 0}, {2, -1}, {3, 7}});
    EXPECT_EQ(place(&model).size(), 6);
    EXPECT_EQ(model.calls, 1);
    EXPECT_TRUE(
        model.prompt.contains(QStringLiteral("Signers:\n0: Anna anna@example.se\n1: Bo bo@example.se")));
    // Rows 0 and 1 swap the dates. Row 2 answers -1 and row 3 names signer 7, who does not exist,
    // so both signatures fall back to their columns, as do the two name fields that have no row.
    EXPECT_EQ(describe(placedFields()),
              (QStringList{QStringLiteral("DATE Bo left"), QStringLiteral("DATE Anna right"),
                           QStringLiteral("SIGNATURE Anna left"), QStringLiteral("SIGNATURE Bo right"),
                           QStringLiteral("TEXT Anna left"), QStringLiteral("TEXT Bo right")}));
}

TEST_F(SuggestedFieldsTest, OneSignerTakesTheLeftColumnOnly)
{
    openPdf(TwoColumnContract{}.build());
    // The reviewer comes first in the list but does not sign, so the second party is signer 0 and
    // gets the left column. The right column has no signer and its three blocks are left empty.
    makeDraft({{QStringLiteral("Granskare"), QStringLiteral("REVIEWER")}, {QStringLiteral("Anna")}});
    EXPECT_EQ(place().size(), 3);
    EXPECT_EQ(describe(placedFields()),
              (QStringList{QStringLiteral("DATE Anna left"), QStringLiteral("SIGNATURE Anna left"),
                           QStringLiteral("TEXT Anna left")}));
}

TEST_F(SuggestedFieldsTest, NothingIsPlacedOrAskedWithoutSignersBlocksOrAnEditableDraft)
{
    ScriptedLanguageModel model;
    // An answer without rows is valid. Had the model been asked, placing would have gone on with
    // the column default, so the empty results below come from the preconditions.
    model.answer = ScriptedLanguageModel::rows({});
    openPdf(TwoColumnContract{}.build());
    EXPECT_TRUE(place(&model).isEmpty()); // no draft
    makeDraft({{QStringLiteral("Granskare"), QStringLiteral("REVIEWER")}});
    EXPECT_TRUE(place(&model).isEmpty());
    // With no signer there is nothing to match, so the model is left alone.
    EXPECT_EQ(model.calls, 0);
    tab.reset();
    // A page with text but no signature block, this time with a signer in the draft.
    openPdf(pages({""}, "BT /F1 10 Tf 72 500 Td (Hyresavtal) Tj ET"), QStringLiteral("Tom"));
    makeDraft({{QStringLiteral("Anna")}});
    EXPECT_TRUE(place(&model).isEmpty());
    EXPECT_EQ(model.calls, 0);
    tab.reset();
    openPdf(TwoColumnContract{}.build());
    makeDraft({{QStringLiteral("Anna")}});
    // A sent draft can no longer be edited, so nothing may be added even though signers and blocks
    // are present.
    repository->modifyDraft(tab->draft()->id, [](DraftDocument &d) { d.status = QStringLiteral("PENDING"); });
    EXPECT_TRUE(place(&model).isEmpty());
    EXPECT_TRUE(storedDraft().fields.isEmpty());
}

TEST_F(SuggestedFieldsTest, BlocksOverlappingFieldsOnThePageAreSkippedAlsoFieldsPlacedMeanwhile)
{
    openPdf(TwoColumnContract{true, false, {}}.build());
    makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    const QUuid draftID = tab->draft()->id;
    // A date field already over the left date label's line.
    PlacedField existing = newPlacedField(PlacedFieldInputType::date, std::nullopt);
    // Covers x 80 to 120 and y 575 to 595, a small part of the place meant for the left date; a
    // partial overlap is enough to skip the block.
    placeFieldOnPage(existing, 0, QRectF(80, 575, 40, 20), QRectF(0, 0, 612, 792), 0);
    repository->upsertFields(existing, std::nullopt, std::nullopt, draftID);
    ScriptedLanguageModel model;
    model.answer = ScriptedLanguageModel::rows({});
    // While the model works the user puts a field over the right signature line.
    model.whileAnswering = [&] {
        // Stored after the blocks have been sent to the model, so it is noticed only if the fields
        // on the page are looked at again before writing.
        PlacedField meanwhile = newPlacedField(PlacedFieldInputType::text, std::nullopt);
        placeFieldOnPage(meanwhile, 0, QRectF(340, 480, 40, 20), QRectF(0, 0, 612, 792), 0);
        repository->upsertFields(meanwhile, std::nullopt, std::nullopt, draftID);
    };
    // Six blocks less the two that are covered. With the user's own two fields the draft then
    // holds six.
    EXPECT_EQ(place(&model).size(), 4);
    EXPECT_EQ(storedDraft().fields.size(), 6);
}

TEST_F(SuggestedFieldsTest, WhatChangedWhileTheModelWorkedIsCheckedBeforeWriting)
{
    struct Case {
        const char *what;
        std::function<void()> meanwhile;
        int placed;
    };
    // The callbacks look up the tab and the party when they run, not when the table is built, so
    // they act on the draft of their own case. Deleting the second signer costs the three
    // right-hand fields and leaves the left ones, while a sent or replaced draft gets none.
    const QList<Case> cases{
        {"the draft was sent",
         [this] {
             repository->modifyDraft(tab->draft()->id,
                                     [](DraftDocument &d) { d.status = QStringLiteral("PENDING"); });
         },
         0},
        {"a signer was deleted", [this] { repository->removeParties(partyID(1)); }, 3},
        {"a signer got its service id",
         [this] {
             // The signer stays the same and just gains an id, so all six fields are still placed.
             repository->updateParty(partyID(1), [](DraftParty &p) { p.serverID = QStringLiteral("s-2"); });
         },
         6},
        {"the tab shows another draft",
         [this] {
             // Both the id and the draft are cleared, so the tab no longer points to the draft
             // that placing started with.
             tab->setDraftID(std::nullopt);
             tab->setDraft(std::nullopt);
         },
         0},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.what);
        tab.reset();
        openPdf(TwoColumnContract{}.build());
        // Kept because the last case takes the draft off the tab; the results are then read from
        // the repository by this id.
        const QUuid draftID = makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
        // Taken before placing, since one of the cases deletes this party on the way.
        const QUuid bo = partyID(1);
        ScriptedLanguageModel model;
        model.answer = ScriptedLanguageModel::rows({});
        model.whileAnswering = c.meanwhile;
        EXPECT_EQ(place(&model).size(), c.placed);
        EXPECT_EQ(repository->draft(draftID)->fields.size(), c.placed);
        const DraftDocument stored = *repository->draft(draftID);
        for (const DraftPlacedField &row : stored.fields) {
            // Rows of the second signer remain only in the case where the service id arrived. They
            // must carry the new id, which shows that the party is read again after the answer.
            if (row.partyID == bo) {
                EXPECT_EQ(row.placedField()->partyId, QStringLiteral("s-2"));
            }
        }
    }
}

// Everything placing needs of the pages is read with their text: a write of the document that
// starts while the model works (another thread holds the document, so it waits) holds nothing up.
TEST_F(SuggestedFieldsTest, AWriteThatStartsWhileTheModelWorksDoesNotHoldUpPlacing)
{
    // A turned page, so that the check of the rotation at the end would notice a value that was
    // not read in advance.
    openPdf(TwoColumnContract{false, false, "/Rotate 90"}.build());
    const QUuid draftID = makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    QTemporaryDir dir;
    std::unique_ptr<testsupport::DocumentLockHolder> holder;
    QFuture<bool> written;
    ScriptedLanguageModel model;
    model.answer = ScriptedLanguageModel::rows({});
    model.whileAnswering = [&] {
        // The lock has to be taken before the write starts; the other way round the write could
        // finish before placing goes on.
        holder = std::make_unique<testsupport::DocumentLockHolder>(tab->document());
        written = tab->writeInBackground(tab->document(), dir.filePath(QStringLiteral("a.pdf")));
    };
    EXPECT_EQ(place(&model).size(), 6);
    ASSERT_TRUE(holder);
    // Placing has returned while the lock is still held and the write still waiting, so it cannot
    // have waited for either of them.
    EXPECT_TRUE(holder->stillHeld());
    EXPECT_TRUE(tab->isWritingDocument());
    // Held here: a range-for over a temporary draft's fields reads them after the draft is gone.
    const std::optional<DraftDocument> draft = repository->draft(draftID);
    ASSERT_TRUE(draft);
    for (const DraftPlacedField &row : draft->fields)
        EXPECT_EQ(row.placedField()->pageRotation, 90);

    // Listens before the lock is released, as the write may end at once and its signal would be
    // missed.
    QSignalSpy ended(tab.get(), &DocumentTab::writingDocumentChanged);
    holder.reset();
    ASSERT_TRUE(testsupport::waitForSignals(ended));
    EXPECT_TRUE(written.result());
}

TEST_F(SuggestedFieldsTest, UndoRemovesExactlyThePlacedFieldsEvenAfterTheyWereEdited)
{
    openPdf(TwoColumnContract{}.build());
    makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    const QUuid draftID = tab->draft()->id;
    // A field of the user's own, far from the blocks, which the undo has to leave in place.
    PlacedField own = newPlacedField(PlacedFieldInputType::checkbox, std::nullopt);
    placeFieldOnPage(own, 0, QRectF(500, 100, 16, 16), QRectF(0, 0, 612, 792), 0);
    repository->upsertFields(own, std::nullopt, std::nullopt, draftID);
    const QStringList ids = place();
    ASSERT_EQ(ids.size(), 6);
    // One moved, one deleted by hand.
    PlacedField moved = *storedField(ids[0]);
    // Moved and given to the other signer, but with the same id, which is what the undo goes by.
    moved.rect.x += 5;
    repository->upsertFields(moved, std::nullopt, partyID(1), draftID);
    // This id is still in the list passed to the undo, so an id with no field behind it has to be
    // passed over.
    repository->removeFields(ids[1], draftID);

    QSignalSpy published(engine.get(), &SyncEngine::statusChanged);
    FieldSuggestions::removeSuggestedFields(ids, *tab, *engine);
    // One status change for the whole removal, not one for each field.
    EXPECT_EQ(published.count(), 1);
    ASSERT_EQ(storedDraft().fields.size(), 1);
    EXPECT_EQ(storedDraft().fields[0].id, own.id);
    FieldSuggestions::removeSuggestedFields({}, *tab, *engine);
    EXPECT_EQ(published.count(), 2); // an empty list still schedules a sync

    repository->modifyDraft(draftID, [](DraftDocument &d) { d.status = QStringLiteral("PENDING"); });
    FieldSuggestions::removeSuggestedFields({own.id}, *tab, *engine);
    // The draft has been sent by now, so the removal leaves even a field named by its id.
    EXPECT_EQ(storedDraft().fields.size(), 1);
}

} // namespace
