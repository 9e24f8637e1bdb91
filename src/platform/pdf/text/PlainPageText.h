// A page's text as the engine gives it, folded for search, to tell cheaply that a search cannot
// find anything on the page without reading it through PageTextReader. It answers only for a page
// the reader reads in the order its content sets the characters: upright lines of plain
// characters (Latin, Greek, Cyrillic and common symbols; no marks, right-to-left letters, spans,
// ligatures or spelled glyphs), each run of characters the content sets on one baseline going
// left to right in one size, and the baselines of any two runs further apart than either run's
// lines reach. The reader then makes each of its lines of one run, whole or in part, and puts the
// lines in the content's order: its text, blanks and line breaks left out, is the plain text.
// Private to src/platform/.
#pragma once

#include "platform/pdf/mu/MuContext.h"

#include <QString>
#include <QStringView>

#include <functional>
#include <optional>
#include <vector>

namespace platform {
class PdfPage;
struct PdfTextChar;
} // namespace platform

namespace platform::detail {

struct PageData;

// The folded units of text without blanks and line breaks (what the reader may add or part at).
QString withoutBlanks(QStringView folded);

class PlainPageText {
public:
    // Reads page, the engine's text of data's page (after the glyphs no one sees were taken out).
    // Under the document's lock.
    bool read(fz_context *ctx, const fz_stext_page *page, const PageData &data);
    // Whether the reader's text of the page may hold folded (folded for search, withoutBlanks):
    // true unless the page's plain text tells it cannot.
    bool mayHold(QStringView folded) const;
    // The plain text, folded for search without blanks, when the page reads in the content's
    // order; none otherwise.
    std::optional<QString> text() const;

private:
    bool m_inReadingOrder = false;
    QString m_folded;
    std::vector<fz_quad> m_quads;
    struct Run {
        double baseline;
        double size;
    };
    std::vector<Run> m_runs;
};

// The plain text of page (PlainPageText::text).
std::optional<QString> plainTextOf(const PdfPage &page);

// PdfPage::forEachCharacter, but nothing visited on a page whose plain text tells it cannot hold
// sought (folded for search, withoutBlanks); with sought empty, every page is visited.
void forEachCharacterThatMayHold(const PdfPage &page, QStringView sought,
                                 const std::function<void(const PdfTextChar &)> &visit);

} // namespace platform::detail
