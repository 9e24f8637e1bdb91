// The export items' save flows: the proposed file, the password sheet, the worker with its
// progress and cancel, and the alert of a failed export.
#include "ExportFixtures.h"
#include "ExportTestSupport.h"

#include "pagetools/ExportProgressDialog.h"
#include "pagetools/PDFExportCommands.h"
#include "pagetools/PDFTools.h"
#include "pagetools/ProtectedCopySheet.h"
#include "pdf/PDFCatalogPatch.h"
#include "platform/pdf/PdfDocument.h"
#include "support/DocumentLockHolder.h"
#include "support/WaitLimit.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QDir>
#include <QLineEdit>
#include <QMainWindow>
#include <QPointer>
#include <QPushButton>
#include <QSemaphore>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QThread>
#include <QtConcurrent/QtConcurrentRun>

#include <gtest/gtest.h>

using platform::PdfDocument;
using Item = PDFExportCommands::Item;

namespace {

struct Proposal {
    QString name;
    QString folder;
    QString filter;
    QString extension;
};

// Turns the event loop until done() holds; the deadline only stops a test that hangs.
bool waitFor(const std::function<bool()> &done)
{
    return testsupport::runUntil(done, std::chrono::minutes(2));
}

ProtectedCopySheet *openSheet()
{
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    for (QWidget *widget : QApplication::topLevelWidgets()) {
        for (ProtectedCopySheet *sheet : widget->findChildren<ProtectedCopySheet *>()) {
            if (sheet->isVisible())
                return sheet;
        }
    }
    return nullptr;
}

class ExportFlows : public ::testing::Test {
protected:
    ExportFlows()
    {
        commands.useExportFlows();
        PDFExportCommands::Hooks hooks;
        hooks.chooseDestination = [this](const QString &name, const QString &folder, const QString &filter,
                                         const QString &extension) -> std::optional<QString> {
            proposals.append({name, folder, filter, extension});
            if (!destination)
                return std::nullopt;
            return dir.filePath(*destination);
        };
        hooks.showFailure = [this](QString message, QString detail) -> QCoro::Task<> {
            failures << message + QStringLiteral(" | ") + detail;
            co_return;
        };
        commands.setHooks(hooks);
        window.resize(800, 600);
        window.show();
    }

    // The document read from a file of that name in the test's folder.
    PdfDocument openFile(const QString &name, const QByteArray &pdf)
    {
        fileURL = QUrl::fromLocalFile(dir.filePath(name));
        EXPECT_TRUE(exporttest::writeFile(fileURL->toLocalFile(), pdf));
        PdfDocument document = PdfDocument::fromData(pdf);
        commands.setDocument(document, fileURL);
        return document;
    }

    // Triggers the item and waits until its flow has ended.
    bool run(Item item)
    {
        QSignalSpy finished(&commands, &PDFExportCommands::flowFinished);
        commands.action(item)->trigger();
        return waitFor([&] { return finished.count() > 0; });
    }

    // Answers the open sheet with the password and waits until the flow has ended.
    bool answerSheet(const QString &password)
    {
        ProtectedCopySheet *sheet = openSheet();
        if (!sheet)
            return false;
        QSignalSpy finished(&commands, &PDFExportCommands::flowFinished);
        sheet->passwordField()->setText(password);
        sheet->repeatedField()->setText(password);
        sheet->exportButton()->click();
        return waitFor([&] { return finished.count() > 0; });
    }

    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    QMainWindow window;
    QTemporaryDir dir;
    PDFExportCommands commands;
    std::optional<QUrl> fileURL;
    std::optional<QString> destination = QStringLiteral("export");
    QList<Proposal> proposals;
    QStringList failures;
};

} // namespace

TEST(PDFExportCommandsNames, TheProposedFileIsTheDocumentsOwnName)
{
    const struct {
        std::optional<QUrl> url;
        QString suffix;
        QString extension;
        QString name;
    } cases[] = {
        {QUrl::fromLocalFile("/tmp/Avtal.pdf"), " (skyddad)", "pdf", "Avtal (skyddad).pdf"},
        {QUrl::fromLocalFile("/tmp/Avtal.pdf"), "", "docx", "Avtal.docx"},
        {QUrl::fromLocalFile("/tmp/Avtal.pdf"), "", "xlsx", "Avtal.xlsx"},
        {QUrl::fromLocalFile("/tmp/a.b.pdf"), "", "docx", "a.b.docx"},
        {QUrl::fromLocalFile("/tmp/utan ändelse"), "", "xlsx", "utan ändelse.xlsx"},
        {QUrl::fromLocalFile("/tmp/.dold"), "", "docx", ".dold.docx"},
        {std::nullopt, " (skyddad)", "pdf", "Dokument (skyddad).pdf"},
        {std::nullopt, "", "docx", "Dokument.docx"},
        {std::nullopt, "", "xlsx", "Dokument.xlsx"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(PDFExportCommands::proposedFileName(c.url, c.suffix, c.extension), c.name)
            << c.name.toStdString();
}

TEST_F(ExportFlows, TheItemsNeedADocument)
{
    for (Item item : {Item::protectedCopy, Item::word, Item::excel})
        EXPECT_FALSE(commands.action(item)->isEnabled());
    openFile(QStringLiteral("Avtal.pdf"), exporttest::threePageText());
    for (Item item : {Item::protectedCopy, Item::word, Item::excel})
        EXPECT_TRUE(commands.action(item)->isEnabled());
    commands.setDocument(std::nullopt, fileURL);
    EXPECT_FALSE(commands.fileURL().has_value());
    for (Item item : {Item::protectedCopy, Item::word, Item::excel})
        EXPECT_FALSE(commands.action(item)->isEnabled());
}

TEST_F(ExportFlows, WordAndExcelAskWhereAndWriteThere)
{
    openFile(QStringLiteral("Avtal.pdf"), exporttest::tableDocument());
    destination = QStringLiteral("Avtal.docx");
    ASSERT_TRUE(run(Item::word));
    destination = QStringLiteral("Avtal.xlsx");
    ASSERT_TRUE(run(Item::excel));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    ASSERT_EQ(proposals.size(), 2);
    EXPECT_EQ(proposals[0].name, QStringLiteral("Avtal.docx"));
    EXPECT_EQ(proposals[0].folder, QDir(dir.path()).absolutePath());
    EXPECT_EQ(proposals[0].extension, QStringLiteral("docx"));
    EXPECT_TRUE(proposals[0].filter.contains(QStringLiteral("*.docx"))) << proposals[0].filter.toStdString();
    EXPECT_EQ(proposals[1].name, QStringLiteral("Avtal.xlsx"));
    EXPECT_TRUE(proposals[1].filter.contains(QStringLiteral("*.xlsx"))) << proposals[1].filter.toStdString();

    EXPECT_EQ(exporttest::wordText(exporttest::readWordDocument(dir.filePath("Avtal.docx"))).count(u'\f'), 4);
    const QJsonArray sheets = exporttest::readWorkbook(dir.filePath("Avtal.xlsx"));
    ASSERT_EQ(sheets.size(), 2);
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), QStringLiteral("Sida 4"));
    EXPECT_EQ(files(), QStringList({"Avtal.docx", "Avtal.pdf", "Avtal.xlsx"}));
}

TEST_F(ExportFlows, AProtectedCopyAsksForItsPasswordFirst)
{
    const PdfDocument document = openFile(QStringLiteral("Avtal.pdf"), exporttest::threePageText());
    const QByteArray before = PDFCatalogPatch::patchedData(document).value_or(QByteArray());
    destination = QStringLiteral("Avtal (skyddad).pdf");
    commands.action(Item::protectedCopy)->trigger();
    EXPECT_TRUE(proposals.isEmpty()) << "the sheet comes before the save dialog";
    ASSERT_TRUE(answerSheet(QStringLiteral("lösenord åäö")));
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    ASSERT_EQ(proposals.size(), 1);
    EXPECT_EQ(proposals[0].name, QStringLiteral("Avtal (skyddad).pdf"));
    EXPECT_TRUE(proposals[0].filter.contains(QStringLiteral("*.pdf"))) << proposals[0].filter.toStdString();

    PdfDocument copy = PdfDocument::fromFile(dir.filePath("Avtal (skyddad).pdf"));
    EXPECT_TRUE(copy.needsPassword());
    EXPECT_TRUE(copy.authenticate(QStringLiteral("lösenord åäö")));
    EXPECT_EQ(PDFCatalogPatch::patchedData(document).value_or(QByteArray()), before);
}

TEST_F(ExportFlows, ADocumentWithoutAFileIsProposedAsDokument)
{
    commands.setDocument(PdfDocument::fromData(exporttest::threePageText()), std::nullopt);
    commands.action(Item::protectedCopy)->trigger();
    ASSERT_TRUE(answerSheet(QStringLiteral("x")));
    destination.reset();
    ASSERT_TRUE(run(Item::word));
    ASSERT_TRUE(run(Item::excel));
    ASSERT_EQ(proposals.size(), 3);
    EXPECT_EQ(proposals[0].name, QStringLiteral("Dokument (skyddad).pdf"));
    EXPECT_TRUE(proposals[0].folder.isEmpty());
    EXPECT_EQ(proposals[1].name, QStringLiteral("Dokument.docx"));
    EXPECT_EQ(proposals[2].name, QStringLiteral("Dokument.xlsx"));
}

// The tab's document was opened with its own password: the copy takes the new one only, and the
// document keeps its own.
TEST_F(ExportFlows, AProtectedCopyOfALockedDocument)
{
    const QByteArray locked = exporttest::corpusFile(QStringLiteral("libreoffice-writer-password.pdf"));
    PdfDocument document = openFile(QStringLiteral("låst.pdf"), locked);
    ASSERT_TRUE(document.authenticate(QStringLiteral("openpassword")));
    commands.action(Item::protectedCopy)->trigger();
    ASSERT_TRUE(answerSheet(QStringLiteral("nytt")));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();

    PdfDocument copy = PdfDocument::fromFile(dir.filePath("export"));
    EXPECT_FALSE(copy.authenticate(QStringLiteral("openpassword")));
    EXPECT_TRUE(copy.authenticate(QStringLiteral("nytt")));
    PdfDocument resaved =
        PdfDocument::fromData(PDFCatalogPatch::patchedData(document).value_or(QByteArray()));
    EXPECT_FALSE(resaved.authenticate(QStringLiteral("nytt")));
    EXPECT_TRUE(resaved.authenticate(QStringLiteral("openpassword")));
}

TEST_F(ExportFlows, CancellingTheSaveDialogDoesNothing)
{
    openFile(QStringLiteral("Avtal.pdf"), exporttest::tableDocument());
    destination.reset();
    QSignalSpy started(&commands, &PDFExportCommands::exportStarted);
    ASSERT_TRUE(run(Item::excel));
    commands.action(Item::protectedCopy)->trigger();
    openSheet()->cancelButton()->click();
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_EQ(proposals.size(), 1);
    EXPECT_EQ(started.count(), 0);
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(files(), QStringList{"Avtal.pdf"});
}

TEST_F(ExportFlows, AFailedExportIsToldAndLeavesTheFileAlone)
{
    openFile(QStringLiteral("Avtal.pdf"), exporttest::threePageText());
    destination = QStringLiteral("Avtal.xlsx");
    ASSERT_TRUE(exporttest::writeFile(dir.filePath("Avtal.xlsx"), "was here"));
    ASSERT_TRUE(run(Item::excel));
    EXPECT_EQ(failures, QStringList{"Det gick inte att exportera | Hittade inga tabeller i dokumentet."});
    EXPECT_EQ(exporttest::readFile(dir.filePath("Avtal.xlsx")), QByteArray("was here"));

    EXPECT_EQ(files(), QStringList({"Avtal.pdf", "Avtal.xlsx"}));
}

// A protected copy that cannot be written where the user chose: the failure is told, and the sheet
// comes back with both passwords, so another place can be chosen at once. Once the copy is
// written, or the save dialog cancelled, the sheet is gone with what was typed, and the next one
// starts empty.
TEST_F(ExportFlows, AFailedProtectedCopyBringsTheSheetBackWithItsPasswords)
{
    openFile(QStringLiteral("Avtal.pdf"), exporttest::threePageText());
    // A folder that is gone.
    destination = QStringLiteral("borta/kopia.pdf");
    commands.action(Item::protectedCopy)->trigger();
    ASSERT_TRUE(answerSheet(QStringLiteral("hemligt")));
    EXPECT_EQ(failures, QStringList{"Det gick inte att exportera | Mappen finns inte."});
    QPointer<ProtectedCopySheet> sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_EQ(sheet->passwordField()->text(), QStringLiteral("hemligt"));
    EXPECT_EQ(sheet->repeatedField()->text(), QStringLiteral("hemligt"));
    ASSERT_TRUE(sheet->exportButton()->isEnabled());

    destination = QStringLiteral("kopia.pdf");
    QSignalSpy finished(&commands, &PDFExportCommands::flowFinished);
    sheet->exportButton()->click();
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
    EXPECT_EQ(failures.size(), 1);
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_TRUE(!sheet || sheet->passwordField()->text().isEmpty());
    PdfDocument copy = PdfDocument::fromFile(dir.filePath("kopia.pdf"));
    EXPECT_TRUE(copy.authenticate(QStringLiteral("hemligt")));

    // The save dialog cancelled: nothing is written, and the sheet does not come back.
    commands.action(Item::protectedCopy)->trigger();
    sheet = openSheet();
    ASSERT_NE(sheet, nullptr);
    EXPECT_TRUE(sheet->passwordField()->text().isEmpty());
    EXPECT_TRUE(sheet->repeatedField()->text().isEmpty());
    destination.reset();
    ASSERT_TRUE(answerSheet(QStringLiteral("igen")));
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_TRUE(!sheet || sheet->passwordField()->text().isEmpty());
    EXPECT_EQ(files(), QStringList({"Avtal.pdf", "kopia.pdf"}));
}

TEST_F(ExportFlows, WithoutAWindowThereIsNoSheet)
{
    window.hide();
    openFile(QStringLiteral("Avtal.pdf"), exporttest::threePageText());
    commands.action(Item::protectedCopy)->trigger();
    EXPECT_EQ(openSheet(), nullptr);
    EXPECT_TRUE(proposals.isEmpty());
}

// The dialog counts the pages the worker has read, and its "Avbryt" stops the worker: nothing is
// written and nothing is told.
TEST_F(ExportFlows, TheProgressCountsPagesAndCancelStopsTheExport)
{
    const PdfDocument document = openFile(QStringLiteral("Avtal.pdf"), exporttest::threePageText());
    auto mayStart = std::make_shared<QSemaphore>();
    auto firstPageRead = std::make_shared<QSemaphore>();
    auto goOn = std::make_shared<QSemaphore>();
    ExportJob::Operation operation = [mayStart, firstPageRead, goOn](const PdfDocument &copy, const QString &,
                                                                     const PDFTools::PageProgress &progress) {
        EXPECT_EQ(copy.pageCount(), 3);
        // Held until the dialog's first state has been looked at.
        mayStart->tryAcquire(1, testsupport::kWaitLimitMs);
        progress(1);
        firstPageRead->release();
        goOn->acquire();
        // Reads on until it is told to stop.
        for (int page = 2; progress(std::min(page, 3)); ++page)
            QThread::msleep(2);
        return false;
    };
    QSignalSpy started(&commands, &PDFExportCommands::exportStarted);
    QSignalSpy finished(&commands, &PDFExportCommands::flowFinished);
    commands.saveExport(document, fileURL, QStringLiteral("docx"), operation);
    // The bytes are taken on a worker first.
    ASSERT_TRUE(waitFor([&] { return started.count() > 0; }));
    ASSERT_EQ(started.count(), 1);
    QPointer<ExportProgressDialog> dialog = commands.progressDialog();
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->maximum(), 3);
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Exporterar sida 1 av 3…"));
    mayStart->release();

    ASSERT_TRUE(waitFor([&] { return dialog->value() == 1; }));
    EXPECT_EQ(dialog->labelText(), QStringLiteral("Exporterar sida 2 av 3…"));
    // The worker tells its semaphore just after the progress the dialog has already shown.
    EXPECT_TRUE(firstPageRead->tryAcquire(1, testsupport::kWaitLimitMs));
    goOn->release();
    ASSERT_TRUE(waitFor([&] { return dialog->value() == 3; }));
    dialog->reject();
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
    EXPECT_TRUE(failures.isEmpty());
    EXPECT_EQ(files(), QStringList{"Avtal.pdf"});
    EXPECT_EQ(commands.progressDialog(), nullptr);
    EXPECT_TRUE(waitFor([&] { return dialog.isNull(); }));
}

// A long export runs on a worker: the window keeps handling events, the dialog comes up and shows
// the pages go by, and the file holds every page.
TEST_F(ExportFlows, ALongExportLeavesTheWindowResponsive)
{
    constexpr int kPages = 2000;
    testsupport::PdfFixture pdf;
    for (int page = 0; page < kPages; ++page)
        pdf.addPage(exporttest::textAt(72, 700, "Sida " + QByteArray::number(page + 1)) +
                    exporttest::runningText(680, 10));
    const PdfDocument document = openFile(QStringLiteral("lång.pdf"), pdf.build());
    destination = QStringLiteral("lång.docx");

    // The Word export itself, held after its first page until the dialog is up: however fast the
    // machine, the export outlasts the dialog's delay.
    auto dialogShown = std::make_shared<QSemaphore>();
    ExportJob::Operation operation = [dialogShown](const PdfDocument &copy, const QString &path,
                                                   const PDFTools::PageProgress &progress) {
        bool waited = false;
        return PDFTools::exportWord(copy, path, [&](int pages) {
            const bool goOn = progress(pages);
            if (!waited && pages > 0) {
                dialogShown->tryAcquire(1, 10000);
                waited = true;
            }
            return goOn;
        });
    };
    QSignalSpy finished(&commands, &PDFExportCommands::flowFinished);
    commands.saveExport(document, fileURL, QStringLiteral("docx"), operation);
    QList<int> seen;
    bool shown = false;
    ASSERT_TRUE(waitFor([&] {
        if (ExportProgressDialog *dialog = commands.progressDialog()) {
            seen << dialog->value();
            if (!shown && dialog->isVisible())
                dialogShown->release();
            shown = shown || dialog->isVisible();
        }
        return finished.count() > 0;
    }));
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(shown);
    EXPECT_TRUE(std::any_of(seen.begin(), seen.end(), [](int value) { return value > 0 && value < kPages; }));
    EXPECT_TRUE(std::is_sorted(seen.begin(), seen.end()));
    const QString text = exporttest::wordText(exporttest::readWordDocument(dir.filePath("lång.docx")));
    EXPECT_EQ(text.count(u'\f'), kPages - 1);
    EXPECT_TRUE(text.contains(QStringLiteral("Sida %1").arg(kPages)));
}

// The export takes the document's bytes off the GUI thread: while another thread holds the
// document (a save of it, say) the flow waits on its worker, the window keeps turning, and the
// export is written once the document is let go. A reader handed with the document takes them.
TEST_F(ExportFlows, TakingTheBytesNeverMakesTheGuiThreadWaitForTheDocument)
{
    for (const bool ownReader : {false, true}) {
        SCOPED_TRACE(ownReader ? "the document's reader" : "the export's own worker");
        const PdfDocument document = openFile(QStringLiteral("avtal.pdf"), exporttest::threePageText());
        int reads = 0;
        if (ownReader)
            commands.setDocument(document, fileURL, [&reads](std::function<void()> read) {
                ++reads;
                return QtConcurrent::run(std::move(read));
            });
        destination = ownReader ? QStringLiteral("läst.docx") : QStringLiteral("egen.docx");
        auto holder = std::make_unique<testsupport::DocumentLockHolder>(document);
        QSignalSpy finished(&commands, &PDFExportCommands::flowFinished);
        commands.action(Item::word)->trigger();
        QCoreApplication::processEvents();
        EXPECT_TRUE(holder->stillHeld());
        EXPECT_EQ(finished.count(), 0);
        EXPECT_EQ(reads, ownReader ? 1 : 0);

        holder.reset();
        ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
        EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
        EXPECT_EQ(exporttest::wordText(exporttest::readWordDocument(dir.filePath(*destination))).count(u'\f'),
                  2);
    }
}

// A reader goes with its document only: an export of another document takes its bytes on the
// export's own worker, and the reader the document had when its export began is the one that takes
// them, even when another is set while the user chooses where to save.
TEST_F(ExportFlows, OnlyTheReaderOfTheExportedDocumentTakesItsBytes)
{
    const PdfDocument document = openFile(QStringLiteral("avtal.pdf"), exporttest::threePageText());
    int reads = 0;
    const PDFExportCommands::Reader reader = [&reads](std::function<void()> read) {
        ++reads;
        return QtConcurrent::run(std::move(read));
    };
    commands.setDocument(PdfDocument::fromData(exporttest::threePageText()), fileURL, reader);
    destination = QStringLiteral("annan.docx");
    QSignalSpy finished(&commands, &PDFExportCommands::flowFinished);
    commands.saveExport(document, fileURL, QStringLiteral("docx"), &PDFTools::exportWord);
    ASSERT_TRUE(waitFor([&] { return finished.count() > 0; }));
    EXPECT_EQ(reads, 0);

    commands.setDocument(document, fileURL, reader);
    PDFExportCommands::Hooks hooks;
    hooks.chooseDestination = [&](const QString &, const QString &, const QString &,
                                  const QString &) -> std::optional<QString> {
        commands.setDocument(document, fileURL, {});
        return dir.filePath(QStringLiteral("bytt.docx"));
    };
    hooks.showFailure = [this](QString message, QString) -> QCoro::Task<> {
        failures << message;
        co_return;
    };
    commands.setHooks(hooks);
    commands.saveExport(document, fileURL, QStringLiteral("docx"), &PDFTools::exportWord);
    ASSERT_TRUE(waitFor([&] { return finished.count() > 1; }));
    EXPECT_EQ(reads, 1);
    EXPECT_TRUE(failures.isEmpty()) << failures.join('\n').toStdString();
    EXPECT_TRUE(files().contains(QStringLiteral("annan.docx")));
    EXPECT_TRUE(files().contains(QStringLiteral("bytt.docx")));
}
