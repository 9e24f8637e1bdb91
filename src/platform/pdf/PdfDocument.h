// A PDF document opened only as PDF (never as an image or e-book). A handle: copies share one
// document, which one thread uses at a time. Opened from bytes, it keeps those bytes alive. Each
// document has a MuPDF context and resource store of its own, so work on one never reads or
// writes another. Failures of MuPDF surface as PdfError.
#pragma once

#include "platform/pdf/PdfBox.h"
#include "platform/pdf/mu/PdfError.h"

#include <QByteArray>
#include <QRectF>
#include <QSizeF>
#include <QString>

#include <atomic>
#include <functional>
#include <memory>
#include <optional>
#include <vector>

namespace platform {

class PdfPage;
namespace detail {
struct DocumentData;
}

enum class PdfEncryption {
    Keep, // as the document was opened (none, or its own encryption)
    None,
    Aes256,
};

struct PdfWriteOptions {
    PdfEncryption encryption = PdfEncryption::Keep;
    QString userPassword;  // with Aes256: needed to open; may be empty
    QString ownerPassword; // with Aes256: needed to change permissions
};

class PdfDocument {
public:
    using Encryption = PdfEncryption;
    using WriteOptions = PdfWriteOptions;

    // Throws PdfError when the bytes or the file are not a PDF MuPDF can open; the
    // PdfEncryptedForCertificates kind of it for one encrypted for certificates.
    static PdfDocument fromData(const QByteArray &data);
    static PdfDocument fromFile(const QString &path);
    // A new document without pages.
    static PdfDocument create();
    // A document whose last handle goes on the GUI thread (a closed tab) is freed on a thread of
    // its own, as freeing a large one takes milliseconds: this waits until every such document
    // is freed (benches and tests that measure what follows).
    static void waitForFreedDocuments();
    // Whether no document is left and nothing their going set off is still to run: their images
    // dropped, their memory freed and handed back. Never waits.
    static bool isEveryDocumentFreed();

    // The bytes a twin is opened from: those the document was read from; none once it changed,
    // when it took a password, or when it was made here. A document opened from a file gives the
    // whole of the file it keeps open, never the file now at that path, read without the
    // document's lock (which a slow file would hold from everyone else): a job for a worker that
    // may wait on a file. The read goes on while goOn, asked between pieces, answers true.
    // Nothing of them is kept: twins keep their own.
    std::optional<QByteArray> twinBytes(const std::function<bool()> &goOn = {}) const;
    // Whether twinBytes reads them from the document's file (else it answers at once).
    bool readsTwinBytesFromFile() const;
    // The same document opened anew from bytes twinBytes gave, with a MuPDF document of its own,
    // so that another thread reads its text alongside this one; none when they do not open.
    std::optional<PdfDocument> twin(const QByteArray &bytes) const;
    // Both in one.
    std::optional<PdfDocument> twin() const;

    // Whether the content stays locked until a password is given; false once one was accepted.
    bool needsPassword() const;
    // True when the password opens the document (also the empty one of an owner-only lock).
    bool authenticate(const QString &password);
    // Whether the document was locked when opened, so that reading it takes a password; stays
    // true once one was given. An owner-only lock, which opens without one, is no such lock.
    // Takes no lock.
    bool isPasswordProtected() const;

    // Read once per page-tree edit: later calls take no lock and never wait for a writer. The
    // first pages' object numbers and page one's media box (and its size as shown) are read with
    // it and kept alike.
    int pageCount() const;
    // The catalog's /Lang as text; nullopt when the catalog has none.
    std::optional<QString> language() const;
    // Throws PdfError for an index outside the document.
    PdfPage page(int index) const;
    // Read from the page dictionaries without loading the pages, each in constant time. The
    // object number is a page's identity within the document (PdfPage::objectNumber); the box
    // is the one PdfPage::box gives. Throw PdfError for an index outside the document.
    int pageObjectNumber(int index) const;
    std::vector<int> pageObjectNumbers() const;
    // What pageObjectNumbers gives when it was read since the page tree last changed; none
    // otherwise. Never takes the lock.
    std::optional<std::vector<int>> knownPageObjectNumbers() const;
    QRectF pageBox(int index, PdfBox which) const;
    // Every page's box in one go. This and pageObjectNumbers are kept until the page tree changes
    // or a page turns, like the page count: read again, they take no lock.
    std::vector<QRectF> pageBoxes(PdfBox which) const;
    // What pageBoxes gives when it was read since the page tree last changed; none otherwise.
    // Never takes the lock.
    std::optional<std::vector<QRectF>> knownPageBoxes(PdfBox which) const;
    // The box's size as the page is shown, where pageBox gives page space: the page's /Rotate
    // (its own or inherited) applied as it is drawn, a quarter turn swapping width and height.
    // Read as pageBox is, without loading the page; page one's media box size comes with the page
    // count. Throws PdfError for an index outside the document.
    QSizeF pageDisplaySize(int index, PdfBox which) const;
    // Every page's, kept as pageBoxes are.
    std::vector<QSizeF> pageDisplaySizes(PdfBox which) const;
    // Whether reading every page's object or box costs little now: few pages, or the page table
    // loaded. Otherwise the first read past the first few pages loads the table, which parses
    // every page object: a worker's job in a large document. Takes no lock once the count is known.
    bool readsEveryPageCheaply() const;
    // Makes reading every page cheap: loads the page table, parsing the page objects a run at a
    // time, each run under its own short hold of the lock, so renders and the GUI thread get the
    // document between runs. For a worker; returns when done.
    void loadPageTable() const;

    // Page operations; an index outside the document throws PdfError. at runs from 0 to
    // pageCount() (the end).
    void removePage(int index);
    void exchangePages(int first, int second);
    // Takes the page at from out and puts the same page object back at to (an index of the
    // document after the removal); the pages between shift by one.
    void movePage(int from, int to);
    // A copy of source's page sourceIndex with what it needs (resources, annotations), inserted
    // at; source may be this document.
    void insertPageCopy(int at, const PdfDocument &source, int sourceIndex);
    // Copies of source's pages sourceIndices, in that order, inserted as one run from at, sharing
    // what they share in source (fonts, images) once. Each copy states its own boxes, rotation and
    // resources, so it looks the same wherever it lands in the page tree.
    void insertPageCopies(int at, const PdfDocument &source, const std::vector<int> &sourceIndices);
    // A new empty page of size points (media and crop box from the origin, no rotation) at at.
    void insertBlankPage(int at, const QSizeF &size);
    // The pages become exactly the page objects objects (object numbers of this document, each
    // once, at least one) in that order, in one rewrite of the page tree: a flat /Kids under the
    // root. Pages left out leave the tree (a full write drops them). What a page inherited from
    // nodes of the old tree (boxes, rotation, resources) is written on the page first, so each
    // page looks as before. Throws PdfError, with nothing changed, for an empty list, a repeated
    // number or one that is not a page object.
    void setPageOrder(const std::vector<int> &objects);

    // The first object the cross-reference table lists that cannot be loaded (one in an object
    // stream that cannot be read, say), which a write would stumble on; none when every object
    // loads or stop was set. Loads them a run at a time, each run under its own short hold of the
    // lock, so renders and the GUI thread get the document between runs. For a worker.
    std::optional<int> firstUnloadableObject(const std::atomic<bool> *stop = nullptr) const;

    // A new document of copies of this document's pages at indices, in that order.
    PdfDocument copyPages(const std::vector<int> &indices) const;

    // The whole document written anew (never incrementally).
    QByteArray write(const WriteOptions &options = {}) const;

    // Whether both handles share one document.
    bool isSameDocument(const PdfDocument &other) const { return d == other.d; }
    // The document's identity for the process's life; never reused.
    quint64 id() const;
    // Grows with every change of the document's content (pages, drawings, rotation,
    // annotations). Takes no lock.
    quint64 revision() const;
    // The revision at the last change that may have touched every page (the page tree, a
    // rotation, a password): pages may have moved or changed size since an older value.
    quint64 layoutRevision() const;
    // The revision at the last change of the page at index (its content or annotations, or a
    // change of every page): an image of the page drawn at an older value is out of date.
    quint64 pageRevision(int index) const;
    // The revision at which the content of the page with objectNumber (pageObjectNumber) last
    // changed: its drawing, annotations or rotation; 0 when it has not. Unlike pageRevision it
    // follows the page, not its place: moving, deleting or inserting pages changes no page's
    // content. Takes no lock.
    quint64 pageContentRevision(int objectNumber) const;

    // For the layer's own use.
    detail::DocumentData &data() const { return *d; }
    const std::shared_ptr<detail::DocumentData> &sharedData() const { return d; }

private:
    explicit PdfDocument(std::shared_ptr<detail::DocumentData> data);
    std::shared_ptr<detail::DocumentData> d;
};

} // namespace platform
