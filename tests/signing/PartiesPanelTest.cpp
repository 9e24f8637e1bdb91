#include "PanelFixture.h"
#include "annotations/NewAnnotation.h"
#include "document/DocumentEdits.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/PdfAnnotation.h"

#include "document/AppState.h"
#include "document/FailedDrafts.h"
#include "document/SourceDraftLookup.h"
#include "signing/AddPartySheet.h"
#include "signing/ContactPickerButton.h"
#include "signing/FieldSettings.h"
#include "signing/PartiesPanel.h"
#include "signing/PartyEditor.h"
#include "signing/PartyRow.h"

#include "support/DocumentLockHolder.h"
#include "support/PdfFixture.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QCryptographicHash>
#include <QFile>
#include <QFuture>
#include <QLineEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QSqlQuery>
#include <QTest>
#include <QToolButton>

#include <sys/stat.h>

namespace {

class PartiesPanelTest : public PanelFixture {
protected:
    void TearDown() override
    {
        shown.reset();
        PanelFixture::TearDown();
    }

    PartiesPanel &panel(DocumentTab &forTab, SyncEngine *sync)
    {
        shown = std::make_unique<PartiesPanel>(forTab, sync);
        shown->resize(280, 500);
        shown->show();
        return *shown;
    }
    PartiesPanel &panel() { return panel(*tab, engine.get()); }

    void add(PartiesPanel &on, NewParty party) { testsupport::await(on.addParty(std::move(party))); }

    static NewParty newParty(const QString &name, const QString &role = QStringLiteral("SIGNER"))
    {
        NewParty party;
        party.name = name;
        party.email = name.toLower() + QStringLiteral("@example.se");
        party.role = SignerRole(role);
        return party;
    }

    static QStringList rowNames(const PartiesPanel &on)
    {
        QStringList names;
        for (const PartyRow *row : on.rows())
            names.append(row->nameText());
        return names;
    }

    // Sends the draft to the service and forgets the requests, so later ones can be counted.
    void uploadDraft()
    {
        testsupport::await(engine->syncNow(tab->draft()->id));
        ASSERT_EQ(engine->status(tab->draft()->id), DraftSyncStatus::synced());
        harness.service.clearRequests();
    }

    // Requests that change the service's copy.
    int writes() const
    {
        int count = 0;
        for (const testsupport::RecordedRequest &request : harness.service.requests())
            count += request.method != QStringLiteral("GET");
        return count;
    }

    static QByteArray fileHash(const QString &path)
    {
        QFile file(path);
        return file.open(QIODevice::ReadOnly)
                   ? QCryptographicHash::hash(file.readAll(), QCryptographicHash::Sha256)
                   : QByteArray();
    }

    // The PDF copies in the Drafts folder.
    QStringList copiesInDraftsFolder() const
    {
        return QFileInfo(repository->newCopyPath()).dir().entryList({QStringLiteral("*.pdf")}, QDir::Files);
    }

    std::unique_ptr<PartiesPanel> shown;
};

TEST_F(PartiesPanelTest, APlainPdfBecomesADraftThroughTheSheet)
{
    restoreSignedIn();
    DocumentTab &plain = openTab(QStringLiteral("Hyresavtal 2026"));
    const QUrl original = *plain.url();
    PartiesPanel &pane = panel();
    EXPECT_TRUE(pane.isEditable());
    EXPECT_TRUE(pane.addButton()->isVisibleTo(&pane));
    EXPECT_TRUE(pane.emptyStateAddButton()->isVisibleTo(&pane));
    EXPECT_TRUE(pane.rows().isEmpty());

    QTest::mouseClick(pane.emptyStateAddButton(), Qt::LeftButton);
    AddPartySheet *sheet = pane.addPartySheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_NE(sheet->contactSearch(), nullptr); // signed in: the service's contacts are offered
    EXPECT_FALSE(sheet->addButton()->isEnabled());
    sheet->nameField()->setText(QStringLiteral("  Anna Berg "));
    sheet->emailField()->setText(QStringLiteral("Anna@Example.se"));
    ASSERT_TRUE(sheet->addButton()->isEnabled());
    QSignalSpy finished(&pane, &PartiesPanel::addFinished);
    sheet->addButton()->click();
    ASSERT_TRUE(testsupport::waitForSignals(finished));

    ASSERT_TRUE(plain.draft());
    const DraftDocument draft = storedDraft();
    EXPECT_EQ(draft.name, QStringLiteral("Hyresavtal 2026"));
    ASSERT_EQ(draft.parties.size(), 1);
    EXPECT_EQ(draft.parties[0].name, QStringLiteral("Anna Berg"));
    EXPECT_EQ(draft.parties[0].email, QStringLiteral("Anna@Example.se"));
    EXPECT_EQ(draft.parties[0].position, 0);
    EXPECT_EQ(draft.parties[0].deliveryMethod, QStringLiteral("EMAIL"));
    EXPECT_EQ(plain.fieldPartyID(), draft.parties[0].id);
    EXPECT_NE(plain.url(), original);
    EXPECT_EQ(plain.url(), repository->fileURL(draft));
    EXPECT_EQ(rowNames(pane), QStringList{QStringLiteral("Anna Berg")});
    // Never uploaded: the draft stays on this machine until the user uploads or sends it.
    EXPECT_EQ(engine->status(draft.id), DraftSyncStatus::localOnly());
    EXPECT_TRUE(harness.service.requests(QStringLiteral("POST"), api(QStringLiteral("documents"))).isEmpty());
}

// Someone who opens the sheet and starts typing types the party's name: no key of it presses
// "Från Kontakter…", so no address book picker opens and nothing typed is lost.
TEST_F(PartiesPanelTest, TheAddPartySheetTakesTypingInItsNameField)
{
    openTab();
    PartiesPanel &pane = panel();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&pane, testsupport::kWaitLimitMs));
    QTest::mouseClick(pane.emptyStateAddButton(), Qt::LeftButton);
    AddPartySheet *sheet = pane.addPartySheet();
    ASSERT_NE(sheet, nullptr);
    int pickersOpened = 0;
    sheet->pickerButton()->setFileChooser([&pickersOpened](const QString &) -> std::optional<QString> {
        ++pickersOpened;
        return std::nullopt;
    });
    ASSERT_TRUE(QTest::qWaitForWindowActive(sheet, testsupport::kWaitLimitMs));
    // The keys go wherever the sheet put its focus, once the focus has moved into it.
    ASSERT_TRUE(testsupport::runUntil(
        [sheet] { return QApplication::focusWidget() && QApplication::focusWidget()->window() == sheet; }));

    QTest::keyClicks(nullptr, QStringLiteral("Anna Berg"));

    EXPECT_EQ(sheet->nameField()->text(), QStringLiteral("Anna Berg"));
    EXPECT_EQ(pickersOpened, 0);
    EXPECT_EQ(QApplication::activeModalWidget(), sheet);
    sheet->reject();
}

TEST_F(PartiesPanelTest, AddsKeepTheFieldPartyAndTakePositionsAfterTheHighest)
{
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    const QUuid first = *tab->fieldPartyID();
    add(pane, newParty(QStringLiteral("Bo")));
    add(pane, newParty(QStringLiteral("Cecilia")));
    EXPECT_EQ(tab->fieldPartyID(), first);

    const QList<DraftParty> parties = storedDraft().sortedParties();
    ASSERT_EQ(parties.size(), 3);
    const QUuid bo = parties[1].id;
    pane.deleteParty(bo);
    add(pane, newParty(QStringLiteral("David")));
    QMap<QString, qint64> positions;
    const DraftDocument stored = storedDraft();
    for (const DraftParty &party : stored.parties)
        positions.insert(party.name, party.position);
    EXPECT_EQ(positions, (QMap<QString, qint64>{{"Anna", 0}, {"Cecilia", 2}, {"David", 3}}));
    EXPECT_EQ(rowNames(pane), (QStringList{"Anna", "Cecilia", "David"}));

    pane.deleteParty(first);
    EXPECT_EQ(tab->fieldPartyID(), std::nullopt);
}

TEST_F(PartiesPanelTest, TheSigningMethodIsStoredOnlyForSigners)
{
    openTab();
    PartiesPanel &pane = panel();
    for (const QString &role : {QStringLiteral("SIGNER"), QStringLiteral("REVIEWER")}) {
        NewParty party = newParty(role, role);
        party.signature = QStringLiteral("BANKID");
        party.delivery = DeliveryMethod::sms;
        add(pane, party);
    }
    const DraftDocument stored = storedDraft();
    for (const DraftParty &party : stored.parties) {
        EXPECT_EQ(party.deliveryMethod, QStringLiteral("SMS"));
        EXPECT_EQ(party.requiredSignature, party.role == QStringLiteral("SIGNER")
                                               ? std::optional<QString>(QStringLiteral("BANKID"))
                                               : std::nullopt);
    }
}

// The failures of making the draft: the copy of the tab's edits cannot be written, the file cannot
// be copied, or the store refuses the draft. The tab keeps its edits and its file, the file is
// never written, and no draft is left behind.
TEST_F(PartiesPanelTest, NoDraftWhenTheCopyCannotBeMade)
{
    enum class Failure { editsCannotBeWritten, storeRefuses, fifoInPlace };
    for (const Failure failure :
         {Failure::editsCannotBeWritten, Failure::storeRefuses, Failure::fifoInPlace}) {
        SCOPED_TRACE(int(failure));
        const QString folder = QStringLiteral("sub%1").arg(int(failure));
        DocumentTab &edited = openTab(QStringLiteral("Avtal"), folder);
        const QUrl url = *edited.url();
        const QString drafts = QFileInfo(repository->newCopyPath()).path();
        QByteArray original;
        if (failure == Failure::editsCannotBeWritten) {
            ASSERT_TRUE(edited.edits().addAnnotation(
                0, NewAnnotation::comment(QStringLiteral("Osparad"), {40, 40}, Qt::blue), true));
            ASSERT_TRUE(edited.isModified());
            original = fileHash(url.toLocalFile());
            // A file where the drafts' folder was: no copy can be written there, whoever runs the
            // test.
            ASSERT_TRUE(QDir(drafts).removeRecursively());
            QFile blocker(drafts);
            ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
        } else if (failure == Failure::storeRefuses) {
            QFile::remove(url.toLocalFile()); // nothing to copy
        } else {
            // Nobody ever writes into the FIFO: a read of it would never end.
            QFile::remove(url.toLocalFile());
            ASSERT_EQ(::mkfifo(QFile::encodeName(url.toLocalFile()).constData(), 0600), 0);
        }
        PartiesPanel &pane = panel();

        add(pane, newParty(QStringLiteral("Anna")));

        EXPECT_EQ(pane.errorMessage(), QStringLiteral("Kunde inte förbereda dokumentet."));
        EXPECT_FALSE(edited.draft());
        EXPECT_EQ(edited.url(), url);
        EXPECT_EQ(edited.isModified(), failure == Failure::editsCannotBeWritten);
        EXPECT_TRUE(repository->allDrafts().isEmpty());
        EXPECT_TRUE(pane.rows().isEmpty());
        if (failure == Failure::editsCannotBeWritten) {
            EXPECT_EQ(fileHash(url.toLocalFile()), original);
            ASSERT_TRUE(QFile::remove(drafts));
            ASSERT_TRUE(QDir().mkpath(drafts));
        }
        EXPECT_TRUE(copiesInDraftsFolder().isEmpty());
    }
}

// A second party added while the first one's draft is being made joins that draft.
TEST_F(PartiesPanelTest, TwoAddsWhileTheDraftIsMadeShareIt)
{
    openTab();
    PartiesPanel &pane = panel();
    QCoro::Task<> first = pane.addParty(newParty(QStringLiteral("Anna")));
    QCoro::Task<> second = pane.addParty(newParty(QStringLiteral("Bo")));
    testsupport::await(std::move(first));
    testsupport::await(std::move(second));

    EXPECT_EQ(pane.errorMessage(), std::nullopt);
    ASSERT_EQ(repository->allDrafts().size(), 1);
    ASSERT_TRUE(tab->draft());
    EXPECT_EQ(storedDraft().parties.size(), 2);
    EXPECT_EQ(copiesInDraftsFolder().size(), 1);
}

// The file is copied and the copy read on a worker; the tab is edited or closed meanwhile. The
// copy never takes the tab's place then: the edit stays, and no draft or copy is left behind.
TEST_F(PartiesPanelTest, AnEditOrACloseWhileTheDraftIsMadeKeepsTheTabAsItIs)
{
    for (const bool closes : {false, true}) {
        SCOPED_TRACE(closes ? "closed" : "edited");
        DocumentTab &plain =
            openTab(QStringLiteral("Avtal"), closes ? QStringLiteral("c") : QStringLiteral("e"));
        const QUrl url = *plain.url();
        PartiesPanel &pane = panel();
        QCoro::Task<> adding = pane.addParty(newParty(QStringLiteral("Anna")));
        // The copy is under way: nothing was stored yet, and the coroutine goes on only in the
        // event loop, after this.
        EXPECT_TRUE(repository->allDrafts().isEmpty());
        if (closes)
            tab.reset();
        else
            ASSERT_TRUE(plain.edits().rotatePage(nullptr, 0, 90));
        testsupport::await(std::move(adding));

        EXPECT_TRUE(repository->allDrafts().isEmpty());
        EXPECT_TRUE(copiesInDraftsFolder().isEmpty());
        if (!closes) {
            EXPECT_EQ(pane.errorMessage(), QStringLiteral("Kunde inte förbereda dokumentet."));
            EXPECT_FALSE(plain.draft());
            EXPECT_EQ(plain.url(), url);
            EXPECT_TRUE(plain.isModified());
            EXPECT_EQ(plain.document().page(0).rotation(), 90);
        }
        shown.reset();
    }
}

// A comment added and left unsaved goes into the draft, never into the user's file: the file keeps
// its bytes, also when another program changed it meanwhile, and the draft's copy holds the
// comment.
TEST_F(PartiesPanelTest, AModifiedTabsEditsGoIntoTheDraftAndItsFileKeepsItsBytes)
{
    for (const bool changedElsewhere : {false, true}) {
        SCOPED_TRACE(changedElsewhere ? "changed by another program" : "as opened");
        DocumentTab &edited = openTab(QStringLiteral("Avtal"),
                                      changedElsewhere ? QStringLiteral("other") : QStringLiteral("own"));
        const QString path = edited.url()->toLocalFile();
        ASSERT_TRUE(edited.edits().addAnnotation(
            0, NewAnnotation::comment(QStringLiteral("Osparad kommentar"), {100, 200}, Qt::blue), true));
        ASSERT_TRUE(edited.isModified());
        if (changedElsewhere) {
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::Append));
            file.write("\n% changed elsewhere\n");
        }
        const QByteArray before = fileHash(path);
        PartiesPanel &pane = panel();

        add(pane, newParty(QStringLiteral("Anna")));

        EXPECT_EQ(pane.errorMessage(), std::nullopt);
        ASSERT_TRUE(edited.draft());
        EXPECT_EQ(fileHash(path), before);
        EXPECT_FALSE(edited.isModified());
        EXPECT_EQ(storedDraft().parties.size(), 1);
        const std::optional<QUrl> copy = repository->fileURL(storedDraft());
        ASSERT_TRUE(copy);
        EXPECT_EQ(edited.url(), copy);
        QStringList contents;
        for (const platform::PdfAnnotation &annotation :
             platform::PdfAnnotation::onPage(platform::PdfDocument::fromFile(copy->toLocalFile()).page(0)))
            contents << annotation.contents();
        EXPECT_EQ(contents, QStringList{QStringLiteral("Osparad kommentar")});
        shown.reset();
    }
}

// PDFs other programs made, a comment added and left unsaved: the draft's copy passes qpdf's
// check, keeps every page's text as poppler reads it and holds the comment, and the file keeps its
// bytes.
TEST_F(PartiesPanelTest, ADraftFromEditsOfAnotherProgramsPdfKeepsEveryPage)
{
    const QString corpus = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/");
    for (const char *name :
         {"pdflatex-4-pages.pdf", "libre-office-link.pdf", "google-doc-document.pdf", "multicolumn.pdf",
          "pdflatex-forms.pdf", "cmyk-image.pdf", "crazyones-pdfa.pdf", "habibi.pdf",
          "imagemagick-images.pdf", "inline-image.pdf", "minimal-document.pdf",
          "mistitled_outlines_example.pdf", "reportlab-overlay.pdf", "with-attachment.pdf"}) {
        SCOPED_TRACE(name);
        const QString path = QDir(files.path()).filePath(QString::fromLatin1(name));
        ASSERT_TRUE(QFile::copy(corpus + QString::fromLatin1(name), path));
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        const QByteArray original = [&] {
            QFile file(path);
            return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
        }();
        DocumentTab &edited = openTabOn(path);
        ASSERT_TRUE(edited.edits().addAnnotation(
            0, NewAnnotation::comment(QStringLiteral("Osparad kommentar"), {60, 60}, Qt::blue), true));
        PartiesPanel &pane = panel();

        add(pane, newParty(QStringLiteral("Anna")));

        ASSERT_EQ(pane.errorMessage(), std::nullopt);
        ASSERT_TRUE(edited.draft());
        EXPECT_EQ(fileHash(path), QCryptographicHash::hash(original, QCryptographicHash::Sha256));
        QFile copyFile(edited.url()->toLocalFile());
        ASSERT_TRUE(copyFile.open(QIODevice::ReadOnly));
        const QByteArray copy = copyFile.readAll();
        EXPECT_TRUE(testsupport::qpdfCheck(copy));
        const int pages = platform::PdfDocument::fromData(original).pageCount();
        ASSERT_EQ(platform::PdfDocument::fromData(copy).pageCount(), pages);
        for (int page = 0; page < pages; ++page)
            EXPECT_EQ(testsupport::popplerText(copy, page), testsupport::popplerText(original, page)) << page;
        QStringList contents;
        for (const platform::PdfAnnotation &annotation :
             platform::PdfAnnotation::onPage(platform::PdfDocument::fromData(copy).page(0)))
            contents << annotation.contents();
        EXPECT_TRUE(contents.contains(QStringLiteral("Osparad kommentar")));
        shown.reset();
    }
}

// A write of the tab's file that runs when a party is added (another thread holds the document,
// so it waits) ends first, and the draft is made from the file it wrote: the page turned in the tab
// and written by it is turned in the draft too. Nothing waits for the document meanwhile.
TEST_F(PartiesPanelTest, TheDraftIsMadeOnceARunningWriteOfTheFileHasEnded)
{
    DocumentTab &edited = openTab();
    ASSERT_TRUE(edited.edits().rotatePage(nullptr, 0, 90));
    // As after the line editor: the change goes to the file by a background write.
    edited.setModified(false);
    auto holder = std::make_unique<testsupport::DocumentLockHolder>(edited.document());
    QFuture<bool> written = edited.writeInBackground(edited.document(), edited.url()->toLocalFile());
    PartiesPanel &pane = panel();
    QCoro::Task<> adding = pane.addParty(newParty(QStringLiteral("Anna")));
    QCoreApplication::processEvents();
    EXPECT_TRUE(repository->allDrafts().isEmpty());
    EXPECT_TRUE(holder->stillHeld());

    holder.reset();
    testsupport::await(std::move(adding));
    EXPECT_TRUE(written.result());
    EXPECT_EQ(pane.errorMessage(), std::nullopt);
    ASSERT_TRUE(edited.draft());
    EXPECT_EQ(storedDraft().parties.size(), 1);
    EXPECT_EQ(edited.document().page(0).rotation(), 90);
}

TEST_F(PartiesPanelTest, AFailedAddLeavesNoPartyAndSchedulesNothing)
{
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    const QUuid draftID = tab->draft()->id;
    // The party's row goes in, then storing the draft's edit time fails: nothing of it may stay.
    ASSERT_TRUE(QSqlQuery(store->database())
                    .exec(QStringLiteral("CREATE TEMP TRIGGER refuse BEFORE UPDATE ON drafts "
                                         "BEGIN SELECT RAISE(ABORT, 'disk full'); END")));
    add(pane, newParty(QStringLiteral("Bo")));
    EXPECT_EQ(pane.errorMessage(), QStringLiteral("Kunde inte lägga till parten."));
    EXPECT_EQ(storedDraft().parties.size(), 1);
    EXPECT_FALSE(engine->isSyncScheduled(draftID));
}

TEST_F(PartiesPanelTest, EachChangeReachesTheServiceOnceAfterThePause)
{
    restoreSignedIn();
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    uploadDraft();
    const QUuid draftID = tab->draft()->id;

    struct Step {
        const char *what;
        std::function<void()> change;
        QString method;
        QString pathPattern;
    };
    const QList<Step> steps{{"add", [&] { add(pane, newParty(QStringLiteral("Bo"))); },
                             QStringLiteral("POST"), QStringLiteral(".*/signers")},
                            {"edit",
                             [&] {
                                 pane.updateParty(storedDraft().sortedParties()[0].id, [](DraftParty &party) {
                                     party.name = QStringLiteral("Anna Berg");
                                 });
                             },
                             QStringLiteral("PATCH"), QStringLiteral(".*/signers/.*")},
                            {"order",
                             [&] {
                                 pane.updateParty(storedDraft().sortedParties()[1].id,
                                                  [](DraftParty &party) { party.signingOrder = 1; });
                             },
                             QStringLiteral("PATCH"), QStringLiteral(".*/signers/.*")},
                            {"delete", [&] { pane.deleteParty(storedDraft().sortedParties()[1].id); },
                             QStringLiteral("DELETE"), QStringLiteral(".*/signers/.*")}};
    for (const Step &step : steps) {
        SCOPED_TRACE(step.what);
        step.change();
        EXPECT_TRUE(engine->isSyncScheduled(draftID));
        ASSERT_TRUE(waitForStatus(draftID, DraftSyncStatus::synced()));
        EXPECT_EQ(writes(), 1);
        int matching = 0;
        for (const testsupport::RecordedRequest &request : harness.service.requests()) {
            matching += request.method == step.method &&
                        QRegularExpression(QRegularExpression::anchoredPattern(api(step.pathPattern)))
                            .match(request.path)
                            .hasMatch();
        }
        EXPECT_EQ(matching, 1);
        harness.service.clearRequests();
    }
    const testsupport::FakeDocument document = service.documents().first();
    ASSERT_EQ(document.signers.size(), 1);
    EXPECT_EQ(document.signers[0].name, QStringLiteral("Anna Berg"));
}

TEST_F(PartiesPanelTest, RowsShowOrderNumbersOnceAnyPartyHasAnOrder)
{
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    add(pane, newParty(QStringLiteral("Bo")));
    ASSERT_EQ(pane.rows().size(), 2);
    EXPECT_EQ(pane.rows()[0]->orderText(), QString());
    pane.updateParty(storedDraft().sortedParties()[1].id, [](DraftParty &party) { party.signingOrder = 2; });
    ASSERT_EQ(pane.rows().size(), 2);
    EXPECT_EQ(pane.rows()[0]->orderText(), QString());
    EXPECT_EQ(pane.rows()[1]->orderText(), QStringLiteral("2"));
    EXPECT_EQ(pane.rows()[1]->secondLine(), QStringLiteral("bo@example.se"));
}

TEST_F(PartiesPanelTest, TheEditorCommitsOnCloseAndDeleteWritesNoChange)
{
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    const QUuid anna = storedDraft().parties[0].id;

    pane.openEditor(anna);
    ASSERT_NE(pane.editor(), nullptr);
    EXPECT_EQ(pane.editingPartyID(), anna);
    pane.editor()->nameField()->setText(QStringLiteral("  Anna Berg\t"));
    pane.editor()->emailField()->clear();
    pane.editor()->close();
    EXPECT_EQ(pane.editingPartyID(), std::nullopt);
    EXPECT_EQ(storedDraft().parties[0].name, QStringLiteral("Anna Berg"));
    EXPECT_EQ(storedDraft().parties[0].email, std::nullopt);

    pane.openEditor(anna);
    ASSERT_NE(pane.editor(), nullptr);
    pane.editor()->nameField()->setText(QStringLiteral("Not written"));
    QTest::mouseClick(pane.editor()->deleteButton(), Qt::LeftButton);
    EXPECT_TRUE(storedDraft().parties.isEmpty());
    EXPECT_EQ(pane.editingPartyID(), std::nullopt);
}

TEST_F(PartiesPanelTest, APartyDeletedWhileItsEditorIsOpenStaysDeleted)
{
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    add(pane, newParty(QStringLiteral("Bo")));
    const QUuid draftID = tab->draft()->id;
    const QUuid anna = storedDraft().sortedParties()[0].id;
    pane.openEditor(anna);
    ASSERT_NE(pane.editor(), nullptr);
    pane.editor()->nameField()->setText(QStringLiteral("Anna Berg"));

    // Deleted elsewhere (another window, the service's copy taken over) while the editor is open.
    repository->removeParties(anna);
    const DraftDocument before = storedDraft();
    QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);
    pane.editor()->close();

    EXPECT_EQ(storedDraft(), before);
    EXPECT_TRUE(changed.isEmpty());
    EXPECT_EQ(storedDraft().parties.size(), 1);
    EXPECT_FALSE(engine->isSyncScheduled(draftID));
}

TEST_F(PartiesPanelTest, ASentDraftShowsTheServicesProgressAndOffersNoChanges)
{
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    const QUuid anna = storedDraft().parties[0].id;
    repository->updateParty(anna, [](DraftParty &party) { party.serverID = QStringLiteral("s-1"); });
    repository->modifyDraft(tab->draft()->id,
                            [](DraftDocument &draft) { draft.status = QStringLiteral("PENDING"); });
    DocumentDetail detail;
    detail.status = DocumentStatus::pending;
    DocumentSigner signer;
    signer.id = QStringLiteral("s-1");
    signer.role = SignerRole::signer;
    signer.signingStatus = SigningStatus::signed_;
    detail.signers.append(signer);
    tab->setServerDetail(detail);

    EXPECT_FALSE(pane.isEditable());
    EXPECT_FALSE(pane.addButton()->isVisibleTo(&pane));
    ASSERT_EQ(pane.rows().size(), 1);
    EXPECT_EQ(pane.rows()[0]->secondLine(), QStringLiteral("Signerat"));
    pane.openEditor(anna);
    EXPECT_EQ(pane.editor(), nullptr);
    pane.updateParty(anna, [](DraftParty &party) { party.name = QStringLiteral("Changed"); });
    pane.deleteParty(anna);
    EXPECT_EQ(storedDraft().parties.size(), 1);
    EXPECT_EQ(storedDraft().parties[0].name, QStringLiteral("Anna"));
}

TEST_F(PartiesPanelTest, WithoutAFileOrASyncEngineThereIsNothingToAdd)
{
    openTab();
    PartiesPanel &withoutSync = panel(*tab, nullptr);
    EXPECT_FALSE(withoutSync.isEditable());
    EXPECT_FALSE(withoutSync.addButton()->isVisibleTo(&withoutSync));
    EXPECT_FALSE(withoutSync.emptyStateAddButton()->isVisibleTo(&withoutSync));

    DocumentTab unsaved(platform::PdfDocument::fromData(tabtest::textPdf({"Ett"})), std::nullopt);
    PartiesPanel &withoutFile = panel(unsaved, engine.get());
    EXPECT_FALSE(withoutFile.isEditable());
    add(withoutFile, newParty(QStringLiteral("Anna")));
    EXPECT_TRUE(repository->allDrafts().isEmpty());
}

TEST_F(PartiesPanelTest, SigningMethodsLoadOnceWhileSignedIn)
{
    harness.service.on(
        QStringLiteral("GET"), api(QStringLiteral("helpers/signature-methods")),
        testsupport::FakeResponse::json(
            200, R"({"items":[{"code":"BANKID","label":"BankID"},{"code":"FREJA","label":"Freja"}]})"));
    openTab();
    PartiesPanel &pane = panel();
    EXPECT_TRUE(pane.methods().isEmpty()); // not signed in yet
    QSignalSpy loaded(&pane, &PartiesPanel::methodsChanged);
    restoreSignedIn();
    ASSERT_TRUE(testsupport::waitForSignals(loaded));
    ASSERT_EQ(pane.methods().size(), 2);
    EXPECT_EQ(pane.methods()[1].label, QStringLiteral("Freja"));
    testsupport::await(pane.loadSignatureMethods());
    EXPECT_EQ(harness.service.count(QStringLiteral("GET"), api(QStringLiteral("helpers/signature-methods"))),
              1);
}

PlacedField textField(const QString &id)
{
    PlacedField field;
    field.id = id;
    field.kind = PlacedFieldKind::input;
    field.inputType = PlacedFieldInputType::text;
    field.page = 1;
    field.rect = {10, 20, 100, 30};
    field.extra.emplace(QStringLiteral("fontSize"), JSONValue::number(11));
    return field;
}

TEST_F(PartiesPanelTest, FieldSettingsCommitToTheSelectedFieldOnly)
{
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    const QUuid draftID = tab->draft()->id;
    const QUuid anna = storedDraft().parties[0].id;
    repository->upsertFields(textField(QStringLiteral("f1")), QStringLiteral("b1"), anna, draftID);
    repository->upsertFields(textField(QStringLiteral("f2")), std::nullopt, std::nullopt, draftID);
    EXPECT_EQ(pane.fieldSettings(), nullptr);

    tab->setSelectedFieldID(QStringLiteral("f1"));
    FieldSettings *settings = pane.fieldSettings();
    ASSERT_NE(settings, nullptr);
    EXPECT_EQ(settings->heading(), QStringLiteral("Text"));
    EXPECT_EQ(settings->partyName(), QStringLiteral("Anna"));
    ASSERT_NE(settings->requiredToggle(), nullptr);
    EXPECT_TRUE(settings->requiredToggle()->isChecked());

    settings->labelField()->setText(QStringLiteral("  Ort och datum "));
    QTest::keyClick(settings->labelField(), Qt::Key_Return);
    auto stored = [&](const QString &id) {
        const DraftDocument draft = storedDraft();
        for (const DraftPlacedField &field : draft.fields) {
            if (field.id == id)
                return field.placedField();
        }
        return std::optional<PlacedField>();
    };
    EXPECT_EQ(stored("f1")->label, QStringLiteral("Ort och datum"));
    EXPECT_EQ(stored("f1")->extra, textField("f1").extra);
    settings->requiredToggle()->setChecked(false);
    EXPECT_EQ(stored("f1")->required, std::optional<bool>(false));
    EXPECT_EQ(stored("f1")->label, QStringLiteral("Ort och datum"));
    EXPECT_EQ(pane.fieldSettings(), settings); // the same field: the settings stay

    // Leaving a field with a typed label stores it on that field; the next shows its own.
    settings->labelField()->setText(QStringLiteral("Namnförtydligande"));
    tab->setSelectedFieldID(QStringLiteral("f2"));
    EXPECT_EQ(stored("f1")->label, QStringLiteral("Namnförtydligande"));
    ASSERT_NE(pane.fieldSettings(), nullptr);
    EXPECT_EQ(pane.fieldSettings()->labelField()->text(), QString());
    EXPECT_EQ(pane.fieldSettings()->partyName(), QString());

    // A field deleted on the page while its label is being typed is not stored again.
    pane.fieldSettings()->labelField()->setText(QStringLiteral("Late"));
    repository->removeFields(QStringLiteral("f2"), draftID);
    tab->setSelectedFieldID(std::nullopt);
    EXPECT_EQ(pane.fieldSettings(), nullptr);
    EXPECT_FALSE(stored("f2"));
}

// A label typed without Return is stored once typing pauses, and at once when the text field loses
// the focus; until it is stored the draft never reads as saved on the service.
TEST_F(PartiesPanelTest, ATypedLabelIsStoredAfterThePauseAndWhenTheFieldIsLeft)
{
    restoreSignedIn();
    openTab();
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    uploadDraft();
    const QUuid draftID = tab->draft()->id;
    const QString blockID = service.documents().first().blocks.first().id;
    repository->upsertFields(textField(QStringLiteral("f1")), blockID, storedDraft().parties[0].id, draftID);
    uploadDraft();
    // As in the application, the engine waits longer after an edit than the label does.
    engine->setDebounce(FieldSettings::kLabelPause * 2);
    auto storedLabel = [&] {
        for (const DraftPlacedField &field : storedDraft().fields) {
            if (field.id == QStringLiteral("f1"))
                return field.placedField()->label;
        }
        return std::optional<QString>();
    };
    auto serviceLabel = [&] {
        // Held in a local: a loop over a member of the returned copy would outlive the copy.
        const QList<testsupport::FakeDocument> documents = service.documents();
        for (const PlacedField &field : documents.first().blocks.first().placedFields) {
            if (field.id == QStringLiteral("f1"))
                return field.label;
        }
        return std::optional<QString>();
    };
    QString typed = QStringLiteral("Ort och datum");
    bool savedTooEarly = false;
    QObject::connect(engine.get(), &SyncEngine::statusChanged, shown.get(), [&](const QUuid &id) {
        if (id == draftID && engine->status(id) == DraftSyncStatus::synced() && storedLabel() != typed)
            savedTooEarly = true;
    });

    tab->setSelectedFieldID(QStringLiteral("f1"));
    FieldSettings *settings = pane.fieldSettings();
    ASSERT_NE(settings, nullptr);
    pane.activateWindow();
    ASSERT_TRUE(testsupport::runUntil([&] { return QApplication::activeWindow() == &pane; }));
    settings->labelField()->setFocus();
    QTest::keyClicks(settings->labelField(), typed);
    EXPECT_EQ(storedLabel(), std::nullopt) << "stored after the pause, not on every key";
    EXPECT_EQ(engine->status(draftID), DraftSyncStatus::pending());
    ASSERT_TRUE(testsupport::runUntil([&] { return storedLabel() == typed; }));
    ASSERT_TRUE(waitForStatus(draftID, DraftSyncStatus::synced()));
    EXPECT_EQ(serviceLabel(), typed);
    EXPECT_FALSE(savedTooEarly);

    // Leaving the text field stores what it holds without waiting for the pause.
    QTest::keyClicks(settings->labelField(), QStringLiteral(" i Lund"));
    typed += QStringLiteral(" i Lund");
    QTest::keyClick(settings->labelField(), Qt::Key_Tab);
    EXPECT_FALSE(settings->labelField()->hasFocus());
    EXPECT_EQ(storedLabel(), typed);
    ASSERT_TRUE(waitForStatus(draftID, DraftSyncStatus::synced()));
    EXPECT_EQ(serviceLabel(), typed);
    EXPECT_FALSE(savedTooEarly);
    EXPECT_EQ(settings->labelField()->text(), typed) << "the text being typed stays as it is";
}

// Rows are built inside the panel: no piece of one opens as a window of its own, which on a
// desktop would flash and take the focus from the text being typed.
TEST_F(PartiesPanelTest, BuildingRowsOpensNoWindow)
{
    openTab();
    PartiesPanel &pane = panel();
    struct WindowShows : QObject {
        QStringList shown;
        bool eventFilter(QObject *object, QEvent *event) override
        {
            if (event->type() == QEvent::Show && object->isWidgetType() &&
                static_cast<QWidget *>(object)->isWindow())
                shown.append(QString::fromLatin1(object->metaObject()->className()));
            return false;
        }
    } windows;
    qApp->installEventFilter(&windows);
    add(pane, newParty(QStringLiteral("Anna")));
    pane.updateParty(storedDraft().sortedParties()[0].id,
                     [](DraftParty &party) { party.phone = QStringLiteral("070 123 45 67"); });
    qApp->removeEventFilter(&windows);
    EXPECT_EQ(pane.rows().size(), 1);
    EXPECT_EQ(windows.shown, QStringList());
}

} // namespace

namespace {

const QString kLockedSentence =
    QStringLiteral("Ett lösenordsskyddat dokument kan inte skickas för signering.");

// The PDFs locked with a password that opens them: another program's (RC4) and one written here
// (AES-256). One locked only for its owner opens without a password and is no such file.
struct LockedPdf {
    const char *name;
    QByteArray bytes;
    QString password;
};

QByteArray corpusFile(const char *name)
{
    QFile file(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/corpus/") + QString::fromLatin1(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

QByteArray writtenWithLock(const QString &userPassword)
{
    platform::PdfDocument document = platform::PdfDocument::create();
    document.insertBlankPage(0, {612, 792});
    platform::PdfWriteOptions options;
    options.encryption = platform::PdfEncryption::Aes256;
    options.userPassword = userPassword;
    options.ownerPassword = QStringLiteral("owner");
    return document.write(options);
}

QList<LockedPdf> lockedPdfs()
{
    return {
        {"another program's", corpusFile("libreoffice-writer-password.pdf"), QStringLiteral("openpassword")},
        {"AES-256", writtenWithLock(QStringLiteral("hemligt")), QStringLiteral("hemligt")}};
}

PdfPasswordPrompt answering(const QString &password)
{
    return [password](const QUrl &, bool) { return std::optional<QString>(password); };
}

QString writeBytes(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).path());
    QFile file(path);
    EXPECT_TRUE(file.open(QIODevice::WriteOnly));
    EXPECT_EQ(file.write(bytes), bytes.size());
    return path;
}

} // namespace

// A file locked with a password, unlocked in its tab, with and without unsaved edits: adding a party
// (through the sheet or not) says it cannot be sent for signing, and nothing is stored or copied:
// no draft, no copy, no sync record, and the file keeps its bytes.
TEST_F(PartiesPanelTest, APasswordProtectedFileNeverBecomesADraft)
{
    const QString syncFolder = QDir(repository->filesDirectory()).filePath(QStringLiteral("sync"));
    for (const LockedPdf &locked : lockedPdfs()) {
        for (const bool edited : {false, true}) {
            SCOPED_TRACE(std::string(locked.name) + (edited ? ", edited" : ", as opened"));
            ASSERT_FALSE(locked.bytes.isEmpty());
            const QString path = writeBytes(
                QDir(files.path())
                    .filePath(
                        QStringLiteral("%1-%2/Lösen.pdf").arg(QString::fromLatin1(locked.name)).arg(edited)),
                locked.bytes);
            DocumentTab &unlocked = openTabOn(path, answering(locked.password));
            ASSERT_TRUE(unlocked.document().isPasswordProtected());
            if (edited) {
                ASSERT_TRUE(unlocked.edits().addAnnotation(
                    0, NewAnnotation::comment(QStringLiteral("Osparad"), {40, 40}, Qt::blue), true));
            }
            const QByteArray before = fileHash(path);
            PartiesPanel &pane = panel();

            QTest::mouseClick(pane.emptyStateAddButton(), Qt::LeftButton);
            EXPECT_EQ(pane.addPartySheet(), nullptr);
            EXPECT_EQ(pane.errorMessage(), kLockedSentence);
            add(pane, newParty(QStringLiteral("Anna")));
            EXPECT_EQ(pane.errorMessage(), kLockedSentence);

            EXPECT_FALSE(unlocked.draft());
            EXPECT_EQ(unlocked.url(), QUrl::fromLocalFile(path));
            EXPECT_EQ(unlocked.isModified(), edited);
            EXPECT_TRUE(repository->allDrafts().isEmpty());
            EXPECT_TRUE(copiesInDraftsFolder().isEmpty());
            EXPECT_TRUE(QDir(syncFolder).isEmpty());
            EXPECT_EQ(fileHash(path), before);
            shown.reset();
        }
    }

    // Locked only for its owner, a file opens without a password, and becomes a draft.
    const QString ownerOnly = writeBytes(QDir(files.path()).filePath(QStringLiteral("owner/Avtal.pdf")),
                                         writtenWithLock(QString()));
    DocumentTab &open = openTabOn(ownerOnly);
    EXPECT_FALSE(open.document().isPasswordProtected());
    PartiesPanel &pane = panel();
    add(pane, newParty(QStringLiteral("Anna")));
    EXPECT_EQ(pane.errorMessage(), std::nullopt);
    EXPECT_TRUE(open.draft());
}

// Making a draft is all or nothing: a copy that is made and stored but that the tab cannot take (the
// file on disk was changed meanwhile into one without pages) leaves no draft, copy or record; one
// locked on disk is never stored, and says why.
TEST_F(PartiesPanelTest, ACopyTheTabCannotTakeLeavesNothingBehind)
{
    const QString syncFolder = QDir(repository->filesDirectory()).filePath(QStringLiteral("sync"));
    const struct {
        const char *name;
        QByteArray onDisk;
        QString message;
    } cases[] = {
        {"no pages", platform::PdfDocument::create().write(),
         QStringLiteral("Kunde inte förbereda dokumentet.")},
        {"locked", lockedPdfs().first().bytes, kLockedSentence},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        DocumentTab &plain = openTab(QStringLiteral("Avtal"), QString::fromLatin1(c.name));
        const QUrl url = *plain.url();
        writeBytes(url.toLocalFile(), c.onDisk);
        PartiesPanel &pane = panel();
        QSignalSpy changed(repository.get(), &DraftRepository::draftChanged);

        add(pane, newParty(QStringLiteral("Anna")));

        EXPECT_EQ(pane.errorMessage(), c.message);
        EXPECT_FALSE(plain.draft());
        EXPECT_EQ(plain.url(), url);
        EXPECT_TRUE(repository->allDrafts().isEmpty());
        EXPECT_TRUE(copiesInDraftsFolder().isEmpty());
        EXPECT_TRUE(QDir(syncFolder).isEmpty());
        // The stored draft (of the copy without pages) was there, and is gone again.
        EXPECT_EQ(changed.size(), c.message == kLockedSentence ? 0 : 2);
        shown.reset();
    }
}

// Drafts an earlier failed try left (no service id, no parties, no fields, and a copy that is missing
// or locked) are gone, with their copies and sync records, after the start; their files then open
// as themselves. Every other draft stays.
TEST_F(PartiesPanelTest, AFailedTryLeftFromBeforeIsGoneAfterTheStart)
{
    const LockedPdf locked = lockedPdfs().first();
    // A file of the name with the bytes, or a plain one-page PDF when none are given.
    const auto source = [&](const QString &name, const QByteArray &bytes = {}) {
        const QString path = QDir(files.path()).filePath(name + QStringLiteral(".pdf"));
        if (bytes.isEmpty())
            EXPECT_TRUE(testsupport::writeMinimalPdf(path));
        else
            writeBytes(path, bytes);
        return QUrl::fromLocalFile(path);
    };
    struct Left {
        const char *name;
        QUrl source;
        std::function<void(const DraftDocument &)> change;
        bool removed;
    };
    const auto removeCopy = [this](const DraftDocument &draft) {
        ASSERT_TRUE(QFile::remove(repository->fileURL(draft)->toLocalFile()));
    };
    const QList<Left> lefts = {
        {"locked copy", source(QStringLiteral("locked"), locked.bytes), {}, true},
        {"missing copy", source(QStringLiteral("missing")), removeCopy, true},
        {"readable copy", source(QStringLiteral("readable")), {}, false},
        {"locked copy with a party", source(QStringLiteral("party"), locked.bytes),
         [this](const DraftDocument &draft) {
             repository->addParty(draft.id, QStringLiteral("Anna"), std::nullopt, std::nullopt,
                                  QStringLiteral("SIGNER"));
         },
         false},
        {"missing copy with a field", source(QStringLiteral("field")),
         [&](const DraftDocument &draft) {
             removeCopy(draft);
             PlacedField field;
             field.id = QStringLiteral("f-1");
             field.kind = PlacedFieldKind::input;
             field.inputType = PlacedFieldInputType::text;
             field.page = 1;
             repository->upsertFields(field, std::nullopt, std::nullopt, draft.id);
         },
         false},
        {"locked copy on the service", source(QStringLiteral("uploaded"), locked.bytes),
         [this](const DraftDocument &draft) { repository->setServerID(QStringLiteral("doc-1"), draft.id); },
         false},
    };
    QList<DraftDocument> drafts;
    for (const Left &left : lefts) {
        const DraftDocument draft = repository->createDraft(QStringLiteral("Kvar"), left.source);
        if (left.change)
            left.change(draft);
        SyncRecord record;
        record.send = SyncRecord::SendIntent{QStringLiteral("key-%1").arg(drafts.size()), std::nullopt};
        engine->records().save(record, draft.id);
        drafts.append(draft);
    }

    // The start: a new engine over the same store and folder, as the application makes them.
    engine.reset();
    engine = std::make_unique<SyncEngine>(*session, *repository, false);
    EXPECT_EQ(removeFailedDrafts(*engine), 2);

    AppState state;
    state.setDraftForSource([this](const QUrl &url) { return sourceDraft(*repository, url); });
    state.setPasswordPrompt(answering(locked.password));
    for (qsizetype i = 0; i < lefts.size(); ++i) {
        const Left &left = lefts[i];
        SCOPED_TRACE(left.name);
        const DraftDocument &draft = drafts[i];
        EXPECT_EQ(repository->draft(draft.id).has_value(), !left.removed);
        EXPECT_EQ(QFileInfo::exists(engine->records().filePath(draft.id)), !left.removed);
        if (left.removed) {
            EXPECT_FALSE(QFileInfo::exists(repository->fileURL(draft)->toLocalFile()));
            state.open(left.source);
            ASSERT_NE(state.activeTab(), nullptr);
            EXPECT_EQ(state.activeTab()->url(), left.source);
            EXPECT_FALSE(state.activeTab()->draftID().has_value());
        }
    }
}
