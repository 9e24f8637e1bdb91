#include "document/PageUndoCommand.h"

#include "document/DocumentTab.h"

PageUndoCommand::PageUndoCommand(DocumentEdits &edits, int pageIndex, const QString &text)
    : QUndoCommand(text), m_edits(&edits), m_page(edits.pageAt(pageIndex))
{
}

std::optional<int> PageUndoCommand::pageIndex() const
{
    if (!m_edits || !m_page)
        return std::nullopt;
    return m_edits->indexOf(*m_page);
}

void PageUndoCommand::redo()
{
    onPage(&PageUndoCommand::redoOn);
}

void PageUndoCommand::undo()
{
    onPage(&PageUndoCommand::undoOn);
}

void PageUndoCommand::onPage(void (PageUndoCommand::*change)(platform::PdfDocument &, int))
{
    const std::optional<int> index = pageIndex();
    if (!index) {
        // The stack drops an obsolete step, so it can neither be undone nor redone again.
        setObsolete(true);
        return;
    }
    platform::PdfDocument document = m_edits->m_tab.document();
    (this->*change)(document, *index);
    // A step that found nothing to act on retires itself and changes nothing.
    if (!isObsolete())
        m_edits->contentChanged();
}
