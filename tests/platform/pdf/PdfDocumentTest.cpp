/*
 * Checks the document as a whole: opening bytes and files, refusing other input, writing with and
 * without encryption, passwords, the catalog's language and the revision counters. The usual path
 * is to build a small PDF, write it, open the result as a second document and read a page's text
 * from it, which shows that the content is still reachable. A document locked with a user password
 * has to pass authenticate before its pages are read. WriteOptions decides the encryption of one
 * write; without options the document's own encryption, or lack of it, is kept.
 */
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "support/PdfFixture.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using platform::PdfBox;
using platform::PdfDocument;
using platform::PdfError;
using testsupport::PdfFixture;

namespace {

// Returns bytes and not a document, so that a test can open, write to disk or lock the same
// content in its own way. The one word on each page tells the pages apart after a round trip.
QByteArray threePages()
{
    PdfFixture pdf;
    for (const char *word : {"Alpha", "Beta", "Gamma"})
        pdf.addPage("BT /F1 12 Tf 72 700 Td (" + QByteArray(word) + ") Tj ET");
    return pdf.build();
}

// Joins the characters with nothing between them, which is enough to compare a page that holds a
// single word.
QString pageText(const PdfDocument &doc, int index)
{
    QString text;
    for (const auto &c : doc.page(index).characters())
        text += c.text();
    return text;
}

} // namespace

TEST(PdfDocument, OpensBytesAndCountsPages)
{
    const PdfDocument doc = PdfDocument::fromData(threePages());
    EXPECT_EQ(doc.pageCount(), 3);
    EXPECT_FALSE(doc.needsPassword());
    EXPECT_EQ(pageText(doc, 1), "Beta");
}

TEST(PdfDocument, KeepsItsBytesAfterTheCallerDropsThem)
{
    QByteArray bytes = threePages();
    const PdfDocument doc = PdfDocument::fromData(bytes);
    // QByteArray shares its data until a holder writes to it. If the document had kept just a
    // pointer to the data, this array would be the sole owner and the fill would overwrite in
    // place what the document reads from.
    bytes.fill('x');
    bytes.clear();
    EXPECT_EQ(pageText(doc, 2), "Gamma");
}

TEST(PdfDocument, RefusesWhatIsNotAPdf)
{
    const QByteArray png = QByteArray::fromHex("89504e470d0a1a0a0000000d49484452");
    for (const QByteArray &bytes : {QByteArray(), QByteArray("hello, world"), png})
        EXPECT_THROW(PdfDocument::fromData(bytes), PdfError);
}

// The content decides and not the file name: b.pdf has the right ending but holds something else,
// and must be refused. A missing file gives the same exception type.
TEST(PdfDocument, OpensFilesAsPdfOnly)
{
    QTemporaryDir dir;
    QFile pdf(dir.filePath("a.pdf"));
    pdf.open(QIODevice::WriteOnly);
    pdf.write(threePages());
    // QFile buffers what is written, so the file has to be closed before it is opened by name;
    // otherwise the reader could find it empty or cut short.
    pdf.close();
    EXPECT_EQ(PdfDocument::fromFile(pdf.fileName()).pageCount(), 3);

    QFile image(dir.filePath("b.pdf"));
    image.open(QIODevice::WriteOnly);
    image.write(QByteArray::fromHex("ffd8ffe000104a46494600010100000100010000ffd9"));
    image.close();
    EXPECT_THROW(PdfDocument::fromFile(image.fileName()), PdfError);
    EXPECT_THROW(PdfDocument::fromFile(dir.filePath("missing.pdf")), PdfError);
}

// Valid indexes run from 0 to pageCount() - 1, so with three pages 3 is the first one past the
// end.
TEST(PdfDocument, PageOutsideTheDocumentThrows)
{
    const PdfDocument doc = PdfDocument::fromData(threePages());
    EXPECT_THROW(doc.page(3), PdfError);
    EXPECT_THROW(doc.page(-1), PdfError);
}

TEST(PdfDocument, PlainWriteReadsBackTheSame)
{
    const PdfDocument doc = PdfDocument::fromData(threePages());
    const QByteArray written = doc.write();
    EXPECT_TRUE(written.startsWith("%PDF-"));
    EXPECT_TRUE(testsupport::qpdfCheck(written));
    const PdfDocument again = PdfDocument::fromData(written);
    ASSERT_EQ(again.pageCount(), 3);
    EXPECT_EQ(pageText(again, 0), "Alpha");
    EXPECT_EQ(pageText(again, 2), "Gamma");
}

TEST(PdfDocument, Aes256WriteNeedsTheUserPasswordAndAcceptsTheOwners)
{
    const PdfDocument doc = PdfDocument::fromData(threePages());
    PdfDocument::WriteOptions options;
    options.encryption = PdfDocument::Encryption::Aes256;
    // Letters outside ASCII make the test depend on the password being encoded the same way when
    // writing and when authenticating.
    options.userPassword = QStringLiteral("öppna");
    options.ownerPassword = QStringLiteral("ägare");
    const QByteArray locked = doc.write(options);
    EXPECT_TRUE(locked.contains("/Encrypt"));

    for (const QString &password : {QStringLiteral("öppna"), QStringLiteral("ägare")}) {
        // Opened anew for each password, since an accepted password changes the state of the
        // document.
        PdfDocument reopened = PdfDocument::fromData(locked);
        EXPECT_TRUE(reopened.needsPassword());
        // A refused password must leave the document able to accept the right one on the next
        // line.
        EXPECT_FALSE(reopened.authenticate(QStringLiteral("fel")));
        EXPECT_TRUE(reopened.authenticate(password));
        EXPECT_EQ(pageText(reopened, 1), "Beta");
    }

    // Kept encryption stays; a plain write after authenticating drops it.
    PdfDocument reopened = PdfDocument::fromData(locked);
    ASSERT_TRUE(reopened.authenticate(QStringLiteral("öppna")));
    EXPECT_TRUE(PdfDocument::fromData(reopened.write()).needsPassword());
    PdfDocument::WriteOptions plain;
    plain.encryption = PdfDocument::Encryption::None;
    EXPECT_FALSE(PdfDocument::fromData(reopened.write(plain)).needsPassword());
}

// A write without encryption or with a new one is a copy: the document itself keeps saving with
// its own encryption, or none.
TEST(PdfDocument, WritingAnotherEncryptionLeavesTheDocumentsOwn)
{
    PdfDocument::WriteOptions locking;
    locking.encryption = PdfDocument::Encryption::Aes256;
    locking.userPassword = QStringLiteral("öppna");
    locking.ownerPassword = QStringLiteral("öppna");
    PdfDocument::WriteOptions plain;
    plain.encryption = PdfDocument::Encryption::None;
    PdfDocument::WriteOptions other = locking;
    other.userPassword = other.ownerPassword = QStringLiteral("annat");

    // A document has an encryption of its own once it is opened from encrypted bytes, hence the
    // round trip through a locked write.
    PdfDocument locked = PdfDocument::fromData(PdfDocument::fromData(threePages()).write(locking));
    ASSERT_TRUE(locked.authenticate(QStringLiteral("öppna")));
    const PdfDocument unlocked = PdfDocument::fromData(threePages());
    // The plain write comes both first and after the one with another password, so that state left
    // behind by either kind would show in the saves that follow.
    for (const PdfDocument::WriteOptions &options : {plain, other, plain}) {
        // The returned bytes are dropped on purpose: what matters is what these two calls do to
        // the documents they are called on.
        locked.write(options);
        unlocked.write(options);
        PdfDocument resaved = PdfDocument::fromData(locked.write());
        ASSERT_TRUE(resaved.needsPassword());
        EXPECT_FALSE(resaved.authenticate(QStringLiteral("annat")));
        ASSERT_TRUE(resaved.authenticate(QStringLiteral("öppna")));
        EXPECT_EQ(pageText(resaved, 1), "Beta");
        EXPECT_FALSE(PdfDocument::fromData(unlocked.write()).needsPassword());
        EXPECT_FALSE(unlocked.write().contains("/Encrypt"));
    }
}

// Asking again once a password was accepted must not lock the content away (MuPDF's own check
// tries the empty password, which replaces the key).
TEST(PdfDocument, AnOpenedDocumentNeedsNoPasswordAnyMoreAndStaysReadable)
{
    PdfDocument::WriteOptions options;
    options.encryption = PdfDocument::Encryption::Aes256;
    options.userPassword = QStringLiteral("öppna");
    options.ownerPassword = QStringLiteral("ägare");
    PdfDocument reopened = PdfDocument::fromData(PdfDocument::fromData(threePages()).write(options));
    ASSERT_TRUE(reopened.authenticate(QStringLiteral("öppna")));
    // This call is the step being tested, so it has to stand between authenticate and the reading
    // of the page text.
    EXPECT_FALSE(reopened.needsPassword());
    EXPECT_EQ(pageText(reopened, 2), "Gamma");
    // The write needs the key as well: the new bytes must still be locked with the same password
    // and give readable text.
    PdfDocument rewritten = PdfDocument::fromData(reopened.write());
    ASSERT_TRUE(rewritten.authenticate(QStringLiteral("öppna")));
    EXPECT_EQ(pageText(rewritten, 0), "Alpha");
}

// Leaving userPassword unset locks the document with an owner password alone; it then opens and
// reads without any call to authenticate.
TEST(PdfDocument, OwnerOnlyLockOpensWithoutAPassword)
{
    PdfDocument::WriteOptions options;
    options.encryption = PdfDocument::Encryption::Aes256;
    options.ownerPassword = QStringLiteral("ägare");
    const PdfDocument reopened = PdfDocument::fromData(PdfDocument::fromData(threePages()).write(options));
    EXPECT_FALSE(reopened.needsPassword());
    EXPECT_EQ(pageText(reopened, 0), "Alpha");
}

// Whether opening took a password, from bytes or from a file: a user password locks, and stays
// told once given; an owner-only lock and no lock do not.
TEST(PdfDocument, TellsWhetherOpeningItTakesAPassword)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const auto written = [](const QString &user, const QString &owner) {
        PdfDocument::WriteOptions options;
        options.encryption = PdfDocument::Encryption::Aes256;
        options.userPassword = user;
        options.ownerPassword = owner;
        return PdfDocument::fromData(threePages()).write(options);
    };
    const struct {
        const char *name;
        QByteArray bytes;
        // Empty when the document opens without a password, otherwise the one that opens it.
        std::optional<QString> password;
    } cases[] = {
        {"plain", threePages(), std::nullopt},
        {"owner only", written(QString(), QStringLiteral("ägare")), std::nullopt},
        {"user and owner", written(QStringLiteral("öppna"), QStringLiteral("ägare")),
         QStringLiteral("öppna")},
        {"the same for both", written(QStringLiteral("öppna"), QStringLiteral("öppna")),
         QStringLiteral("öppna")},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        const QString path = dir.filePath(QString::fromLatin1(c.name) + QStringLiteral(".pdf"));
        QFile file(path);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        file.write(c.bytes);
        file.close();
        // Taken by value because the elements of an initializer list are const, while authenticate
        // changes the document.
        for (PdfDocument doc : {PdfDocument::fromData(c.bytes), PdfDocument::fromFile(path)}) {
            EXPECT_EQ(doc.isPasswordProtected(), c.password.has_value());
            if (!c.password)
                continue;
            EXPECT_FALSE(doc.authenticate(QStringLiteral("fel")));
            ASSERT_TRUE(doc.authenticate(*c.password));
            // Still true after the password is accepted. This sets it apart from needsPassword,
            // which turns false at that point.
            EXPECT_TRUE(doc.isPasswordProtected());
            EXPECT_EQ(pageText(doc, 1), "Beta");
        }
    }
}

// Cutting a password of 200 characters would lock the file with something other than what was
// typed, so the write throws and gives no bytes.
TEST(PdfDocument, OverlongPasswordIsRefusedNotCut)
{
    PdfDocument::WriteOptions options;
    options.encryption = PdfDocument::Encryption::Aes256;
    options.userPassword = QString(200, QLatin1Char('a'));
    EXPECT_THROW(PdfDocument::fromData(threePages()).write(options), PdfError);
}

TEST(PdfDocument, ReadsTheCatalogLanguageAsText)
{
    struct Case {
        QByteArray entry;
        std::optional<QString> language;
    };
    // The cases are no entry, a plain string, a hex string in UTF-16 with its byte order mark
    // (00E4 006C 0076 reads "älv"), a name where a string belongs, which counts as no language,
    // and a string with escaped parentheses.
    for (const Case &c :
         {Case{"", std::nullopt}, Case{"/Lang (sv-SE)", QStringLiteral("sv-SE")},
          Case{"/Lang <FEFF00E4006C0076>", QStringLiteral("älv")}, Case{"/Lang /sv", std::nullopt},
          Case{"/Lang (en\\(x\\))", QStringLiteral("en(x)")}}) {
        PdfFixture pdf;
        pdf.addPage("");
        pdf.catalogExtra = c.entry;
        EXPECT_EQ(PdfDocument::fromData(pdf.build()).language(), c.language) << c.entry.constData();
    }
}

// A page's content revision follows changes of that page only: an annotation, a drawing or a
// rotation raises it and the document's revision with it; moving or deleting pages raises no
// page's; a password that lets more be read raises every page's.
TEST(PdfDocument, PageContentRevisionsFollowOnlyThatPagesChanges)
{
    PdfDocument doc = PdfDocument::fromData(threePages());
    // Taken once, in the original order. Object numbers stay with their pages when the order
    // changes, so the lists compared below keep the original order throughout.
    const std::vector<int> objects = doc.pageObjectNumbers();
    const auto revisions = [&] {
        std::vector<quint64> all;
        for (int object : objects)
            all.push_back(doc.pageContentRevision(object));
        return all;
    };
    EXPECT_EQ(revisions(), std::vector<quint64>({0, 0, 0}));

    platform::PdfAnnotation::create(doc.page(1), QStringLiteral("Square"), QRectF(10, 10, 50, 50));
    // The changed page takes on the document's revision at the time of its change; the other two
    // stay at 0.
    const quint64 annotated = doc.revision();
    EXPECT_EQ(revisions(), std::vector<quint64>({0, annotated, 0}));

    doc.exchangePages(0, 2);
    EXPECT_GT(doc.revision(), annotated);
    EXPECT_EQ(revisions(), std::vector<quint64>({0, annotated, 0}));

    // Page index 0 is now the page that was last.
    platform::drawOnPage(doc, 0, [](platform::DrawContext &) {});
    // The exchange put the last page at index 0, so the drawing counts for objects[2], the third
    // value. An empty drawing is enough to raise it.
    const quint64 drawn = doc.revision();
    EXPECT_EQ(revisions(), std::vector<quint64>({0, annotated, drawn}));

    // Index 2 now holds the page that was first, so the rotation shows up in the first value.
    doc.page(2).setRotation(90);
    const quint64 turned = doc.revision();
    EXPECT_GT(turned, drawn);
    EXPECT_EQ(revisions(), std::vector<quint64>({turned, annotated, drawn}));

    // The page at index 1 was never moved; once it is gone, the two remaining pages must keep
    // their values.
    doc.removePage(1);
    EXPECT_EQ(doc.pageContentRevision(objects[0]), turned);
    EXPECT_EQ(doc.pageContentRevision(objects[2]), drawn);
}

TEST(PdfDocument, APasswordAcceptedChangesEveryPagesContent)
{
    PdfDocument::WriteOptions options;
    options.encryption = PdfDocument::Encryption::Aes256;
    options.userPassword = QStringLiteral("öppna");
    PdfDocument doc = PdfDocument::fromData(PdfDocument::fromData(threePages()).write(options));
    ASSERT_TRUE(doc.authenticate(QStringLiteral("öppna")));
    // No page has been edited here. Accepting the password is by itself enough to bring each
    // page's revision up to the document's.
    for (int object : doc.pageObjectNumbers())
        EXPECT_EQ(doc.pageContentRevision(object), doc.revision());
}
