// The Edit menu's commands while the focus is on the page.
#include "canvas/DrawablePDFView.h"
#include "canvas/PDFKitView.h"

#include <QClipboard>
#include <QGuiApplication>

bool PDFKitView::canPerform(Command command) const
{
    switch (command) {
    case Command::copy:
        return m_pdfView->hasSelection();
    case Command::selectAll:
        return m_pdfView->hasDocument() && m_pdfView->currentPageIndex() >= 0;
    case Command::cut:
    case Command::paste:
        return false;
    }
    return false;
}

void PDFKitView::perform(Command command)
{
    if (!canPerform(command))
        return;
    if (command == Command::copy) {
        // A selection over pages not read while the document is held has no text to give.
        if (const QString text = m_pdfView->selectedString(); !text.isEmpty())
            QGuiApplication::clipboard()->setText(text);
    } else if (command == Command::selectAll) {
        m_pdfView->selectPageText(m_pdfView->currentPageIndex());
    }
}

QList<QMetaObject::Connection> PDFKitView::watchEditCommands(const std::function<void()> &changed)
{
    return {
        connect(m_pdfView, &platform::PdfView::selectionChanged, this, changed),
        connect(m_pdfView, &platform::PdfView::documentChanged, this, changed),
        connect(m_pdfView, &platform::PdfView::pageChanged, this, changed),
    };
}
