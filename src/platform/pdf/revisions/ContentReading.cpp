#include "platform/pdf/revisions/ContentReading.h"

#include "platform/pdf/mu/MuHandles.h"

#include <array>
#include <cstddef>

namespace platform::detail {

namespace {

// MuPDF's buffer processor with its inline images written as drawn: every other operator goes to
// it as MuPDF's parser reports it. The buffer processor writes an image's compressed data, which
// for a filtered image holds whatever bytes its decoder read past the data's end, and it cannot
// write an image whose colour space is an array (/Indexed, say).
struct Reader {
    pdf_processor super;
    pdf_processor *chain; // MuPDF's buffer processor, owned
    fz_buffer *buffer;    // what both write to, in order (the buffer processor writes unbuffered)
    size_t limit;
};

template <class Operator> struct Forward;
template <class... Args> struct Forward<void (*)(fz_context *, pdf_processor *, Args...)> {
    template <auto member> static void to(fz_context *ctx, pdf_processor *proc, Args... args)
    {
        pdf_processor *chain = reinterpret_cast<Reader *>(proc)->chain;
        (chain->*member)(ctx, chain, args...);
    }
};

// Every operator of MuPDF's processor but the three written here (BI, DP and BDC), in its order.
// clang-format off
#define MIRVO_FORWARDED_OPERATORS(X)                                                                               \
    X(op_w) X(op_j) X(op_J) X(op_M) X(op_d) X(op_ri) X(op_i) X(op_gs_begin)                                        \
    X(op_gs_BM) X(op_gs_ca) X(op_gs_CA) X(op_gs_SMask) X(op_gs_end) X(op_q) X(op_Q) X(op_cm)                       \
    X(op_m) X(op_l) X(op_c) X(op_v) X(op_y) X(op_h) X(op_re) X(op_S)                                               \
    X(op_s) X(op_F) X(op_f) X(op_fstar) X(op_B) X(op_Bstar) X(op_b) X(op_bstar)                                    \
    X(op_n) X(op_W) X(op_Wstar) X(op_BT) X(op_ET) X(op_Tc) X(op_Tw) X(op_Tz)                                       \
    X(op_TL) X(op_Tf) X(op_Tr) X(op_Ts) X(op_Td) X(op_TD) X(op_Tm) X(op_Tstar)                                     \
    X(op_TJ) X(op_Tj) X(op_squote) X(op_dquote) X(op_d0) X(op_d1) X(op_CS) X(op_cs)                                \
    X(op_SC_pattern) X(op_sc_pattern) X(op_SC_shade) X(op_sc_shade) X(op_SC_color) X(op_sc_color) X(op_G) X(op_g)  \
    X(op_RG) X(op_rg) X(op_K) X(op_k) X(op_sh) X(op_Do_image) X(op_Do_form) X(op_MP)                               \
    X(op_BMC) X(op_EMC) X(op_BX) X(op_EX) X(op_gs_OP) X(op_gs_op) X(op_gs_OPM) X(op_gs_UseBlackPtComp)             \
    X(op_END)
// clang-format on

// The list is checked against the processor of the MuPDF in use: an operator a later MuPDF adds
// would otherwise go unforwarded, and two pages differing in it would read alike.
static_assert(FZ_VERSION_MAJOR == 1 && FZ_VERSION_MINOR == 21,
              "ContentReading forwards MuPDF 1.21's content operators: check them against this MuPDF's");
constexpr std::size_t kOperatorCount =
    (offsetof(pdf_processor, op_END) - offsetof(pdf_processor, op_w)) / sizeof(pdf_processor::op_w) + 1;
static_assert(offsetof(pdf_processor, usage) ==
                  offsetof(pdf_processor, op_END) + sizeof(pdf_processor::op_END),
              "pdf_processor holds something after op_END that is no operator of 1.21's");
#define MIRVO_OFFSET(op) offsetof(pdf_processor, op),
// clang-format off
constexpr std::size_t kWrittenOperators[] = {
    MIRVO_FORWARDED_OPERATORS(MIRVO_OFFSET)
    offsetof(pdf_processor, op_BI), offsetof(pdf_processor, op_DP), offsetof(pdf_processor, op_BDC)};
// clang-format on
#undef MIRVO_OFFSET

// Whether the operators written cover each of the processor's once.
constexpr bool writesEveryOperatorOnce()
{
    std::array<bool, kOperatorCount> written{};
    for (const std::size_t offset : kWrittenOperators) {
        const std::size_t index = (offset - offsetof(pdf_processor, op_w)) / sizeof(pdf_processor::op_w);
        if (index >= kOperatorCount || written[index])
            return false;
        written[index] = true;
    }
    return std::size(kWrittenOperators) == kOperatorCount;
}
static_assert(kOperatorCount == 84, "MuPDF 1.21's processor has 84 content operators");
static_assert(writesEveryOperatorOnce(), "every content operator is forwarded or written here, once");

// The operator goes to the buffer processor; one it leaves out stays out, since MuPDF's parser
// does some work (loading a font, say) only for the operators a processor takes.
#define MIRVO_FORWARD(op)                                                                                    \
    reader->super.op = chain->op ? Forward<decltype(pdf_processor::op)>::to<&pdf_processor::op> : nullptr;

// The colour space of an image's pixels: MuPDF's device spaces by their names, any other by the
// name its /CS gives, a resource compared with the page's resources. False when neither tells it.
bool writeColorspace(fz_context *ctx, fz_buffer *out, fz_colorspace *colorspace, const char *name)
{
    if (!colorspace)
        fz_append_string(ctx, out, " /None");
    else if (colorspace == fz_device_gray(ctx))
        fz_append_string(ctx, out, " /G");
    else if (colorspace == fz_device_rgb(ctx))
        fz_append_string(ctx, out, " /RGB");
    else if (colorspace == fz_device_cmyk(ctx))
        fz_append_string(ctx, out, " /CMYK");
    else if (name)
        fz_append_printf(ctx, out, " /Resource %n", name);
    else
        return false;
    return true;
}

// Holds no C++ object of its own: MuPDF unwinds through it.
void writeInlineImage(fz_context *ctx, pdf_processor *proc, fz_image *image, const char *colorspaceName)
{
    Reader *reader = reinterpret_cast<Reader *>(proc);
    fz_buffer *out = reader->buffer;
    fz_pixmap *pixels = fz_get_unscaled_pixmap_from_image(ctx, image);
    fz_try(ctx)
    {
        const int width = fz_pixmap_width(ctx, pixels);
        const int height = fz_pixmap_height(ctx, pixels);
        const size_t row = size_t(width) * size_t(fz_pixmap_components(ctx, pixels));
        if (out->len + row * size_t(height) > reader->limit)
            fz_throw(ctx, FZ_ERROR_GENERIC, "inline image past the limit");
        fz_append_printf(ctx, out, "BI %d %d %d %d %d %d %d", width, height,
                         fz_pixmap_components(ctx, pixels), fz_pixmap_alpha(ctx, pixels), image->imagemask,
                         image->interpolate, image->orientation);
        if (!writeColorspace(ctx, out, fz_pixmap_colorspace(ctx, pixels), colorspaceName))
            fz_throw(ctx, FZ_ERROR_GENERIC, "inline image colour space not told");
        fz_append_string(ctx, out, " ID\n");
        const unsigned char *samples = fz_pixmap_samples(ctx, pixels);
        const ptrdiff_t stride = fz_pixmap_stride(ctx, pixels);
        for (int y = 0; y < height; ++y)
            fz_append_data(ctx, out, samples + ptrdiff_t(y) * stride, row);
        fz_append_string(ctx, out, "\nEI\n");
    }
    fz_always(ctx)
    {
        fz_drop_pixmap(ctx, pixels);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

// Dictionaries written in the content are written back by key, so that keys in another order read
// alike, as they do to MuPDF. Holds no C++ object of its own.
constexpr int kDeepestInPlace = 16;
void sortDictionaries(fz_context *ctx, pdf_obj *object, int depth)
{
    if (depth > kDeepestInPlace || pdf_is_indirect(ctx, object))
        return;
    if (pdf_is_dict(ctx, object)) {
        pdf_sort_dict(ctx, object);
        for (int i = 0; i < pdf_dict_len(ctx, object); ++i)
            sortDictionaries(ctx, pdf_dict_get_val(ctx, object, i), depth + 1);
    } else if (pdf_is_array(ctx, object)) {
        for (int i = 0; i < pdf_array_len(ctx, object); ++i)
            sortDictionaries(ctx, pdf_array_get(ctx, object, i), depth + 1);
    }
}

// The parser hands over a property list it parsed for this operator alone: sorting it changes
// nothing else.
void writeMarkedContentPoint(fz_context *ctx, pdf_processor *proc, const char *tag, pdf_obj *raw,
                             pdf_obj *cooked)
{
    pdf_processor *chain = reinterpret_cast<Reader *>(proc)->chain;
    sortDictionaries(ctx, raw, 0);
    chain->op_DP(ctx, chain, tag, raw, cooked);
}

void writeMarkedContentStart(fz_context *ctx, pdf_processor *proc, const char *tag, pdf_obj *raw,
                             pdf_obj *cooked)
{
    pdf_processor *chain = reinterpret_cast<Reader *>(proc)->chain;
    sortDictionaries(ctx, raw, 0);
    chain->op_BDC(ctx, chain, tag, raw, cooked);
}

void closeReader(fz_context *ctx, pdf_processor *proc)
{
    pdf_close_processor(ctx, reinterpret_cast<Reader *>(proc)->chain);
}

void dropReader(fz_context *ctx, pdf_processor *proc)
{
    pdf_processor *chain = reinterpret_cast<Reader *>(proc)->chain;
    chain->close_processor = nullptr; // a reading cut short is dropped as it is
    pdf_drop_processor(ctx, chain);
}

// Takes chain, also when it throws.
Reader *newReader(fz_context *ctx, pdf_processor *chain, fz_buffer *buffer, size_t limit)
{
    Reader *reader = nullptr;
    fz_var(reader);
    fz_try(ctx)
    {
        reader = static_cast<Reader *>(pdf_new_processor(ctx, sizeof(Reader)));
    }
    fz_catch(ctx)
    {
        chain->close_processor = nullptr;
        pdf_drop_processor(ctx, chain);
        fz_rethrow(ctx);
    }
    reader->chain = chain;
    reader->buffer = buffer;
    reader->limit = limit;
    reader->super.close_processor = closeReader;
    reader->super.drop_processor = dropReader;
    reader->super.op_BI = writeInlineImage;
    reader->super.op_DP = chain->op_DP ? writeMarkedContentPoint : nullptr;
    reader->super.op_BDC = chain->op_BDC ? writeMarkedContentStart : nullptr;
    MIRVO_FORWARDED_OPERATORS(MIRVO_FORWARD)
    return reader;
}

#undef MIRVO_FORWARD
#undef MIRVO_FORWARDED_OPERATORS

// The reading into buffer; false on any error MuPDF reports. Holds no C++ object of its own.
bool readInto(fz_context *ctx, pdf_document *doc, pdf_obj *page, pdf_obj *contents, size_t limit,
              fz_buffer *buffer)
{
    pdf_processor *reader = nullptr;
    fz_cookie cookie = {};
    bool read = false;
    fz_var(reader);
    fz_var(read);
    fz_try(ctx)
    {
        pdf_obj *resources = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        reader = &newReader(ctx, pdf_new_buffer_processor(ctx, buffer, 0), buffer, limit)->super;
        pdf_process_contents(ctx, reader, doc, resources, contents, &cookie);
        pdf_close_processor(ctx, reader);
        read = cookie.errors == 0 && cookie.incomplete == 0 && buffer->len <= limit;
    }
    fz_always(ctx)
    {
        if (reader)
            pdf_drop_processor(ctx, reader);
    }
    fz_catch(ctx)
    {
        read = false;
    }
    return read;
}

} // namespace

std::optional<QByteArray> ContentReading::read(fz_context *ctx, pdf_document *doc, pdf_obj *page,
                                               pdf_obj *contents, qint64 limit)
{
    if (limit < 0)
        return std::nullopt;
    fz_buffer *buffer = nullptr;
    fz_var(buffer);
    fz_try(ctx)
    {
        buffer = fz_new_buffer(ctx, 1024);
    }
    fz_catch(ctx)
    {
        return std::nullopt;
    }
    const mu::Owned<fz_buffer> owned(buffer);
    if (!readInto(ctx, doc, page, contents, size_t(limit), buffer))
        return std::nullopt;
    return mu::bytesOf(buffer);
}

} // namespace platform::detail
