// The page view's text selection: press and drag over the pages, from the character nearest
// the press to the one nearest the pointer, across lines and pages.
#include "platform/pdf/links/PdfPageLinks.h"
#include "platform/pdf/text/PdfPageSearch.h"
#include "platform/view/PdfView.h"

#include <QMouseEvent>

#include <algorithm>
#include <utility>

namespace platform {

// Turns presses and drags into two text positions, anchor and focus, and derives from them the
// lines to paint, one selection per page and the text to copy; a click without a drag follows a
// link instead. Page text and links are read on first need and kept in caches that even the const
// methods fill, so a reference from here lasts only until another page is added. While the
// document is held, only what is already cached is used. Painting goes through selectionsInView,
// which leaves unread text to a worker, whereas the other selection methods read it on the calling
// thread.
const std::vector<PdfTextChar> &PdfView::charactersOf(int page) const
{
    auto it = m_characters.find(page);
    if (it != m_characters.end())
        return *it;
    static const std::vector<PdfTextChar> unread;
    // The empty list is returned without being cached, so the page is still read once the document
    // is let go.
    if (m_documentHeld)
        return unread;
    std::vector<PdfTextChar> chars;
    try {
        chars = platform::readingCharacters(m_document->page(page));
    } catch (const PdfError &) {
        // A page whose text cannot be read selects nothing.
    }
    // A failed read is kept as an empty list, so the page is not tried again while its entry
    // lasts.
    return keepCharacters(page, std::move(chars));
}

const std::vector<PdfTextChar> &PdfView::keepCharacters(int page, std::vector<PdfTextChar> characters) const
{
    // A few pages' text is enough for any drag; other pages are read again when needed.
    constexpr qsizetype kKeptPages = 16;
    // Room is made before the insertion. The limit is soft: if all 16 kept pages are in view or
    // hold an end of the selection, none goes and the cache grows to 17.
    if (m_characters.size() >= kKeptPages) {
        const std::vector<int> visible = visiblePages();
        const auto wanted = [&](int kept) {
            // The binary search relies on visiblePages returning the pages in ascending order.
            return std::binary_search(visible.begin(), visible.end(), kept) ||
                   (m_selectionAnchor && m_selectionAnchor->page == kept) ||
                   (m_selectionFocus && m_selectionFocus->page == kept);
        };
        for (auto it = m_characters.begin(); it != m_characters.end();)
            it = wanted(it.key()) ? std::next(it) : m_characters.erase(it);
    }
    return *m_characters.insert(page, std::move(characters));
}

void PdfView::textArrived(int page, std::vector<PdfTextChar> characters)
{
    // The document may have been closed or have lost pages while the worker was reading.
    if (!m_document || page >= pageCount())
        return;
    keepCharacters(page, std::move(characters));
    // The repaint calls selectionsInView again, which now finds the page's characters.
    viewport()->update();
}

// Null means not readable now, while an empty list means the page was read and gave no links;
// callers must keep the two apart. The pointer must not be kept across a call for another page,
// which may clear the cache.
const std::vector<PdfLink> *PdfView::linksOf(int page) const
{
    auto it = m_links.find(page);
    if (it != m_links.end())
        return &*it;
    if (m_documentHeld)
        return nullptr;
    // Dropped as a whole, not page by page: with 17 pages kept, reading an 18th empties the cache
    // first.
    if (m_links.size() > 16)
        m_links.clear();
    std::vector<PdfLink> links;
    try {
        links = platform::links(m_document->page(page));
    } catch (const PdfError &) {
        // Links that cannot be read are not followed.
    }
    return &*m_links.insert(page, std::move(links));
}

std::optional<PdfLink> PdfView::linkAt(QPointF viewPoint) const
{
    const int page = pageAt(viewPoint);
    if (page < 0)
        return std::nullopt;
    const std::vector<PdfLink> *links = linksOf(page);
    if (!links)
        return std::nullopt;
    // Link bounds are in page space, so the point is converted before the test; where links
    // overlap, the first in the list wins.
    const QPointF point = convertToPage(viewPoint, page);
    for (const PdfLink &link : *links)
        if (link.bounds.contains(point))
            return link;
    return std::nullopt;
}

void PdfView::setDocumentHeld(bool held)
{
    if (held == m_documentHeld)
        return;
    // Set before linksOf is called below, which would otherwise still refuse to read.
    m_documentHeld = held;
    if (held)
        return;
    // What was skipped meanwhile is read now: the selection's text, a click's link.
    viewport()->update();
    // Taken out of the member first, so a stored click is followed at most once.
    const std::optional<PagePoint> click = std::exchange(m_clickWhenLetGo, std::nullopt);
    if (!click || !m_document || click->page >= pageCount())
        return;
    if (const std::vector<PdfLink> *links = linksOf(click->page))
        for (const PdfLink &link : *links)
            if (link.bounds.contains(click->point)) {
                if (link.isInternal())
                    goToDestination(*link.destination);
                return;
            }
}

std::optional<TextPosition> PdfView::textPositionAt(QPointF viewPoint) const
{
    // With nearest, a drag through the gap between two pages still lands on text.
    const int page = pageAt(viewPoint, true);
    if (page < 0)
        return std::nullopt;
    return TextPosition{page, textOffsetAt(charactersOf(page), convertToPage(viewPoint, page))};
}

// The ends are stored in the order given, so the anchor may lie after the focus; the methods that
// read the range swap them. Two equal positions count as no selection.
void PdfView::setSelection(TextPosition from, TextPosition to)
{
    m_selectionAnchor = from;
    m_selectionFocus = to;
    viewport()->update();
    emit selectionChanged();
}

void PdfView::selectPageText(int page)
{
    if (page < 0 || page >= pageCount())
        return;
    const int count = int(charactersOf(page).size());
    if (count == 0)
        clearSelection();
    else
        setSelection(TextPosition{page, 0}, TextPosition{page, count});
}

void PdfView::clearSelection()
{
    // Noted before the reset, so that clearing a mere press position, with nothing selected, emits
    // no signal.
    const bool had = hasSelection();
    m_selectionAnchor.reset();
    m_selectionFocus.reset();
    viewport()->update();
    if (had)
        emit selectionChanged();
}

void PdfView::setSelectionColor(const QColor &color)
{
    m_selectionColor = color;
    viewport()->update();
}

std::vector<PdfSelection> PdfView::selectionsByLine() const
{
    std::vector<PdfSelection> lines;
    if (!hasSelection())
        return lines;
    TextPosition from = *m_selectionAnchor;
    TextPosition to = *m_selectionFocus;
    if (to < from)
        std::swap(from, to);
    for (int page = from.page; page <= to.page && page < pageCount(); ++page) {
        const std::vector<PdfTextChar> &chars = charactersOf(page);
        // From page 2 offset 40 to page 4 offset 10, this takes page 2 from 40 to its end, page 3
        // whole and page 4 from 0 to 10.
        const int start = page == from.page ? from.offset : 0;
        const int end = page == to.page ? to.offset : int(chars.size());
        for (PdfSelection &line : selectionLines(chars, start, end, page))
            lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<PdfSelection> PdfView::selectionsInView() const
{
    std::vector<PdfSelection> lines;
    if (!hasSelection())
        return lines;
    TextPosition from = *m_selectionAnchor;
    TextPosition to = *m_selectionFocus;
    if (to < from)
        std::swap(from, to);
    for (const int page : visiblePages()) {
        if (page < from.page || page > to.page)
            continue;
        // Looks in the cache directly, because charactersOf would read a missing page during the
        // paint.
        const auto read = m_characters.constFind(page);
        if (read == m_characters.cend()) {
            if (m_document && !m_documentHeld)
                m_textReads.read(*m_document, page);
            continue;
        }
        const int start = page == from.page ? from.offset : 0;
        const int end = page == to.page ? to.offset : int(read->size());
        for (PdfSelection &line : selectionLines(*read, start, end, page))
            lines.push_back(std::move(line));
    }
    return lines;
}

std::vector<PdfSelection> PdfView::currentSelection() const
{
    std::vector<PdfSelection> pages;
    for (const PdfSelection &line : selectionsByLine()) {
        // Comparing with the last entry is enough, since selectionsByLine gives the pages in
        // ascending order.
        if (pages.empty() || pages.back().pageIndex != line.pageIndex)
            pages.push_back(PdfSelection{line.pageIndex, line.string, line.rects});
        else {
            pages.back().string += QLatin1Char('\n') + line.string;
            pages.back().rects.insert(pages.back().rects.end(), line.rects.begin(), line.rects.end());
        }
    }
    return pages;
}

QString PdfView::selectedString() const
{
    QStringList pages;
    if (!hasSelection())
        return {};
    TextPosition from = *m_selectionAnchor;
    TextPosition to = *m_selectionFocus;
    if (to < from)
        std::swap(from, to);
    // Each row of a page's text as one line, its pieces joined as the page shows them.
    for (int page = from.page; page <= to.page && page < pageCount(); ++page) {
        const std::vector<PdfTextChar> &chars = charactersOf(page);
        const int start = page == from.page ? from.offset : 0;
        const int end = page == to.page ? to.offset : int(chars.size());
        // Pages without selected text are skipped, so they leave no blank line in the copy.
        if (const QString text = copiedText(chars, start, end); !text.isEmpty())
            pages << text;
    }
    return pages.join(QLatin1Char('\n'));
}

void PdfView::mousePressEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton) {
        QAbstractScrollArea::mousePressEvent(event);
        return;
    }
    const std::optional<TextPosition> at = textPositionAt(event->position());
    const bool had = hasSelection();
    // Both ends at the same position make the selection empty until a move changes the focus.
    m_selectionAnchor = at;
    m_selectionFocus = at;
    m_selecting = at.has_value();
    viewport()->update();
    if (had)
        emit selectionChanged();
    event->accept();
}

void PdfView::mouseMoveEvent(QMouseEvent *event)
{
    if (!m_selecting || !(event->buttons() & Qt::LeftButton)) {
        QAbstractScrollArea::mouseMoveEvent(event);
        return;
    }
    const std::optional<TextPosition> at = textPositionAt(event->position());
    // Moves that stay at the same text position cause neither a repaint nor a signal.
    if (at && at != m_selectionFocus) {
        m_selectionFocus = at;
        viewport()->update();
        emit selectionChanged();
    }
    event->accept();
}

void PdfView::mouseReleaseEvent(QMouseEvent *event)
{
    if (event->button() != Qt::LeftButton || !m_selecting) {
        QAbstractScrollArea::mouseReleaseEvent(event);
        return;
    }
    m_selecting = false;
    // Equal ends mean a click, which includes a drag that came back to where it started.
    if (!hasSelection()) {
        m_selectionAnchor.reset();
        m_selectionFocus.reset();
        const int page = pageAt(event->position());
        // Stored in page space, so scrolling or zooming before the document is let go does not
        // shift the click to another spot.
        if (page >= 0 && !linksOf(page))
            m_clickWhenLetGo = PagePoint{page, convertToPage(event->position(), page)};
        else if (const std::optional<PdfLink> link = linkAt(event->position()); link && link->isInternal())
            goToDestination(*link->destination);
    }
    event->accept();
}

} // namespace platform
