/*
 * Checks how a sent document's web address is built, which addresses a signed PDF may be fetched
 * from, and how the status line shows state and runs the download. The fixture puts a PENDING
 * document in a fake service and ties the tab's draft to it by server ID. A change on the service
 * reaches the line only through a read into the tab, so tests edit the service first, then read,
 * then look at the line. A download takes two requests: one for a JSON answer naming the file's
 * address, then one for the file itself.
 */
#include "FieldDraftFixture.h"

#include "service/TaskCancelled.h"
#include "signing/DocumentWebPage.h"
#include "signing/SentStatusLine.h"
#include "signing/ServerDetailFetch.h"
#include "signing/SignedPdfDownload.h"
#include "support/StartedTask.h"
#include "support/WaitLimit.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>

using testsupport::FakeDocumentService;
using testsupport::FakeResponse;

TEST(DocumentWebPageTest, SlugAndIdAreSinglePathSegments)
{
    const QUrl base(QStringLiteral("https://app.example.se"));
    for (const char *withSlash : {"https://app.example.se/", "https://app.example.se//?a=b#c"}) {
        EXPECT_EQ(DocumentWebPage::url(QUrl(QString::fromLatin1(withSlash)), QStringLiteral("berg-ab"),
                                       QStringLiteral("doc-1")),
                  QUrl(QStringLiteral("https://app.example.se/berg-ab/documents/doc-1")))
            << withSlash;
    }
    // Reserved characters inside a part are escaped, so "a/b" stays one segment as "a%2Fb". A part
    // that is empty, "." or ".." has no usable escaped form, since dots are not escaped and would
    // be resolved as path steps, so no address is given for it.
    const struct {
        QString slug;
        QString id;
        std::optional<QString> url;
    } cases[] = {
        {QStringLiteral("berg-ab"), QStringLiteral("doc-1"),
         QStringLiteral("https://app.example.se/berg-ab/documents/doc-1")},
        {QStringLiteral("a/b"), QStringLiteral("d"),
         QStringLiteral("https://app.example.se/a%2Fb/documents/d")},
        {QStringLiteral("a?b#c"), QStringLiteral("d"),
         QStringLiteral("https://app.example.se/a%3Fb%23c/documents/d")},
        {QStringLiteral("berg"), QStringLiteral("../../admin"),
         QStringLiteral("https://app.example.se/berg/documents/..%2F..%2Fadmin")},
        {QStringLiteral("bergö"), QStringLiteral("d 1"),
         QStringLiteral("https://app.example.se/berg%C3%B6/documents/d%201")},
        {QStringLiteral(".."), QStringLiteral("d"), std::nullopt},
        {QStringLiteral("."), QStringLiteral("d"), std::nullopt},
        {QStringLiteral("berg"), QStringLiteral(".."), std::nullopt},
        {QString(), QStringLiteral("d"), std::nullopt},
        {QStringLiteral("berg"), QString(), std::nullopt},
    };
    for (const auto &c : cases) {
        const std::optional<QUrl> url = DocumentWebPage::url(base, c.slug, c.id);
        // Stops the test on a mismatch, so the dereference of the expected value below happens
        // only when there is one.
        ASSERT_EQ(url.has_value(), c.url.has_value()) << c.slug.toStdString();
        if (url) {
            // Compared in encoded form because QUrl's default text form decodes most percent
            // escapes, which would hide the difference being tested.
            EXPECT_EQ(QString::fromLatin1(url->toEncoded()), *c.url);
        }
    }
}

TEST(SignedPdfDownloadTest, OnlyAWebAddressIsFetched)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("a.pdf"));
    // Plain http to another machine, a local file, another scheme, and https without a host: each
    // has to end in an exception.
    for (const char *address :
         {"http://example.com/a.pdf", "file:///etc/passwd", "ftp://example.com/a.pdf", "https:///a.pdf"}) {
        // The call and the wait sit in the same check, so it does not matter whether the address
        // is refused at once or inside the task.
        EXPECT_ANY_THROW(
            testsupport::await(SignedPdfDownload::fetch(QUrl(QString::fromLatin1(address)), path)))
            << address;
        EXPECT_FALSE(QFile::exists(path));
    }
}

class SentStatusLineTest : public FieldDraftFixture {
protected:
    void SetUp() override
    {
        // The base fixture comes first, since the session, service, repository and tab used below
        // belong to it.
        FieldDraftFixture::SetUp();
        restoreSignedIn();
        openPdf(pages({QByteArray()}));
        const QUuid id = makeDraft({{QStringLiteral("Anna")}});
        testsupport::FakeDocument document;
        document.name = QStringLiteral("Avtal");
        document.status = DocumentStatus(QStringLiteral("PENDING"));
        documentID = service.addDocument(document);
        // The service hands out the ID, so the document has to be added before the draft can refer
        // to it.
        repository->modifyDraft(id, [this](DraftDocument &draft) {
            draft.serverID = documentID;
            draft.status = QStringLiteral("PENDING");
        });
        // Confirms that the repository change has reached the tab's draft; the tests read the
        // draft through the tab, not through the repository.
        ASSERT_EQ(tab->draft()->serverID, documentID);
    }

    std::unique_ptr<SentStatusLine> line(SyncEngine *sync)
    {
        // The tab must already hold a draft, as it is dereferenced here. A null sync is allowed
        // and gives a line that shows the status only.
        auto made = std::make_unique<SentStatusLine>(*tab, *tab->draft(), sync);
        made->show();
        return made;
    }

    // Reads the service's copy into the tab, as the document screen does for every view of it.
    void readServiceCopy(RequestCancellationPtr cancellation = {})
    {
        // A read the service refuses does not throw here. It shows up as an empty serverDetail(),
        // which the failed-read test relies on.
        testsupport::await(
            fetchServerDetail(tab.get(), *session->api(), documentID, std::move(cancellation)));
    }

    // A line over the tab once it holds the service's copy.
    std::unique_ptr<SentStatusLine> refreshedLine()
    {
        // Reading before building lets the line start from the service's status instead of the
        // draft's.
        readServiceCopy();
        return line(engine.get());
    }

    void completeOnService()
    {
        // Edits the service's side only. The tab and any existing line keep the old status until
        // the next readServiceCopy().
        service.edit(documentID, [](testsupport::FakeDocument &d) {
            d.status = DocumentStatus(QStringLiteral("COMPLETED"));
        });
    }

    void answerDownloadWith(FakeResponse file)
    {
        // The first answer points to a file on the same fake host, so both requests of a download
        // can be counted and inspected there. Calling this again replaces the earlier answer,
        // which lets one test run several downloads with different outcomes.
        const QString fileURL = harness.service.baseURL().toString() + QStringLiteral("/files/signed.pdf");
        harness.service.on(
            QStringLiteral("GET"), api(QStringLiteral("documents/%1/download").arg(documentID)),
            FakeResponse::json(200, QStringLiteral(R"({"downloadUrl": "%1"})").arg(fileURL).toUtf8()));
        harness.service.on(QStringLiteral("GET"), QStringLiteral("/files/signed.pdf"), std::move(file));
    }

    // Downloads into path through the line and waits for the end.
    static void download(SentStatusLine &shown, const QString &path)
    {
        // Stands in for the save dialog: whatever name is suggested, the given path is chosen.
        shown.setSaveLocationChooser([path](const QString &) { return std::optional<QString>(path); });
        // The spy has to exist before the click, or an end signalled straight away would be
        // missed.
        QSignalSpy finished(&shown, &SentStatusLine::downloadFinished);
        shown.downloadButton()->click();
        ASSERT_TRUE(testsupport::waitForSignals(finished));
        EXPECT_FALSE(shown.isDownloading());
    }

    static QByteArray readAll(const QString &path)
    {
        // A missing file and an empty one both come back as an empty array, so tests that care
        // about absence ask QFile::exists instead.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }

    // Set in SetUp and used to build both the API paths and the expected web address.
    QString documentID;
};

TEST_F(SentStatusLineTest, ASentDocumentReadsSentUntilTheServiceSaysCompleted)
{
    auto shown = refreshedLine();
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Skickat för signering"));
    EXPECT_FALSE(shown->downloadButton()->isVisibleTo(shown.get()));
    ASSERT_TRUE(shown->webURL());
    EXPECT_EQ(*shown->webURL(), QUrl(harness.service.baseURL().toString() +
                                     QStringLiteral("/berg-ab/documents/") + documentID));
    EXPECT_TRUE(shown->openLink()->isVisibleTo(shown.get()));

    completeOnService();
    // The new line is built completely before the old one is destroyed by the assignment. This
    // covers a line created over a completed document; the change of a living line has its own
    // test further down.
    shown = refreshedLine();
    EXPECT_EQ(tab->serverDetail()->status.rawValue(), QStringLiteral("COMPLETED"));
    EXPECT_TRUE(shown->isCompleted());
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Signerat"));
    EXPECT_TRUE(shown->downloadButton()->isVisibleTo(shown.get()));
    EXPECT_EQ(shown->suggestedFileName(), QStringLiteral("Avtal (signerad).pdf"));
}

TEST_F(SentStatusLineTest, WithoutAnEngineOnlyTheStatusShows)
{
    // No service copy has been read here, so the draft's own status is the only source for the
    // text.
    repository->modifyDraft(tab->draft()->id,
                            [](DraftDocument &draft) { draft.status = QStringLiteral("COMPLETED"); });
    auto shown = line(nullptr);
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Signerat"));
    EXPECT_FALSE(shown->openLink()->isVisibleTo(shown.get()));
    // Records whether a save location was asked for: without an engine the method must return
    // before it bothers the user.
    bool asked = false;
    shown->setSaveLocationChooser([&](const QString &) {
        asked = true;
        return std::optional<QString>();
    });
    // Called directly and not through the button, so the check inside the method itself is what
    // gets tested.
    shown->downloadSignedPDF();
    EXPECT_FALSE(asked);
    EXPECT_FALSE(shown->isDownloading());
}

TEST_F(SentStatusLineTest, TheSignedPdfIsSavedWithoutTheSignInToken)
{
    completeOnService();
    auto shown = refreshedLine();
    const QByteArray pdf = "%PDF-1.7\nsigned bytes\n%%EOF\n";
    answerDownloadWith(FakeResponse::json(200, pdf));
    const QString path = files.filePath(QStringLiteral("Avtal (signerad).pdf"));
    download(*shown, path);
    EXPECT_FALSE(shown->errorMessage());
    EXPECT_EQ(readAll(path), pdf);
    // The file's address comes out of an answer and may lie on another host, so neither the
    // sign-in token nor the workspace ID may travel with the request.
    const auto fetches = harness.service.requests(QStringLiteral("GET"), QStringLiteral("/files/signed.pdf"));
    ASSERT_EQ(fetches.size(), 1);
    EXPECT_FALSE(fetches.first().hasHeader("Authorization"));
    EXPECT_FALSE(fetches.first().hasHeader("x-workspace-id"));
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Signerat"));
}

TEST_F(SentStatusLineTest, AnAnswerThatIsNoPdfLeavesTheFileAsItWasAndSaysSo)
{
    completeOnService();
    auto shown = refreshedLine();
    // A folder of its own, so that the file count below sees nothing but the target and possible
    // leftovers.
    QTemporaryDir saves;
    const QString path = saves.filePath(QStringLiteral("Avtal (signerad).pdf"));
    const QByteArray earlier = "%PDF-1.4 the copy saved earlier";
    // Both status and content must be right. The 403 body starts like a PDF, so only its status
    // can refuse it; "%PD" comes with 200 but is one byte short of the "%PDF" marker.
    const struct {
        int status;
        QByteArray body;
    } answers[] = {
        {200, "<html><body>Länken har gått ut</body></html>"},
        {403, "%PDF-1.7 but refused"},
        {500, ""},
        {200, ""},
        {200, "%PD"},
    };
    for (const auto &answer : answers) {
        {
            // Each round starts from the same earlier copy. The inner block closes the file, which
            // flushes the bytes before the download looks at the path.
            QFile file(path);
            ASSERT_TRUE(file.open(QIODevice::WriteOnly));
            file.write(earlier);
        }
        harness.service.clearRequests();
        FakeResponse response = FakeResponse::json(answer.status, answer.body);
        response.contentType = "text/html";
        answerDownloadWith(response);
        download(*shown, path);
        EXPECT_EQ(shown->errorMessage(), QStringLiteral("Kunde inte hämta den signerade PDF:en."))
            << answer.status;
        EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Kunde inte hämta den signerade PDF:en."));
        // A failed download must not truncate or replace the target, so the earlier bytes have to
        // be there unchanged.
        EXPECT_EQ(readAll(path), earlier) << answer.body.toStdString();
        EXPECT_EQ(QDir(saves.path()).entryList(QDir::Files).size(), 1) << "no temporary file stays";
    }

    // The next good download clears the text.
    answerDownloadWith(FakeResponse::json(200, "%PDF-1.7 signed"));
    download(*shown, path);
    EXPECT_FALSE(shown->errorMessage());
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Signerat"));
    EXPECT_EQ(readAll(path), QByteArray("%PDF-1.7 signed"));
}

TEST_F(SentStatusLineTest, ACancelledSaveDialogChangesNothing)
{
    completeOnService();
    auto shown = refreshedLine();
    // An empty result from the chooser means that the user backed out. That is not a failure, so
    // no error text may appear.
    shown->setSaveLocationChooser([](const QString &) { return std::optional<QString>(); });
    shown->downloadSignedPDF();
    EXPECT_FALSE(shown->isDownloading());
    EXPECT_FALSE(shown->errorMessage());
    // The service is asked for the file's address only after a location has been chosen.
    EXPECT_EQ(harness.service.count(QStringLiteral("GET"),
                                    api(QStringLiteral("documents/%1/download").arg(documentID))),
              0);
}

TEST_F(SentStatusLineTest, AFailedReadDropsTheServiceCopyButAnAbandonedOneKeepsIt)
{
    auto shown = refreshedLine();
    ASSERT_TRUE(tab->serverDetail());

    // A read given up while the service holds it changes nothing.
    service.arm({FakeDocumentService::FaultKind::holdBefore}, QStringLiteral("GET"),
                QStringLiteral("documents/[^/]+"));
    auto cancellation = std::make_shared<RequestCancellation>();
    // Started without being awaited, so the test can act while the read is under way.
    testsupport::StartedTask<void> abandoned(
        fetchServerDetail(tab.get(), *session->api(), documentID, cancellation));
    ASSERT_TRUE(service.waitUntilHeld());
    // Cancelling has to come before the release; the other way round the answer could arrive first
    // and the read would end normally.
    cancellation->cancel();
    service.releaseAll();
    ASSERT_TRUE(abandoned.finish());
    EXPECT_TRUE(tab->serverDetail());

    // A read that fails drops it: the line goes by the draft's own status again.
    service.arm({FakeDocumentService::FaultKind::refuse, 500}, QStringLiteral("GET"),
                QStringLiteral("documents/[^/]+"));
    readServiceCopy();
    EXPECT_FALSE(tab->serverDetail());
    // The draft still says PENDING, which gives this text without a service copy.
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Skickat för signering"));
}

// The line reads nothing of its own: the tab's copy is what it shows, as it changes.
TEST_F(SentStatusLineTest, TheLineFollowsTheTabsCopyWithoutReadingIt)
{
    // Cleared before the line exists, so that a request made by its construction would be counted
    // at the end.
    harness.service.clearRequests();
    auto shown = line(engine.get());
    // Gives a read that the line might have queued the chance to go out before the counting.
    QCoreApplication::processEvents();
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Skickat för signering"));

    completeOnService();
    readServiceCopy();
    // The same line object shows the new status; it was not rebuilt after the read.
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Signerat"));
    EXPECT_TRUE(shown->downloadButton()->isVisibleTo(shown.get()));
    EXPECT_EQ(harness.service.count(QStringLiteral("GET"), api(QStringLiteral("documents/") + documentID)), 1)
        << "only the test's own read";
}

TEST_F(SentStatusLineTest, SignedOutNoLinkShows)
{
    // The engine is still passed in, so the missing session alone accounts for the hidden link.
    session->signOutLocally();
    auto shown = line(engine.get());
    EXPECT_FALSE(shown->openLink()->isVisibleTo(shown.get()));
}

TEST_F(SentStatusLineTest, ARedirectOnlyToAnotherAllowedAddressIsFollowed)
{
    completeOnService();
    auto shown = refreshedLine();
    QTemporaryDir saves;
    const QString path = saves.filePath(QStringLiteral("Avtal (signerad).pdf"));
    const QString elsewhere = harness.service.baseURL().toString() + QStringLiteral("/files/elsewhere.pdf");
    // The redirect target has bytes of its own, so the saved content proves that the redirect was
    // followed.
    harness.service.on(QStringLiteral("GET"), QStringLiteral("/files/elsewhere.pdf"),
                       FakeResponse::json(200, "%PDF-1.7 moved"));

    // To plain http on another machine: refused, nothing written.
    answerDownloadWith(FakeResponse::redirect(302, QUrl(QStringLiteral("http://example.com/signed.pdf"))));
    // The refused redirect runs first, while nothing has yet been saved at the path, so the
    // absence check means something.
    download(*shown, path);
    EXPECT_EQ(shown->errorMessage(), QStringLiteral("Kunde inte hämta den signerade PDF:en."));
    EXPECT_FALSE(QFile::exists(path));

    // To another address on this machine: followed.
    answerDownloadWith(FakeResponse::redirect(302, QUrl(elsewhere)));
    download(*shown, path);
    EXPECT_FALSE(shown->errorMessage());
    EXPECT_EQ(readAll(path), QByteArray("%PDF-1.7 moved"));
}

// A host that sends its head and then nothing: the line gives up after the idle time, says so and
// offers the download again, and the next try saves the file.
TEST_F(SentStatusLineTest, ADownloadThatStallsAfterItsHeadGivesUpAndCanBeTriedAgain)
{
    completeOnService();
    auto shown = refreshedLine();
    constexpr std::chrono::milliseconds idle(300);
    shown->setDownloadIdleTimeout(idle);
    QTemporaryDir saves;
    const QString path = saves.filePath(QStringLiteral("Avtal (signerad).pdf"));

    auto stalled = std::make_shared<testsupport::FakeStream>();
    FakeResponse head = FakeResponse::streamed(stalled);
    head.contentType = "application/pdf";
    // The lasting answer is a good file, while the one-time answer below takes the first request.
    // The second try therefore succeeds without any new setup.
    answerDownloadWith(FakeResponse::json(200, "%PDF-1.7 signed"));
    harness.service.once(QStringLiteral("GET"), QStringLiteral("/files/signed.pdf"), head);
    // What arrives begins like a real PDF, so the failure has to come from the silence and not
    // from the content.
    stalled->send("%PDF-1.7\n");

    QElapsedTimer clock;
    // Started before the click, so the measured time includes the full 300 ms of idling.
    clock.start();
    download(*shown, path);
    EXPECT_GE(clock.elapsed(), idle.count()) << "ended by the idle time, not by the host";
    // Giving up must also close the connection, not just change the text.
    EXPECT_TRUE(stalled->waitUntilClientGone());
    EXPECT_EQ(shown->errorMessage(), QStringLiteral("Kunde inte hämta den signerade PDF:en."));
    EXPECT_EQ(shown->statusLabel()->text(), QStringLiteral("Kunde inte hämta den signerade PDF:en."));
    EXPECT_TRUE(shown->downloadButton()->isEnabled());
    EXPECT_FALSE(QFile::exists(path));
    EXPECT_TRUE(QDir(saves.path()).entryList(QDir::Files).isEmpty()) << "no temporary file stays";
    stalled->drop();

    download(*shown, path);
    EXPECT_FALSE(shown->errorMessage());
    EXPECT_EQ(readAll(path), QByteArray("%PDF-1.7 signed"));
    // One stalled request and one good one: the line does not retry by itself.
    EXPECT_EQ(harness.service.count(QStringLiteral("GET"), QStringLiteral("/files/signed.pdf")), 2);
}
