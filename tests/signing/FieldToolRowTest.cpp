/*
 * Drives the row of field tools through its own widgets and reads the outcome from the tab and the
 * stored draft. A test opens a PDF, makes a draft where it needs parties, and only then builds the
 * row, since the row is constructed on the tab. The chosen type, the placing mode, the chosen
 * party and the last suggestion are read from the tab, not from the row, so a second row on the
 * same tab meets the same state.
 */
#include "FieldDraftFixture.h"
#include "ScriptedLanguageModel.h"
#include "TwoColumnContract.h"

#include "signing/FieldToolRow.h"
#include "signing/PartyColors.h"
#include "signing/PartyPicker.h"
#include "support/WaitLimit.h"
#include "widgets/ElidedLabel.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QToolButton>

namespace {

using testsupport::TwoColumnContract;

class FieldToolRowTest : public FieldDraftFixture {
protected:
    // A second call builds the new row before the old one is destroyed, and references to the old
    // one dangle from then on.
    FieldToolRow &row(SyncEngine *sync, LanguageModel *model = nullptr)
    {
        shown = std::make_unique<FieldToolRow>(*tab, sync, model);
        shown->show();
        return *shown;
    }
    FieldToolRow &row() { return row(engine.get()); }

    // Asks whether the widget would show if its window did, so the answer doesn't depend on the
    // window really being on screen.
    static bool visible(QWidget *widget) { return widget->isVisibleTo(widget->window()); }

    // Follows the order of fieldTypes() and reads the current row, so row() must have been called
    // first.
    QStringList checkedTypes() const
    {
        QStringList checked;
        for (const PlacedFieldInputType &type : FieldToolRow::fieldTypes()) {
            if (shown->typeButton(type)->isChecked())
                checked.append(type.rawValue());
        }
        return checked;
    }

    // Clicks "Föreslå fält" and waits for the run to end.
    void suggest()
    {
        // The spy listens before the click, so a run that ends during the click is still counted.
        QSignalSpy finished(shown.get(), &FieldToolRow::suggestionFinished);
        QTest::mouseClick(shown->suggestButton(), Qt::LeftButton);
        // A failed ASSERT leaves only this helper; the calling test goes on.
        ASSERT_TRUE(testsupport::waitForSignals(finished));
    }

    void TearDown() override
    {
        // The row was built on the tab and the engine, so it must go before the base fixture tears
        // down.
        shown.reset();
        FieldDraftFixture::TearDown();
    }

    std::unique_ptr<FieldToolRow> shown;
};

TEST_F(FieldToolRowTest, WithoutPartiesTheRowPointsToThePartiesPane)
{
    openPdf(pages({""}));
    FieldToolRow &r = row();
    EXPECT_TRUE(visible(r.noPartiesText()));
    EXPECT_EQ(r.noPartiesText()->text(), QStringLiteral("Lägg till en part för att placera fält."));
    EXPECT_FALSE(visible(r.partyPicker()));
    // The button that leads to the parties is expected only while the inspector is hidden.
    tab->setInspectorVisible(false);
    ASSERT_TRUE(visible(r.showPartiesButton()));
    EXPECT_EQ(r.showPartiesButton()->text(), QStringLiteral("Visa parter"));
    QTest::mouseClick(r.showPartiesButton(), Qt::LeftButton);
    EXPECT_TRUE(tab->isInspectorVisible());
    EXPECT_EQ(tab->inspectorPane(), InspectorPane::parties);
    EXPECT_FALSE(visible(r.showPartiesButton()));
}

TEST_F(FieldToolRowTest, ThePickerListsThePartiesInOrderWithTheirColours)
{
    openPdf(pages({""}));
    // The second party has no name, which gives the placeholder text at index 1.
    makeDraft({{QStringLiteral("Anna")}, {QString()}, {QStringLiteral("Cia"), QStringLiteral("REVIEWER")}});
    FieldToolRow &r = row();
    QComboBox *picker = r.partyPicker();
    ASSERT_EQ(picker->count(), 3);
    EXPECT_EQ(picker->itemText(0), QStringLiteral("Anna"));
    EXPECT_EQ(picker->itemText(1), QStringLiteral("Namnlös part"));
    EXPECT_EQ(picker->itemText(2), QStringLiteral("Cia"));
    // The centre pixel carries the second palette colour, while the transparent corner shows that
    // the dot doesn't fill its square.
    const QImage dot = picker->itemIcon(1).pixmap(10, 10).toImage();
    EXPECT_EQ(dot.pixelColor(5, 5).rgb(), PartyColors::palette()[1].rgb());
    EXPECT_EQ(dot.pixelColor(0, 0).alpha(), 0);
    // Nothing chosen: the first party shows and takes new fields.
    EXPECT_EQ(picker->currentIndex(), 0);
    EXPECT_EQ(r.partySelection(), partyID(0));
    // Emitting the signal by hand doesn't move the combo box, so the index checked below must have
    // been set by the row's own reaction.
    picker->activated(2);
    EXPECT_EQ(tab->fieldPartyID(), partyID(2));
    EXPECT_EQ(picker->currentIndex(), 2);
}

TEST_F(FieldToolRowTest, TypeButtonsTurnPlacingOnAndTheSameTypeTurnsItOff)
{
    openPdf(pages({""}));
    makeDraft({{QStringLiteral("Anna")}});
    FieldToolRow &r = row();
    QStringList titles;
    for (const PlacedFieldInputType &type : FieldToolRow::fieldTypes())
        titles.append(r.typeButton(type)->text());
    EXPECT_EQ(titles, (QStringList{"Signatur", "Initialer", "Text", "Datum", "Kryssruta"}));

    QTest::mouseClick(r.typeButton(PlacedFieldInputType::signature), Qt::LeftButton);
    EXPECT_TRUE(tab->isPlacingField());
    EXPECT_EQ(checkedTypes(), QStringList{"SIGNATURE"});
    QTest::mouseClick(r.typeButton(PlacedFieldInputType::date), Qt::LeftButton);
    EXPECT_TRUE(tab->isPlacingField());
    EXPECT_EQ(checkedTypes(), QStringList{"DATE"});
    // Clicking the type already being placed ends placing but keeps the type: DATE stays chosen,
    // yet no button is checked.
    QTest::mouseClick(r.typeButton(PlacedFieldInputType::date), Qt::LeftButton);
    EXPECT_FALSE(tab->isPlacingField());
    EXPECT_EQ(tab->fieldType(), PlacedFieldInputType::date);
    EXPECT_TRUE(checkedTypes().isEmpty());
}

TEST_F(FieldToolRowTest, APartyThatDoesNotSignIsWarnedAboutForSignatures)
{
    openPdf(pages({""}));
    makeDraft({{QStringLiteral("Granskare"), QStringLiteral("REVIEWER")}});
    FieldToolRow &r = row();
    EXPECT_FALSE(visible(r.warning()));
    r.selectFieldType(PlacedFieldInputType::signature);
    ASSERT_TRUE(visible(r.warning()));
    EXPECT_EQ(r.warning()->text(), QStringLiteral("Signatur kräver en undertecknare."));
    r.selectFieldType(PlacedFieldInputType::text);
    EXPECT_FALSE(visible(r.warning()));
}

TEST_F(FieldToolRowTest, SuggestingShowsTheCountAndUndoRemovesThoseFields)
{
    openPdf(TwoColumnContract{}.build());
    makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    FieldToolRow &r = row();
    EXPECT_EQ(r.suggestButton()->text(), QStringLiteral("Föreslå fält"));
    EXPECT_EQ(r.suggestButton()->toolTip(), QStringLiteral("Placera fält vid dokumentets signaturrader"));
    suggest();
    // Guards the dereference on the next line, as the IDs are optional.
    ASSERT_TRUE(tab->suggestedFieldIDs());
    EXPECT_EQ(tab->suggestedFieldIDs()->size(), 6);
    EXPECT_EQ(storedDraft().fields.size(), 6);
    EXPECT_FALSE(visible(r.suggestButton()));
    EXPECT_EQ(r.resultText()->text(), QStringLiteral("La till 6 fält."));
    ASSERT_TRUE(visible(r.undoButton()));
    EXPECT_EQ(r.undoButton()->text(), QStringLiteral("Ångra"));

    QTest::mouseClick(r.undoButton(), Qt::LeftButton);
    EXPECT_TRUE(storedDraft().fields.isEmpty());
    EXPECT_FALSE(tab->suggestedFieldIDs());
    EXPECT_TRUE(visible(r.suggestButton()));
    EXPECT_FALSE(visible(r.resultText()));
}

TEST_F(FieldToolRowTest, FindingNothingSaysSoAndChoosingATypeBringsTheButtonBack)
{
    // The page holds one word and no signature line.
    openPdf(pages({""}, "BT /F1 10 Tf 72 500 Td (Hyresavtal) Tj ET"));
    makeDraft({{QStringLiteral("Anna")}});
    FieldToolRow &r = row();
    suggest();
    // An empty list means that a run ended without finds; no value means that there is no result
    // to show.
    EXPECT_EQ(tab->suggestedFieldIDs(), QStringList());
    EXPECT_EQ(r.resultText()->text(), QStringLiteral("Hittade inga signaturrader."));
    EXPECT_FALSE(visible(r.undoButton()));
    r.selectFieldType(PlacedFieldInputType::checkbox);
    EXPECT_FALSE(tab->suggestedFieldIDs());
    EXPECT_TRUE(visible(r.suggestButton()));
}

TEST_F(FieldToolRowTest, WithoutASyncEngineSuggestingDoesNothingAndUndoOnlyClears)
{
    openPdf(TwoColumnContract{}.build());
    makeDraft({{QStringLiteral("Anna")}});
    FieldToolRow &r = row(nullptr);
    testsupport::await(r.suggestFields());
    EXPECT_FALSE(tab->suggestedFieldIDs());
    // Set by hand, because no run can produce a result here.
    tab->setSuggestedFieldIDs(QStringList{QStringLiteral("x")});
    r.undoSuggestion({QStringLiteral("x")});
    EXPECT_FALSE(tab->suggestedFieldIDs());
}

TEST_F(FieldToolRowTest, ARunInProgressCannotBeStartedTwiceEvenFromANewRow)
{
    openPdf(TwoColumnContract{}.build());
    makeDraft({{QStringLiteral("Anna")}, {QStringLiteral("Bo")}});
    ScriptedLanguageModel model;
    model.answer = ScriptedLanguageModel::rows({});
    std::unique_ptr<FieldToolRow> second;
    int runsStartedMeanwhile = 0;
    // Runs inside the first run, while it waits for the model. It captures locals by reference and
    // must be set before the click.
    model.whileAnswering = [&] {
        // The tool was left and entered again: the new row's button is off and its run ends at once.
        EXPECT_FALSE(shown->suggestButton()->isEnabled());
        // Kept apart from shown, since replacing that row would destroy the one whose run is still
        // going.
        second = std::make_unique<FieldToolRow>(*tab, engine.get(), &model);
        EXPECT_FALSE(second->suggestButton()->isEnabled());
        // The type buttons and the picker still work.
        second->selectFieldType(PlacedFieldInputType::text);
        EXPECT_TRUE(tab->isPlacingField());
        testsupport::await(second->suggestFields());
        // The first run's own call is already counted, so one call in total gives 0 here.
        runsStartedMeanwhile = int(model.calls) - 1;
    };
    row(engine.get(), &model);
    suggest();
    EXPECT_EQ(runsStartedMeanwhile, 0);
    EXPECT_EQ(model.calls, 1);
    EXPECT_EQ(storedDraft().fields.size(), 6);
    // After the run the result may stand in the button's place, so a hidden button is accepted
    // too.
    EXPECT_TRUE(shown->suggestButton()->isEnabled() || !visible(shown->suggestButton()));
    EXPECT_FALSE(tab->isSuggestingFields());
}

} // namespace
