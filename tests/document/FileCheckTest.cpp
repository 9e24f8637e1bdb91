// Files other programs made that the app cannot save or open: a file with an object that cannot be
// loaded (which every save would stumble on) opens locked once its objects are checked, edits
// waiting for the check; a file encrypted for a certificate is refused with its own reason.
#include "OpenFixture.h"
#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "document/OpenFailureMessage.h"
#include "support/AwaitTask.h"
#include "support/DamagedPdf.h"
#include "support/DocumentLockHolder.h"
#include "support/PdfFixture.h"
#include "support/WaitLimit.h"
#include "support/signatures/PublicKeyEncryptedPdf.h"

#include <QFile>
#include <QSignalSpy>

#include <gtest/gtest.h>

namespace {

const QString kDamagedLock = QStringLiteral("Låst: filen är skadad och kan inte sparas.");

class FileCheck : public OpenFixture {
protected:
    QByteArray bytesOf(const QUrl &url)
    {
        QFile f(url.toLocalFile());
        return f.open(QIODevice::ReadOnly) ? f.readAll() : QByteArray();
    }

    // Waits until the tab's check of its file has ended.
    static bool checked(DocumentTab &tab)
    {
        QSignalSpy spy(&tab, &DocumentTab::fileCheckChanged);
        return !tab.isCheckingFile() || testsupport::waitForSignals(spy);
    }
};

} // namespace

TEST_F(FileCheck, AFileWithAnObjectThatCannotBeLoadedOpensLockedAndIsNeverWritten)
{
    const QUrl url = file(QStringLiteral("skadad.pdf"), testsupport::pdfWithUnloadableObjectStream());
    state.open(url);
    ASSERT_EQ(state.tabs().size(), 1);
    DocumentTab &tab = *state.tabs().first();
    // Read on this thread, checked here too: locked from the start.
    EXPECT_FALSE(tab.isCheckingFile());
    EXPECT_TRUE(tab.isDamaged());
    EXPECT_EQ(tab.lockReason(), kDamagedLock);
    EXPECT_EQ(tab.editLockReason(), kDamagedLock);
    EXPECT_FALSE(tab.allowsTool(ActiveTool::markup));
    EXPECT_TRUE(tab.edits().isTabLocked());
    // Its page still shows.
    EXPECT_EQ(tab.document().pageCount(), 1);

    tab.setModified(true);
    const SaveOutcome outcome = testsupport::await(tab.save());
    EXPECT_NE(outcome, SaveOutcome::saved);
    EXPECT_EQ(bytesOf(url), testsupport::pdfWithUnloadableObjectStream());
}

TEST_F(FileCheck, AFileOpenedInTheBackgroundIsCheckedThere)
{
    const QUrl damaged = file(QStringLiteral("skadad.pdf"), testsupport::pdfWithUnloadableObjectStream());
    const QUrl sound = pdf(QStringLiteral("hel.pdf"), 2);
    QSignalSpy tabs(&state, &AppState::tabsChanged);
    state.openInBackground(damaged);
    state.openInBackground(sound);
    ASSERT_TRUE(testsupport::waitForSignals(tabs, 2));
    ASSERT_EQ(state.tabs().size(), 2);
    DocumentTab &locked = *state.tabs()[0];
    DocumentTab &open = *state.tabs()[1];
    ASSERT_TRUE(checked(locked));
    ASSERT_TRUE(checked(open));
    EXPECT_EQ(locked.lockReason(), kDamagedLock);
    EXPECT_FALSE(open.isDamaged());
    EXPECT_EQ(open.lockReason(), std::nullopt);
    EXPECT_EQ(open.editLockReason(), std::nullopt);
}

// The document's lock held elsewhere keeps the check from ending while the test looks.
TEST_F(FileCheck, NoEditIsMadeUntilTheCheckEnds)
{
    testsupport::PdfFixture pdf;
    pdf.addPage("BT /F1 12 Tf 72 700 Td (One) Tj ET");
    pdf.addPage("BT /F1 12 Tf 72 700 Td (Two) Tj ET");
    const platform::PdfDocument document = platform::PdfDocument::fromData(pdf.build());
    DocumentTab tab(document, std::nullopt);
    QSignalSpy spy(&tab, &DocumentTab::fileCheckChanged);
    bool committed = false;
    {
        testsupport::DocumentLockHolder holder(document);
        tab.checkFileObjects(false);
        EXPECT_TRUE(tab.isCheckingFile());
        EXPECT_EQ(tab.editLockReason(), QStringLiteral("Filen kontrolleras …"));
        EXPECT_EQ(tab.lockReason(), std::nullopt);
        EXPECT_TRUE(tab.edits().refusesWhileWritten());
        EXPECT_FALSE(tab.edits().deletePage(nullptr, 1));
        // A change committed in an editor waits for the check.
        tab.edits().whenWritten([&committed](DocumentEdits &edits) {
            committed = !edits.isTabLocked() && edits.deletePage(nullptr, 1);
        });
        EXPECT_FALSE(committed);
    }
    ASSERT_TRUE(testsupport::waitForSignals(spy, 2));
    EXPECT_FALSE(tab.isCheckingFile());
    EXPECT_FALSE(tab.isDamaged());
    EXPECT_TRUE(committed);
    EXPECT_EQ(tab.document().pageCount(), 1);
}

TEST_F(FileCheck, ACommittedEditWaitingForTheCheckFindsTheDamagedFileLocked)
{
    const platform::PdfDocument document =
        platform::PdfDocument::fromData(testsupport::pdfWithUnloadableObjectStream());
    DocumentTab tab(document, std::nullopt);
    QSignalSpy spy(&tab, &DocumentTab::fileCheckChanged);
    bool ran = false;
    bool lockedThen = false;
    {
        testsupport::DocumentLockHolder holder(document);
        tab.checkFileObjects(false);
        tab.edits().whenWritten([&](DocumentEdits &edits) {
            ran = true;
            lockedThen = edits.isTabLocked();
        });
        EXPECT_FALSE(ran);
    }
    ASSERT_TRUE(testsupport::waitForSignals(spy, 2));
    EXPECT_TRUE(tab.isDamaged());
    EXPECT_TRUE(ran);
    EXPECT_TRUE(lockedThen);
}

TEST_F(FileCheck, AFileEncryptedForACertificateIsRefusedWithItsOwnReason)
{
    const QUrl url = file(QStringLiteral("certifikat.pdf"),
                          testsupport::publicKeyEncryptedPdf(testsupport::TestPki::shared().signer));
    state.open(url);
    EXPECT_TRUE(state.tabs().isEmpty());
    ASSERT_EQ(failures.size(), 1);
    EXPECT_EQ(failures.first().second, PdfOpenFailure::encryptedForCertificate);
    EXPECT_EQ(openFailureReason(failures.first().second),
              QStringLiteral("Filen är krypterad för ett certifikat och kan inte öppnas här."));
}
