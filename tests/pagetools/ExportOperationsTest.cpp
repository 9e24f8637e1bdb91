// The three exports on real documents: what each writes, read back by independent readers, and
// that a failed or cancelled export leaves the destination as it was.
#include "ExportFixtures.h"
#include "ExportTestSupport.h"

#include "pagetools/ExportFileError.h"
#include "pagetools/PDFTools.h"
#include "pagetools/PDFToolsError.h"
#include "pdf/PDFCatalogPatch.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"

#include <QDir>
#include <QJsonObject>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::PdfDocument;

namespace {

// Runs the Word, Excel and password-protected exports on generated and corpus documents and checks
// the files they write. Each test builds a document, exports it into the fixture's own temporary
// folder, then reads the result with outside tools (qpdf, pdftotext, python-docx, openpyxl) and
// compares that with known content. Tests of refused or cancelled exports first put a file with
// known bytes at the destination, so that both an overwritten file and a stray extra one show up.
// A progress callback handed to the export either records the page counts or stops the run.
class ExportOperations : public ::testing::Test {
protected:
    // A fatal failure here makes GoogleTest skip the test body, so no export runs without a folder
    // to write into.
    void SetUp() override { ASSERT_TRUE(dir.isValid()); }

    // Only joins the name to the folder and creates nothing, so a name with a subfolder in it
    // points into a folder that does not exist.
    QString path(const QString &name) const { return dir.filePath(name); }
    // Hidden files are listed too, so a temporary file with a leading dot that an export left
    // behind breaks the comparison with the expected names.
    QStringList files() const { return QDir(dir.path()).entryList(QDir::Files | QDir::Hidden); }

    // GoogleTest makes a new fixture object for each test, so each test starts with an empty
    // folder, which is removed with its contents when the object is destroyed.
    QTemporaryDir dir;
};

// What qpdf reports of the file's encryption with the password; empty when it cannot open it.
QString qpdfEncryption(const QString &file, const QString &password)
{
    // Starts at a value that does not count as success, so a run that sets no exit code is treated
    // as a failure.
    int code = -1;
    const QString out = testsupport::runTool(
        QStringLiteral("qpdf"),
        {QStringLiteral("--show-encryption"), QStringLiteral("--password=") + password, file}, &code);
    // Stricter than qpdfOpens: an exit with warnings also gives an empty string here.
    return code == 0 ? out : QString();
}

bool qpdfOpens(const QString &file, const QString &password)
{
    int code = -1;
    testsupport::runTool(QStringLiteral("qpdf"),
                         {QStringLiteral("--check"), QStringLiteral("--password=") + password, file}, &code);
    return code == 0 || code == 3; // 3: warnings only
}

// The final "-" makes pdftotext write to standard output instead of a file; the password option is
// added only when there is a password to give.
QString popplerText(const QString &file, const QString &password = {})
{
    QStringList arguments;
    if (!password.isEmpty())
        arguments << QStringLiteral("-upw") << password;
    return testsupport::runTool(QStringLiteral("pdftotext"), arguments << file << QStringLiteral("-"));
}

// The document's bytes when written as the tab would save it.
QByteArray saved(const PdfDocument &document)
{
    return PDFCatalogPatch::patchedData(document).value_or(QByteArray());
}

// The returned callback keeps a reference to the list, so the list must outlive the export. It
// answers true each time and therefore never cancels.
PDFTools::PageProgress recordInto(QList<int> &pages)
{
    return [&pages](int done) {
        pages << done;
        return true;
    };
}

} // namespace

TEST_F(ExportOperations, AProtectedCopyNeedsItsPasswordAndAllowsEverything)
{
    const PdfDocument document = PdfDocument::fromData(exporttest::threePageText());
    // Taken before the export, to be compared with the same serialisation afterwards.
    const QByteArray before = saved(document);
    const QString file = path(QStringLiteral("doc (skyddad).pdf"));
    // The password is 12 characters but 16 bytes in UTF-8, since å, ä and ö take two bytes each; a
    // copy locked with another encoding of it would not open in qpdf below.
    const QString password = QStringLiteral("lösenord åäö");
    QList<int> pages;
    ASSERT_TRUE(PDFTools::exportProtectedCopy(document, file, password, recordInto(pages)));
    // Unlike the Word and Excel exports, which first report 1, this one makes its first call with
    // 0 pages done.
    EXPECT_EQ(pages.first(), 0);
    EXPECT_EQ(files(), QStringList{QStringLiteral("doc (skyddad).pdf")});

    const QString report = qpdfEncryption(file, password);
    ASSERT_FALSE(report.isEmpty()) << "qpdf could not open the copy with its password";
    // Revision 6 is the AES-256 encryption of PDF 2.0; the loop below checks that streams, strings
    // and embedded files each use it.
    EXPECT_TRUE(report.contains(QStringLiteral("R = 6"))) << report.toStdString();
    for (const char *method : {"stream", "string", "file"})
        EXPECT_TRUE(report.contains(QLatin1String(method) + QStringLiteral(" encryption method: AESv3")))
            << report.toStdString();
    // qpdf writes "not allowed" beside each refused permission, so one search covers them all. The
    // next check makes sure that permission lines are in the report at all.
    EXPECT_FALSE(report.contains(QStringLiteral("not allowed"))) << report.toStdString();
    EXPECT_TRUE(report.contains(QStringLiteral("modify anything: allowed"))) << report.toStdString();
    EXPECT_TRUE(qpdfOpens(file, password));
    EXPECT_FALSE(qpdfOpens(file, QString()));
    // This is the real password up to its space, so a password cut off there would be noticed.
    EXPECT_FALSE(qpdfOpens(file, QStringLiteral("lösenord")));
    EXPECT_TRUE(popplerText(file, password).contains(QStringLiteral("Sida tre i fet stil")));

    // Not const, because authenticate changes the document's state; the wrong password is tried
    // before the right one.
    PdfDocument copy = PdfDocument::fromFile(file);
    EXPECT_TRUE(copy.needsPassword());
    EXPECT_FALSE(copy.authenticate(QString()));
    EXPECT_TRUE(copy.authenticate(password));
    EXPECT_EQ(copy.pageCount(), 3);

    // The tab's document is as it was and keeps no password.
    EXPECT_EQ(saved(document), before);
    EXPECT_FALSE(PdfDocument::fromData(saved(document)).needsPassword());
}

// A document opened with its own password: the copy opens with the new password only, and the
// document keeps its own lock.
TEST_F(ExportOperations, AProtectedCopyOfALockedDocumentTakesTheNewPasswordOnly)
{
    PdfDocument document =
        PdfDocument::fromData(exporttest::corpusFile(QStringLiteral("libreoffice-writer-password.pdf")));
    ASSERT_TRUE(document.needsPassword());
    // The document is unlocked with its own password before it is exported.
    ASSERT_TRUE(document.authenticate(QStringLiteral("openpassword")));
    const QString file = path(QStringLiteral("kopia.pdf"));
    ASSERT_TRUE(PDFTools::exportProtectedCopy(document, file, QStringLiteral("nytt")));

    EXPECT_TRUE(qpdfEncryption(file, QStringLiteral("nytt")).contains(QStringLiteral("R = 6")));
    EXPECT_FALSE(qpdfOpens(file, QStringLiteral("openpassword")));
    EXPECT_FALSE(qpdfOpens(file, QString()));
    // The text of the locked source file is the yardstick for the copy. It must not be empty, or
    // two failed readings would compare as equal.
    const QString original =
        popplerText(exporttest::kCorpus + QStringLiteral("libreoffice-writer-password.pdf"),
                    QStringLiteral("openpassword"));
    EXPECT_FALSE(original.trimmed().isEmpty());
    EXPECT_EQ(popplerText(file, QStringLiteral("nytt")), original);

    PdfDocument resaved = PdfDocument::fromData(saved(document));
    EXPECT_TRUE(resaved.needsPassword());
    // The new password must not have leaked into the open document: its saved bytes refuse that
    // one and still accept the old.
    EXPECT_FALSE(resaved.authenticate(QStringLiteral("nytt")));
    EXPECT_TRUE(resaved.authenticate(QStringLiteral("openpassword")));
}

TEST_F(ExportOperations, PasswordsFromOneTo127BytesProtectACopy)
{
    const PdfDocument document = PdfDocument::fromData(exporttest::threePageText());
    // The limit counts UTF-8 bytes, not characters: 127 x's pass, while 64 å's, at two bytes each,
    // are refused. 63 å's and an x make 63 * 2 + 1 = 127 and pass. The empty password is refused,
    // but a single space is accepted.
    const struct {
        QString password;
        bool accepted;
    } cases[] = {
        {QString(), false},
        {QStringLiteral(" "), true},
        {QString(127, u'x'), true},
        {QString(128, u'x'), false},
        {QString(63, u'å') + QStringLiteral("x"), true}, // 127 bytes
        {QString(64, u'å'), false},                      // 128 bytes
    };
    for (const auto &c : cases) {
        const QString file = path(QStringLiteral("kopia.pdf"));
        // Written anew for each case: an accepted password must replace these bytes, and a refused
        // one must leave them.
        ASSERT_TRUE(exporttest::writeFile(file, "was here"));
        if (c.accepted) {
            EXPECT_TRUE(PDFTools::exportProtectedCopy(document, file, c.password)) << c.password.size();
            EXPECT_TRUE(qpdfOpens(file, c.password)) << c.password.size();
        } else {
            // A try block rather than EXPECT_THROW, because the kind and the message of the error
            // are checked too. The line after the call is reached only if nothing was thrown.
            try {
                PDFTools::exportProtectedCopy(document, file, c.password);
                ADD_FAILURE() << "accepted a password of " << c.password.size() << " characters";
            } catch (const PDFToolsError &error) {
                EXPECT_EQ(error.kind(), PDFToolsError::Case::writeFailed);
                EXPECT_EQ(error.description(), QStringLiteral("Det gick inte att spara filen."));
            }
            EXPECT_EQ(exporttest::readFile(file), QByteArray("was here")) << c.password.size();
        }
        // Holds for accepted and refused passwords alike.
        EXPECT_EQ(files(), QStringList{QStringLiteral("kopia.pdf")}) << "nothing else left behind";
    }
}

TEST_F(ExportOperations, WordHoldsEveryPageWithPageBreaksAlsoAroundEmptyPages)
{
    const PdfDocument document = PdfDocument::fromData(exporttest::threePageText());
    const QString file = path(QStringLiteral("doc.docx"));
    QList<int> pages;
    ASSERT_TRUE(PDFTools::exportWord(document, file, recordInto(pages)));
    // One call after each page with the number of pages done, then one more with the full count
    // just before the file is written. The empty page 2 is counted as well.
    EXPECT_EQ(pages, QList<int>({1, 2, 3, 3}));

    const QJsonArray paragraphs = exporttest::readWordDocument(file);
    ASSERT_FALSE(paragraphs.isEmpty()) << "python-docx could not read the document";
    // Page breaks sit at the start of the paragraph that follows them. The two form feeds in a row
    // are the break after page 1 and the one after the empty page 2.
    EXPECT_EQ(exporttest::wordText(paragraphs),
              QStringLiteral("Sida ett, rad ett\nSida ett, rad två\n\f\fSida tre i fet stil\nSista raden"));
    // Items 0 and 1 of the third paragraph are the two page breaks, so its text is item 2.
    const QJsonObject bold = paragraphs[2].toArray()[2].toObject();
    EXPECT_EQ(bold["text"].toString(), QStringLiteral("Sida tre i fet stil"));
    EXPECT_TRUE(bold["bold"].toBool());
    EXPECT_EQ(bold["font"].toString(), QStringLiteral("Helvetica"));
    EXPECT_EQ(bold["size"].toDouble(), 11);
    // Text from page 1 must not be bold, which shows that the bold mark follows the font of each
    // run.
    EXPECT_FALSE(paragraphs[0].toArray()[0].toObject()["bold"].toBool());
}

TEST_F(ExportOperations, WordOfADocumentWithoutPagesHasNoText)
{
    const QString file = path(QStringLiteral("tom.docx"));
    // A document without pages is a valid Word export, whereas the Excel export throws for it.
    ASSERT_TRUE(PDFTools::exportWord(PdfDocument::create(), file));
    EXPECT_EQ(exporttest::wordText(exporttest::readWordDocument(file)), QString());
}

// Files other programs made: every word poppler finds is in the Word document.
TEST_F(ExportOperations, WordOfRealDocumentsHoldsTheWordsPopplerFinds)
{
    for (const QString &name : {QStringLiteral("multicolumn.pdf"), QStringLiteral("google-doc-document.pdf"),
                                QStringLiteral("pdflatex-4-pages.pdf")}) {
        const PdfDocument document = PdfDocument::fromData(exporttest::corpusFile(name));
        const QString file = path(name + QStringLiteral(".docx"));
        ASSERT_TRUE(PDFTools::exportWord(document, file)) << name.toStdString();
        const QJsonArray paragraphs = exporttest::readWordDocument(file);
        ASSERT_FALSE(paragraphs.isEmpty()) << name.toStdString();
        const QString text = exporttest::wordText(paragraphs);
        // Breaks stand between pages, so a document of four pages has three.
        EXPECT_EQ(text.count(u'\f'), document.pageCount() - 1) << name.toStdString();

        // A word hyphenated at the end of a line counts whole too, as poppler joins it.
        QString joined = text;
        joined.replace(QStringLiteral("-\n"), QString());
        // Both forms are searched: "exem-" and "pel" on two lines give the words "exem" and "pel"
        // from the plain text and "exempel" from the joined one. Real hyphens at a line end still
        // match through the plain text.
        const QStringList ours = exporttest::wordsOf(text + QLatin1Char('\n') + joined);
        const QSet<QString> have(ours.begin(), ours.end());
        const QStringList theirs = exporttest::wordsOf(popplerText(exporttest::kCorpus + name));
        // Guards against a pass by default: with no words from poppler, nothing could be missing.
        ASSERT_GT(theirs.size(), 50) << name.toStdString();
        QStringList missing;
        // The check goes one way: extra words in the Word document do not fail it. Missing words
        // are collected so that the message shows them all at once.
        for (const QString &word : theirs) {
            if (!have.contains(word))
                missing << word;
        }
        EXPECT_TRUE(missing.isEmpty()) << name.toStdString() << ": " << missing.join(' ').toStdString();
    }
}

TEST_F(ExportOperations, ExcelHasASheetForEachPageWithTables)
{
    const PdfDocument document = PdfDocument::fromData(exporttest::tableDocument());
    const QString file = path(QStringLiteral("tabeller.xlsx"));
    QList<int> pages;
    ASSERT_TRUE(PDFTools::exportExcel(document, file, recordInto(pages)));
    // Pages without tables are counted too: five pages give five calls, and the last count comes
    // again before the write.
    EXPECT_EQ(pages, QList<int>({1, 2, 3, 4, 5, 5}));

    const QJsonArray sheets = exporttest::readWorkbook(file);
    // Pages 2, 3 and 5 hold no table and get no sheet. Sheets are named by page number, not by
    // their position in the workbook, so the second is "Sida 4".
    ASSERT_EQ(sheets.size(), 2) << "openpyxl could not read the workbook";
    EXPECT_EQ(sheets[0].toObject()["name"].toString(), QStringLiteral("Sida 1"));
    // Numbers are read the Swedish way: "3,50" becomes 3.5 and "1 234,5" becomes 1234.5. The empty
    // cell in the middle of a row stays as null, keeping the price in its column.
    EXPECT_EQ(sheets[0].toObject()["rows"].toArray(),
              QJsonArray({QJsonArray({"Vara", "Antal", "Pris"}), QJsonArray({"Äpple", 12, 3.5}),
                          QJsonArray({"Päron", QJsonValue(), 1234.5}), QJsonArray({"Summa", 12, -7})}));
    EXPECT_EQ(sheets[1].toObject()["name"].toString(), QStringLiteral("Sida 4"));
    // Two tables on one page share a sheet with an empty row between them, and the heading
    // "Bilaga" is left out. The date and "007" stay texts, while "2,0" becomes the number 2.
    EXPECT_EQ(sheets[1].toObject()["rows"].toArray(),
              QJsonArray({QJsonArray({"Datum", "Belopp"}), QJsonArray({"2024-01-31", 100}), QJsonArray(),
                          QJsonArray({"Kod", "Namn", "Nivå"}), QJsonArray({"A1", "Alfa", "007"}),
                          QJsonArray({"B2", "Beta", 2})}));
}

TEST_F(ExportOperations, ExcelWithoutTablesWritesNothing)
{
    const QString file = path(QStringLiteral("tabeller.xlsx"));
    ASSERT_TRUE(exporttest::writeFile(file, "was here"));
    // The destination is written once, before the loop, so each failed export must leave it intact
    // for the next round as well.
    for (const QByteArray &pdf : {exporttest::threePageText(), exporttest::corpusFile("pdflatex-4-pages.pdf"),
                                  exporttest::corpusFile("crazyones-pdfa.pdf")}) {
        try {
            PDFTools::exportExcel(PdfDocument::fromData(pdf), file);
            ADD_FAILURE() << "found a table";
        } catch (const PDFToolsError &error) {
            EXPECT_EQ(error.kind(), PDFToolsError::Case::noTables);
            EXPECT_EQ(error.description(), QStringLiteral("Hittade inga tabeller i dokumentet."));
        }
        EXPECT_EQ(exporttest::readFile(file), QByteArray("was here"));
        EXPECT_EQ(files(), QStringList{QStringLiteral("tabeller.xlsx")});
    }
    // With no file there beforehand, the failed export must not create one either.
    EXPECT_THROW(PDFTools::exportExcel(PdfDocument::create(), path(QStringLiteral("ny.xlsx"))),
                 PDFToolsError);
    EXPECT_FALSE(QFile::exists(path(QStringLiteral("ny.xlsx"))));
}

// A table of a file another program made: openpyxl reads the cells table detection found.
TEST_F(ExportOperations, ExcelOfARealDocumentHoldsItsTable)
{
    const PdfDocument document = PdfDocument::fromData(exporttest::corpusFile("google-doc-document.pdf"));
    const QString file = path(QStringLiteral("google.xlsx"));
    ASSERT_TRUE(PDFTools::exportExcel(document, file));
    const QJsonArray sheets = exporttest::readWorkbook(file);
    ASSERT_FALSE(sheets.isEmpty()) << "openpyxl could not read the workbook";
    for (const QJsonValue &sheet : sheets) {
        const QString name = sheet.toObject()["name"].toString();
        ASSERT_TRUE(name.startsWith(QStringLiteral("Sida "))) << name.toStdString();
        // The sheet's name leads back to its page: "Sida 3" gives 3 from position 5 on, which is
        // page index 2. Detection is run again on that page for the comparison.
        const PDFTools::TableRows rows = *PDFTools::detectTables(document.page(name.mid(5).toInt() - 1));
        const QJsonArray read = sheet.toObject()["rows"].toArray();
        // Fatal on purpose, since the loop below indexes both lists with the same row number.
        ASSERT_EQ(read.size(), rows.size());
        for (qsizetype r = 0; r < rows.size(); ++r) {
            const QJsonArray cells = read[r].toArray();
            for (qsizetype c = 0; c < rows[r].size(); ++c) {
                // The reader drops trailing empty cells, so a row may be shorter than the detected
                // one. A cell beyond its end counts as null, whose string is empty and so equals
                // the text of an empty cell.
                const QJsonValue cell = c < cells.size() ? cells[c] : QJsonValue();
                const PDFTools::TableCell &detected = rows[r][c];
                if (detected.number)
                    EXPECT_EQ(cell.toDouble(), detected.number->toDouble()) << r << "," << c;
                else
                    EXPECT_EQ(cell.toString(), detected.text) << r << "," << c;
            }
        }
    }
}

// Cancelled at any page, or just before the write, an export leaves the destination alone.
TEST_F(ExportOperations, ACancelledExportWritesNothing)
{
    const PdfDocument document = PdfDocument::fromData(exporttest::tableDocument());
    using Export = std::function<bool(const QString &, const PDFTools::PageProgress &)>;
    // Wraps the three exports in one signature so that a single loop can cancel them all; the
    // lambdas refer to the document above.
    const std::pair<const char *, Export> exports[] = {
        {"word", [&](const QString &file,
                     const PDFTools::PageProgress &p) { return PDFTools::exportWord(document, file, p); }},
        {"excel", [&](const QString &file,
                      const PDFTools::PageProgress &p) { return PDFTools::exportExcel(document, file, p); }},
        {"protected copy",
         [&](const QString &file, const PDFTools::PageProgress &p) {
             return PDFTools::exportProtectedCopy(document, file, QStringLiteral("lösen"), p);
         }},
    };
    for (const auto &[name, run] : exports) {
        // stopAfter is the number of calls answered with true. The Excel export makes six calls
        // for these five pages, so 0 to 5 cancel it at each point in turn and 6 lets it finish.
        for (int stopAfter = 0; stopAfter <= 6; ++stopAfter) {
            const QString file = path(QStringLiteral("ut"));
            ASSERT_TRUE(exporttest::writeFile(file, "was here"));
            int calls = 0;
            // With stopAfter at 2, calls 1 and 2 go on and call 3 says stop, leaving calls at 3. A
            // count above stopAfter therefore means the export was told to stop.
            const bool written = run(file, [&](int) { return ++calls <= stopAfter; });
            if (calls <= stopAfter) {
                EXPECT_TRUE(written) << name << " " << stopAfter;
                break; // this export asks fewer times: it ran to the end
            }
            EXPECT_FALSE(written) << name << " " << stopAfter;
            EXPECT_EQ(exporttest::readFile(file), QByteArray("was here")) << name << " " << stopAfter;
            EXPECT_EQ(files(), QStringList{QStringLiteral("ut")}) << name;
        }
    }
}

// Cancelled while a page's tables are being read, the Excel export stops before the page ends and
// writes nothing.
TEST_F(ExportOperations, AnExcelExportCancelledWithinAPageWritesNothing)
{
    const PdfDocument document = PdfDocument::fromData(exporttest::tableDocument());
    const QString file = path(QStringLiteral("ut"));
    ASSERT_TRUE(exporttest::writeFile(file, "was here"));
    int asked = 0;
    QList<int> pages;
    // The second function is the question whether to cancel. It answers no the first time and yes
    // from then on, so the export has to ask at least twice before page 1 is done for the list of
    // pages to stay empty.
    const PDFTools::PageProgress progress(
        [&pages](int done) {
            pages << done;
            return true;
        },
        [&asked] { return ++asked > 1; });
    EXPECT_FALSE(PDFTools::exportExcel(document, file, progress));
    EXPECT_TRUE(pages.isEmpty()) << "the first page ended";
    EXPECT_EQ(exporttest::readFile(file), QByteArray("was here"));
}

TEST_F(ExportOperations, AFolderThatIsNotThereIsToldInSwedish)
{
    const PdfDocument document = PdfDocument::fromData(exporttest::threePageText());
    try {
        // The folder "saknas" is never created. The error is an ExportFileError with its own
        // message, not the general PDFToolsError of a refused password.
        PDFTools::exportWord(document, path(QStringLiteral("saknas/doc.docx")));
        ADD_FAILURE() << "wrote into a missing folder";
    } catch (const ExportFileError &error) {
        EXPECT_EQ(error.description(), QStringLiteral("Mappen finns inte."));
    }
}
