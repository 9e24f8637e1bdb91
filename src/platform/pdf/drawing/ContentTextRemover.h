// Takes the glyphs centred in a rectangle out of one page's content without touching anything
// another page shares: the page gets a content stream of its own (and resources of its own when a
// Form XObject has to be copied for it); all other operators stay byte for byte. The change stays
// only when every other character the page shows is where it was, with the same text, font, size
// and colour; otherwise the page's content is put back. Private to src/platform/.
#pragma once

#include "platform/pdf/drawing/DrawContext.h"
#include "platform/pdf/mu/MuHandles.h"

#include <QRectF>

#include <memory>

namespace platform::detail {

struct PageData;

class ContentTextRemover {
public:
    explicit ContentTextRemover(std::shared_ptr<PageData> page);
    ~ContentTextRemover();
    ContentTextRemover(const ContentTextRemover &) = delete;
    ContentTextRemover &operator=(const ContentTextRemover &) = delete;

    // rect in page space. Throws PdfError when MuPDF fails; the page is then as it was.
    TextRemoval remove(const QRectF &rect);
    // Puts back the content the page had before the first removal.
    void restore();

private:
    struct Content {
        mu::Owned<pdf_obj> contents;  // the page's own /Contents entry, or null
        mu::Owned<pdf_obj> resources; // the page's own /Resources entry, or null (inherited)
    };
    Content current() const;
    void put(const Content &content);
    bool erase(const QRectF &rect);

    std::shared_ptr<PageData> page;
    std::unique_ptr<Content> original;
};

} // namespace platform::detail
