#include "platform/pdf/PdfDocument.h"

#include "platform/pdf/DocumentReleaser.h"
#include "platform/pdf/EmptyStreams.h"
#include "platform/pdf/PageBox.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/PublicKeySecurity.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cstring>
#include <string>
#include <thread>

namespace platform {

using detail::DocumentData;

namespace {

// Asked before any password is given: MuPDF answers by trying the empty one, which would replace
// the key a real password gave.
void noteLockAtOpen(DocumentData &data)
{
    mu::guard([&](fz_context *ctx) { data.lockedAtOpen = pdf_needs_password(ctx, data.doc.get()) != 0; });
}

} // namespace

PdfDocument::PdfDocument(std::shared_ptr<DocumentData> data) : d(std::move(data)) {}

namespace {

std::shared_ptr<DocumentData> openedData(const QByteArray &bytes, bool twin)
{
    std::shared_ptr<DocumentData> data(new DocumentData(twin), detail::releaseDocument);
    const detail::UseDocument use(*data);
    data->bytes = bytes;
    pdf_document *doc = nullptr;
    const auto *start = reinterpret_cast<const unsigned char *>(data->bytes.constData());
    const size_t size = static_cast<size_t>(data->bytes.size());
    try {
        doc = mu::openDocument(start, size);
    } catch (const PdfError &) {
        if (detail::namesPublicKeySecurity(data->bytes))
            throw PdfEncryptedForCertificates();
        throw;
    }
    data->doc.reset(doc);
    noteLockAtOpen(*data);
    return data;
}

std::shared_ptr<DocumentData> openedFile(const QString &path)
{
    std::shared_ptr<DocumentData> data(new DocumentData, detail::releaseDocument);
    const detail::UseDocument use(*data);
    // Opened here and kept open, so that a twin's bytes are read from the file the document was
    // read from, whatever comes to be at its path.
    const QByteArray name = QFile::encodeName(path);
    const int descriptor = ::open(name.constData(), O_RDONLY | O_CLOEXEC);
    if (descriptor < 0)
        throw PdfError("cannot open file '" + name.toStdString() + "': " + std::strerror(errno));
    data->file = ::fdopen(descriptor, "rb");
    if (!data->file) {
        ::close(descriptor);
        throw PdfError("cannot open file '" + name.toStdString() + "'");
    }
    pdf_document *doc = nullptr;
    try {
        mu::guard([&](fz_context *ctx) {
            fz_stream *stream = fz_open_file_ptr_no_close(ctx, data->file);
            fz_try(ctx)
            {
                doc = pdf_open_document_with_stream(ctx, stream);
            }
            fz_always(ctx)
            {
                fz_drop_stream(ctx, stream);
            }
            fz_catch(ctx)
            {
                fz_rethrow(ctx);
            }
        });
    } catch (const PdfError &) {
        if (detail::fileNamesPublicKeySecurity(path))
            throw PdfEncryptedForCertificates();
        throw;
    }
    data->doc.reset(doc);
    noteLockAtOpen(*data);
    return data;
}

} // namespace

PdfDocument PdfDocument::fromData(const QByteArray &bytes)
{
    return PdfDocument(openedData(bytes, false));
}

namespace {

// Read a piece at a time, so that a read no one waits for any more stops soon.
constexpr size_t kTwinReadPiece = size_t(1) << 20;

// The whole of file, read where it lies: pread leaves the file's place, where MuPDF reads with
// its own stream, alone.
std::optional<QByteArray> wholeFile(std::FILE *file, const std::function<bool()> &goOn)
{
    const int descriptor = ::fileno(file);
    struct stat status {};
    if (::fstat(descriptor, &status) != 0 || status.st_size <= 0)
        return std::nullopt;
    QByteArray bytes;
    bytes.resize(qsizetype(status.st_size));
    size_t read = 0;
    while (read < size_t(status.st_size)) {
        if (goOn && !goOn())
            return std::nullopt;
        const size_t piece = std::min(kTwinReadPiece, size_t(status.st_size) - read);
        const ssize_t got = ::pread(descriptor, bytes.data() + read, piece, off_t(read));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            break;
        read += size_t(got);
    }
    bytes.truncate(qsizetype(read));
    return bytes;
}

} // namespace

std::optional<QByteArray> PdfDocument::twinBytes(const std::function<bool()> &goOn) const
{
    // Set once where the document was opened, or an atomic: no lock needed, and none taken, so a
    // slow file keeps no one from the document.
    if (d->revision != 0 || d->lockedAtOpen || !d->doc)
        return std::nullopt;
    if (!d->bytes.isEmpty())
        return d->bytes;
    if (!d->file)
        return std::nullopt;
    std::optional<QByteArray> bytes = wholeFile(d->file, goOn);
    if (!bytes || bytes->isEmpty())
        return std::nullopt;
    return bytes;
}

bool PdfDocument::readsTwinBytesFromFile() const
{
    return d->bytes.isEmpty() && d->file;
}

std::optional<PdfDocument> PdfDocument::twin(const QByteArray &bytes) const
{
    if (bytes.isEmpty())
        return std::nullopt;
    // Its objects never meet another document's: it takes MuPDF's locks of its own, so reading it
    // never waits for another thread's reading.
    try {
        return PdfDocument(openedData(bytes, true));
    } catch (const PdfError &) {
        return std::nullopt;
    }
}

std::optional<PdfDocument> PdfDocument::twin() const
{
    const std::optional<QByteArray> bytes = twinBytes();
    return bytes ? twin(*bytes) : std::nullopt;
}

void PdfDocument::waitForFreedDocuments()
{
    detail::DocumentReleaser::instance().waitUntilIdle();
}

bool PdfDocument::isEveryDocumentFreed()
{
    // In this order: a document counts as going before it stops being live, and its going asks
    // for the memory back before it stops counting.
    return detail::liveDocuments() == 0 && detail::goingDocuments() == 0 &&
           detail::DocumentReleaser::instance().isIdle();
}

PdfDocument PdfDocument::fromFile(const QString &path)
{
    return PdfDocument(openedFile(path));
}

PdfDocument PdfDocument::create()
{
    std::shared_ptr<DocumentData> data(new DocumentData, detail::releaseDocument);
    const detail::UseDocument use(*data);
    pdf_document *doc = nullptr;
    mu::guard([&](fz_context *ctx) { doc = pdf_create_document(ctx); });
    data->doc.reset(doc);
    return PdfDocument(std::move(data));
}

bool PdfDocument::needsPassword() const
{
    // MuPDF answers by trying the empty password, which replaces the key a real one gave: the
    // content would no longer decrypt.
    if (d->unlocked)
        return false;
    const detail::UseDocument use(*d);
    int needs = 0;
    mu::guard([&](fz_context *ctx) { needs = pdf_needs_password(ctx, d->doc.get()); });
    return needs != 0;
}

bool PdfDocument::isPasswordProtected() const
{
    return d->lockedAtOpen;
}

bool PdfDocument::authenticate(const QString &password)
{
    const detail::UseDocument use(*d);
    const QByteArray utf8 = password.toUtf8();
    int ok = 0;
    mu::guard([&](fz_context *ctx) { ok = pdf_authenticate_password(ctx, d->doc.get(), utf8.constData()); });
    d->unlocked = ok != 0;
    d->pages.drop(d->doc.get());
    // What could not be read before may now show on any page.
    d->changedAll();
    d->contentChanged(0);
    return ok != 0;
}

quint64 PdfDocument::id() const
{
    return d->id;
}

quint64 PdfDocument::revision() const
{
    return d->revision;
}

quint64 PdfDocument::layoutRevision() const
{
    return d->layoutRevision;
}

quint64 PdfDocument::pageRevision(int index) const
{
    return d->revisionOf(index);
}

quint64 PdfDocument::pageContentRevision(int objectNumber) const
{
    return d->contentRevisions.of(objectNumber);
}

namespace {

// What a sidebar's first screen reads (the first pages' objects, page one's media and crop boxes
// and their sizes as shown), read with the page count while the tree is at hand. Under the
// document's lock.
void readFirstPages(DocumentData &d, int count)
{
    std::map<PdfBox, QRectF> boxes;
    std::map<PdfBox, QSizeF> sizes;
    std::vector<int> numbers;
    try {
        if (count > 0) {
            pdf_obj *first = d.pages.lookup(d.doc.get(), 0);
            for (const PdfBox box : {PdfBox::Media, PdfBox::Crop}) {
                boxes[box] = detail::pageBox(first, box);
                sizes[box] = detail::pageDisplaySize(first, box);
            }
        }
        for (int i = 0; i < std::min(count, detail::PageTable::kWalkedPages); ++i)
            numbers.push_back(d.pages.objectNumber(d.doc.get(), i));
    } catch (const PdfError &) {
        // What was read stands; the rest is read when asked for.
    }
    const std::lock_guard<std::mutex> held(d.knownLock);
    d.known.firstPageBoxes = std::move(boxes);
    d.known.firstPageDisplaySizes = std::move(sizes);
    d.known.firstObjectNumbers = std::move(numbers);
}

} // namespace

int PdfDocument::pageCount() const
{
    if (const int known = d->knownPageCount; known >= 0)
        return known;
    const detail::UseDocument use(*d);
    int count = 0;
    mu::guard([&](fz_context *ctx) { count = pdf_count_pages(ctx, d->doc.get()); });
    d->knownPageCount = count;
    readFirstPages(*d, count);
    return count;
}

std::optional<QString> PdfDocument::language() const
{
    const detail::UseDocument use(*d);
    pdf_obj *lang = nullptr;
    mu::guard(
        [&](fz_context *ctx) { lang = pdf_dict_getp(ctx, pdf_trailer(ctx, d->doc.get()), "Root/Lang"); });
    fz_context *ctx = mu::context();
    if (!pdf_is_string(ctx, lang))
        return std::nullopt;
    const char *text = nullptr;
    mu::guard([&](fz_context *c) { text = pdf_to_text_string(c, lang); });
    return QString::fromUtf8(text);
}

PdfPage PdfDocument::page(int index) const
{
    const detail::UseDocument use(*d);
    return PdfPage(detail::PageData::load(d, index));
}

int PdfDocument::pageObjectNumber(int index) const
{
    // From every page's number, read once per page-tree edit; a tree with a page that cannot be
    // read answers page by page.
    const auto known = [&]() -> std::optional<int> {
        const std::lock_guard<std::mutex> held(d->knownLock);
        const std::optional<std::vector<int>> &numbers = d->known.objectNumbers;
        if (numbers && index >= 0 && index < int(numbers->size()))
            return (*numbers)[size_t(index)];
        const std::vector<int> &first = d->known.firstObjectNumbers;
        if (index >= 0 && index < int(first.size()))
            return first[size_t(index)];
        return std::nullopt;
    };
    if (const std::optional<int> number = known())
        return *number;
    const detail::UseDocument use(*d);
    // Reading every page is worth it only when it is cheap: in a large document without the
    // page table, one of the first pages is found by a short walk instead.
    if (readsEveryPageCheaply()) {
        try {
            pageObjectNumbers();
        } catch (const PdfError &) {
        }
        if (const std::optional<int> number = known())
            return *number;
    }
    return d->pages.objectNumber(d->doc.get(), index);
}

std::optional<std::vector<int>> PdfDocument::knownPageObjectNumbers() const
{
    const std::lock_guard<std::mutex> held(d->knownLock);
    return d->known.objectNumbers;
}

std::vector<int> PdfDocument::pageObjectNumbers() const
{
    if (std::optional<std::vector<int>> known = knownPageObjectNumbers())
        return std::move(*known);
    const detail::UseDocument use(*d);
    const int count = pageCount();
    std::vector<int> numbers;
    numbers.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        numbers.push_back(d->pages.objectNumber(d->doc.get(), i));
    const std::lock_guard<std::mutex> held(d->knownLock);
    d->known.objectNumbers = numbers;
    return numbers;
}

namespace {

// A value one page's dictionary gives for a box (read, under the lock), page one's taken from
// what came with the page count when it is there.
template <class Value>
Value readPage(const PdfDocument &document, int index, PdfBox which,
               std::map<PdfBox, Value> DocumentData::KnownPages::*first, Value (*read)(pdf_obj *, PdfBox))
{
    DocumentData &d = document.data();
    if (index == 0) {
        const std::lock_guard<std::mutex> held(d.knownLock);
        const std::map<PdfBox, Value> &known = d.known.*first;
        if (const auto found = known.find(which); found != known.end())
            return found->second;
    }
    const detail::UseDocument use(d);
    if (index < 0 || index >= document.pageCount())
        throw PdfError("no page " + std::to_string(index));
    return read(d.pages.lookup(d.doc.get(), index), which);
}

template <class Value>
std::optional<std::vector<Value>>
knownOfEveryPage(const DocumentData &d, PdfBox which,
                 std::map<PdfBox, std::vector<Value>> DocumentData::KnownPages::*all)
{
    const std::lock_guard<std::mutex> held(d.knownLock);
    const std::map<PdfBox, std::vector<Value>> &known = d.known.*all;
    if (const auto found = known.find(which); found != known.end())
        return found->second;
    return std::nullopt;
}

// The value for every page, kept until the page tree changes or a page turns.
template <class Value>
std::vector<Value> readEveryPage(const PdfDocument &document, PdfBox which,
                                 std::map<PdfBox, std::vector<Value>> DocumentData::KnownPages::*all,
                                 Value (*read)(pdf_obj *, PdfBox))
{
    DocumentData &d = document.data();
    if (std::optional<std::vector<Value>> known = knownOfEveryPage(d, which, all))
        return std::move(*known);
    const detail::UseDocument use(d);
    const int count = document.pageCount();
    std::vector<Value> values;
    values.reserve(size_t(count));
    for (int i = 0; i < count; ++i)
        values.push_back(read(d.pages.lookup(d.doc.get(), i), which));
    const std::lock_guard<std::mutex> held(d.knownLock);
    (d.known.*all)[which] = values;
    return values;
}

} // namespace

QRectF PdfDocument::pageBox(int index, PdfBox which) const
{
    return readPage(*this, index, which, &DocumentData::KnownPages::firstPageBoxes, &detail::pageBox);
}

std::optional<std::vector<QRectF>> PdfDocument::knownPageBoxes(PdfBox which) const
{
    return knownOfEveryPage(*d, which, &DocumentData::KnownPages::boxes);
}

std::vector<QRectF> PdfDocument::pageBoxes(PdfBox which) const
{
    return readEveryPage(*this, which, &DocumentData::KnownPages::boxes, &detail::pageBox);
}

QSizeF PdfDocument::pageDisplaySize(int index, PdfBox which) const
{
    return readPage(*this, index, which, &DocumentData::KnownPages::firstPageDisplaySizes,
                    &detail::pageDisplaySize);
}

std::vector<QSizeF> PdfDocument::pageDisplaySizes(PdfBox which) const
{
    return readEveryPage(*this, which, &DocumentData::KnownPages::displaySizes, &detail::pageDisplaySize);
}

bool PdfDocument::readsEveryPageCheaply() const
{
    // Read at once, the pages of a document this small cost less than a frame even without the
    // page table.
    constexpr int kPagesReadAtOnce = 200;
    // Without the lock once the count is known: a hint, asked on the GUI thread while a render
    // may hold the document.
    return d->pages.isLoaded() || pageCount() <= kPagesReadAtOnce;
}

void PdfDocument::loadPageTable() const
{
    // Well under a millisecond of parsing per run.
    constexpr int kObjectsPerRun = 128;
    // Parsing takes MuPDF's locks too: while what the user looks at is drawn, the loading waits
    // between runs, for a while at most.
    constexpr auto kPause = std::chrono::microseconds(500);
    constexpr auto kLongestWait = std::chrono::milliseconds(250);
    auto waited = std::chrono::microseconds(0);
    const std::lock_guard<std::mutex> loading(d->tableLoading);
    for (;;) {
        while (waited < kLongestWait && detail::rendersUrgently(d->id)) {
            std::this_thread::sleep_for(kPause);
            waited += kPause;
        }
        const detail::UseDocument use(*d);
        if (d->pages.parseAhead(d->doc.get(), kObjectsPerRun)) {
            d->pages.load(d->doc.get());
            return;
        }
    }
}

namespace {

bool loadsObject(fz_context *ctx, pdf_document *doc, int number)
{
    const char type = pdf_get_xref_entry_no_null(ctx, doc, number)->type;
    if (type != 'n' && type != 'o')
        return true;
    bool loads = true;
    fz_try(ctx)
    {
        pdf_drop_obj(ctx, pdf_load_object(ctx, doc, number));
    }
    fz_catch(ctx)
    {
        loads = false;
    }
    return loads;
}

} // namespace

std::optional<int> PdfDocument::firstUnloadableObject(const std::atomic<bool> *stop) const
{
    constexpr int kObjectsPerRun = 256;
    int number = 1;
    for (;;) {
        if (stop && stop->load())
            return std::nullopt;
        const detail::UseDocument use(*d);
        pdf_document *doc = d->doc.get();
        int length = 0;
        std::optional<int> unloadable;
        mu::guard([&](fz_context *ctx) {
            // A repair while loading may change the length.
            length = pdf_xref_len(ctx, doc);
            for (const int end = std::min(length, number + kObjectsPerRun); number < end; ++number) {
                if (!loadsObject(ctx, doc, number)) {
                    unloadable = number;
                    return;
                }
            }
        });
        if (unloadable || number >= length)
            return unloadable;
    }
}

namespace {

void copyPassword(char (&target)[128], const QString &password)
{
    const QByteArray utf8 = password.toUtf8();
    if (utf8.size() >= static_cast<qsizetype>(sizeof target))
        throw PdfError("password too long");
    std::memcpy(target, utf8.constData(), static_cast<size_t>(utf8.size()) + 1);
}

} // namespace

QByteArray PdfDocument::write(const WriteOptions &options) const
{
    const detail::UseDocument use(*d);
    pdf_write_options opts = pdf_default_write_options;
    // Unreferenced objects (replaced content among them) do not survive a save.
    opts.do_garbage = 1;
    opts.do_compress = 1;
    opts.do_compress_images = 1;
    opts.do_compress_fonts = 1;
    switch (options.encryption) {
    case Encryption::Keep:
        opts.do_encrypt = PDF_ENCRYPT_KEEP;
        break;
    case Encryption::None:
        opts.do_encrypt = PDF_ENCRYPT_NONE;
        break;
    case Encryption::Aes256:
        opts.do_encrypt = PDF_ENCRYPT_AES_256;
        opts.permissions = ~0;
        copyPassword(opts.upwd_utf8, options.userPassword);
        copyPassword(opts.opwd_utf8, options.ownerPassword);
        break;
    }
    pdf_document *doc = d->doc.get();
    if (options.encryption == Encryption::Aes256 || (options.encryption == Encryption::Keep && doc->crypt))
        detail::fillEmptyStreams(doc);
    mu::Owned<fz_buffer> buffer;
    mu::guard([&](fz_context *ctx) { buffer.reset(fz_new_buffer(ctx, 64 * 1024)); });
    mu::Owned<fz_output> out;
    mu::guard([&](fz_context *ctx) { out.reset(fz_new_output_with_buffer(ctx, buffer.get())); });
    // MuPDF takes the encryption of a write from the document's own trailer, and removes or
    // replaces its /Encrypt entry there: put it back, so the document saves as before.
    mu::Owned<pdf_obj> encrypt;
    mu::guard([&](fz_context *ctx) {
        encrypt.reset(pdf_keep_obj(ctx, pdf_dict_get(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt))));
    });
    const auto restoreEncryption = [&] {
        if (options.encryption == Encryption::Keep)
            return;
        mu::guard([&](fz_context *ctx) {
            if (encrypt)
                pdf_dict_put(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt), encrypt.get());
            else
                pdf_dict_del(ctx, pdf_trailer(ctx, doc), PDF_NAME(Encrypt));
        });
    };
    try {
        mu::guard([&](fz_context *ctx) {
            pdf_write_document(ctx, doc, out.get(), &opts);
            fz_close_output(ctx, out.get());
        });
    } catch (...) {
        restoreEncryption();
        throw;
    }
    restoreEncryption();
    return mu::bytesOf(buffer.get());
}

} // namespace platform
