#include "TransformedPdf.h"

#include "MupdfDocument.h"
#include "platform/pdf/mu/MuContext.h"

namespace testsupport {

using namespace platform;

namespace {

// Everything below runs inside mu::guard: no C++ objects with destructors.

fz_matrix fzMatrix(const QTransform &t)
{
    return fz_make_matrix(float(t.m11()), float(t.m12()), float(t.m21()), float(t.m22()), float(t.dx()),
                          float(t.dy()));
}

// Maps the x, y pairs of a flat array of numbers in place (QuadPoints, Vertices, L, CL).
void mapPoints(fz_context *ctx, pdf_obj *array, fz_matrix m)
{
    const int n = pdf_array_len(ctx, array);
    for (int i = 0; i + 1 < n; i += 2) {
        const fz_point p =
            fz_transform_point_xy(pdf_array_get_real(ctx, array, i), pdf_array_get_real(ctx, array, i + 1), m);
        pdf_array_put_drop(ctx, array, i, pdf_new_real(ctx, p.x));
        pdf_array_put_drop(ctx, array, i + 1, pdf_new_real(ctx, p.y));
    }
}

void mapBox(fz_context *ctx, pdf_obj *dict, pdf_obj *key, pdf_obj *box, fz_matrix m)
{
    if (pdf_is_array(ctx, box))
        pdf_dict_put_rect(ctx, dict, key, fz_transform_rect(pdf_to_rect(ctx, box), m));
}

// An appearance stream is fitted to its annotation's rectangle after its own /Matrix: turning and
// scaling that matrix with the page turns the picture inside the mapped rectangle. A stream two
// annotations share is changed once (done lists the streams changed).
void turnAppearance(fz_context *ctx, pdf_obj *stream, fz_matrix linear, pdf_obj *done)
{
    if (!pdf_is_stream(ctx, stream) || pdf_array_contains(ctx, done, stream))
        return;
    pdf_array_push(ctx, done, stream);
    pdf_dict_put_matrix(ctx, stream, PDF_NAME(Matrix),
                        fz_concat(pdf_dict_get_matrix(ctx, stream, PDF_NAME(Matrix)), linear));
}

void mapAnnotation(fz_context *ctx, pdf_obj *annot, fz_matrix m, pdf_obj *done)
{
    const fz_rect rect = pdf_to_rect(ctx, pdf_dict_get(ctx, annot, PDF_NAME(Rect)));
    if (pdf_dict_get_int(ctx, annot, PDF_NAME(F)) & PDF_ANNOT_IS_NO_ROTATE) {
        // Drawn upright whatever the page's rotation, pinned at its upper-left corner.
        const fz_point corner = fz_transform_point_xy(rect.x0, rect.y1, m);
        const float scale = fz_matrix_expansion(m);
        pdf_dict_put_rect(ctx, annot, PDF_NAME(Rect),
                          fz_make_rect(corner.x, corner.y - (rect.y1 - rect.y0) * scale,
                                       corner.x + (rect.x1 - rect.x0) * scale, corner.y));
        return;
    }
    pdf_dict_put_rect(ctx, annot, PDF_NAME(Rect), fz_transform_rect(rect, m));
    for (pdf_obj *key : {PDF_NAME(QuadPoints), PDF_NAME(Vertices), PDF_NAME(L)})
        mapPoints(ctx, pdf_dict_get(ctx, annot, key), m);
    mapPoints(ctx, pdf_dict_gets(ctx, annot, "CL"), m); // a callout's line: MuPDF has no name for it
    pdf_obj *ink = pdf_dict_get(ctx, annot, PDF_NAME(InkList));
    for (int i = 0; i < pdf_array_len(ctx, ink); ++i)
        mapPoints(ctx, pdf_array_get(ctx, ink, i), m);
    const fz_matrix linear = fz_make_matrix(m.a, m.b, m.c, m.d, 0, 0);
    pdf_obj *appearances = pdf_dict_get(ctx, annot, PDF_NAME(AP));
    for (pdf_obj *key : {PDF_NAME(N), PDF_NAME(R), PDF_NAME(D)}) {
        pdf_obj *appearance = pdf_dict_get(ctx, appearances, key);
        if (pdf_is_stream(ctx, appearance)) {
            turnAppearance(ctx, appearance, linear, done);
        } else {
            // One appearance per state (a check box's /On and /Off).
            for (int i = 0; i < pdf_dict_len(ctx, appearance); ++i)
                turnAppearance(ctx, pdf_dict_get_val(ctx, appearance, i), linear, done);
        }
    }
}

// The page's content becomes a form drawn through m; its boxes, rotation and annotations follow.
void transformPage(fz_context *ctx, pdf_document *doc, pdf_obj *page, fz_matrix m, int rotation, pdf_obj *done)
{
    const fz_rect media = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)));
    fz_buffer *content = fz_new_buffer(ctx, 4096);
    pdf_obj *form = nullptr;
    pdf_obj *resources = nullptr;
    fz_buffer *drawForm = nullptr;
    fz_var(form);
    fz_var(resources);
    fz_var(drawForm);
    fz_try(ctx)
    {
        pdf_obj *contents = pdf_dict_get(ctx, page, PDF_NAME(Contents));
        const bool several = pdf_is_array(ctx, contents);
        const int parts = several ? pdf_array_len(ctx, contents) : (contents ? 1 : 0);
        for (int i = 0; i < parts; ++i) {
            fz_buffer *part = pdf_load_stream(ctx, several ? pdf_array_get(ctx, contents, i) : contents);
            fz_append_buffer(ctx, content, part);
            fz_drop_buffer(ctx, part);
            // Content streams are joined as if they were one, at token boundaries.
            fz_append_byte(ctx, content, '\n');
        }
        pdf_obj *formDict = pdf_new_dict(ctx, doc, 5);
        pdf_dict_put(ctx, formDict, PDF_NAME(Type), PDF_NAME(XObject));
        pdf_dict_put(ctx, formDict, PDF_NAME(Subtype), PDF_NAME(Form));
        pdf_dict_put_rect(ctx, formDict, PDF_NAME(BBox), media);
        pdf_dict_put_matrix(ctx, formDict, PDF_NAME(Matrix), m);
        pdf_obj *inherited = pdf_dict_get_inheritable(ctx, page, PDF_NAME(Resources));
        if (inherited)
            pdf_dict_put(ctx, formDict, PDF_NAME(Resources), inherited);
        form = pdf_add_stream(ctx, doc, content, formDict, 0);
        pdf_drop_obj(ctx, formDict);

        resources = pdf_new_dict(ctx, doc, 1);
        pdf_dict_putp(ctx, resources, "XObject/Page", form);
        // The form keeps its buffer: the page's content is a new one.
        drawForm = fz_new_buffer(ctx, 16);
        fz_append_string(ctx, drawForm, "/Page Do\n");
        pdf_dict_put_drop(ctx, page, PDF_NAME(Contents), pdf_add_stream(ctx, doc, drawForm, nullptr, 0));
        pdf_dict_put(ctx, page, PDF_NAME(Resources), resources);

        // Crop and media boxes may be inherited; the others belong to the page.
        pdf_dict_put_rect(ctx, page, PDF_NAME(MediaBox), fz_transform_rect(media, m));
        mapBox(ctx, page, PDF_NAME(CropBox), pdf_dict_get_inheritable(ctx, page, PDF_NAME(CropBox)), m);
        for (pdf_obj *key : {PDF_NAME(BleedBox), PDF_NAME(TrimBox), PDF_NAME(ArtBox)})
            mapBox(ctx, page, key, pdf_dict_get(ctx, page, key), m);
        const int turned = pdf_to_int(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(Rotate))) + rotation;
        pdf_dict_put_int(ctx, page, PDF_NAME(Rotate), ((turned % 360) + 360) % 360);

        pdf_obj *annots = pdf_dict_get(ctx, page, PDF_NAME(Annots));
        for (int i = 0; i < pdf_array_len(ctx, annots); ++i)
            mapAnnotation(ctx, pdf_array_get(ctx, annots, i), m, done);
    }
    fz_always(ctx)
    {
        pdf_drop_obj(ctx, resources);
        pdf_drop_obj(ctx, form);
        fz_drop_buffer(ctx, drawForm);
        fz_drop_buffer(ctx, content);
    }
    fz_catch(ctx)
    {
        fz_rethrow(ctx);
    }
}

} // namespace

QTransform PageTransform::matrix(const QRectF &mediaBox) const
{
    // Counter-clockwise (y up) by the rotation added: the viewer turns the page clockwise by it.
    const int quarter = ((rotation / 90) % 4 + 4) % 4;
    static const QTransform turns[] = {QTransform(), QTransform(0, 1, -1, 0, 0, 0), QTransform(-1, 0, 0, -1, 0, 0),
                                       QTransform(0, -1, 1, 0, 0, 0)};
    QTransform turn = turns[quarter];
    // About the box's lower-left corner: the turned box starts where the box did.
    const QRectF turned = turn.mapRect(mediaBox);
    turn *= QTransform::fromTranslate(mediaBox.left() - turned.left(), mediaBox.top() - turned.top());
    if (slant != 0) {
        const QPointF centre = turn.mapRect(mediaBox).center();
        turn *= QTransform::fromTranslate(-centre.x(), -centre.y());
        turn *= QTransform().rotate(slant);
        turn *= QTransform::fromTranslate(centre.x(), centre.y());
    }
    return turn * QTransform::fromScale(scale, scale) * QTransform::fromTranslate(offset.x(), offset.y());
}

QByteArray transformedPdf(const QByteArray &pdf, const PageTransform &transform)
{
    const mu::Owned<pdf_document> owner = openWithMupdf(pdf);
    pdf_document *doc = owner.get();
    pdf_obj *done = nullptr;
    mu::guard([&](fz_context *ctx) { done = pdf_new_array(ctx, doc, 8); });
    mu::Owned<pdf_obj> doneOwner(done);
    int pages = 0;
    mu::guard([&](fz_context *ctx) { pages = pdf_count_pages(ctx, doc); });
    for (int i = 0; i < pages; ++i) {
        pdf_obj *page = nullptr;
        fz_rect media{};
        mu::guard([&](fz_context *ctx) {
            page = pdf_lookup_page_obj(ctx, doc, i);
            media = pdf_to_rect(ctx, pdf_dict_get_inheritable(ctx, page, PDF_NAME(MediaBox)));
        });
        const fz_matrix m = fzMatrix(transform.matrix(QRectF(media.x0, media.y0, media.x1 - media.x0,
                                                             media.y1 - media.y0)));
        const int rotation = transform.addedToRotate ? transform.rotation : 0;
        mu::guard([&](fz_context *ctx) { transformPage(ctx, doc, page, m, rotation, done); });
    }
    QByteArray out;
    mu::guard([&](fz_context *ctx) {
        pdf_write_options options = pdf_default_write_options;
        options.do_compress = 1;
        options.do_garbage = 1; // drops the content streams the forms replaced
        fz_buffer *buffer = fz_new_buffer(ctx, size_t(pdf.size()) + 4096);
        fz_output *output = nullptr;
        fz_var(output);
        fz_try(ctx)
        {
            output = fz_new_output_with_buffer(ctx, buffer);
            pdf_write_document(ctx, doc, output, &options);
            fz_close_output(ctx, output);
        }
        fz_always(ctx)
        {
            fz_drop_output(ctx, output);
        }
        fz_catch(ctx)
        {
            fz_drop_buffer(ctx, buffer);
            fz_rethrow(ctx);
        }
        out = mu::bytesOf(buffer);
        fz_drop_buffer(ctx, buffer);
    });
    return out;
}

} // namespace testsupport
