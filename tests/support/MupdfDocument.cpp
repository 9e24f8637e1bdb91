#include "MupdfDocument.h"

namespace testsupport {

platform::mu::Owned<pdf_document> openWithMupdf(const QByteArray &pdf)
{
    pdf_document *doc = nullptr;
    platform::mu::guard([&](fz_context *ctx) {
        fz_stream *stream =
            fz_open_memory(ctx, reinterpret_cast<const unsigned char *>(pdf.constData()), size_t(pdf.size()));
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
    return platform::mu::Owned<pdf_document>(doc);
}

} // namespace testsupport
