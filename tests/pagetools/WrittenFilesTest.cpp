// Every file we write, read by readers other than our engine. Each PDF of the test data (found in
// its folders, so a PDF added later is checked too), as its producer wrote it and as other
// producers store the same document (object streams, an incremental update, linearized), goes
// through every page operation of the sidebar and the overview and every other write path; each
// written file must pass qpdf --check without a warning and name no object it does not define,
// and poppler must count the pages expected and read each page's text as on the page it came from.
// The cases are (file, variant) pairs; ctest runs them as shards side by side.
#include "annotations/NewAnnotation.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "document/SaveOutcome.h"
#include "pagetools/PDFTools.h"
#include "pagetools/PageOrganizerViewModel.h"
#include "pdf/CorePDFEngine.h"
#include "pdf/CorePDFError.h"
#include "pdf/PDFCatalogPatch.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/FontResolver.h"
#include "support/AwaitTask.h"
#include "support/PdfFixture.h"
#include "support/PdfVariants.h"
#include "support/PopplerReading.h"
#include "support/QpdfCheck.h"

#include <QClipboard>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QGuiApplication>
#include <QMimeData>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <functional>
#include <map>
#include <memory>
#include <set>

using testsupport::PdfVariant;

namespace {

const QString kData = QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/");

// The passwords of the locked files among the test data.
const std::map<QString, QString> kPasswords = {
    {QStringLiteral("corpus/libreoffice-writer-password.pdf"), QStringLiteral("openpassword")},
};

const QString kCopyPassword = QStringLiteral("kopia-lösen");

QStringList dataFiles()
{
    QStringList files;
    QDirIterator it(kData, {QStringLiteral("*.pdf")}, QDir::Files, QDirIterator::Subdirectories);
    while (it.hasNext())
        files << QDir(kData).relativeFilePath(it.next());
    files.sort();
    return files;
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// The letters and digits of a page's words in any order, accents and marks taken off: what a page
// turned a quarter, or one whose line was set anew (its letters composed, its direction marked
// otherwise), reads as.
QString sortedCharacters(const QStringList &words)
{
    QString characters;
    for (QChar c : words.join(QString()).normalized(QString::NormalizationForm_KD))
        if (c.isLetterOrNumber())
            characters += c;
    std::sort(characters.begin(), characters.end());
    return characters;
}

// A page's words in any order: poppler's reading order of a page set in justified columns may take
// a few words in another order when the same page is read again in another file.
QStringList sortedWords(QStringList words)
{
    words.sort();
    return words;
}

// Where a written page came from.
struct PageSource {
    enum Kind { input, other, blank } kind = input;
    int index = 0;
};

struct Written {
    std::optional<QByteArray> bytes;
    QString password;
    std::vector<PageSource> pages;
    // Pages whose lines may stand anew (turned, or a line set again): compared by characters.
    std::set<int> looselyRead;
};

PageSource inputPage(int index)
{
    return {PageSource::input, index};
}

std::vector<PageSource> inputPages(int count)
{
    std::vector<PageSource> pages;
    for (int i = 0; i < count; ++i)
        pages.push_back(inputPage(i));
    return pages;
}

// The other document of the copies across documents: two pages of text, a link from the first to
// the second and a form field.
const QByteArray &otherDocument()
{
    static const QByteArray bytes = [] {
        testsupport::PdfFixture pdf;
        const int field = pdf.reserve();
        const int link = pdf.reserve();
        const int first = pdf.addPage("BT /F1 14 Tf 72 700 Td (Annan sida ett) Tj ET",
                                      "/Annots [" + QByteArray::number(field) + " 0 R " +
                                          QByteArray::number(link) + " 0 R]");
        const int second = pdf.addPage("BT /F1 14 Tf 72 700 Td (Annan sida tva) Tj ET");
        pdf.set(field,
                "<< /Type /Annot /Subtype /Widget /FT /Tx /T (Namn) /V (Anna) /Rect [72 600 200 620] /P " +
                    QByteArray::number(first) + " 0 R >>");
        pdf.set(link, "<< /Type /Annot /Subtype /Link /Rect [72 690 200 710] /Dest [" +
                          QByteArray::number(second) + " 0 R /Fit] >>");
        pdf.catalogExtra = "/AcroForm << /Fields [" + QByteArray::number(field) +
                           " 0 R] /DA (/Helv 0 Tf 0 g) /DR << /Font << /Helv << /Type /Font /Subtype /Type1 "
                           "/BaseFont /Helvetica >> >> >> >>";
        return pdf.build();
    }();
    return bytes;
}

// One PDF of the test data in one of its forms.
struct Input {
    QString file; // under tests/data
    PdfVariant variant;

    friend void PrintTo(const Input &input, std::ostream *out)
    {
        *out << input.file.toStdString() << " (" << testsupport::variantName(input.variant) << ")";
    }
};

std::vector<Input> inputs()
{
    std::vector<Input> all;
    for (const QString &file : dataFiles())
        for (PdfVariant variant : testsupport::allPdfVariants())
            all.push_back({file, variant});
    return all;
}

class WrittenFiles : public ::testing::TestWithParam<Input> {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(dir.isValid());
        name = GetParam().file;
        const auto known = kPasswords.find(name);
        password = known == kPasswords.end() ? QString() : known->second;
        const QByteArray original = readAll(kData + name);
        ASSERT_FALSE(original.isEmpty()) << name.toStdString();
        try {
            input = testsupport::pdfVariant(original, GetParam().variant, password);
        } catch (const std::exception &error) {
            FAIL() << "no variant: " << error.what();
        }
        // The input itself is sound as other readers see it, and reads as it should.
        inputPath = dir.filePath(QStringLiteral("input.pdf"));
        writeFile(inputPath, input);
        ASSERT_TRUE(qpdfAccepts(input, password)) << "the input";
        expectedWords = testsupport::popplerReading(input, password).pageWords;
        const platform::PdfDocument opened = openInput();
        ASSERT_FALSE(opened.needsPassword()) << "a locked file without its password in kPasswords";
        pageCount = opened.pageCount();
        ASSERT_EQ(int(expectedWords.size()), pageCount);

        otherPath = dir.filePath(QStringLiteral("other.pdf"));
        writeFile(otherPath, otherDocument());
    }

    static void writeFile(const QString &path, const QByteArray &bytes)
    {
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        ASSERT_EQ(file.write(bytes), bytes.size());
    }

    // qpdf --check passes without a warning (the references of object streams are not read).
    static ::testing::AssertionResult qpdfAccepts(const QByteArray &pdf, const QString &password)
    {
        const testsupport::QpdfCheckResult checked = testsupport::runQpdfCheck(pdf, password);
        if (checked.exitCode == 0)
            return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure()
               << "qpdf exits " << checked.exitCode << ": " << checked.report.toStdString();
    }

    platform::PdfDocument openInput() const
    {
        platform::PdfDocument document = platform::PdfDocument::fromFile(inputPath);
        if (!password.isEmpty())
            document.authenticate(password);
        return document;
    }

    // A tab on the input, as opening the file makes it.
    std::unique_ptr<DocumentTab> openTab() const
    {
        auto tab = std::make_unique<DocumentTab>(openInput(), QUrl::fromLocalFile(inputPath));
        tab->setSaveFailureReporter([](const QString &, const QString &reason) -> QCoro::Task<> {
            ADD_FAILURE() << "the write failed: " << reason.toStdString();
            co_return;
        });
        tab->setSaveLocationChooser([](const QString &, const QString &) { return std::nullopt; });
        return tab;
    }

    // One tab for the writes that leave its document as it was (copies, exports), as a user makes
    // them one after another.
    DocumentTab &unchangedTab()
    {
        if (!unchanged)
            unchanged = openTab();
        return *unchanged;
    }

    // The sidebar's way: the page table loaded, as it loads it for a large document.
    static void loadTableAsTheSidebar(DocumentTab &tab) { tab.document().loadPageTable(); }

    // At least two pages, so that moves and deletions move something: a single page gets a blank
    // one after it. The pages that are there then.
    std::vector<PageSource> atLeastTwoPages(DocumentTab &tab) const
    {
        std::vector<PageSource> pages = inputPages(pageCount);
        if (pageCount == 1) {
            EXPECT_TRUE(tab.edits().insertBlankPage(nullptr, 1, QSizeF(595, 842)));
            pages.push_back({PageSource::blank, 0});
        }
        return pages;
    }

    // What the tab's document saves as.
    static std::optional<QByteArray> saved(DocumentTab &tab)
    {
        return PDFCatalogPatch::patchedData(tab.document());
    }

    // The annotations a user adds and a line set anew on the first page (the first the editor
    // does not refuse), for the write paths. The line keeps its characters, reversed, so that the
    // page reads with the same characters.
    Written edited(DocumentTab &tab) const
    {
        Written written{std::nullopt, password, inputPages(pageCount), {}};
        const QRectF box = tab.document().pageBox(0, platform::PdfBox::Crop);
        const QPointF middle = box.center();
        EXPECT_TRUE(tab.edits().addAnnotation(
            0, NewAnnotation::shape(QStringLiteral("Square"), QRectF(middle, QSizeF(40, 30)), Qt::red, {}, 2),
            false));
        EXPECT_TRUE(tab.edits().addAnnotation(
            pageCount - 1, NewAnnotation::comment(QStringLiteral("Kommentar"), middle, Qt::yellow), false));
        for (const PDFTextLine &line : CorePDFDocument::extractTextLines(tab.document().page(0))) {
            QString reversed = line.text;
            std::reverse(reversed.begin(), reversed.end());
            if (line.text.trimmed().size() < 2 || reversed == line.text || !CorePDFDocument::canReplace(line))
                continue;
            // In a box deeper than 1.8 font sizes across the line the editor wraps the text, and
            // what does not fit is not drawn: not the write's to keep.
            const double across = std::abs(line.direction.y()) > 0.5 ? line.width : line.height;
            if (across > 1.8 * (line.fontSize > 0 ? line.fontSize : 0.75 * line.height))
                continue;
            // A character no font of the machine has is drawn as nothing (the test fonts have no
            // Japanese): not the write's to keep either.
            const QList<uint> codes = line.text.toUcs4();
            if (std::any_of(codes.begin(), codes.end(), [](uint c) {
                    return !QChar::isSpace(c) && platform::fontsCovering(char32_t(c), {}).empty();
                }))
                continue;
            try {
                tab.edits().replaceLine(0, line, reversed);
                written.looselyRead.insert(0);
                EXPECT_TRUE(tab.edits().addAnnotation(
                    0,
                    NewAnnotation::markup(QStringLiteral("Highlight"),
                                          QRectF(line.x, line.y, line.width, line.height), Qt::yellow, 0.5),
                    false));
            } catch (const CorePDFError &) {
                // A line the engine cannot set anew leaves the page as it was.
            }
            break;
        }
        return written;
    }

    // Every way a file is written, each on a tab opened anew.
    std::vector<std::pair<const char *, std::function<Written()>>> cases()
    {
        const auto pageEdit =
            [this](bool sidebar,
                   const std::function<std::vector<PageSource>(DocumentTab &, PageOrganizerViewModel &,
                                                               std::vector<PageSource>)> &edit) {
                return [this, sidebar, edit] {
                    const std::unique_ptr<DocumentTab> tab = openTab();
                    if (sidebar)
                        loadTableAsTheSidebar(*tab);
                    PageOrganizerViewModel model(*tab);
                    model.load();
                    std::vector<PageSource> pages = atLeastTwoPages(*tab);
                    model.load();
                    pages = edit(*tab, model, pages);
                    return Written{saved(*tab), password, pages, {}};
                };
            };
        using Pages = std::vector<PageSource>;
        return {
            {"sidebarDelete", pageEdit(true,
                                       [](DocumentTab &tab, PageOrganizerViewModel &, Pages pages) {
                                           EXPECT_TRUE(tab.edits().deletePage(nullptr, 0));
                                           pages.erase(pages.begin());
                                           return pages;
                                       })},
            {"sidebarMove", pageEdit(true,
                                     [](DocumentTab &tab, PageOrganizerViewModel &, Pages pages) {
                                         const int last = int(pages.size()) - 1;
                                         EXPECT_TRUE(tab.edits().movePage(nullptr, last, 0));
                                         std::rotate(pages.begin(), pages.end() - 1, pages.end());
                                         return pages;
                                     })},
            {"exchange", pageEdit(true,
                                  [](DocumentTab &tab, PageOrganizerViewModel &, Pages pages) {
                                      const int last = int(pages.size()) - 1;
                                      EXPECT_TRUE(tab.edits().applyPageEdit(
                                          nullptr, [last](platform::PdfDocument &document) {
                                              document.exchangePages(0, last);
                                              return true;
                                          }));
                                      std::swap(pages.front(), pages.back());
                                      return pages;
                                  })},
            {"overviewDelete", pageEdit(false,
                                        [](DocumentTab &, PageOrganizerViewModel &model, Pages pages) {
                                            EXPECT_TRUE(model.deleteSelectedPages({0}));
                                            pages.erase(pages.begin());
                                            return pages;
                                        })},
            {"overviewReverse", pageEdit(false,
                                         [](DocumentTab &, PageOrganizerViewModel &model, Pages pages) {
                                             const int last = int(pages.size()) - 1;
                                             for (int i = 0; i < last; ++i)
                                                 model.movePages({last}, i);
                                             std::reverse(pages.begin(), pages.end());
                                             return pages;
                                         })},
            {"pasteWithin", pageEdit(false,
                                     [](DocumentTab &, PageOrganizerViewModel &model, Pages pages) {
                                         model.setSelectedIndices({0});
                                         model.copySelectedPages();
                                         model.setSelectedIndices({int(pages.size()) - 1});
                                         EXPECT_TRUE(model.pastePages());
                                         pages.push_back(pages.front());
                                         return pages;
                                     })},
            {"pasteFromOther",
             pageEdit(false,
                      [this](DocumentTab &, PageOrganizerViewModel &model, Pages pages) {
                          auto *data = new QMimeData;
                          data->setData(PageOrganizerViewModel::pdfMimeType(), readAll(otherPath));
                          QGuiApplication::clipboard()->setMimeData(data);
                          model.setSelectedIndices({0});
                          EXPECT_TRUE(model.pastePages());
                          pages.insert(pages.begin() + 1, {{PageSource::other, 0}, {PageSource::other, 1}});
                          return pages;
                      })},
            {"blankPage", pageEdit(false,
                                   [](DocumentTab &, PageOrganizerViewModel &model, Pages pages) {
                                       model.setSelectedIndices({0});
                                       model.insertBlankPage();
                                       pages.insert(pages.begin() + 1, {PageSource::blank, 0});
                                       return pages;
                                   })},
            {"rotate",
             [this] {
                 const std::unique_ptr<DocumentTab> tab = openTab();
                 PageOrganizerViewModel model(*tab);
                 model.load();
                 QSet<int> all;
                 for (int i = 0; i < pageCount; ++i)
                     all.insert(i);
                 model.rotatePages(all, 90);
                 EXPECT_TRUE(tab->edits().rotatePage(nullptr, 0, 90));
                 Written written{saved(*tab), password, inputPages(pageCount), {}};
                 for (int i = 0; i < pageCount; ++i)
                     written.looselyRead.insert(i);
                 return written;
             }},
            {"pasteIntoOther",
             [this] {
                 PageOrganizerViewModel model(unchangedTab());
                 model.load();
                 QSet<int> all;
                 for (int i = 0; i < pageCount; ++i)
                     all.insert(i);
                 model.setSelectedIndices(all);
                 model.copySelectedPages();
                 DocumentTab other(platform::PdfDocument::fromFile(otherPath),
                                   QUrl::fromLocalFile(otherPath));
                 PageOrganizerViewModel otherModel(other);
                 otherModel.load();
                 EXPECT_TRUE(otherModel.pastePages());
                 std::vector<PageSource> pages{{PageSource::other, 0}, {PageSource::other, 1}};
                 for (const PageSource &page : inputPages(pageCount))
                     pages.push_back(page);
                 return Written{saved(other), {}, pages, {}};
             }},
            {"copySelectedPages",
             [this] {
                 PageOrganizerViewModel model(unchangedTab());
                 model.load();
                 QSet<int> all;
                 for (int i = 0; i < pageCount; ++i)
                     all.insert(i);
                 model.setSelectedIndices(all);
                 QGuiApplication::clipboard()->clear();
                 model.copySelectedPages();
                 const QMimeData *data = QGuiApplication::clipboard()->mimeData();
                 std::optional<QByteArray> bytes;
                 if (data && data->hasFormat(PageOrganizerViewModel::pdfMimeType()))
                     bytes = data->data(PageOrganizerViewModel::pdfMimeType());
                 return Written{bytes, {}, inputPages(pageCount), {}};
             }},
            {"extractPage",
             [this] {
                 PageOrganizerViewModel model(unchangedTab());
                 model.load();
                 const int last = pageCount - 1;
                 const std::optional<platform::PdfDocument> page = model.makeDocument({last});
                 std::optional<QByteArray> bytes;
                 if (page)
                     bytes = PDFCatalogPatch::patchedData(*page);
                 return Written{bytes, {}, {inputPage(last)}, {}};
             }},
            {"tabWrite",
             [this] {
                 const std::unique_ptr<DocumentTab> tab = openTab();
                 Written written = edited(*tab);
                 const QString path = dir.filePath(QStringLiteral("written.pdf"));
                 QFile::remove(path);
                 if (testsupport::await(tab->write(QUrl::fromLocalFile(path), false)) == SaveOutcome::saved)
                     written.bytes = readAll(path);
                 return written;
             }},
            {"tabWriteInBackground",
             [this] {
                 const std::unique_ptr<DocumentTab> tab = openTab();
                 Written written = edited(*tab);
                 const QString path = dir.filePath(QStringLiteral("background.pdf"));
                 QFile::remove(path);
                 QFuture<bool> writing = tab->writeInBackground(tab->document(), path);
                 writing.waitForFinished();
                 if (writing.result())
                     written.bytes = readAll(path);
                 return written;
             }},
            {"patchedData",
             [this] {
                 return Written{saved(unchangedTab()), password, inputPages(pageCount), {}};
             }},
            {"protectedCopy",
             [this] {
                 return Written{PDFTools::protectedCopyData(unchangedTab().document(), kCopyPassword),
                                kCopyPassword,
                                inputPages(pageCount),
                                {}};
             }},
            {"exportsCopy",
             [this] {
                 // What the exports reopen on their worker.
                 platform::PdfWriteOptions options;
                 options.encryption = platform::PdfEncryption::None;
                 return Written{unchangedTab().document().write(options), {}, inputPages(pageCount), {}};
             }},
        };
    }

    // What other readers make of the written file.
    ::testing::AssertionResult readsAsMeant(const Written &written) const
    {
        if (!written.bytes)
            return ::testing::AssertionFailure() << "nothing was written";
        if (::testing::AssertionResult checked = testsupport::qpdfCheck(*written.bytes, written.password);
            !checked)
            return checked;
        const testsupport::PopplerReading reading =
            testsupport::popplerReading(*written.bytes, written.password);
        if (reading.pageCount != int(written.pages.size()))
            return ::testing::AssertionFailure()
                   << "poppler counts " << reading.pageCount << " pages, not " << written.pages.size();
        if (reading.pageWords.size() != written.pages.size())
            return ::testing::AssertionFailure() << "poppler reads " << reading.pageWords.size() << " pages";
        for (size_t i = 0; i < written.pages.size(); ++i) {
            const PageSource &source = written.pages[i];
            const QStringList expected =
                source.kind == PageSource::input   ? expectedWords[size_t(source.index)]
                : source.kind == PageSource::other ? otherWords()[size_t(source.index)]
                                                   : QStringList();
            const QStringList &read = reading.pageWords[i];
            const bool same = written.looselyRead.count(source.kind == PageSource::input ? source.index : -1)
                                  ? sortedCharacters(read) == sortedCharacters(expected)
                                  : sortedWords(read) == sortedWords(expected);
            if (!same)
                return ::testing::AssertionFailure()
                       << "page " << i + 1 << " reads\n"
                       << read.join(' ').left(600).toStdString() << "\nwhere its source reads\n"
                       << expected.join(' ').left(600).toStdString();
        }
        return ::testing::AssertionSuccess();
    }

    QTemporaryDir dir;
    std::unique_ptr<DocumentTab> unchanged;
    QString name;
    QString password;
    QByteArray input;
    QString inputPath;
    QString otherPath;
    std::vector<QStringList> expectedWords;
    // The other document's pages as poppler reads them.
    static const std::vector<QStringList> &otherWords()
    {
        static const std::vector<QStringList> words = testsupport::popplerReading(otherDocument()).pageWords;
        return words;
    }
    int pageCount = 0;
};

std::string caseName(const ::testing::TestParamInfo<WrittenFiles::ParamType> &info)
{
    std::string name;
    for (QChar c : info.param.file.chopped(4))
        name += c.isLetterOrNumber() && c.unicode() < 128 ? char(c.unicode()) : '_';
    return name + "_" + testsupport::variantName(info.param.variant);
}

} // namespace

TEST_P(WrittenFiles, EveryWriteReadsAsMeantInOtherReaders)
{
    // A write that gives the very bytes of one checked before, expecting the same, is not read
    // again (an extracted page and the copy of a one-page file).
    QSet<QByteArray> checked;
    for (const auto &[operation, write] : cases()) {
        SCOPED_TRACE(operation);
        Written written;
        try {
            written = write();
        } catch (const std::exception &error) {
            ADD_FAILURE() << "threw: " << error.what();
            continue;
        }
        QByteArray key = written.bytes ? QCryptographicHash::hash(*written.bytes, QCryptographicHash::Sha1)
                                       : QByteArray("none");
        key += written.password.toUtf8();
        for (const PageSource &page : written.pages)
            key += ' ' + QByteArray::number(int(page.kind)) + ':' + QByteArray::number(page.index);
        for (int loose : written.looselyRead)
            key += " ~" + QByteArray::number(loose);
        if (checked.contains(key))
            continue;
        checked.insert(key);
        EXPECT_TRUE(readsAsMeant(written));
    }
}

INSTANTIATE_TEST_SUITE_P(TestData, WrittenFiles, ::testing::ValuesIn(inputs()), caseName);
