#include "platform/pdf/PageDisplayList.h"

#include "platform/pdf/PageBox.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/support/ImageBufferPool.h"

#include <algorithm>
#include <atomic>

namespace platform::detail {

PageDisplayList::PageDisplayList(const DocumentData &document, fz_display_list *list, fz_rect bounds,
                                 fz_rect mediaBounds, quint64 revision, size_t bytes)
    : m_document(document), m_list(list), m_bounds(bounds), m_mediaBounds(mediaBounds), m_revision(revision),
      m_bytes(bytes)
{
}

PageDisplayList::~PageDisplayList()
{
    // Any thread may let go of a list last: a clone of its own keeps the base context free.
    const mu::Clone clone(m_document.base.get());
    fz_drop_display_list(clone.get(), m_list);
}

std::shared_ptr<const PageDisplayList> PageDisplayList::record(const PageData &page, fz_cookie *cookie)
{
    const UseDocument use(*page.document);
    const quint64 revision = page.document->revisionOf(page.index);
    fz_rect bounds{};
    fz_display_list *list = nullptr;
    // MuPDF does not tell a list's size: what this thread allocated and kept while recording it
    // is the list (and the images and fonts it holds on to). Things the recording pushed out of
    // the store make it look smaller, hence the floor.
    const std::int64_t before = mu::threadAllocatedBytes();
    mu::guard([&](fz_context *ctx) {
        bounds = fz_bound_page(ctx, &page.page->super);
        list = fz_new_display_list(ctx, bounds);
        fz_device *device = nullptr;
        fz_var(device);
        fz_try(ctx)
        {
            device = fz_new_list_device(ctx, list);
            fz_run_page(ctx, &page.page->super, device, fz_identity, cookie);
            fz_close_device(ctx, device);
        }
        fz_always(ctx)
        {
            fz_drop_device(ctx, device);
        }
        fz_catch(ctx)
        {
            fz_drop_display_list(ctx, list);
            fz_rethrow(ctx);
        }
    });
    constexpr std::int64_t floor = 4096;
    const auto bytes = size_t(std::max(floor, mu::threadAllocatedBytes() - before));
    // The content outside the crop box is recorded as well: the media box is drawn from the same list.
    const fz_rect media = page.toMuSpace(pageBox(page.page->obj, PdfBox::Media));
    auto result = std::shared_ptr<const PageDisplayList>(
        new PageDisplayList(*page.document, list, bounds, media, revision, bytes));
    if (cookie && std::atomic_ref<int>(cookie->abort).load())
        return nullptr;
    return result;
}

namespace {

fz_irect scaledArea(fz_rect bounds, double scale)
{
    return fz_round_rect(fz_transform_rect(bounds, fz_scale(float(scale), float(scale))));
}

} // namespace

QSize PageDisplayList::pixelSize(double scale, PdfBox box) const
{
    const fz_irect area = scaledArea(boundsOf(box), scale);
    return QSize(area.x1 - area.x0, area.y1 - area.y0);
}

QImage PageDisplayList::draw(double scale, const QRect &part, QImage::Format format, fz_cookie *cookie,
                             PdfBox box) const
{
    const fz_irect full = scaledArea(boundsOf(box), scale);
    const QRect area = part.intersected(QRect(0, 0, full.x1 - full.x0, full.y1 - full.y0));
    if (area.isEmpty())
        return {};
    QImage image = ImageBufferPool::instance().image(area.size(), format);
    if (image.isNull())
        return image;
    const mu::Clone clone(m_document.base.get());
    const mu::Use use(clone.get());
    // MuPDF draws straight into the image's rows: blue, green, red and an opaque alpha are the
    // bytes of RGB32 on a little-endian machine.
    const bool rgb32 = format == QImage::Format_RGB32;
    static_assert(Q_BYTE_ORDER == Q_LITTLE_ENDIAN, "RGB32 is drawn as MuPDF's BGRA");
    mu::Owned<fz_pixmap> pixmap;
    mu::guard([&](fz_context *ctx) {
        pixmap.reset(fz_new_pixmap_with_data(ctx, rgb32 ? fz_device_bgr(ctx) : fz_device_rgb(ctx),
                                             image.width(), image.height(), nullptr, rgb32 ? 1 : 0,
                                             int(image.bytesPerLine()), image.bits()));
    });
    pixmap->x = full.x0 + area.x();
    pixmap->y = full.y0 + area.y();
    mu::guard([&](fz_context *ctx) { fz_clear_pixmap_with_value(ctx, pixmap.get(), 0xff); });
    mu::Owned<fz_device> device;
    mu::guard([&](fz_context *ctx) { device.reset(fz_new_draw_device(ctx, fz_identity, pixmap.get())); });
    const fz_matrix ctm = fz_scale(float(scale), float(scale));
    const fz_rect scissor = fz_rect_from_irect(fz_pixmap_bbox(clone.get(), pixmap.get()));
    mu::guard([&](fz_context *ctx) {
        fz_run_display_list(ctx, m_list, device.get(), ctm, scissor, cookie);
        fz_close_device(ctx, device.get());
    });
    if (cookie && std::atomic_ref<int>(cookie->abort).load())
        return {};
    return image;
}

} // namespace platform::detail
