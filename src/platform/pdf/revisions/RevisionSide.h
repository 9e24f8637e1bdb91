// One of the two documents a revision comparison walks: each read takes the document's lock for
// itself alone and hands back plain values, so the walk never holds a lock between reads. A MuPDF
// error during a read throws PdfError. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QByteArray>

#include <map>
#include <optional>
#include <set>
#include <vector>

namespace platform::detail {

struct DocumentData;

class RevisionSide {
public:
    enum class Type { null, boolean, integer, real, name, string, array, dictionary, stream };

    // What one object is. For an array, dictionary or stream, `object` is the resolved object
    // (for a stream its dictionary) and identifies it within its document.
    struct Value {
        Type type = Type::null;
        bool boolean = false;
        qint64 integer = 0;
        float real = 0;
        QByteArray bytes; // a name's text or a string's bytes
        pdf_obj *object = nullptr;
        pdf_obj *reference = nullptr; // as found: for a stream, its indirect reference
    };

    // A dictionary found in an array, with its object number (0 when it is written in place).
    struct Listed {
        pdf_obj *dictionary = nullptr;
        int number = 0;
    };

    // A stream's filters: whether its data is an image format compared as it is stored, and the
    // filters written out (none when they refer to other objects and cannot stand for them).
    struct Filters {
        enum class Format { raw, jpeg, jpeg2000 };
        Format format = Format::raw;
        std::optional<QByteArray> written;
    };

    explicit RevisionSide(const DocumentData &data) : m_data(data) {}

    // The catalog; none without one.
    pdf_obj *catalog() const;
    bool wasRepaired() const;

    // The pages: each leaf of the page tree from the catalog's /Pages down its /Kids, told from
    // a node as MuPDF tells it (/Type /Pages, or without /Type: /Kids and no /MediaBox), whatever
    // /Type a leaf claims or leaves out. Every kid is visited, whatever /Count says.
    std::set<pdf_obj *> pages() const;

    Value value(pdf_obj *object) const;
    std::map<QByteArray, pdf_obj *> entries(pdf_obj *dictionary) const;
    std::vector<pdf_obj *> elements(pdf_obj *array) const;
    // The dictionaries among the elements of dictionary's array `key`, in order; none without it.
    std::vector<Listed> listedDictionaries(pdf_obj *dictionary, const char *key) const;
    Filters filters(pdf_obj *stream) const;
    // A stream's data decoded (reference as found, see Value); none when it decodes to more than
    // limit bytes or cannot be opened or read to its end.
    std::optional<QByteArray> decoded(pdf_obj *reference, qint64 limit) const;
    // The page's content (its /Contents value as found) as MuPDF reads it to draw the page
    // (ContentReading); none when it cannot be read whole within limit bytes. One hold of the lock.
    std::optional<QByteArray> contentReading(pdf_obj *page, pdf_obj *contents, qint64 limit) const;
    // Whether an appearance stream (reference as found) paints anything as MuPDF draws it
    // (AppearancePainting). One hold of the lock.
    bool appearancePaints(pdf_obj *appearance) const;
    // Every /DA string of the document: of each object in its cross-reference table and of the
    // dictionaries written in place inside them.
    std::vector<QByteArray> defaultAppearances() const;

    // A stream opened for reading, stored or decoded; read in pieces, each under the lock.
    class Reader {
    public:
        Reader(const RevisionSide &side, pdf_obj *reference, bool decoded);
        ~Reader();
        Reader(const Reader &) = delete;
        Reader &operator=(const Reader &) = delete;

        // Up to size bytes into buffer; 0 at the end.
        size_t read(unsigned char *buffer, size_t size);
        // A read failed: MuPDF ended the stream early.
        bool failed() const;

    private:
        const RevisionSide &m_side;
        fz_stream *m_stream = nullptr;
    };

private:
    template <class Body> void use(Body &&body) const;

    const DocumentData &m_data;
};

} // namespace platform::detail
