/*
 * Tests a pane that shows a PDF's signature reports and, below them, whether the document was
 * issued through the service. Two jobs run for the same bytes: a validation on a worker thread and
 * an asynchronous lookup. Most tests replace both with held versions that finish only when told
 * to, which lets them choose the order of the two results and change the bytes or close the pane
 * in between. Others use the standard work against a fake HTTP service. Lookups must outlive the
 * pane, while the held validations are shared with the worker.
 */
#include "signing/SignaturePanelView.h"

#include "signing/SignatureList.h"
#include "support/AwaitTask.h"
#include "support/FakeService.h"
#include "support/TabTestPdfs.h"
#include "support/WaitLimit.h"
#include "support/signatures/TestPdfSigner.h"
#include "tasks/NextSignal.h"

#include <QFrame>
#include <QIcon>
#include <QImage>
#include <QLabel>
#include <QLocale>
#include <QMutex>
#include <QPointer>
#include <QSemaphore>
#include <QSignalSpy>
#include <QThreadPool>
#include <QWaitCondition>

#include <gtest/gtest.h>

#include <map>
#include <memory>

using testsupport::FakeResponse;
using testsupport::FakeService;
using testsupport::PdfSignatureSpec;
using testsupport::TestPdfSigner;
using testsupport::TestPki;

namespace {

// Validations that wait, on their worker, until the test lets the one for given bytes finish.
struct HeldValidations {
    // Guards the set of released bytes, which the test thread fills and the workers read.
    QMutex mutex;
    QWaitCondition released;
    // Bytes stay in here once released, so a validation that starts after its release passes
    // straight through and no wake-up can be lost.
    QSet<QByteArray> free;
    // Gains one permit for each validation that starts; waitUntilStarted() uses one up.
    QSemaphore started;

    void release(const QByteArray &pdf)
    {
        const QMutexLocker lock(&mutex);
        free.insert(pdf);
        // Wakes all waiting workers, because several may wait for different bytes and each has to
        // check for itself.
        released.wakeAll();
    }
    // Waits, without the event loop, until a validation has started on its worker.
    bool waitUntilStarted() { return started.tryAcquire(1, testsupport::kWaitLimitMs); }
    QList<PDFSignatureReport> validate(const QByteArray &pdf)
    {
        // Signalled before the wait begins, so the test learns that the worker is busy even though
        // the result is still held back.
        started.release();
        const QMutexLocker lock(&mutex);
        // The wait gives up the mutex while it sleeps, so release() can get in. The loop sends a
        // worker back to sleep when it was woken for other bytes.
        while (!free.contains(pdf))
            released.wait(&mutex);
        // One report per byte, so each run's result tells its bytes.
        QList<PDFSignatureReport> reports;
        // "ab" gives two reports with IDs 0 and 1, both from "Signer of ab"; empty bytes give an
        // empty list.
        for (qsizetype i = 0; i < pdf.size(); ++i) {
            PDFSignatureReport report;
            report.id = int(i);
            report.signerName = QStringLiteral("Signer of ") + QString::fromLatin1(pdf);
            reports.append(report);
        }
        return reports;
    }
};

// Lookups answered by the test: each waits for the answer to its bytes.
class HeldLookups : public QObject {
    Q_OBJECT
public:
    // A missing key means that the lookup still waits, while a key with an empty value makes it
    // fail.
    std::map<QByteArray, std::optional<bool>> answers; // none: fails
    int asked = 0;
    // Lookups that have handed their answer (or failure) to the pane.
    int ended = 0;

    void answer(const QByteArray &pdf, std::optional<bool> issued)
    {
        // Stored before the signal, so a lookup that begins later finds its answer without having
        // to wait.
        answers[pdf] = issued;
        emit answered();
    }
    // The bytes are taken by value because the coroutine outlives the call and compares them after
    // each suspension.
    QCoro::Task<bool> lookup(QByteArray pdf, RequestCancellationPtr)
    {
        ++asked;
        // This object may be destroyed while the coroutine is suspended, so the pointer is checked
        // before any member is touched again.
        QPointer<HeldLookups> self(this);
        // One signal serves all lookups. A lookup woken by the answer to other bytes finds its own
        // still missing and waits again.
        while (self && !answers.contains(pdf)) {
            if (!co_await NextSignal(this, &HeldLookups::answered))
                break;
        }
        if (!self)
            throw std::runtime_error("no answer");
        // The pane takes the answer as this coroutine ends, before the test sees the count.
        ++ended;
        if (!answers.at(pdf))
            throw std::runtime_error("no answer");
        co_return *answers.at(pdf);
    }

signals:
    void answered();
};

SignaturePanelView::Work heldWork(const std::shared_ptr<HeldValidations> &validations, HeldLookups &lookups)
{
    // The validation shares ownership, since a worker may still be running after the pane is gone.
    // The lookups are held by reference only, so the tests declare them before the pane and they
    // are destroyed after it.
    return {[validations](const QByteArray &pdf) { return validations->validate(pdf); },
            [&lookups](QByteArray pdf, RequestCancellationPtr cancellation) {
                return lookups.lookup(std::move(pdf), std::move(cancellation));
            }};
}

// Waits on the pane's changes until the condition holds; false when the changes stopped first.
bool waitForContent(const SignaturePanelView &pane, const std::function<bool()> &condition)
{
    // No event loop runs between the check and the wait, so a change signalled on this thread
    // cannot slip through. The time limit starts afresh with each change.
    QSignalSpy changed(&pane, &SignaturePanelView::contentChanged);
    while (!condition()) {
        if (!changed.wait(testsupport::kWaitLimitMs))
            return condition();
    }
    return true;
}

// Lets every validation that has been released end and hands its result to the event loop.
void settleValidations()
{
    // Blocks without running the event loop, so every validation that has started must already be
    // released or this never returns. The results are then waiting as posted events, which the
    // next call delivers.
    QThreadPool::globalInstance()->waitForDone();
    QCoreApplication::sendPostedEvents();
}

} // namespace

TEST(SignaturePanelViewTest, TheRowsComeFirstThenTheIssuedLine)
{
    auto validations = std::make_shared<HeldValidations>();
    HeldLookups lookups;
    SignaturePanelView pane("ab", heldWork(validations, lookups));
    pane.show();
    EXPECT_EQ(pane.list()->shownTexts(), QStringList{QStringLiteral("Kontrollerar signaturer…")});

    // The service answers first: still only the checking text.
    lookups.answer("ab", true);
    // Waits for the lookup itself, since an answer that arrives before the reports changes nothing
    // visible.
    ASSERT_TRUE(testsupport::runUntil([&] { return lookups.ended == 1; }));
    EXPECT_FALSE(pane.reports());
    // The early answer is held back from the accessor too, not only from the list, until the
    // reports are there.
    EXPECT_FALSE(pane.issuedByMirvo());
    EXPECT_EQ(pane.list()->shownTexts(), QStringList{QStringLiteral("Kontrollerar signaturer…")});

    validations->release("ab");
    ASSERT_TRUE(waitForContent(pane, [&] { return pane.issuedByMirvo(); }));
    ASSERT_TRUE(pane.reports());
    EXPECT_EQ(pane.reports()->size(), 2);
    const QStringList texts = pane.list()->shownTexts();
    EXPECT_EQ(texts.count(QStringLiteral("Signer of ab")), 2);
    EXPECT_EQ(texts.last(), QStringLiteral("Utfärdat via mirvo"));
    // Every row has its divider, the last one too.
    EXPECT_EQ(pane.list()->widget()->findChildren<QFrame *>(QString(), Qt::FindDirectChildrenOnly).size() -
                  pane.list()->widget()->findChildren<QLabel *>(QString(), Qt::FindDirectChildrenOnly).size(),
              2);
}

TEST(SignaturePanelViewTest, AFailedLookupOnlyHidesTheIssuedLine)
{
    auto validations = std::make_shared<HeldValidations>();
    HeldLookups lookups;
    SignaturePanelView pane("a", heldWork(validations, lookups));
    pane.show();
    validations->release("a");
    // The opposite order to the test before: the rows are already up when the lookup ends, and its
    // failure must not disturb them.
    ASSERT_TRUE(waitForContent(pane, [&] { return pane.reports().has_value(); }));
    lookups.answer("a", std::nullopt);
    ASSERT_TRUE(testsupport::runUntil([&] { return lookups.ended == 1; }));
    EXPECT_FALSE(pane.issuedByMirvo());
    EXPECT_EQ(pane.list()->shownTexts().count(QStringLiteral("Utfärdat via mirvo")), 0);
    EXPECT_EQ(pane.list()->shownTexts().count(QStringLiteral("Signer of a")), 1);
}

TEST(SignaturePanelViewTest, NoSignaturesButIssued)
{
    auto validations = std::make_shared<HeldValidations>();
    HeldLookups lookups;
    // Empty bytes validate to an empty list. That is a finished result, different from no result
    // yet, so the checking text has to give way to the text for no signatures.
    SignaturePanelView pane("", heldWork(validations, lookups));
    pane.show();
    validations->release("");
    lookups.answer("", true);
    ASSERT_TRUE(waitForContent(pane, [&] { return pane.issuedByMirvo(); }));
    EXPECT_EQ(pane.list()->shownTexts(), (QStringList{QStringLiteral("Dokumentet har inga signaturer."),
                                                      QStringLiteral("Utfärdat via mirvo")}));
}

TEST(SignaturePanelViewTest, AnOlderRunNeverOverwritesNewerBytes)
{
    auto validations = std::make_shared<HeldValidations>();
    HeldLookups lookups;
    SignaturePanelView pane("old", heldWork(validations, lookups));
    pane.show();
    // The old validation must really be on its worker before the bytes change; otherwise no older
    // run would be left to finish late.
    ASSERT_TRUE(validations->waitUntilStarted());
    pane.setPdfData("new!");
    EXPECT_EQ(pane.list()->shownTexts(), QStringList{QStringLiteral("Kontrollerar signaturer…")});

    validations->release("new!");
    lookups.answer("new!", false);
    ASSERT_TRUE(waitForContent(pane, [&] { return pane.reports().has_value(); }));
    ASSERT_TRUE(testsupport::runUntil([&] { return lookups.ended == 1; }));
    // The old run ends later, issued: neither its rows nor its answer are shown.
    QSignalSpy changes(&pane, &SignaturePanelView::contentChanged);
    // The spy above begins after the new run has settled, so any signal it records could only come
    // from the old one.
    validations->release("old");
    lookups.answer("old", true);
    settleValidations();
    ASSERT_TRUE(testsupport::runUntil([&] { return lookups.ended == 2; }));
    EXPECT_EQ(changes.size(), 0);
    ASSERT_TRUE(pane.reports());
    // Four bytes in "new!" give four reports; the old run would have left three.
    EXPECT_EQ(pane.reports()->size(), 4);
    EXPECT_FALSE(pane.issuedByMirvo());
    EXPECT_EQ(pane.list()->shownTexts().count(QStringLiteral("Signer of new!")), 4);
    // One lookup for each set of bytes, with none repeated.
    EXPECT_EQ(lookups.asked, 2);
}

TEST(SignaturePanelViewTest, AClosedPaneIsNeverTouched)
{
    auto validations = std::make_shared<HeldValidations>();
    HeldLookups lookups;
    // Held by a plain pointer so the test can destroy it at an exact moment, while the validation
    // is blocked on its worker.
    auto *pane = new SignaturePanelView("gone", heldWork(validations, lookups));
    pane->show();
    ASSERT_TRUE(validations->waitUntilStarted());
    delete pane;
    validations->release("gone");
    lookups.answer("gone", true);
    // The worker and the lookup end without a pane.
    settleValidations();
    // The count shows that the lookup ran to its end although nobody was left to take the answer.
    ASSERT_TRUE(testsupport::runUntil([&] { return lookups.ended == 1; }));
}

TEST(SignaturePanelViewTest, ADocumentSignedThreeTimesAgainstTheService)
{
    PdfSignatureSpec spec;
    spec.signing.signer = &TestPki::shared().signer;
    spec.signing.certificates = {TestPki::shared().intermediate.certificate};
    QByteArray pdf = TestPdfSigner::unsignedPdf();
    // Each round signs the output of the one before. The first two signatures therefore have later
    // additions behind them and must still be reported as intact.
    for (int i = 0; i < 3; ++i)
        pdf = TestPdfSigner::signPdf(pdf, spec);
    FakeService service;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/verify"),
               FakeResponse::json(200, R"({"verified":true})"));

    SignaturePanelView pane(pdf, SignaturePanelView::Work::standard(service.baseURL()));
    pane.show();
    EXPECT_EQ(pane.list()->shownTexts(), QStringList{QStringLiteral("Kontrollerar signaturer…")});
    ASSERT_TRUE(waitForContent(pane, [&] { return pane.issuedByMirvo(); }));
    ASSERT_TRUE(pane.reports());
    ASSERT_EQ(pane.reports()->size(), 3);
    for (const PDFSignatureReport &report : *pane.reports()) {
        // Integrity and trust are judged separately: the bytes are unchanged, yet the signer's
        // chain ends in a root that is not trusted.
        EXPECT_EQ(report.integrity, PDFSignatureReport::Integrity::intact);
        EXPECT_EQ(report.trust, PDFSignatureReport::Trust::untrusted); // nobody ships the test root
    }
    EXPECT_EQ(pane.list()->shownTexts().count(QStringLiteral("Test Signer")), 3);
    EXPECT_FALSE(service.requests()[0].hasHeader("Authorization"));
}

TEST(SignaturePanelViewTest, AMalformedByteRangeIsListedAsAnInvalidSignature)
{
    FakeService service;
    service.on(QStringLiteral("POST"), QStringLiteral("/api/verify"),
               FakeResponse::json(200, R"({"verified":false})"));
    SignaturePanelView pane(tabtest::malformedSignaturePdf(),
                            SignaturePanelView::Work::standard(service.baseURL()));
    pane.show();
    ASSERT_TRUE(waitForContent(pane, [&] { return pane.reports().has_value(); }));
    // A signature that cannot be checked must still appear as a row, not vanish as if the document
    // were unsigned.
    ASSERT_EQ(pane.reports()->size(), 1);
    EXPECT_EQ(pane.reports()->at(0).integrity, PDFSignatureReport::Integrity::invalid);
    const QStringList texts = pane.list()->shownTexts();
    EXPECT_TRUE(texts.contains(QStringLiteral("Okänd undertecknare")));
    EXPECT_TRUE(
        texts.contains(QStringLiteral("Signaturen är ogiltig. Dokumentet eller signaturen har ändrats.")));
}

// The service has not answered when the bytes change and when the pane closes: each gives up its
// lookup, whose transport ends with it.
TEST(SignaturePanelViewTest, ALookupTheServiceHasNotAnsweredIsGivenUpWithItsBytesAndItsPane)
{
    FakeService service;
    const auto first = std::make_shared<testsupport::FakeStream>();
    const auto second = std::make_shared<testsupport::FakeStream>();
    // One-time answers are used up in order, so the first lookup gets the first stream and the
    // second gets the other. Neither stream sends anything, which leaves both lookups open.
    service.once(QStringLiteral("POST"), QStringLiteral("/api/verify"), FakeResponse::streamed(first));
    service.once(QStringLiteral("POST"), QStringLiteral("/api/verify"), FakeResponse::streamed(second));
    auto pane = std::make_unique<SignaturePanelView>(TestPdfSigner::unsignedPdf(),
                                                     SignaturePanelView::Work::standard(service.baseURL()));
    pane->show();
    // The request must have reached the service before the bytes change, or there would be no open
    // lookup to give up.
    ASSERT_TRUE(testsupport::runUntil([&] { return first->opened(); }));

    QByteArray changed = TestPdfSigner::unsignedPdf();
    // A single newline makes these different bytes for the pane while the document still has no
    // signatures.
    changed.append("\n");
    pane->setPdfData(changed);
    ASSERT_TRUE(testsupport::runUntil([&] { return second->opened(); }));
    // The reports appear although the second lookup is still open, so a silent service does not
    // hold up the validation result.
    ASSERT_TRUE(waitForContent(*pane, [&] { return pane->reports().has_value(); }));
    EXPECT_TRUE(pane->reports()->isEmpty());
    EXPECT_FALSE(pane->issuedByMirvo());

    // Destroys the pane while its second lookup is still unanswered.
    pane.reset();
    EXPECT_EQ(service.count(QStringLiteral("POST"), QStringLiteral("/api/verify")), 2);
}

TEST(SignaturePanelViewTest, AValidAModifiedAndAnInvalidSignatureDrawn)
{
    // Icon theme and default locale belong to the whole process. The old values are kept and put
    // back at the end so that later tests do not inherit them.
    const QStringList searchPaths = QIcon::themeSearchPaths();
    const QString theme = QIcon::themeName();
    QIcon::setThemeSearchPaths(searchPaths + QStringList{QStringLiteral("/usr/share/icons")});
    QIcon::setThemeName(QStringLiteral("Adwaita"));
    const QLocale locale;
    // A fixed locale keeps the drawn dates and texts independent of the machine's settings.
    QLocale::setDefault(QLocale(QLocale::Swedish, QLocale::Sweden));

    // Three reports cover the three integrity results. The first keeps its default ID, and the
    // last has no signer name, so the row without a name is drawn as well.
    QList<PDFSignatureReport> reports(3);
    const QDateTime signedAt(QDate(2025, 3, 3), QTime(8, 5), Qt::UTC);
    reports[0].signerName = QStringLiteral("Anna Berg");
    reports[0].issuerName = QStringLiteral("e-Szigno Qualified QCP CA 2017");
    reports[0].signingTime = signedAt;
    reports[0].timestampTime = signedAt.addSecs(2);
    reports[0].integrity = PDFSignatureReport::Integrity::intact;
    reports[0].trust = PDFSignatureReport::Trust::trusted;
    reports[0].isMirvoSeal = true;
    reports[1].id = 1;
    reports[1].signerName = QStringLiteral("Bo Ek");
    reports[1].signingTime = signedAt.addDays(2);
    reports[1].integrity = PDFSignatureReport::Integrity::modifiedAfterSigning;
    reports[1].trust = PDFSignatureReport::Trust::untrusted;
    reports[2].id = 2;
    reports[2].signingTime = signedAt.addDays(3);
    reports[2].integrity = PDFSignatureReport::Integrity::invalid;
    // Both jobs answer without being held, since only the finished picture matters here.
    const SignaturePanelView::Work work{
        [reports](const QByteArray &) { return reports; },
        [](QByteArray, RequestCancellationPtr) -> QCoro::Task<bool> { co_return true; }};
    SignaturePanelView pane("three", work);
    pane.resize(320, 560);
    pane.show();
    ASSERT_TRUE(waitForContent(pane, [&] { return pane.issuedByMirvo(); }));
    // The check asks only that something was rendered; the look of the pane is not compared with a
    // stored picture.
    const QImage image = pane.grab().toImage();
    EXPECT_FALSE(image.isNull());
    // Where a person looks at the pane: set to a folder to get the picture.
    const QString folder = qEnvironmentVariable("MIRVO_SCREENSHOT_DIR");
    // Without the variable no file is written, so ordinary runs leave nothing behind.
    if (!folder.isEmpty())
        image.save(folder + QStringLiteral("/signatures-pane.png"));
    QLocale::setDefault(locale);
    QIcon::setThemeName(theme);
    QIcon::setThemeSearchPaths(searchPaths);
}

#include "SignaturePanelViewTest.moc"
