/*
 * Keeps a list of page object numbers that mirrors the tab's document, and turns positions in that
 * list into page edits. An editing operation first calls inStep, which reloads and refuses when
 * the list is stale, then works out a position or a new order and hands the edit to runEdit.
 * runEdit sets m_editing so that the revision signal of its own edit does not reach
 * followDocument, and rereads the pages afterwards. Changes from elsewhere come in through the
 * tab's signals and end in a load, or in a raised refresh token when the pages are the same.
 */
#include "pagetools/PageOrganizerViewModel.h"

#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "pdf/PDFCatalogPatch.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

#include <algorithm>
#include <set>

namespace {

// ISO A4 in points.
constexpr QSizeF kA4(595, 842);

} // namespace

PageOrganizerViewModel::PageOrganizerViewModel(DocumentTab &tab, SyncEngine *sync, QObject *parent)
    : QObject(parent), m_tab(&tab), m_sync(sync)
{
    // Without the m_editing test, an edit of the model's own would look like a foreign change, and
    // load would empty the selection in the middle of it.
    connect(&tab, &DocumentTab::pageRevisionChanged, this, [this] {
        if (!m_editing)
            followDocument();
    });
    connect(&tab, &DocumentTab::documentChanged, this, &PageOrganizerViewModel::load);
    // Makes up for a load that came during a write and left the list empty; the isWritingDocument
    // test lets only the end of the write through.
    connect(&tab, &DocumentTab::writingDocumentChanged, this, [this] {
        if (m_loadAfterWrite && m_tab && !m_tab->isWritingDocument())
            load();
    });
}

void PageOrganizerViewModel::setSelectedIndices(const QSet<int> &indices)
{
    // Filtered before the comparison, so a set that differs only in outside positions emits
    // nothing: with 3 pages, {1, 7} becomes {1}.
    QSet<int> inside;
    for (int index : indices)
        if (index >= 0 && index < m_pages.size())
            inside.insert(index);
    if (inside == m_selected)
        return;
    m_selected = inside;
    emit selectedIndicesChanged();
}

QList<int> PageOrganizerViewModel::documentPages() const
{
    QList<int> pages;
    if (!m_tab)
        return pages;
    const platform::PdfDocument &document = m_tab->document();
    // One call for all the numbers is tried first; only when it throws are the pages asked for one
    // by one.
    try {
        const std::vector<int> numbers = document.pageObjectNumbers();
        return QList<int>(numbers.begin(), numbers.end());
    } catch (const platform::PdfError &) {
    }
    // A page that cannot be read is left out; the others still show.
    for (int i = 0, count = document.pageCount(); i < count; ++i) {
        try {
            pages.append(document.pageObjectNumber(i));
        } catch (const platform::PdfError &) {
        }
    }
    return pages;
}

// Leaves the selection alone, so a caller whose positions no longer fit must set it afterwards.
void PageOrganizerViewModel::setPages(const QList<int> &pages)
{
    if (pages == m_pages)
        return;
    m_pages = pages;
    emit pagesChanged();
}

void PageOrganizerViewModel::raiseRefreshToken()
{
    ++m_refreshToken;
    emit refreshTokenChanged();
}

void PageOrganizerViewModel::load()
{
    // Remembered even when the pages are not read yet, since inStep and followDocument need it to
    // notice that the document was replaced.
    m_documentID = m_tab ? m_tab->document().id() : 0;
    // A write holds the document: pages not read since they last changed are read when it ends.
    m_loadAfterWrite = m_tab && m_tab->isWritingDocument() && !m_tab->document().knownPageObjectNumbers();
    setPages(m_loadAfterWrite ? QList<int>() : documentPages());
    setSelectedIndices({});
}

void PageOrganizerViewModel::followDocument()
{
    const QList<int> pages = documentPages();
    // Object numbers are unique only within one document, so two documents can give equal lists;
    // the id tells them apart.
    if (m_tab && m_tab->document().id() == m_documentID && pages == m_pages) {
        // Only content changed (a replaced line): the same pages, drawn anew.
        raiseRefreshToken();
        return;
    }
    load();
}

bool PageOrganizerViewModel::inStep()
{
    // While the document is written it is not read (the edit is refused anyway).
    if (m_tab && m_tab->edits().refusesWhileWritten())
        return false;
    // The count matters when a page cannot be read: documentPages leaves it out both times, so the
    // lists agree although positions have shifted. With 3 pages and the second unreadable, both
    // lists hold 2 entries against a pageCount of 3, and the edit is refused.
    if (m_tab && m_tab->document().id() == m_documentID && documentPages() == m_pages &&
        m_pages.size() == m_tab->document().pageCount())
        return true;
    load();
    return false;
}

// The caller must have checked m_tab; it is used here without a test.
template <class Edit> bool PageOrganizerViewModel::runEdit(Edit &&edit)
{
    // Refused at once while the document is written: the pages are not read again meanwhile.
    if (m_tab->edits().refusesWhileWritten())
        return false;
    m_editing = true;
    bool changed = false;
    // If the edit throws, m_editing must still be reset, or later foreign changes would be
    // ignored. The pages are reread before the exception goes on to the caller.
    try {
        changed = edit(m_tab->edits());
    } catch (...) {
        m_editing = false;
        setPages(documentPages());
        throw;
    }
    m_editing = false;
    // The pages are set before the token is raised, so whoever answers refreshTokenChanged sees
    // the new order. An edit that keeps the object numbers emits no pagesChanged, and the token is
    // then its only sign.
    setPages(documentPages());
    if (changed)
        raiseRefreshToken();
    return changed;
}

std::vector<int> PageOrganizerViewModel::validPositions(const QList<qint64> &positions) const
{
    // The set both sorts and removes repeats: with 5 pages, {4, 1, 4, 9} gives {1, 4}.
    // deleteSelectedPages and movePages rely on the ascending order for their binary searches. The
    // range is tested before narrowing to int, so a large value cannot wrap into a valid position.
    std::set<int> valid;
    for (qint64 position : positions)
        if (position >= 0 && position < m_pages.size())
            valid.insert(int(position));
    return {valid.begin(), valid.end()};
}

void PageOrganizerViewModel::copySelectedPages() const
{
    if (!m_tab)
        return;
    const std::optional<platform::PdfDocument> copy = makeDocument(m_selected);
    if (!copy)
        return;
    const std::optional<QByteArray> bytes = PDFCatalogPatch::patchedData(*copy);
    if (!bytes)
        return;
    // The clipboard takes ownership of the object, so it is not deleted here.
    auto *data = new QMimeData;
    data->setData(pdfMimeType(), *bytes);
    QGuiApplication::clipboard()->setMimeData(data);
}

bool PageOrganizerViewModel::pastePages()
{
    // inStep comes before the selection is read, because a reload empties it and the old positions
    // would no longer point at the same pages.
    if (!m_tab || !inStep())
        return false;
    const QMimeData *data = QGuiApplication::clipboard()->mimeData();
    if (!data || !data->hasFormat(pdfMimeType()))
        return false;
    // Anything may be on the clipboard: a file that does not open, or opens only with a
    // password, or has no pages, pastes nothing.
    std::optional<platform::PdfDocument> pasted;
    int count = 0;
    try {
        pasted = platform::PdfDocument::fromData(data->data(pdfMimeType()));
        if (pasted->needsPassword())
            return false;
        count = pasted->pageCount();
    } catch (const platform::PdfError &) {
        return false;
    }
    if (count <= 0)
        return false;
    // With {1, 3} selected the copies start at 4; with nothing selected on 5 pages they start at
    // 5. The empty case must be split off, as max_element would then return the end iterator.
    const int start = m_selected.isEmpty() ? int(m_pages.size())
                                           : *std::max_element(m_selected.begin(), m_selected.end()) + 1;
    // Page indices within the pasted document, from 0 to count - 1, so that all of it is inserted.
    std::vector<int> all(static_cast<size_t>(count));
    for (int i = 0; i < count; ++i)
        all[size_t(i)] = i;
    // The number of inserted pages is taken from how much the list grew across runEdit. If it grew
    // by 2 from start 4, positions 4 and 5 are selected.
    const int before = int(m_pages.size());
    runEdit([&](DocumentEdits &edits) { return edits.insertPageCopies(m_sync, start, *pasted, all); });
    const int inserted = int(m_pages.size()) - before;
    QSet<int> selection;
    for (int i = 0; i < inserted; ++i)
        selection.insert(start + i);
    setSelectedIndices(selection);
    return inserted > 0;
}

QSizeF PageOrganizerViewModel::blankPageSize(int position) const
{
    // The position equal to pageCount is allowed and means appending: with 3 pages, position 3
    // measures the page at index 2. A page without a positive size, or one that cannot be read,
    // gives A4 as well.
    if (!m_tab || position <= 0 || position > m_tab->document().pageCount())
        return kA4;
    try {
        const QSizeF size = m_tab->document().pageDisplaySize(position - 1, platform::PdfBox::Crop);
        if (size.width() > 0 && size.height() > 0)
            return size;
    } catch (const platform::PdfError &) {
    }
    return kA4;
}

void PageOrganizerViewModel::insertBlankPage()
{
    if (!m_tab || !inStep())
        return;
    const int position = m_selected.isEmpty() ? int(m_pages.size())
                                              : *std::max_element(m_selected.begin(), m_selected.end()) + 1;
    const QSizeF size = blankPageSize(position);
    // Selected only after runEdit has reread the pages: appended to 5 pages, the new page is at
    // position 5, which setSelectedIndices would have dropped before.
    if (runEdit([&](DocumentEdits &edits) { return edits.insertBlankPage(m_sync, position, size); }))
        setSelectedIndices({position});
}

bool PageOrganizerViewModel::deleteSelectedPages(const QSet<int> &positions)
{
    if (!m_tab || !inStep())
        return false;
    const std::vector<int> doomed = validPositions(QList<qint64>(positions.begin(), positions.end()));
    // A PDF keeps at least one page.
    if (doomed.empty() || doomed.size() >= size_t(m_pages.size()))
        return false;
    // Deleting is an arrangement that leaves pages out: with pages 10, 12, 15 and position 1
    // doomed, the order is 10, 15. The check above also keeps the subtraction in reserve from
    // going below 1.
    std::vector<int> order;
    order.reserve(size_t(m_pages.size()) - doomed.size());
    for (int i = 0; i < m_pages.size(); ++i)
        if (!std::binary_search(doomed.begin(), doomed.end(), i))
            order.push_back(m_pages[i]);
    // Emptied before the edit, since the old positions would mean other pages once the list
    // shrinks.
    setSelectedIndices({});
    const bool deleted = runEdit([&](DocumentEdits &edits) { return edits.arrangePages(m_sync, order); });
    // With the current index at 4 and 3 pages left, the tab goes to index 2; an index still inside
    // stays.
    const int last = std::max(0, int(m_pages.size()) - 1);
    m_tab->setCurrentPageIndex(std::min(m_tab->currentPageIndex(), last));
    return deleted;
}

void PageOrganizerViewModel::movePages(const QList<qint64> &positions, qint64 target)
{
    if (!m_tab || !inStep())
        return;
    const std::vector<int> moving = validPositions(positions);
    if (moving.empty())
        return;
    // The target counts positions in the old list, but the insertion happens in the list without
    // the moved pages, so those that stood before the target are subtracted. Moving positions 1
    // and 2 of A B C D E to target 4 gives start 2 in A D E, and the result A D B C E.
    const qint64 below = std::count_if(moving.begin(), moving.end(), [target](int p) { return p < target; });
    qint64 start = std::max<qint64>(0, target - below);
    QList<int> taken;
    QList<int> remaining;
    for (int i = 0; i < m_pages.size(); ++i)
        (std::binary_search(moving.begin(), moving.end(), i) ? taken : remaining).append(m_pages[i]);
    // Caps a target past the end, so the pages are then appended.
    start = std::min<qint64>(start, remaining.size());
    QList<int> order = remaining;
    for (int k = 0; k < taken.size(); ++k)
        order.insert(int(start) + k, taken[k]);
    const bool moved = runEdit([&](DocumentEdits &edits) {
        return edits.arrangePages(m_sync, std::vector<int>(order.begin(), order.end()));
    });
    if (!moved)
        return;
    // The moved pages lie side by side from start on, so their new positions follow without a
    // search.
    QSet<int> selection;
    for (int k = 0; k < taken.size(); ++k)
        selection.insert(int(start) + k);
    setSelectedIndices(selection);
}

void PageOrganizerViewModel::rotatePages(const QSet<int> &positions, int degrees)
{
    if (!m_tab || !inStep())
        return;
    // A QSet has no fixed order, so the positions are sorted before they are handed on. The
    // selection is kept, as the pages stay where they are.
    QList<int> indices(positions.begin(), positions.end());
    std::sort(indices.begin(), indices.end());
    runEdit([&](DocumentEdits &edits) { return edits.rotatePages(m_sync, indices, degrees); });
}

std::optional<platform::PdfDocument> PageOrganizerViewModel::makeDocument(const QSet<int> &positions) const
{
    // Copying reads the document, which a write holds: nothing then rather than a wait.
    if (!m_tab || m_tab->isWritingDocument())
        return std::nullopt;
    const std::vector<int> chosen = validPositions(QList<qint64>(positions.begin(), positions.end()));
    if (chosen.empty())
        return std::nullopt;
    try {
        return m_tab->document().copyPages(chosen);
    } catch (const platform::PdfError &) {
        return std::nullopt;
    }
}
