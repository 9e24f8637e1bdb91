// Owning handles for MuPDF objects held by the PDF layer: each drops its object with the
// current thread's context. Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QByteArray>

#include <memory>

namespace platform::mu {

struct Drop {
    void operator()(fz_buffer *p) const { fz_drop_buffer(context(), p); }
    void operator()(fz_output *p) const { fz_drop_output(context(), p); }
    void operator()(fz_stream *p) const { fz_drop_stream(context(), p); }
    void operator()(fz_device *p) const { fz_drop_device(context(), p); }
    void operator()(fz_font *p) const { fz_drop_font(context(), p); }
    void operator()(fz_text *p) const { fz_drop_text(context(), p); }
    void operator()(fz_path *p) const { fz_drop_path(context(), p); }
    void operator()(fz_pixmap *p) const { fz_drop_pixmap(context(), p); }
    void operator()(fz_stext_page *p) const { fz_drop_stext_page(context(), p); }
    void operator()(pdf_obj *p) const { pdf_drop_obj(context(), p); }
    void operator()(pdf_page *p) const { fz_drop_page(context(), &p->super); }
    void operator()(pdf_document *p) const { pdf_drop_document(context(), p); }
    void operator()(pdf_graft_map *p) const { pdf_drop_graft_map(context(), p); }
};

template <class T> using Owned = std::unique_ptr<T, Drop>;

// The bytes of a buffer as a QByteArray copy.
inline QByteArray bytesOf(fz_buffer *buffer)
{
    unsigned char *data = nullptr;
    const size_t size = fz_buffer_storage(context(), buffer, &data);
    return QByteArray(reinterpret_cast<const char *>(data), static_cast<qsizetype>(size));
}

} // namespace platform::mu
