#include "platform/pdf/text/PlainPageText.h"

#include "platform/pdf/mu/RunBuffer.h"

#include "platform/pdf/EngineTextCheck.h"
#include "platform/pdf/PageData.h"
#include "platform/pdf/PdfPage.h"
#include "platform/pdf/glyphs/GlyphInks.h"
#include "platform/pdf/glyphs/LetterQuads.h"
#include "platform/pdf/text/FoldTable.h"
#include "platform/pdf/text/PageTextTuning.h"
#include "platform/pdf/text/TextLineGrouping.h"

#include <QChar>

#include <algorithm>
#include <cmath>

namespace platform::detail {

namespace {

using textTuning::kRunsApart;
using textTuning::kSameBaseline;
using textTuning::kSameSize;
static_assert(kRunsApart > textTuning::kAboveBaseline && kRunsApart > textTuning::kBelowBaseline,
              "runs this far apart never take each other in as one line");
// A page of more runs is read in full rather than checked.
constexpr std::size_t kMostRuns = 4096;

// Characters the reader keeps as they come: no marks, no right-to-left or joining letters, no
// ideographs set in columns, no presentation forms, nothing unmapped, spelled or spanned (those
// codes lie elsewhere).
bool isPlain(char32_t c)
{
    if (c < 0x80)
        return c >= 0x20 && c != 0x7f;
    return (c >= 0xa0 && c <= 0x24f)                      // Latin-1, Latin Extended-A and -B
           || (c >= 0x370 && c <= 0x3ff)                  // Greek
           || (c >= 0x400 && c <= 0x482)                  // Cyrillic, its combining marks aside
           || (c >= 0x48a && c <= 0x52f)                  //
           || (c >= 0x1e00 && c <= 0x1fff)                // Latin Extended Additional, Greek Extended
           || (c >= 0x2000 && c <= 0x200a) || c == 0x202f // spaces
           || (c >= 0x2010 && c <= 0x2027)                // dashes, quotes, bullets
           || (c >= 0x2030 && c <= 0x205f)                // per mille, primes, medium space
           || (c >= 0x20a0 && c <= 0x20c0)                // currency
           || (c >= 0x2100 && c <= 0x23ff)                // letterlike, numbers, arrows, operators
           || (c >= 0x2500 && c <= 0x27bf);               // boxes, shapes, dingbats
}

void appendWithoutBlanks(QString &out, char32_t code)
{
    const FoldedUnits folded = foldedUnits(code);
    for (int k = 0; k < folded.size; ++k) {
        const QChar unit(folded.units[k]);
        if (!unit.isSpace())
            out += unit;
    }
}

} // namespace

QString withoutBlanks(QStringView folded)
{
    QString out;
    out.reserve(folded.size());
    for (const QChar unit : folded) {
        if (!unit.isSpace())
            out += unit;
    }
    return out;
}

bool PlainPageText::read(fz_context *ctx, const fz_stext_page *page, const PageData &data)
{
    m_inReadingOrder = false;
    m_folded.resize(0);
    m_runs.clear();
    double largest = 0; // the largest size of any run
    // Whether the run baseline of size keeps apart from every run before it.
    const auto keepsApart = [&](double baseline, double size) {
        const double reach = kRunsApart * std::max(largest, size);
        auto it = std::lower_bound(m_runs.begin(), m_runs.end(), baseline - reach,
                                   [](const Run &run, double y) { return run.baseline < y; });
        for (; it != m_runs.end() && it->baseline <= baseline + reach; ++it) {
            if (std::abs(it->baseline - baseline) <= kRunsApart * std::max(it->size, size))
                return false;
        }
        m_runs.insert(it, Run{baseline, size});
        largest = std::max(largest, size);
        return m_runs.size() <= kMostRuns;
    };

    bool open = false;
    double baseline = 0, least = 0, most = 0; // the open run's
    double lastLeft = 0, lastRight = 0;       // its last glyph's
    fz_font *lastFont = nullptr;
    for (const fz_stext_block *block = page->first_block; block; block = block->next) {
        if (block->type != FZ_STEXT_BLOCK_TEXT)
            continue;
        for (const fz_stext_line *line = block->u.t.first_line; line; line = line->next) {
            if (line->wmode != 0)
                return false;
            const fz_point direction = fz_normalize_vector(fz_transform_vector(line->dir, data.fromMu));
            if (direction.x < 0.999f || std::abs(direction.y) > 0.001f)
                return false;
            letterQuads(line, m_quads);
            std::size_t index = 0;
            for (const fz_stext_char *ch = line->first_char; ch; ch = ch->next, ++index) {
                if (ch->font != lastFont) {
                    lastFont = ch->font;
                    if (GlyphInks::isTall(ctx, ch->font))
                        return false;
                }
                const char32_t code = char32_t(ch->c);
                if (ch->c < 0 || !isPlain(code))
                    return false;
                const QRectF box = data.toPageSpace(fz_rect_from_quad(m_quads[index]));
                if (!(box.width() > 0 && box.height() > 0))
                    return false;
                // A space wider than it is tall stands for a gap: the reader leaves it out.
                if (code == U' ' && box.height() < box.width())
                    continue;
                const double size = ch->size;
                if (!(size > 0))
                    return false;
                const double y = double(fz_transform_point(ch->origin, data.fromMu).y);
                // A glyph hanging below its origin stands on a formula's axis.
                if (TextLineGrouping::lineBaseline(box.top(), box.bottom(), y, size) != y)
                    return false;
                const bool continues = open && std::abs(y - baseline) <= kSameBaseline * size &&
                                       box.left() > lastLeft && box.right() > lastRight &&
                                       std::max(most, size) <= kSameSize * std::min(least, size);
                if (continues) {
                    least = std::min(least, size);
                    most = std::max(most, size);
                } else {
                    if (open && !keepsApart(baseline, most))
                        return false;
                    open = true;
                    baseline = y;
                    least = most = size;
                }
                lastLeft = box.left();
                lastRight = box.right();
                appendWithoutBlanks(m_folded, code);
            }
        }
    }
    if (open && !keepsApart(baseline, most))
        return false;
    m_inReadingOrder = true;
    return true;
}

bool PlainPageText::mayHold(QStringView folded) const
{
    return !m_inReadingOrder || QStringView(m_folded).contains(folded);
}

std::optional<QString> PlainPageText::text() const
{
    return m_inReadingOrder ? std::optional<QString>(m_folded) : std::nullopt;
}

namespace {

// Kept for the thread's next page while it reads page after page (RunBuffer.h).
using KeptPlainText = mu::RunBuffer<PlainPageText>;

} // namespace

std::optional<QString> plainTextOf(const PdfPage &page)
{
    const KeptPlainText plain;
    lookAtEngineText(page, [&](fz_context *ctx, const fz_stext_page *text, const PageData &data) {
        plain->read(ctx, text, data);
        return true;
    });
    return plain->text();
}

void forEachCharacterThatMayHold(const PdfPage &page, QStringView sought,
                                 const std::function<void(const PdfTextChar &)> &visit)
{
    if (sought.isEmpty()) {
        page.forEachCharacter(visit);
        return;
    }
    const KeptPlainText plain;
    forEachCharacterIf(
        page,
        [&](fz_context *ctx, const fz_stext_page *text, const PageData &data) {
            plain->read(ctx, text, data);
            return plain->mayHold(sought);
        },
        visit);
}

} // namespace platform::detail
