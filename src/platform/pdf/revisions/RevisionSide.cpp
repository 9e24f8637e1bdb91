/*
 * Reads one revision's objects through MuPDF and hands them out as C++ values and borrowed object
 * pointers. use() holds the document for one batch of calls and runs the body under mu::guard.
 * MuPDF raises errors by a long jump that skips C++ destructors, so entries(), elements() and
 * pages() fetch a count first, size their vectors outside the body and fill them in a second
 * batch. Stream data comes through Reader, which opens in its constructor, is read in chunks by
 * decoded() and drops the stream in its destructor.
 */
#include "platform/pdf/revisions/RevisionSide.h"

#include "platform/pdf/DocumentData.h"
#include "platform/pdf/ObjectReference.h"
#include "platform/pdf/revisions/AppearancePainting.h"
#include "platform/pdf/revisions/ContentReading.h"

#include <algorithm>
#include <cstring>

namespace platform::detail {

namespace {

// Objects read per hold of the document's lock when every object is read.
constexpr int kObjectsPerHold = 256;
// Dictionaries and arrays written in place are followed this deep.
constexpr int kDeepestInPlace = 16;

// Holds no C++ object of its own: a MuPDF error may unwind through it.
void collectAppearances(fz_context *ctx, pdf_obj *object, int depth, std::vector<QByteArray> *found)
{
    // The object itself is depth 0, so what lies 16 levels inside it is still searched and level
    // 17 is not.
    if (depth > kDeepestInPlace)
        return;
    if (pdf_is_dict(ctx, object)) {
        // A /DA that is a reference is caught here as well, since MuPDF's accessors resolve it.
        // Visited by its own number, that string would give nothing, being neither dictionary nor
        // array.
        pdf_obj *appearance = pdf_dict_get(ctx, object, PDF_NAME(DA));
        if (pdf_is_string(ctx, appearance))
            found->emplace_back(pdf_to_str_buf(ctx, appearance), qsizetype(pdf_to_str_len(ctx, appearance)));
        const int count = pdf_dict_len(ctx, object);
        for (int i = 0; i < count; ++i) {
            pdf_obj *value = pdf_dict_get_val(ctx, object, i);
            // References are left alone because defaultAppearances() visits every object by
            // number; following them would report strings twice and could run in circles.
            if (!pdf_is_indirect(ctx, value))
                collectAppearances(ctx, value, depth + 1, found);
        }
    } else if (pdf_is_array(ctx, object)) {
        const int count = pdf_array_len(ctx, object);
        for (int i = 0; i < count; ++i) {
            pdf_obj *value = pdf_array_get(ctx, object, i);
            if (!pdf_is_indirect(ctx, value))
                collectAppearances(ctx, value, depth + 1, found);
        }
    }
}

// An object that cannot be read names nothing.
void collectObjectAppearances(fz_context *ctx, pdf_document *doc, int number, std::vector<QByteArray> *found)
{
    pdf_obj *reference = nullptr;
    // Without this the value set inside fz_try could be lost in the jump, and fz_always would drop
    // the wrong pointer.
    fz_var(reference);
    fz_try(ctx)
    {
        reference = objectReference(ctx, doc, number);
        collectAppearances(ctx, pdf_resolve_indirect(ctx, reference), 0, found);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, reference);
    }
    // The error ends here, so one broken object does not stop the rest of the batch. Strings found
    // in it before the error stay in the list.
    fz_catch(ctx) {}
}

} // namespace

template <class Body> void RevisionSide::use(Body &&body) const
{
    // Held until the guarded body has ended. Each use() is a hold of its own, and a body should
    // keep no C++ object with a destructor alive across a MuPDF call.
    const UseDocument use(m_data);
    mu::guard(std::forward<Body>(body));
}

pdf_obj *RevisionSide::catalog() const
{
    pdf_obj *root = nullptr;
    use([&](fz_context *ctx) {
        root = pdf_dict_get(ctx, pdf_trailer(ctx, m_data.doc.get()), PDF_NAME(Root));
        // Resolved so that the pointer is the object itself and can be compared or used as a key,
        // whichever reference led to it.
        root = pdf_is_dict(ctx, root) ? pdf_resolve_indirect(ctx, root) : nullptr;
    });
    return root;
}

bool RevisionSide::wasRepaired() const
{
    int repaired = 0;
    use([&](fz_context *ctx) { repaired = pdf_was_repaired(ctx, m_data.doc.get()); });
    return repaired != 0;
}

// Collects the leaves of the page tree with a stack of its own instead of recursion, so a deep
// tree cannot exhaust the call stack. The result is a set: page order is lost and a page listed
// twice appears once.
std::set<pdf_obj *> RevisionSide::pages() const
{
    pdf_obj *root = nullptr;
    use([&](fz_context *ctx) {
        pdf_obj *catalog = pdf_dict_get(ctx, pdf_trailer(ctx, m_data.doc.get()), PDF_NAME(Root));
        root = pdf_dict_get(ctx, catalog, PDF_NAME(Pages));
        root = pdf_is_dict(ctx, root) ? pdf_resolve_indirect(ctx, root) : nullptr;
    });
    std::set<pdf_obj *> pages;
    if (!root)
        return pages;
    std::set<pdf_obj *> nodes{root};
    std::vector<pdf_obj *> open{root};
    while (!open.empty()) {
        pdf_obj *node = open.back();
        open.pop_back();
        int count = 0;
        use([&](fz_context *ctx) { count = pdf_array_len(ctx, pdf_dict_get(ctx, node, PDF_NAME(Kids))); });
        std::vector<pdf_obj *> kids(size_t(count), nullptr);
        std::vector<char> inner(size_t(count), 0);
        use([&](fz_context *ctx) {
            pdf_obj *array = pdf_dict_get(ctx, node, PDF_NAME(Kids));
            for (int i = 0; i < count; ++i) {
                pdf_obj *kid = pdf_array_get(ctx, array, i);
                // The slot stays null and is passed over below.
                if (!pdf_is_dict(ctx, kid))
                    continue;
                kids[size_t(i)] = pdf_resolve_indirect(ctx, kid);
                pdf_obj *type = pdf_dict_get(ctx, kid, PDF_NAME(Type));
                // A /Type decides alone. Without one, a kid that has /Kids and no /MediaBox is an
                // inner node, and any other counts as a page.
                inner[size_t(i)] = type ? pdf_name_eq(ctx, type, PDF_NAME(Pages))
                                        : pdf_dict_get(ctx, kid, PDF_NAME(Kids)) &&
                                              !pdf_dict_get(ctx, kid, PDF_NAME(MediaBox));
            }
        });
        for (size_t i = 0; i < kids.size(); ++i) {
            if (!kids[i])
                continue;
            // An inner node is opened only the first time it is met, so a /Kids that leads back to
            // a node above it still ends.
            if (!inner[i])
                pages.insert(kids[i]);
            else if (nodes.insert(kids[i]).second)
                open.push_back(kids[i]);
        }
    }
    return pages;
}

RevisionSide::Value RevisionSide::value(pdf_obj *object) const
{
    Value value;
    value.reference = object;
    const char *text = nullptr;
    size_t length = 0;
    use([&](fz_context *ctx) {
        // Tested before the dictionary case, because a stream passes pdf_is_dict too and would be
        // taken for a plain dictionary. An object that fits no case, null included, keeps the
        // default type.
        if (pdf_is_indirect(ctx, object) && pdf_is_stream(ctx, object)) {
            value.type = Type::stream;
            value.object = pdf_resolve_indirect(ctx, object);
        } else if (pdf_is_dict(ctx, object)) {
            value.type = Type::dictionary;
            value.object = pdf_resolve_indirect(ctx, object);
        } else if (pdf_is_array(ctx, object)) {
            value.type = Type::array;
            value.object = pdf_resolve_indirect(ctx, object);
        } else if (pdf_is_bool(ctx, object)) {
            value.type = Type::boolean;
            value.boolean = pdf_to_bool(ctx, object) != 0;
        } else if (pdf_is_int(ctx, object)) {
            value.type = Type::integer;
            value.integer = pdf_to_int64(ctx, object);
        } else if (pdf_is_real(ctx, object)) {
            value.type = Type::real;
            value.real = pdf_to_real(ctx, object);
        } else if (pdf_is_name(ctx, object)) {
            value.type = Type::name;
            text = pdf_to_name(ctx, object);
            length = strlen(text);
        } else if (pdf_is_string(ctx, object)) {
            value.type = Type::string;
            text = pdf_to_str_buf(ctx, object);
            // A PDF string may contain zero bytes, so its length comes from MuPDF and not from
            // strlen as for names.
            length = pdf_to_str_len(ctx, object);
        }
    });
    // The bytes are copied after the body has ended, so no QByteArray is under construction when a
    // MuPDF error jumps out.
    if (text)
        value.bytes = QByteArray(text, qsizetype(length));
    return value;
}

std::map<QByteArray, pdf_obj *> RevisionSide::entries(pdf_obj *dictionary) const
{
    int count = 0;
    use([&](fz_context *ctx) { count = pdf_dict_len(ctx, dictionary); });
    std::vector<const char *> keys(size_t(count), nullptr);
    std::vector<pdf_obj *> values(size_t(count), nullptr);
    use([&](fz_context *ctx) {
        for (int i = 0; i < count; ++i) {
            keys[size_t(i)] = pdf_to_name(ctx, pdf_dict_get_key(ctx, dictionary, i));
            // Left unresolved, since value() recognises a stream only by its reference.
            values[size_t(i)] = pdf_dict_get_val(ctx, dictionary, i);
        }
    });
    std::map<QByteArray, pdf_obj *> entries;
    // emplace keeps the first value should a key come twice.
    for (size_t i = 0; i < keys.size(); ++i)
        entries.emplace(QByteArray(keys[i]), values[i]);
    return entries;
}

std::vector<pdf_obj *> RevisionSide::elements(pdf_obj *array) const
{
    int count = 0;
    // MuPDF gives length 0 for anything that is not an array, so such an object yields an empty
    // list.
    use([&](fz_context *ctx) { count = pdf_array_len(ctx, array); });
    std::vector<pdf_obj *> elements(size_t(count), nullptr);
    use([&](fz_context *ctx) {
        for (int i = 0; i < count; ++i)
            elements[size_t(i)] = pdf_array_get(ctx, array, i);
    });
    return elements;
}

std::vector<RevisionSide::Listed> RevisionSide::listedDictionaries(pdf_obj *dictionary, const char *key) const
{
    pdf_obj *array = nullptr;
    use([&](fz_context *ctx) {
        if (pdf_is_dict(ctx, dictionary)) {
            array = pdf_dict_gets(ctx, dictionary, key);
            if (!pdf_is_array(ctx, array))
                array = nullptr;
        }
    });
    if (!array)
        return {};
    std::vector<Listed> listed;
    for (pdf_obj *element : elements(array)) {
        Listed entry;
        use([&](fz_context *ctx) {
            if (pdf_is_dict(ctx, element)) {
                entry.dictionary = pdf_resolve_indirect(ctx, element);
                // An element written as 12 0 R gives 12. One written in place gives 0, which no
                // ordinary object has as its number.
                entry.number = pdf_is_indirect(ctx, element) ? pdf_to_num(ctx, element) : 0;
            }
        });
        // Elements that are no dictionaries are dropped, so positions in the result need not match
        // those in the array.
        if (entry.dictionary)
            listed.push_back(entry);
    }
    return listed;
}

RevisionSide::Filters RevisionSide::filters(pdf_obj *stream) const
{
    Filters filters;
    fz_buffer *buffer = nullptr;
    int last = 0; // 1: JPEG, 2: JPEG 2000
    use([&](fz_context *ctx) {
        // Filters are undone in order, so the last one names the form the data is left in:
        // [/FlateDecode /DCTDecode] is JPEG once Flate is undone. An empty array has no last
        // filter and counts as raw.
        pdf_obj *filter = pdf_resolve_indirect(ctx, pdf_dict_get(ctx, stream, PDF_NAME(Filter)));
        pdf_obj *lastFilter =
            pdf_is_array(ctx, filter) ? pdf_array_get(ctx, filter, pdf_array_len(ctx, filter) - 1) : filter;
        if (pdf_name_eq(ctx, lastFilter, PDF_NAME(DCTDecode)) || pdf_name_eq(ctx, lastFilter, PDF_NAME(DCT)))
            last = 1;
        else if (pdf_name_eq(ctx, lastFilter, PDF_NAME(JPXDecode)))
            last = 2;
        pdf_obj *parameters = pdf_resolve_indirect(ctx, pdf_dict_get(ctx, stream, PDF_NAME(DecodeParms)));
        buffer = fz_new_buffer(ctx, 64);
        fz_output *out = fz_new_output_with_buffer(ctx, buffer);
        fz_try(ctx)
        {
            pdf_print_obj(ctx, out, filter, 1, 1);
            fz_write_byte(ctx, out, ' ');
            pdf_print_obj(ctx, out, parameters, 1, 1);
            // Closing flushes what was printed into the buffer; dropping the output only frees it.
            fz_close_output(ctx, out);
        }
        fz_always(ctx)
        {
            fz_drop_output(ctx, out);
        }
        fz_catch(ctx)
        {
            // The rethrow leaves use() with an error, so the drop after it is never reached and
            // the buffer has to go here.
            fz_drop_buffer(ctx, buffer);
            buffer = nullptr;
            fz_rethrow(ctx);
        }
    });
    filters.format = last == 1   ? Filters::Format::jpeg
                     : last == 2 ? Filters::Format::jpeg2000
                                 : Filters::Format::raw;
    {
        const UseDocument use(m_data);
        // Parameters such as << /Columns 5 >> are kept as text, while << /JBIG2Globals 7 0 R >>
        // contains a reference and leaves written unset.
        const QByteArray written = mu::bytesOf(buffer);
        fz_drop_buffer(mu::context(), buffer);
        // "n g R" inside stands for an object that may itself have changed.
        if (!written.contains(" R"))
            filters.written = written;
    }
    return filters;
}

std::optional<QByteArray> RevisionSide::decoded(pdf_obj *reference, qint64 limit) const
{
    try {
        Reader reader(*this, reference, true);
        QByteArray data;
        std::vector<unsigned char> chunk(64 * 1024);
        for (;;) {
            const size_t count = reader.read(chunk.data(), chunk.size());
            // Zero bytes can mean the end or a broken stream, and only failed() tells them apart;
            // data cut short is not returned.
            if (count == 0)
                return reader.failed() ? std::nullopt : std::optional(data);
            data.append(reinterpret_cast<const char *>(chunk.data()), qsizetype(count));
            // Checked after each chunk, so at most one chunk over the limit is held. With a limit
            // of 100000 the first 65536 bytes pass and a full second chunk, making 131072, gives
            // none. Exactly the limit is allowed.
            if (data.size() > limit)
                return std::nullopt;
        }
    } catch (const PdfError &) {
        return std::nullopt;
    }
}

std::optional<QByteArray> RevisionSide::contentReading(pdf_obj *page, pdf_obj *contents, qint64 limit) const
{
    // Held for the whole reading, but without mu::guard, so MuPDF errors must be caught inside the
    // called function. appearancePaints() works the same way.
    const UseDocument use(m_data);
    return ContentReading::read(mu::context(), m_data.doc.get(), page, contents, limit);
}

bool RevisionSide::appearancePaints(pdf_obj *appearance) const
{
    const UseDocument use(m_data);
    return AppearancePainting::paints(mu::context(), appearance);
}

std::vector<QByteArray> RevisionSide::defaultAppearances() const
{
    int count = 0;
    use([&](fz_context *ctx) { count = pdf_xref_len(ctx, m_data.doc.get()); });
    std::vector<QByteArray> found;
    // Starts at 1 because object 0 heads the list of free objects. With 600 entries the holds
    // cover 1 to 256, 257 to 512 and 513 to 599, and the document is released in between.
    for (int first = 1; first < count; first += kObjectsPerHold) {
        use([&](fz_context *ctx) {
            for (int number = first; number < std::min(count, first + kObjectsPerHold); ++number)
                collectObjectAppearances(ctx, m_data.doc.get(), number, &found);
        });
    }
    return found;
}

RevisionSide::Reader::Reader(const RevisionSide &side, pdf_obj *reference, bool decoded) : m_side(side)
{
    side.use([&](fz_context *ctx) {
        // Decoded applies the stream's filters; raw gives the bytes as stored. If opening throws,
        // the destructor does not run, and there is no stream to drop.
        m_stream = decoded ? pdf_open_stream(ctx, reference) : pdf_open_raw_stream(ctx, reference);
    });
}

RevisionSide::Reader::~Reader()
{
    // Dropping a stream can touch the document behind it, so the document is held here too.
    const UseDocument use(m_side.m_data);
    fz_drop_stream(mu::context(), m_stream);
}

size_t RevisionSide::Reader::read(unsigned char *buffer, size_t size)
{
    size_t count = 0;
    // fz_read goes on until the buffer is full or the data ends, so a short count means the end
    // was reached.
    m_side.use([&](fz_context *ctx) { count = fz_read(ctx, m_stream, buffer, size); });
    return count;
}

bool RevisionSide::Reader::failed() const
{
    const UseDocument use(m_side.m_data);
    // MuPDF may treat a read error as the end of the data and only set this flag, so it has to be
    // asked after the last read.
    return m_stream->error != 0;
}

} // namespace platform::detail
