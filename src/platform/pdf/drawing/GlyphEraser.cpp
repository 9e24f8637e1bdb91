/*
 * Removes from a PDF content stream the glyphs whose centres lie in an area, while the glyphs that
 * stay keep their positions. Eraser::run reads the stream token by token, collects operands until
 * an operator comes, and operate tracks the graphics and text state that places each glyph. Text
 * operators that lose glyphs become TJ arrays in which numbers replace the lost advances. A form
 * is gone through by a nested Eraser that shares the font list, and is copied if it changes. The
 * edits are recorded as byte ranges and spliced in at the end, so everything else stays byte for
 * byte.
 */
#include "platform/pdf/drawing/GlyphEraser.h"

#include <memory>
#include <vector>

namespace platform::detail {
namespace {

// Forms nested deeper than this are left as they are, which also ends the descent into a form that
// shows itself.
constexpr int kMaxFormDepth = 12;

// The text parameters as the operators set them, in unscaled text space units. scale is a factor,
// so 80 Tz is stored as 0.8. font stays null until a Tf loads one, and no text is handled while it
// is null.
struct TextState {
    float charSpace = 0;
    float wordSpace = 0;
    float scale = 1;
    float leading = 0;
    float size = 0;
    float rise = 0;
    pdf_font_desc *font = nullptr; // held by the eraser's font list
};

// What q saves and Q restores. The text matrices are kept in Eraser instead, because q and Q do
// not cover them.
struct GraphicsState {
    fz_matrix ctm = fz_identity;
    TextState text;
};

// One value waiting for its operator. Object holds arrays as well as dictionaries, so a user has
// to check which it got; Other keeps the place of tokens that are not read further.
struct Operand {
    enum class Kind { Number, String, Name, Object, Other };
    Kind kind = Kind::Other;
    float number = 0;
    QByteArray bytes; // a string's bytes or a name
    mu::Owned<pdf_obj> object;
};

// Replaces the bytes from start up to but not including end, counted in the original content.
struct Edit {
    qsizetype start;
    qsizetype end;
    QByteArray replacement;
};

// The fonts the content selects, dropped when the whole content has been gone through.
struct Fonts {
    // Each successful Tf adds one reference, also for a font selected before, and each is dropped
    // once here. The states hold plain pointers, so the list has to outlive the erasers that use
    // it.
    ~Fonts()
    {
        for (pdf_font_desc *font : held)
            pdf_drop_font(mu::context(), font);
    }
    std::vector<pdf_font_desc *> held;
};

// A PDF number: fixed point (PDF has no exponents), without trailing zeros.
QByteArray pdfNumber(double value)
{
    // 12.5 becomes "12.50000" and then "12.5"; 100 becomes "100.00000", where the stripping stops
    // at the point, so its own zeros stay.
    QByteArray text = QByteArray::number(value, 'f', 5);
    while (text.endsWith('0'))
        text.chop(1);
    if (text.endsWith('.'))
        text.chop(1);
    // A tiny negative value such as -0.000001 rounds to "-0.00000" and would end up as "-0".
    return text == "-0" ? QByteArray("0") : text;
}

// The TJ array of what a text-showing operator keeps: the kept codes as they were, and numbers
// that move on by what was taken out.
class KeptText {
public:
    // Each of keep and shift first writes out what the other has gathered, so run and pending are
    // not both filled and the items keep their order. Keeping A, shifting by -600 and -50 and
    // keeping B gives [<41> -650 <42>].
    void keep(const unsigned char *code, int length)
    {
        flushShift();
        run.append(reinterpret_cast<const char *>(code), length);
    }
    void shift(double amount)
    {
        flushRun();
        pending += amount;
    }
    QByteArray array()
    {
        flushRun();
        flushShift();
        return '[' + items + ']';
    }

private:
    void flushRun()
    {
        // Hex strings need no escaping, whatever bytes the codes hold.
        if (!run.isEmpty())
            items += '<' + run.toHex() + '>';
        run.clear();
    }
    void flushShift()
    {
        if (pending != 0)
            items += ' ' + pdfNumber(pending) + ' ';
        pending = 0;
    }

    QByteArray items;
    QByteArray run;
    double pending = 0;
};

// Goes through one content stream, either the page's or a form's. It is good for a single run,
// since the edits, the states and the lexer buffer are not reset.
class Eraser {
public:
    Eraser(pdf_document *doc, pdf_obj *resources, const GraphicsState &start, fz_rect area, int depth,
           Fonts &fonts)
        : doc(doc), resources(resources), area(area), depth(depth), fonts(fonts), states{start}
    {
    }
    ~Eraser()
    {
        // The buffer is released only if run got as far as setting it up; opening the stream
        // before that may throw.
        if (lexbufReady)
            pdf_lexbuf_fin(mu::context(), &lexbuf.base);
    }
    Eraser(const Eraser &) = delete;
    Eraser &operator=(const Eraser &) = delete;

    ErasedGlyphs run(const QByteArray &content);

private:
    void operate(const QByteArray &op, qsizetype start, qsizetype end);
    bool numbers(int count, float *out) const;
    const Operand *last(Operand::Kind kind) const;
    void selectFont(const QByteArray &name, float size);
    void show(const QByteArray &prefix, const QByteArray &string, pdf_obj *array, qsizetype start,
              qsizetype end);
    bool showString(const QByteArray &string, KeptText &kept);
    void advance(float amount);
    void showForm(const QByteArray &name, qsizetype start, qsizetype end);
    pdf_obj *ownXObjects();
    void skipInlineImage();

    pdf_document *doc;
    pdf_obj *resources;
    fz_rect area;
    int depth;
    Fonts &fonts;
    std::vector<GraphicsState> states;
    fz_matrix tm = fz_identity;
    fz_matrix tlm = fz_identity;
    std::vector<Operand> operands;
    std::vector<Edit> edits;
    mu::Owned<pdf_obj> copiedResources;
    mu::Owned<fz_stream> stream;
    pdf_lexbuf_large lexbuf{};
    bool lexbufReady = false;
};

ErasedGlyphs Eraser::run(const QByteArray &content)
{
    mu::guard([&](fz_context *ctx) {
        stream.reset(fz_open_memory(ctx, reinterpret_cast<const unsigned char *>(content.constData()),
                                    size_t(content.size())));
    });
    pdf_lexbuf_init(mu::context(), &lexbuf.base, PDF_LEXBUF_LARGE);
    lexbufReady = true;
    pdf_lexbuf &buffer = lexbuf.base;

    // start is the end of the previous operator, so the range from start to position covers an
    // operator together with its operands.
    qsizetype start = 0;
    int64_t position = 0;
    for (;;) {
        pdf_token token = PDF_TOK_EOF;
        const int64_t before = position;
        mu::guard([&](fz_context *ctx) {
            token = pdf_lex(ctx, stream.get(), &buffer);
            position = fz_tell(ctx, stream.get());
        });
        if (token == PDF_TOK_EOF || token == PDF_TOK_ENDSTREAM)
            break;
        // A token that takes no bytes would repeat for ever.
        if (position == before)
            throw PdfError("content stream cannot be read");
        Operand operand;
        switch (token) {
        case PDF_TOK_INT:
            operand.kind = Operand::Kind::Number;
            operand.number = float(buffer.i);
            break;
        case PDF_TOK_REAL:
            operand.kind = Operand::Kind::Number;
            operand.number = buffer.f;
            break;
        case PDF_TOK_STRING:
            operand.kind = Operand::Kind::String;
            // The bytes are copied because the next token overwrites the buffer. The length is
            // given explicitly, since a string may contain zero bytes.
            operand.bytes = QByteArray(buffer.scratch, qsizetype(buffer.len));
            break;
        case PDF_TOK_NAME:
            operand.kind = Operand::Kind::Name;
            operand.bytes = QByteArray(buffer.scratch);
            break;
        case PDF_TOK_OPEN_ARRAY:
            operand.kind = Operand::Kind::Object;
            mu::guard([&](fz_context *ctx) {
                operand.object.reset(pdf_parse_array(ctx, doc, stream.get(), &buffer));
            });
            break;
        case PDF_TOK_OPEN_DICT:
            operand.kind = Operand::Kind::Object;
            mu::guard([&](fz_context *ctx) {
                operand.object.reset(pdf_parse_dict(ctx, doc, stream.get(), &buffer));
            });
            break;
        case PDF_TOK_KEYWORD: {
            const QByteArray op(buffer.scratch);
            if (op == "BI") {
                skipInlineImage();
                // The image was read straight from the stream, so the position is fetched again;
                // otherwise the next edit's range would start inside the image.
                mu::guard([&](fz_context *ctx) { position = fz_tell(ctx, stream.get()); });
            } else {
                operate(op, start, qsizetype(position));
            }
            operands.clear();
            start = qsizetype(position);
            continue;
        }
        default:
            break;
        }
        operands.push_back(std::move(operand));
    }

    ErasedGlyphs result;
    result.changed = !edits.empty();
    // Without edits the content and resources of the result stay empty, so changed has to be
    // looked at first.
    if (!result.changed)
        return result;
    qsizetype at = 0;
    // Operators are handled in stream order, so the edits are sorted and do not overlap, and one
    // pass copies the stretches between them.
    for (const Edit &edit : edits) {
        result.content += content.mid(at, edit.start - at);
        result.content += edit.replacement;
        at = edit.end;
    }
    result.content += content.mid(at);
    result.resources = std::move(copiedResources);
    return result;
}

// The last count operands as numbers; false when they are not.
bool Eraser::numbers(int count, float *out) const
{
    if (int(operands.size()) < count)
        return false;
    const std::size_t first = operands.size() - std::size_t(count);
    for (int i = 0; i < count; ++i) {
        const Operand &operand = operands[first + std::size_t(i)];
        if (operand.kind != Operand::Kind::Number)
            return false;
        out[i] = operand.number;
    }
    return true;
}

// Searches from the end, so surplus operands in front of the wanted one do no harm.
const Operand *Eraser::last(Operand::Kind kind) const
{
    for (auto it = operands.rbegin(); it != operands.rend(); ++it)
        if (it->kind == kind)
            return &*it;
    return nullptr;
}

// Follows the operators that decide where glyphs land and ignores the rest. An operator with
// missing or wrong operands changes nothing.
void Eraser::operate(const QByteArray &op, qsizetype start, qsizetype end)
{
    // These references point into states, so they must not be used after q or Q has changed the
    // vector.
    GraphicsState &state = states.back();
    TextState &text = state.text;
    float v[6];
    if (op == "q") {
        states.push_back(state);
    } else if (op == "Q") {
        // The bottom state is kept, so that a surplus Q leaves a state to work with.
        if (states.size() > 1)
            states.pop_back();
    } else if (op == "cm") {
        // The new matrix goes on the left because it applies first, before what was in force.
        if (numbers(6, v))
            state.ctm = fz_concat(fz_make_matrix(v[0], v[1], v[2], v[3], v[4], v[5]), state.ctm);
    } else if (op == "BT") {
        tm = tlm = fz_identity;
    } else if (op == "Tc") {
        if (numbers(1, v))
            text.charSpace = v[0];
    } else if (op == "Tw") {
        if (numbers(1, v))
            text.wordSpace = v[0];
    } else if (op == "Tz") {
        if (numbers(1, v))
            text.scale = v[0] / 100;
    } else if (op == "TL") {
        if (numbers(1, v))
            text.leading = v[0];
    } else if (op == "Ts") {
        if (numbers(1, v))
            text.rise = v[0];
    } else if (op == "Tf") {
        const Operand *name = last(Operand::Kind::Name);
        if (name && numbers(1, v))
            selectFont(name->bytes, v[0]);
    } else if (op == "Td" || op == "TD") {
        if (numbers(2, v)) {
            if (op == "TD")
                text.leading = -v[1];
            tlm = fz_pre_translate(tlm, v[0], v[1]);
            tm = tlm;
        }
    } else if (op == "Tm") {
        if (numbers(6, v))
            tm = tlm = fz_make_matrix(v[0], v[1], v[2], v[3], v[4], v[5]);
    } else if (op == "T*") {
        tlm = fz_pre_translate(tlm, 0, -text.leading);
        tm = tlm;
    } else if (op == "Tj" || op == "'" || op == "\"") {
        const Operand *string = last(Operand::Kind::String);
        if (!string)
            return;
        QByteArray prefix;
        if (op == "\"") {
            // The operands are word spacing, character spacing and string, so the two numbers
            // stand at n - 3 and n - 2. Both are checked before the state is touched.
            const std::size_t n = operands.size();
            if (n < 3 || operands[n - 3].kind != Operand::Kind::Number ||
                operands[n - 2].kind != Operand::Kind::Number)
                return;
            const float wordSpace = operands[n - 3].number;
            const float charSpace = operands[n - 2].number;
            text.wordSpace = wordSpace;
            text.charSpace = charSpace;
            // The TJ that may replace this operator sets no spacing and starts no line, so the
            // prefix has to. 3 0.5 (ab) " turns into 3 Tw 0.5 Tc T* and then the array.
            prefix = pdfNumber(wordSpace) + " Tw " + pdfNumber(charSpace) + " Tc ";
        }
        if (op != "Tj") {
            tlm = fz_pre_translate(tlm, 0, -text.leading);
            tm = tlm;
            prefix += "T* ";
        }
        show(prefix, string->bytes, nullptr, start, end);
    } else if (op == "TJ") {
        const Operand *array = last(Operand::Kind::Object);
        // A dictionary is an Object operand too, hence the check.
        if (array && pdf_is_array(mu::context(), array->object.get()))
            show({}, {}, array->object.get(), start, end);
    } else if (op == "Do") {
        const Operand *name = last(Operand::Kind::Name);
        if (name)
            showForm(name->bytes, start, end);
    }
}

// The size and the cleared font are set first, so a font that is missing or fails to load does not
// leave the previous one selected.
void Eraser::selectFont(const QByteArray &name, float size)
{
    TextState &text = states.back().text;
    text.size = size;
    text.font = nullptr;
    fz_context *ctx = mu::context();
    pdf_obj *font = pdf_dict_gets(ctx, pdf_dict_get(ctx, resources, PDF_NAME(Font)), name.constData());
    if (!pdf_is_dict(ctx, font))
        return;
    pdf_font_desc *loaded = nullptr;
    try {
        mu::guard([&](fz_context *c) { loaded = pdf_load_font(c, doc, resources, font); });
    } catch (const PdfError &) {
        return; // shown as nothing, moved past as nothing: MuPDF draws no text in it either
    }
    fonts.held.push_back(loaded);
    text.font = loaded;
}

// Needs a selected font, which show checks before it calls. The horizontal scale applies only to
// horizontal writing.
void Eraser::advance(float amount)
{
    if (states.back().text.font->wmode == 0)
        tm = fz_pre_translate(tm, amount * states.back().text.scale, 0);
    else
        tm = fz_pre_translate(tm, 0, amount);
}

// Walks the text in order, moving the text matrix and filling kept as it goes, and records an edit
// only when a glyph was taken out. The text matrix moves either way, since later operators
// continue from it.
void Eraser::show(const QByteArray &prefix, const QByteArray &string, pdf_obj *array, qsizetype start,
                  qsizetype end)
{
    const TextState &text = states.back().text;
    if (!text.font)
        return;
    KeptText kept;
    bool erased = false;
    fz_context *ctx = mu::context();
    if (array) {
        for (int i = 0, n = pdf_array_len(ctx, array); i < n; ++i) {
            pdf_obj *item = pdf_array_get(ctx, array, i);
            if (pdf_is_string(ctx, item)) {
                // Must not be shortened to a || that skips the call: every string has to move the
                // matrix and add its codes to kept.
                erased |= showString(
                    QByteArray(pdf_to_str_buf(ctx, item), qsizetype(pdf_to_str_len(ctx, item))), kept);
            } else {
                const float number = pdf_to_real(ctx, item);
                // TJ numbers count backwards in thousandths of the size: -250 at size 12 moves on
                // by 3.
                advance(-number * text.size * 0.001f);
                kept.shift(number);
            }
        }
    } else {
        erased = showString(string, kept);
    }
    // Even when no glyph is left the array is written, because its number still carries the move.
    // The line breaks keep the new text apart from its neighbours, as the replaced range includes
    // the white space around the operands.
    if (erased)
        edits.push_back({start, end, '\n' + prefix + kept.array() + " TJ\n"});
}

// Moves the text matrix over the string's glyphs as MuPDF's interpreter does, keeping in kept
// the codes of glyphs outside the area; answers whether any was taken out.
bool Eraser::showString(const QByteArray &string, KeptText &kept)
{
    const TextState &text = states.back().text;
    pdf_font_desc *font = text.font;
    fz_context *ctx = mu::context();
    // The advance of a removed glyph goes into the array in thousandths of the font size.
    const bool canShift = font->wmode == 0 && text.size * text.scale != 0;
    const float ascender = fz_font_ascender(ctx, font->font);
    const float descender = fz_font_descender(ctx, font->font);
    bool erased = false;
    auto *s = reinterpret_cast<unsigned char *>(const_cast<char *>(string.constData()));
    unsigned char *end = s + string.size();
    while (s < end) {
        unsigned int cpt = 0;
        const int length = pdf_decode_cmap(font->encoding, s, end, &cpt);
        const unsigned char *code = s;
        s += length;
        const int cid = pdf_lookup_cmap(font->encoding, cpt);
        if (cid < 0) {
            kept.keep(code, length); // not shown, and no move
            continue;
        }
        // Word spacing applies to the single-byte code 32 only, not to a two-byte code with the
        // same value.
        const bool space = cpt == 32 && length == 1;
        float move = 0;
        float glyphAdvance = 0;
        fz_matrix trm = fz_identity;
        if (font->wmode == 0) {
            // The move uses the width the PDF gives, while the box below uses the advance of the
            // font program, which can differ.
            const float width = pdf_lookup_hmtx(ctx, font, cid).w * 0.001f;
            move = (width * text.size + text.charSpace) * text.scale;
            const fz_matrix tsm = fz_make_matrix(text.size * text.scale, 0, 0, text.size, 0, text.rise);
            trm = fz_concat(fz_concat(tsm, tm), states.back().ctm);
            mu::guard([&](fz_context *c) {
                glyphAdvance = fz_advance_glyph(c, font->font, pdf_font_cid_to_gid(c, font, cid), 0);
            });
        } else {
            move = pdf_lookup_vmtx(ctx, font, cid).w * 0.001f * text.size + text.charSpace;
        }
        const float spaceMove = space ? text.wordSpace : 0;
        bool inside = false;
        if (canShift) {
            // The box is measured in ems and carried by trm through size, rise, text matrix and
            // ctm into the area's space. With ascender 0.8, descender -0.2 and size 10 on upright
            // text, the centre lies 3 units above the baseline.
            const fz_rect box = fz_transform_rect(fz_make_rect(0, descender, glyphAdvance, ascender), trm);
            const float x = (box.x0 + box.x1) / 2;
            const float y = (box.y0 + box.y1) / 2;
            inside = x >= area.x0 && x <= area.x1 && y >= area.y0 && y <= area.y1;
        }
        if (inside) {
            // What the interpreter moves by, in thousandths of the size (the scaling cancels out).
            const double width = pdf_lookup_hmtx(ctx, font, cid).w / 1000.0;
            // With width 0.5, size 10 and character spacing 0.5 the glyph moved by 5.5, which
            // gives -5.5 * 1000 / 10 = -550. TJ reads that back as 550 * 10 / 1000 = 5.5.
            kept.shift(-(width * text.size + text.charSpace + spaceMove) * 1000 / text.size);
            erased = true;
        } else {
            kept.keep(code, length);
        }
        // Moves only after the box was tested, because the glyph stands at the matrix as it was
        // before. A removed glyph moves it too.
        if (font->wmode == 0) {
            tm = fz_pre_translate(tm, move, 0);
        } else {
            tm = fz_pre_translate(tm, 0, move);
        }
        if (space)
            advance(text.wordSpace);
    }
    return erased;
}

// Makes the copy on the first call and returns the same dictionary afterwards. Both the resources
// and their XObject dictionary are copied, since adding a name to a shared one would change other
// content that uses it. The result belongs to copiedResources.
pdf_obj *Eraser::ownXObjects()
{
    fz_context *ctx = mu::context();
    if (!copiedResources) {
        mu::guard([&](fz_context *c) {
            copiedResources.reset(pdf_is_dict(c, resources) ? pdf_copy_dict(c, resources)
                                                            : pdf_new_dict(c, doc, 2));
            pdf_obj *xobjects = pdf_dict_get(c, copiedResources.get(), PDF_NAME(XObject));
            pdf_dict_put_drop(c, copiedResources.get(), PDF_NAME(XObject),
                              pdf_is_dict(c, xobjects) ? pdf_copy_dict(c, xobjects)
                                                       : pdf_new_dict(c, doc, 1));
        });
    }
    return pdf_dict_get(ctx, copiedResources.get(), PDF_NAME(XObject));
}

// A form that loses glyphs here is copied with its new content, for this use only.
void Eraser::showForm(const QByteArray &name, qsizetype start, qsizetype end)
{
    fz_context *ctx = mu::context();
    pdf_obj *form = pdf_dict_gets(ctx, pdf_dict_get(ctx, resources, PDF_NAME(XObject)), name.constData());
    if (!pdf_is_stream(ctx, form) ||
        !pdf_name_eq(ctx, pdf_dict_get(ctx, form, PDF_NAME(Subtype)), PDF_NAME(Form)) ||
        depth >= kMaxFormDepth)
        return;
    pdf_obj *formResources = pdf_dict_get(ctx, form, PDF_NAME(Resources));
    // A form without resources of its own looks its names up in those of the content that shows
    // it.
    if (!pdf_is_dict(ctx, formResources))
        formResources = resources;
    // A copy, so what the form does to the state ends with the form. The form's matrix applies
    // before the matrix in force at the Do.
    GraphicsState inside = states.back();
    inside.ctm = fz_concat(pdf_dict_get_matrix(ctx, form, PDF_NAME(Matrix)), inside.ctm);
    mu::Owned<fz_buffer> buffer;
    mu::guard([&](fz_context *c) { buffer.reset(pdf_load_stream(c, form)); });
    // On the heap: each holds a large lexer buffer, and forms nest.
    const auto eraser = std::make_unique<Eraser>(doc, formResources, inside, area, depth + 1, fonts);
    ErasedGlyphs erased = eraser->run(mu::bytesOf(buffer.get()));
    if (!erased.changed)
        return;

    mu::Owned<pdf_obj> copy;
    // The new object starts with the form's dictionary entries and gets its stream next. The
    // original object is not written to, so its other uses keep their glyphs.
    mu::guard([&](fz_context *c) { copy.reset(pdf_add_object_drop(c, doc, pdf_copy_dict(c, form))); });
    mu::Owned<fz_buffer> content;
    mu::guard([&](fz_context *c) {
        content.reset(fz_new_buffer_from_copied_data(
            c, reinterpret_cast<const unsigned char *>(erased.content.constData()),
            size_t(erased.content.size())));
        // The final 0 says that the bytes are not compressed.
        pdf_update_stream(c, doc, copy.get(), content.get(), 0);
        if (erased.resources)
            pdf_dict_put(c, copy.get(), PDF_NAME(Resources), erased.resources.get());
    });
    pdf_obj *xobjects = ownXObjects();
    char copyName[32] = {};
    mu::guard([&](fz_context *c) {
        // Takes the first number whose name is still free in the copied dictionary, so neither the
        // file's own names nor earlier copies are overwritten.
        for (int i = 0;; ++i) {
            fz_snprintf(copyName, sizeof copyName, "MirvoFm%d", i);
            if (!pdf_dict_gets(c, xobjects, copyName))
                break;
        }
        pdf_dict_puts(c, xobjects, copyName, copy.get());
    });
    edits.push_back({start, end, "\n/" + QByteArray(copyName) + " Do\n"});
}

// Reads past an inline image (BI … ID data EI) as MuPDF's interpreter does.
void Eraser::skipInlineImage()
{
    fz_stream *file = stream.get();
    pdf_obj *rdb = resources;
    pdf_lexbuf *buffer = &lexbuf.base;
    pdf_document *document = doc;
    mu::guard([&](fz_context *ctx) {
        pdf_obj *dict = nullptr;
        fz_image *image = nullptr;
        // Both are assigned inside fz_try and read in fz_always; without fz_var their values could
        // be lost when an error jumps out.
        fz_var(dict);
        fz_var(image);
        fz_try(ctx)
        {
            dict = pdf_parse_dict(ctx, document, file, buffer);
            int ch = fz_read_byte(ctx, file);
            // One line end after ID belongs to the syntax and not to the image data, and CR LF
            // counts as one.
            if (ch == '\r' && fz_peek_byte(ctx, file) == '\n')
                fz_read_byte(ctx, file);
            // The image itself is not used. Loading it moves the stream past the data, so the
            // search for EI does not begin among bytes that may contain those letters.
            image = pdf_load_inline_image(ctx, document, rdb, dict, file);
            int found = 0;
            ch = fz_read_byte(ctx, file);
            do {
                while (ch != 'E' && ch != EOF)
                    ch = fz_read_byte(ctx, file);
                if (ch == 'E') {
                    ch = fz_read_byte(ctx, file);
                    if (ch == 'I') {
                        ch = fz_peek_byte(ctx, file);
                        // EI counts only before white space, < or /. At the end of the content the
                        // peek gives EOF, which is negative and so passes as well.
                        if (ch == ' ' || ch <= 32 || ch == '<' || ch == '/') {
                            found = 1;
                            break;
                        }
                    }
                }
            } while (ch != EOF);
            if (!found)
                fz_throw(ctx, FZ_ERROR_SYNTAX, "syntax error after inline image");
        }
        fz_always(ctx)
        {
            fz_drop_image(ctx, image);
            pdf_drop_obj(ctx, dict);
        }
        fz_catch(ctx)
        {
            fz_rethrow(ctx);
        }
    });
}

} // namespace

// Starts at depth 0 with the default text state. ctm has to map the content's units into the space
// area is given in. An error while reading, other than a font that fails to load, leaves as an
// exception without a result.
ErasedGlyphs eraseGlyphs(pdf_document *doc, const QByteArray &content, pdf_obj *resources, fz_matrix ctm,
                         fz_rect area)
{
    // Declared before the eraser so that it is destroyed after it.
    Fonts fonts;
    GraphicsState start;
    start.ctm = ctm;
    const auto eraser = std::make_unique<Eraser>(doc, resources, start, area, 0, fonts);
    return eraser->run(content);
}

} // namespace platform::detail
