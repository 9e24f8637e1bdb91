/*
 * Drives the contact search, the sheet for adding a party, the contact picker and the party editor
 * as a user would, with keys, clicks and combo box choices. Search requests go to the harness's
 * service, whose replies each test sets up before typing. What the widgets hand over arrives in
 * callbacks that append to lists or count, and file and card choosers are replaced by functions
 * that answer at once. The picker remembers its file in QSettings, which outlives a test, so the
 * tests using that key also remove it.
 */
#include "signing/AddPartySheet.h"
#include "signing/ContactPickerButton.h"
#include "signing/ContactPickerDialog.h"
#include "signing/ContactSearchField.h"
#include "signing/PartyEditor.h"

#include "support/WaitLimit.h"
#include "support/service/ServiceHarness.h"

#include <QComboBox>
#include <QFile>
#include <QFormLayout>
#include <QFrame>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <gtest/gtest.h>

#include <sys/stat.h>

using testsupport::FakeResponse;
using testsupport::ServiceHarness;

namespace {

// An empty address is written as JSON null. Names and addresses go in unescaped, so they must not
// contain quotes or backslashes. The pagination block is fixed and does not follow the number of
// people.
QByteArray contactsJSON(const QList<QPair<QString, QString>> &people)
{
    QByteArray items;
    int n = 0;
    for (const auto &[name, email] : people) {
        if (!items.isEmpty())
            items += ",";
        items +=
            QStringLiteral(R"({"id":"c-%1","firstName":"%2","lastName":"","email":%3,"color":"#336699"})")
                .arg(++n)
                .arg(name,
                     email.isEmpty() ? QStringLiteral("null") : QLatin1Char('"') + email + QLatin1Char('"'))
                .toUtf8();
    }
    return "{\"data\":[" + items +
           "],\"pagination\":{\"count\":1,\"currentPage\":1,\"perPage\":20,\"totalPages\":1}}";
}

// Each test gets a signed-in harness and a focused search field in a shown window. Members are
// destroyed in reverse order, so the host window goes before the harness whose client the field
// was given.
class ContactSearchTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        harness.signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        host.resize(440, 300);
        // One address is passed as already in use; contacts having it must not be suggested.
        field = new ContactSearchField(
            harness.client, {QStringLiteral("anna@example.se")},
            [this](const Contact &contact) { picked.append(contact); }, &host, &host);
        field->setGeometry(20, 20, 400, 28);
        host.show();
        // Focus takes effect only in the active window, hence the order: show, activate, then
        // focus.
        host.activateWindow();
        field->setFocus();
    }

    // Sets the reply for the contacts route. Call it before typing, as typing is what sends the
    // request; a later registration for the same route takes over for the next search.
    void answer(const QList<QPair<QString, QString>> &people)
    {
        harness.service.on(QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("contacts")),
                           FakeResponse::json(200, contactsJSON(people)));
    }

    bool typeAndWait(const QString &text)
    {
        // The spy has to exist before the keys are sent, or a signal emitted meanwhile would go
        // unseen.
        QSignalSpy finished(field, &ContactSearchField::searchFinished);
        QTest::keyClicks(field, text);
        return testsupport::waitForSignals(finished);
    }

    QStringList shownNames() const
    {
        QStringList names;
        for (const Contact &contact : field->suggestions())
            names.append(contact.firstName);
        return names;
    }

    int requests() const
    {
        return harness.service.count(QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("contacts")));
    }

    ServiceHarness harness;
    QWidget host;
    ContactSearchField *field = nullptr;
    QList<Contact> picked;
};

// Of the four contacts two remain. Anna's address is in use, differing only in case, and Ann
// repeats Annika's address. Anders has no address and stays. Three key presses lead to a single
// request.
TEST_F(ContactSearchTest, TypingSearchesOnceAndShowsTheFilteredContacts)
{
    answer({{"Anna", "ANNA@example.se"},
            {"Annika", "annika@example.se"},
            {"Anders", ""},
            {"Ann", "Annika@Example.se"}});
    ASSERT_TRUE(typeAndWait(QStringLiteral("ann")));
    EXPECT_EQ(requests(), 1);
    const QList<testsupport::RecordedRequest> sent =
        harness.service.requests(QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("contacts")));
    EXPECT_TRUE(sent[0].target.contains(QStringLiteral("search=ann")));
    EXPECT_TRUE(sent[0].target.contains(QStringLiteral("perPage=20")));
    EXPECT_EQ(shownNames(), (QStringList{"Annika", "Anders"}));
    EXPECT_EQ(field->highlighted(), 0);
    EXPECT_TRUE(field->suggestionList()->isVisible());

    // Blanks at the end keep the query: no new search.
    QTest::keyClick(field, Qt::Key_Space);
    // Lets pending events run, so that a search already queued would show in the count.
    QTest::qWait(0);
    EXPECT_EQ(requests(), 1);
    EXPECT_EQ(shownNames(), (QStringList{"Annika", "Anders"}));

    // Clearing the box clears the list at once, without a request.
    field->clear();
    EXPECT_TRUE(field->suggestions().isEmpty());
    EXPECT_FALSE(field->suggestionList()->isVisible());
    EXPECT_EQ(requests(), 1);
}

// The first row is highlighted from the start, so the first Down leads to row 1. Further presses
// stop at rows 2 and 0 instead of wrapping round.
TEST_F(ContactSearchTest, ArrowsMoveTheHighlightAndReturnPicksIt)
{
    answer({{"Bo", "bo@x.se"}, {"Bea", "bea@x.se"}, {"Bert", "bert@x.se"}});
    ASSERT_TRUE(typeAndWait(QStringLiteral("b")));
    ASSERT_EQ(field->suggestions().size(), 3);
    const QList<std::pair<Qt::Key, int>> moves{{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Down, 2},
                                               {Qt::Key_Up, 1},   {Qt::Key_Up, 0},   {Qt::Key_Up, 0}};
    for (const auto &[key, expected] : moves) {
        QTest::keyClick(field, key);
        EXPECT_EQ(field->highlighted(), expected);
    }
    QTest::keyClick(field, Qt::Key_Down);
    // Hovering and the arrow keys move the same highlight: Down had set it to 1, the hover sets it
    // to 2, and Return picks row 2, which is Bert. Picking also empties the field and the list.
    field->hoverRow(2);
    EXPECT_EQ(field->highlighted(), 2);
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_EQ(picked.size(), 1);
    EXPECT_EQ(picked[0].firstName, QStringLiteral("Bert"));
    EXPECT_EQ(field->text(), QString());
    EXPECT_TRUE(field->suggestions().isEmpty());
}

// searchFinished comes after a failed search too, which is what lets the wait end. The old rows
// stay but no longer answer the text "bx", so Return must not pick one of them and the text is
// kept.
TEST_F(ContactSearchTest, AFailedSearchKeepsTheRowsWithNothingHighlighted)
{
    answer({{"Bo", "bo@x.se"}, {"Bea", "bea@x.se"}});
    ASSERT_TRUE(typeAndWait(QStringLiteral("b")));
    harness.service.on(QStringLiteral("GET"), ServiceHarness::api(QStringLiteral("contacts")),
                       FakeResponse::json(500, "{}"));
    ASSERT_TRUE(typeAndWait(QStringLiteral("x")));
    EXPECT_EQ(shownNames(), (QStringList{"Bo", "Bea"}));
    EXPECT_EQ(field->highlighted(), std::nullopt);
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_TRUE(picked.isEmpty());
    EXPECT_EQ(field->text(), QStringLiteral("bx"));
    // From no highlight, Up enters at the last row, which is index 1 of the two.
    QTest::keyClick(field, Qt::Key_Up);
    EXPECT_EQ(field->highlighted(), 1);
}

// The add button follows the name and address: a phone number leaves it disabled, an address
// enables it. The party's name is then taken from the address, and clicking closes the sheet.
TEST(AddPartySheetTest, TheFormFollowsTheRoleAndHandsOverOneParty)
{
    const QList<SignatureMethod> methods{{SignatureType("BANKID"), QStringLiteral("BankID")},
                                         {SignatureType("FREJA"), QStringLiteral("Freja eID")}};
    QList<NewParty> added;
    AddPartySheet sheet(nullptr, methods, {}, [&](const NewParty &party) { added.append(party); });
    sheet.show();
    EXPECT_EQ(sheet.contactSearch(), nullptr);
    EXPECT_FALSE(sheet.addButton()->isEnabled());
    ASSERT_NE(sheet.methodBox(), nullptr);
    QStringList offered;
    for (int i = 0; i < sheet.methodBox()->count(); ++i)
        offered.append(sheet.methodBox()->itemText(i));
    // The first entry stands for no method. BankID is shown under a label of the sheet's own,
    // while Freja eID appears under the name it was given.
    EXPECT_EQ(offered, (QStringList{"Ej vald", "Svenskt BankID", "Freja eID"}));

    sheet.methodBox()->setCurrentIndex(2);
    sheet.roleBox()->setCurrentIndex(1); // reviewer
    // The box is gone for a reviewer, and methodBox() gives null. Ask for it again after each role
    // change instead of keeping the pointer.
    EXPECT_EQ(sheet.methodBox(), nullptr);
    sheet.phoneField()->setText(QStringLiteral("070"));
    EXPECT_FALSE(sheet.addButton()->isEnabled());
    sheet.emailField()->setText(QStringLiteral(" bo@firma.se "));
    ASSERT_TRUE(sheet.addButton()->isEnabled());
    sheet.addButton()->click();
    ASSERT_EQ(added.size(), 1);
    EXPECT_EQ(added[0].name, QStringLiteral("bo"));
    EXPECT_EQ(added[0].role, SignerRole::reviewer);
    // Freja eID had been chosen before the role changed, yet the choice is not handed over.
    EXPECT_EQ(added[0].signature, std::nullopt);
    EXPECT_FALSE(sheet.isVisible());
}

// A name is typed first, so the sheet could have handed over a party; Escape still closes it
// without calling back.
TEST(AddPartySheetTest, CancelHandsOverNothing)
{
    int calls = 0;
    AddPartySheet sheet(nullptr, {}, {}, [&](const NewParty &) { ++calls; });
    sheet.show();
    sheet.nameField()->setText(QStringLiteral("Anna"));
    EXPECT_EQ(sheet.methodBox(), nullptr); // no methods offered
    QTest::keyClick(&sheet, Qt::Key_Escape);
    EXPECT_EQ(calls, 0);
    EXPECT_FALSE(sheet.isVisible());
}

TEST(ContactPickerTest, AChosenCardFillsTheSheetAndTheFileIsRemembered)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("kontakter.vcf"));
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    // The first card has two numbers and no address, the second no FN line but an organization.
    // Both are offered, and of the two numbers the first is filled in.
    file.write("BEGIN:VCARD\nVERSION:3.0\nFN:Åsa Öberg\nTEL:070-1\nTEL:08-2\nEND:VCARD\n"
               "BEGIN:VCARD\nVERSION:3.0\nORG:Firma AB\nEMAIL:info@firma.se\nEND:VCARD\n");
    file.close();
    // A path left in the settings would be used without asking, and the count of file questions
    // below would be wrong.
    QSettings().remove(ContactPickerButton::kFileKey);

    AddPartySheet sheet(nullptr, {}, {}, [](const NewParty &) {});
    sheet.emailField()->setText(QStringLiteral("typed@x.se"));
    int filesAsked = 0;
    // The function stands in for the file dialog, so that click() runs through without waiting for
    // a user. An empty optional means that the user dismissed it.
    sheet.pickerButton()->setFileChooser([&](const QString &) {
        ++filesAsked;
        return std::optional<QString>(path);
    });
    QList<AddressBookCard> offered;
    sheet.pickerButton()->setCardChooser([&](const QList<AddressBookCard> &cards) {
        offered = cards;
        return std::optional<AddressBookCard>(cards.first());
    });
    EXPECT_EQ(sheet.pickerButton()->toolTip(), QStringLiteral("Lägg till från Kontakter"));
    sheet.pickerButton()->click();
    EXPECT_EQ(offered.size(), 2);
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("Åsa Öberg"));
    EXPECT_EQ(sheet.emailField()->text(), QString()); // the pick replaces what was typed
    EXPECT_EQ(sheet.phoneField()->text(), QStringLiteral("070-1"));

    // The file is remembered; dismissing the picker changes nothing.
    sheet.pickerButton()->setCardChooser([](const QList<AddressBookCard> &) { return std::nullopt; });
    sheet.nameField()->setText(QStringLiteral("kept"));
    sheet.pickerButton()->click();
    EXPECT_EQ(filesAsked, 1);
    EXPECT_EQ(sheet.nameField()->text(), QStringLiteral("kept"));
    QSettings().remove(ContactPickerButton::kFileKey);
}

// The remembered path exists but is a FIFO. The chooser is asked once, with that path as the
// previous one; when the same path comes back, the click ends without offering cards and without
// asking again.
TEST(ContactPickerTest, ARememberedFileThatIsNoRegularFileIsAskedForAgain)
{
    QTemporaryDir dir;
    const QString fifo = dir.filePath(QStringLiteral("kontakter.vcf"));
    // Mode 0600 lets the owner read and write it, so it is the file type that rules it out, not
    // its permissions.
    ASSERT_EQ(mkfifo(QFile::encodeName(fifo).constData(), 0600), 0);
    // Written straight into the settings, as though an earlier pick had left it there.
    QSettings().setValue(ContactPickerButton::kFileKey, fifo);

    AddPartySheet sheet(nullptr, {}, {}, [](const NewParty &) {});
    QStringList asked;
    sheet.pickerButton()->setFileChooser([&](const QString &previous) {
        asked << previous;
        return std::optional<QString>(fifo); // chosen again: still nothing to read
    });
    bool offered = false;
    sheet.pickerButton()->setCardChooser([&](const QList<AddressBookCard> &) {
        offered = true;
        return std::nullopt;
    });
    sheet.pickerButton()->click(); // would block on the FIFO if it were opened
    EXPECT_EQ(asked, QStringList{fifo});
    EXPECT_FALSE(offered);
    QSettings().remove(ContactPickerButton::kFileKey);
}

// Case is ignored: "BERG" finds Anna Berg by name and the nameless card by its address. The next
// text is matched against all the cards and not just the two still listed, since "555" finds Bo Ek
// by his number.
TEST(ContactPickerTest, TheDialogFiltersByNameAddressOrNumber)
{
    const QList<AddressBookCard> cards{{QStringLiteral("Anna Berg"), {QStringLiteral("anna@x.se")}, {}},
                                       {QStringLiteral("Bo Ek"), {}, {QStringLiteral("070-555")}},
                                       {QString(), {QStringLiteral("info@berg.se")}, {}}};
    ContactPickerDialog dialog(cards);
    EXPECT_EQ(dialog.list()->count(), 3);
    dialog.filterField()->setText(QStringLiteral("BERG"));
    EXPECT_EQ(dialog.list()->count(), 2);
    dialog.filterField()->setText(QStringLiteral("555"));
    ASSERT_EQ(dialog.list()->count(), 1);
    EXPECT_TRUE(dialog.list()->item(0)->text().startsWith(QStringLiteral("Bo Ek")));
}

// The method is set whatever the role, so a test can see whether saving keeps or removes it.
DraftParty party(const QString &role)
{
    DraftParty result = DraftParty::create(std::nullopt, 0, QStringLiteral("Anna"), QStringLiteral("a@x.se"),
                                           std::nullopt, role);
    result.requiredSignature = QStringLiteral("BANKID");
    return result;
}

TEST(PartyEditorTest, TheFormOffersWhatTheRoleAndCountAllow)
{
    const DraftParty signer = party(QStringLiteral("SIGNER"));
    PlacedField signature;
    signature.id = QStringLiteral("f1");
    signature.inputType = PlacedFieldInputType::signature;
    // The signature field belongs to the edited party itself, which is what makes the change to
    // reviewer below raise the warning.
    const QList<DraftPlacedField> fields{DraftPlacedField::create(signature, std::nullopt, signer.id)};
    QList<PartyEditor::Change> saved;
    PartyEditor editor(
        signer, 3, {{SignatureType("BANKID"), QStringLiteral("BankID")}}, fields,
        [&](const PartyEditor::Change &change) { saved.append(change); }, [] {});
    QStringList orders;
    for (int i = 0; i < editor.orderBox()->count(); ++i)
        orders.append(editor.orderBox()->itemText(i));
    // With three parties there are three places in the order, preceded by an entry for signing at
    // the same time.
    EXPECT_EQ(orders, (QStringList{"Samtidigt", "1", "2", "3"}));
    EXPECT_NE(editor.methodBox(), nullptr);
    EXPECT_TRUE(editor.warning()->isHidden());
    editor.roleBox()->setCurrentIndex(1); // reviewer: the signature field would go
    EXPECT_EQ(editor.methodBox(), nullptr);
    EXPECT_FALSE(editor.warning()->isHidden());
    // Going back to signer brings back the method: the form kept it while its box was gone.
    editor.roleBox()->setCurrentIndex(0);
    EXPECT_EQ(editor.form().signature, QStringLiteral("BANKID"));

    editor.show();
    // Closing the editor is what saves, and it does so once. The callback receives a change to
    // apply, not a finished party, so the test applies it to a copy.
    editor.close();
    ASSERT_EQ(saved.size(), 1);
    DraftParty written = signer;
    saved[0](written);
    EXPECT_EQ(written.requiredSignature, QStringLiteral("BANKID"));
    EXPECT_EQ(written.deliveryMethod, QStringLiteral("EMAIL"));
    EXPECT_EQ(written.signingOrder, std::nullopt);
}

// The role, the delivery and order 9 among two parties are not on offer, but opening and closing
// the editor must not replace them with a listed choice. The signing method is still dropped, as
// the role is no signer.
TEST(PartyEditorTest, AStoredValueOutsideTheChoicesPassesThrough)
{
    DraftParty odd = party(QStringLiteral("WITNESS"));
    odd.deliveryMethod = QStringLiteral("IN_APP");
    odd.signingOrder = 9;
    QList<PartyEditor::Change> saved;
    PartyEditor editor(
        odd, 2, {}, {}, [&](const PartyEditor::Change &change) { saved.append(change); }, [] {});
    editor.show();
    editor.close();
    ASSERT_EQ(saved.size(), 1);
    DraftParty written = odd;
    saved[0](written);
    EXPECT_EQ(written.role, QStringLiteral("WITNESS"));
    EXPECT_EQ(written.deliveryMethod, QStringLiteral("IN_APP"));
    EXPECT_EQ(written.signingOrder, 9);
    EXPECT_EQ(written.requiredSignature, std::nullopt);
}

} // namespace

// Every label of the form stands whole beside its field, also the longest one ("Signeringsmetod")
// and also when a signing method has a long name.
TEST(AddPartySheetTest, LabelsStandClearOfTheirFields)
{
    // The second offer has a single method with a very long name, which makes the combo box ask
    // for much more width and would squeeze the labels first.
    const QList<QList<SignatureMethod>> offers{
        {{SignatureType("BANKID"), QStringLiteral("BankID")}, {SignatureType("FREJA"), QStringLiteral("Freja eID")}},
        {{SignatureType("EID"), QStringLiteral("Legitimering med e-legitimation från en annan utfärdare i Norden")}},
    };
    for (const QList<SignatureMethod> &methods : offers) {
        AddPartySheet sheet(nullptr, methods, {}, [](const NewParty &) {});
        sheet.show();
        // Positions and sizes are read below, so pending layout events have to be handled first.
        QCoreApplication::processEvents();
        ASSERT_NE(sheet.methodBox(), nullptr);
        const auto *form = sheet.findChild<QFormLayout *>();
        ASSERT_NE(form, nullptr);
        ASSERT_EQ(form->rowCount(), 6);
        for (int row = 0; row < form->rowCount(); ++row) {
            const auto *label = qobject_cast<QLabel *>(form->itemAt(row, QFormLayout::LabelRole)->widget());
            const QWidget *field = form->itemAt(row, QFormLayout::FieldRole)->widget();
            // The cast gives null when the item is no QLabel; this stops the test before the
            // label's text is read.
            ASSERT_TRUE(label && field);
            SCOPED_TRACE(label->text().toStdString());
            EXPECT_GE(label->width(), label->sizeHint().width()) << "the whole text fits";
            // QRect::right() is the last pixel inside, one less than x plus width. A label at 20
            // with width 100 ends at 119, so a field must start at 127 or later, which leaves
            // seven free pixels.
            EXPECT_GE(field->x() - label->geometry().right(), 8) << "a gap between label and field";
            EXPECT_LE(field->geometry().right(), sheet.width() - 20) << "the field stays inside the margin";
            if (row > 0) {
                const QWidget *above = form->itemAt(row - 1, QFormLayout::FieldRole)->widget();
                EXPECT_GT(field->y(), above->geometry().bottom()) << "rows do not touch";
            }
        }
        // Rows count from 0, so this is the fifth one. It confirms that the longest label was
        // among those measured.
        EXPECT_EQ(form->itemAt(4, QFormLayout::LabelRole)->widget()->property("text").toString(),
                  QStringLiteral("Signeringsmetod"));
    }
}
