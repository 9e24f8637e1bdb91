#include "platform/pdf/PdfPage.h"

#include "platform/pdf/EngineTextCheck.h"
#include "platform/pdf/PageBox.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PageDisplayList.h"
#include "platform/pdf/PageRulings.h"
#include "platform/pdf/glyphs/ActualTextRun.h"
#include "platform/pdf/glyphs/FontFamily.h"
#include "platform/pdf/glyphs/GlyphInks.h"
#include "platform/pdf/glyphs/LetterQuads.h"
#include "platform/pdf/glyphs/PageFontNames.h"
#include "platform/pdf/glyphs/PresentationForms.h"
#include "platform/pdf/glyphs/UnmappedGlyphs.h"
#include "platform/pdf/glyphs/VisibleText.h"
#include "platform/pdf/scan/ScanUnderText.h"

#include <unicode/uchar.h>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstring>
#include <optional>
#include <string>
#include <tuple>
#include <vector>

namespace platform {

namespace detail {

QRectF toQRect(fz_rect r)
{
    if (r.x0 <= r.x1 && r.y0 <= r.y1)
        return QRectF(r.x0, r.y0, double(r.x1) - r.x0, double(r.y1) - r.y0);
    return QRectF(QPointF(r.x0, r.y0), QPointF(r.x1, r.y1)).normalized();
}

fz_rect toMuRect(const QRectF &r)
{
    const QRectF n = r.normalized();
    return fz_make_rect(float(n.left()), float(n.top()), float(n.right()), float(n.bottom()));
}

PageData::~PageData()
{
    if (!page)
        return;
    const UseDocument use(*document, std::try_to_lock);
    if (use.owns())
        page.reset();
    else
        document->dropLater(page.release());
}

std::shared_ptr<PageData> PageData::load(std::shared_ptr<DocumentData> document, int index)
{
    auto data = std::make_shared<PageData>();
    data->document = std::move(document);
    data->index = index;
    const UseDocument use(*data->document);
    pdf_document *doc = data->document->doc.get();
    int count = 0;
    mu::guard([&](fz_context *ctx) { count = pdf_count_pages(ctx, doc); });
    if (index < 0 || index >= count)
        throw PdfError("no page " + std::to_string(index));
    pdf_page *page = data->document->pages.loadPage(doc, index);
    data->page.reset(page);
    fz_matrix ctm = fz_identity;
    mu::guard([&](fz_context *ctx) { pdf_page_transform(ctx, page, nullptr, &ctm); });
    data->toMu = ctm;
    data->fromMu = fz_invert_matrix(ctm);
    return data;
}

void PageData::changed()
{
    document->changedPage(index);
    document->contentChanged(pdf_to_num(mu::context(), page->obj));
}

QRectF PageData::toPageSpace(fz_rect muRect) const
{
    // The page transform only turns by multiples of 90 degrees and scales: two corners say it all.
    const fz_point a = fz_transform_point_xy(muRect.x0, muRect.y0, fromMu);
    const fz_point b = fz_transform_point_xy(muRect.x1, muRect.y1, fromMu);
    return toQRect(
        fz_make_rect(std::min(a.x, b.x), std::min(a.y, b.y), std::max(a.x, b.x), std::max(a.y, b.y)));
}

fz_rect PageData::toMuSpace(const QRectF &pageRect) const
{
    return fz_transform_rect(toMuRect(pageRect), toMu);
}

} // namespace detail

PdfPage::PdfPage(std::shared_ptr<detail::PageData> data) : d(std::move(data)) {}

int PdfPage::index() const
{
    return d->index;
}

QRectF PdfPage::box(PdfBox which) const
{
    const detail::UseDocument use(*d->document);
    return detail::pageBox(d->page->obj, which);
}

int PdfPage::rotation() const
{
    const detail::UseDocument use(*d->document);
    return detail::pageRotation(d->page->obj);
}

void PdfPage::setRotation(int degrees)
{
    const detail::UseDocument use(*d->document);
    if (degrees % 90 != 0)
        throw PdfError("rotation must be a multiple of 90");
    const int normalized = ((degrees % 360) + 360) % 360;
    // The page's size and place change: every page's images and lists are out of date.
    d->document->changedAll();
    d->document->contentChanged(pdf_to_num(mu::context(), d->page->obj));
    mu::guard([&](fz_context *ctx) { pdf_dict_put_int(ctx, d->page->obj, PDF_NAME(Rotate), normalized); });
    fz_matrix ctm = fz_identity;
    mu::guard([&](fz_context *ctx) { pdf_page_transform(ctx, d->page.get(), nullptr, &ctm); });
    d->toMu = ctm;
    d->fromMu = fz_invert_matrix(ctm);
}

int PdfPage::objectNumber() const
{
    const detail::UseDocument use(*d->document);
    int number = 0;
    mu::guard([&](fz_context *ctx) { number = pdf_to_num(ctx, d->page->obj); });
    return number;
}

std::vector<PdfTextChar> PdfPage::characters() const
{
    std::vector<PdfTextChar> result;
    result.reserve(4096);
    forEachCharacter([&](const PdfTextChar &c) { result.push_back(c); });
    return result;
}

namespace {

// The box of a glyph of a tall font: along its line as the reader has it, across the line its ink (a
// blank's the usual body around its baseline). On a line along either axis (a page or a table set
// on its side turns its lines) the two bound it as they are; on a line a little off them (a page
// turned in a scanner), as the glyph turned with its line.
fz_rect tallGlyphBox(const fz_quad &quad, const std::optional<fz_quad> &ink, const fz_stext_char &ch,
                     fz_point direction, bool axial)
{
    // Up from the baseline is the line's direction turned a quarter back (y runs down).
    const fz_point up{direction.y, -direction.x};
    if (axial) {
        const fz_rect along = fz_rect_from_quad(quad);
        fz_rect across{};
        if (ink) {
            across = fz_rect_from_quad(*ink);
        } else {
            const fz_point top{ch.origin.x + 0.8f * ch.size * up.x, ch.origin.y + 0.8f * ch.size * up.y};
            const fz_point foot{ch.origin.x - 0.2f * ch.size * up.x, ch.origin.y - 0.2f * ch.size * up.y};
            across = fz_make_rect(std::min(top.x, foot.x), std::min(top.y, foot.y), std::max(top.x, foot.x),
                                  std::max(top.y, foot.y));
        }
        if (std::abs(direction.x) > std::abs(direction.y))
            return fz_make_rect(along.x0, across.y0, along.x1, across.y1);
        return fz_make_rect(across.x0, along.y0, across.x1, along.y1);
    }
    const auto on = [](fz_point p, fz_point axis) { return p.x * axis.x + p.y * axis.y; };
    float from = on(quad.ul, direction), to = from;
    for (const fz_point p : {quad.ur, quad.ll, quad.lr}) {
        from = std::min(from, on(p, direction));
        to = std::max(to, on(p, direction));
    }
    const float base = on(ch.origin, up);
    float foot = base - 0.2f * ch.size, top = base + 0.8f * ch.size;
    if (ink) {
        foot = top = on(ink->ul, up);
        for (const fz_point p : {ink->ur, ink->ll, ink->lr}) {
            foot = std::min(foot, on(p, up));
            top = std::max(top, on(p, up));
        }
    }
    const auto at = [&](float along, float across) {
        return fz_make_point(along * direction.x + across * up.x, along * direction.y + across * up.y);
    };
    return fz_rect_from_quad(fz_quad{at(from, top), at(to, top), at(from, foot), at(to, foot)});
}

} // namespace

namespace {

// The canonical combining class of the viramas of Indic scripts.
constexpr uint8_t kViramaClass = 9;

// A glyph's quad shorter along its line than this many units has no advance.
constexpr float kNoAdvance = 0.01f;

// The box of a glyph without advance on a line that runs along either axis: along the line its ink,
// across it as its neighbours' boxes are (box).
fz_rect inkAlongLine(const fz_rect &across, const fz_rect &ink, fz_point direction)
{
    if (std::abs(direction.x) > std::abs(direction.y))
        return fz_make_rect(ink.x0, across.y0, ink.x1, across.y1);
    return fz_make_rect(across.x0, ink.y0, across.x1, ink.y1);
}

// Share k of n of box, cut across a line that runs along direction (page space), counted from
// where the line starts; and where that share starts on the baseline through origin.
std::pair<QRectF, QPointF> shareOf(const QRectF &box, QPointF direction, std::size_t k, std::size_t n,
                                   QPointF origin)
{
    const double from = double(k) / double(n);
    const double to = double(k + 1) / double(n);
    if (std::abs(direction.x()) >= std::abs(direction.y())) {
        const double w = box.width();
        const double x0 = direction.x() > 0 ? box.left() + from * w : box.right() - to * w;
        const double x1 = direction.x() > 0 ? box.left() + to * w : box.right() - from * w;
        return {QRectF(QPointF(x0, box.top()), QPointF(x1, box.bottom())),
                QPointF(direction.x() > 0 ? x0 : x1, origin.y())};
    }
    const double h = box.height();
    const double y0 = direction.y() > 0 ? box.top() + from * h : box.bottom() - to * h;
    const double y1 = direction.y() > 0 ? box.top() + to * h : box.bottom() - from * h;
    return {QRectF(QPointF(box.left(), y0), QPointF(box.right(), y1)), QPointF(origin.x(), direction.y() > 0 ? y0 : y1)};
}

// Marks that a glyph's text gives before its first letter go after it. A virama stays first: it
// joins the letter after it to the cluster before (a Bengali ya-phala is "\u09cd\u09af").
void markFirstAfterLetter(std::u32string &codes)
{
    const auto isMark = [](char32_t c) {
        const QChar::Category category = QChar::category(c);
        return (category == QChar::Mark_NonSpacing || category == QChar::Mark_Enclosing) &&
               u_getCombiningClass(UChar32(c)) != kViramaClass;
    };
    const auto letter = std::find_if_not(codes.begin(), codes.end(), isMark);
    if (letter != codes.begin() && letter != codes.end())
        std::rotate(codes.begin(), letter, letter + 1);
}

// The page's characters in content order, and in rulings, when given, the lines its content draws.
// The engine's text of the page, the glyphs no one sees taken out. Under the document's lock.
mu::Owned<fz_stext_page> visibleText(detail::PageData &page, detail::GlyphInks &inks,
                                     detail::PathRulings *rulings, detail::ActualTextSpans &spans,
                                     detail::ScanUnderText *scan = nullptr)
{
    fz_stext_options options{};
    options.flags = FZ_STEXT_INHIBIT_SPACES;
    mu::Owned<fz_stext_page> text;
    mu::guard([&](fz_context *ctx) {
        text.reset(detail::newVisibleTextPage(ctx, &page.page->super, &options, &inks, rulings, &spans, scan));
    });
    inks.sort();
    return text;
}

// With check, nothing when it tells the engine's text is not worth reading.
void readCharacters(detail::PageData &page, const std::function<void(const PdfTextChar &)> &visit,
                    detail::PathRulings *rulings, const detail::EngineTextCheck *check = nullptr,
                    detail::ScanUnderText *scan = nullptr)
{
    const detail::UseDocument use(*page.document);
    detail::GlyphInks inks;
    detail::ActualTextSpans spans;
    const mu::Owned<fz_stext_page> text = visibleText(page, inks, rulings, spans, scan);
    if (check && !(*check)(mu::context(), text.get(), page))
        return;
    const detail::PageFontNames names(page.document->doc.get(), page.page.get());
    std::optional<detail::UnmappedGlyphs> unmapped; // made when the page has such a glyph
    fz_context *ctx = mu::context();
    // One value reused for every character: its font name changes only with the font.
    PdfTextChar c;
    fz_font *lastFont = nullptr;
    bool tall = false;
    int units = 0;                                  // units given out so far
    std::vector<bool> spanRead(spans.texts.size()); // a span's text goes with its first run of glyphs
    std::u32string glyphCodes; // the characters of the glyph being read, and the next one's place
    std::size_t glyphAt = 0;
    bool afterBlank = false; // the character read before was a blank
    std::vector<fz_quad> quads; // of the line being read
    c.line = -1;
    for (fz_stext_block *block = text->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (fz_stext_line *line = block->u.t.first_line; line; line = line->next) {
            ++c.line;
            detail::letterQuads(line, quads);
            const fz_point along = fz_normalize_vector(line->dir);
            const bool axial = std::abs(along.x) < 0.01f || std::abs(along.y) < 0.01f;
            const fz_point direction = fz_normalize_vector(fz_transform_vector(line->dir, page.fromMu));
            c.direction = QPointF(direction.x, direction.y);
            const auto boxOf = [&](const fz_quad &quad, const fz_stext_char &glyph) {
                if (c.noAdvance && axial) {
                    const std::optional<fz_rect> ink = inks.inkWithoutAdvanceAt(glyph.font, glyph.origin);
                    const std::optional<fz_quad> inkQuad =
                        ink ? std::optional<fz_quad>(fz_quad_from_rect(*ink)) : std::nullopt;
                    const fz_rect box =
                        tall ? tallGlyphBox(quad, inkQuad, glyph, along, axial) : fz_rect_from_quad(quad);
                    return page.toPageSpace(ink ? inkAlongLine(box, *ink, along) : box);
                }
                if (tall)
                    return page.toPageSpace(
                        tallGlyphBox(quad, inks.inkAt(glyph.font, glyph.origin), glyph, along, axial));
                return page.toPageSpace(fz_rect_from_quad(quad));
            };
            c.vertical = line->wmode != 0;
            std::size_t index = 0;
            for (fz_stext_char *ch = line->first_char; ch; ch = ch->next, ++index) {
                if (ch->font != lastFont || lastFont == nullptr) {
                    lastFont = ch->font;
                    c.fontName = names.fullName(ch->font, fz_font_name(ctx, ch->font));
                    c.fontFamily = FontFamily::of(ch->font, names.sourceOf(ch->font).dictionary, c.fontName);
                    c.bold = fz_font_is_bold(ctx, ch->font) != 0;
                    c.italic = fz_font_is_italic(ctx, ch->font) != 0;
                    tall = detail::GlyphInks::isTall(ctx, ch->font);
                }
                const fz_quad &quad = quads[index];
                c.noAdvance = std::hypot(quad.ur.x - quad.ul.x, quad.ur.y - quad.ul.y) <= kNoAdvance;
                c.fontSize = ch->size;
                c.red = float((ch->color >> 16) & 0xff) / 255.0f;
                c.green = float((ch->color >> 8) & 0xff) / 255.0f;
                c.blue = float(ch->color & 0xff) / 255.0f;
                const fz_point origin = fz_transform_point(ch->origin, page.fromMu);
                c.origin = QPointF(origin.x, origin.y);
                if (detail::ActualTextSpans::isSpanCode(ch->c)) {
                    // The span's glyphs on this line (MuPDF may have put a space among them) stand
                    // for its text as one unit, spread over their boxes in the line's direction. A
                    // glyph without advance (a mark placed on another) neither widens nor places it.
                    const int code = ch->c;
                    std::optional<QRectF> box;
                    QRectF marks;
                    for (;;) {
                        if (ch->c == code) {
                            const fz_quad &q = quads[index];
                            c.noAdvance = std::hypot(q.ur.x - q.ul.x, q.ur.y - q.ul.y) <= kNoAdvance;
                            const QRectF glyph = boxOf(quads[index], *ch);
                            if (!c.noAdvance) {
                                if (!box) {
                                    const fz_point at = fz_transform_point(ch->origin, page.fromMu);
                                    c.origin = QPointF(at.x, at.y);
                                }
                                box = box ? box->united(glyph) : glyph;
                            } else {
                                marks = marks.isNull() ? glyph : marks.united(glyph);
                            }
                        }
                        if (!(ch->next && (ch->next->c == code ||
                                           (ch->next->c == ' ' && ch->next->next && ch->next->next->c == code))))
                            break;
                        ch = ch->next;
                        ++index;
                    }
                    // A span of glyphs without advance only (marks drawn over the glyph before)
                    // stands where their ink is, over another glyph.
                    c.noAdvance = !box;
                    if (!box)
                        box = marks;
                    const std::size_t span = std::size_t(code - detail::kFirstSpanCode);
                    const std::u32string *actual = spans.textOf(code);
                    if (!actual || actual->empty() || spanRead[span]) {
                        c.code = 0;
                        c.box = *box;
                        c.unit = -1;
                        visit(c);
                        continue;
                    }
                    spanRead[span] = true;
                    const QPointF start = c.origin;
                    c.unit = units++;
                    for (std::size_t k = 0; k < actual->size(); ++k) {
                        c.code = (*actual)[k];
                        std::tie(c.box, c.origin) = shareOf(*box, c.direction, k, actual->size(), start);
                        visit(c);
                    }
                    continue;
                }
                // A character the font gives the glyph before this one after its first.
                const bool continuation = detail::ActualTextSpans::isContinuationCode(ch->c);
                int code = continuation ? ch->c - detail::kFirstContinuationCode : ch->c;
                // The characters of one glyph in the order its font gives them, but a mark never
                // before its letter ("\u05b9\u05d5" for a vav with its holam reads "\u05d5\u05b9").
                const bool continued = ch->next && detail::ActualTextSpans::isContinuationCode(ch->next->c);
                if (!continuation) {
                    glyphCodes.clear();
                    glyphAt = 0;
                    if (continued) {
                        glyphCodes.push_back(char32_t(code));
                        for (const fz_stext_char *next = ch->next;
                             next && detail::ActualTextSpans::isContinuationCode(next->c); next = next->next)
                            glyphCodes.push_back(char32_t(next->c - detail::kFirstContinuationCode));
                        markFirstAfterLetter(glyphCodes);
                    }
                }
                if (glyphAt < glyphCodes.size())
                    code = int(glyphCodes[glyphAt++]);
                std::optional<std::u32string> spelled;
                if (code == detail::kStandsForNoText) {
                    spelled.emplace();
                } else if (!continuation && detail::UnmappedGlyphs::isUnmapped(code)) {
                    if (!unmapped)
                        unmapped.emplace(page.document->doc.get(), page.page.get(), names);
                    spelled = unmapped->textOf(*ch);
                } else {
                    spelled = detail::lettersOfPresentationForm(char32_t(code));
                }
                // The characters of one glyph are one unit: those its font's map gives it, those of
                // a glyph spelled here. A map that gives one glyph words (a blank among them) gives
                // each word a unit of its own.
                const bool blank = isBlankCharacter(char32_t(code));
                if (blank && (continuation || continued))
                    c.unit = -1;
                else if (continuation)
                    c.unit = afterBlank ? units++ : units - 1;
                else if (continued || (spelled && spelled->size() > 1))
                    c.unit = units++;
                else
                    c.unit = -1;
                afterBlank = blank;
                if (!spelled) {
                    c.code = char32_t(code);
                    c.box = boxOf(quads[index], *ch);
                    visit(c);
                } else if (spelled->empty()) {
                    c.code = 0;
                    c.box = boxOf(quads[index], *ch);
                    visit(c);
                } else {
                    for (std::size_t k = 0; k < spelled->size(); ++k) {
                        c.code = (*spelled)[k];
                        c.box = boxOf(detail::letterShare(quads[index], k, spelled->size()), *ch);
                        visit(c);
                    }
                }
            }
        }
    }
}

} // namespace

void PdfPage::forEachCharacter(const std::function<void(const PdfTextChar &)> &visit) const
{
    readCharacters(*d, visit, nullptr);
}

void detail::lookAtEngineText(const PdfPage &page, const EngineTextCheck &look)
{
    const detail::UseDocument use(*page.data().document);
    detail::GlyphInks inks;
    detail::ActualTextSpans spans;
    const mu::Owned<fz_stext_page> text = visibleText(page.data(), inks, nullptr, spans);
    look(mu::context(), text.get(), page.data());
}

void detail::forEachCharacterIf(const PdfPage &page, const EngineTextCheck &check,
                                const std::function<void(const PdfTextChar &)> &visit)
{
    readCharacters(page.data(), visit, nullptr, &check);
}

std::vector<PdfRuling> forEachCharacterAndRuling(const PdfPage &page,
                                                 const std::function<void(const PdfTextChar &)> &visit,
                                                 PageScan *scan)
{
    // The noted image is dropped in the document's context.
    const detail::UseDocument use(*page.data().document);
    detail::PathRulings drawn;
    detail::ScanUnderText under;
    readCharacters(page.data(), visit, &drawn, nullptr, scan ? &under : nullptr);
    if (scan) {
        *scan = PageScan();
        std::optional<detail::ScanUnderText::Pixels> pixels;
        try {
            pixels = under.pixels();
        } catch (const PdfError &) {
            // An image MuPDF cannot decode has no rules to read; the text reads all the same.
        }
        if (pixels) {
            const fz_matrix m = fz_concat(pixels->toDevice, page.data().fromMu);
            *scan = PageScan(pixels->gray, QTransform(m.a, m.b, m.c, m.d, m.e, m.f),
                             pixels->em * fz_matrix_expansion(page.data().fromMu));
        }
    }
    std::vector<PdfRuling> rulings;
    rulings.reserve(drawn.rulings().size());
    for (const detail::PathRulings::Ruling &ruling : drawn.rulings()) {
        const QRectF area = page.data().toPageSpace(ruling.area);
        if (!ruling.leans) {
            rulings.emplace_back(area);
            continue;
        }
        const fz_point from = fz_transform_point(ruling.from, page.data().fromMu);
        const fz_point to = fz_transform_point(ruling.to, page.data().fromMu);
        rulings.emplace_back(area, QLineF(from.x, from.y, to.x, to.y),
                             ruling.width * fz_matrix_expansion(page.data().fromMu), ruling.alongAxis);
    }
    return rulings;
}

namespace {

fz_irect renderArea(pdf_page *page, double scale)
{
    const fz_matrix ctm = fz_scale(float(scale), float(scale));
    fz_irect area{};
    mu::guard([&](fz_context *ctx) {
        area = fz_round_rect(fz_transform_rect(fz_bound_page(ctx, &page->super), ctm));
    });
    return area;
}

} // namespace

QSize PdfPage::renderSize(double scale) const
{
    const detail::UseDocument use(*d->document);
    const fz_irect area = renderArea(d->page.get(), scale);
    return QSize(area.x1 - area.x0, area.y1 - area.y0);
}

QImage PdfPage::render(double scale) const
{
    return render(scale, QRect(QPoint(0, 0), renderSize(scale)));
}

QImage PdfPage::render(double scale, const QRect &part) const
{
    // Recorded under the document's lock, drawn without it.
    const auto list = detail::PageDisplayList::record(*d);
    return list->draw(scale, part, QImage::Format_RGB888);
}

} // namespace platform
