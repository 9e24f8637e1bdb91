#include "pagetools/PDFExportCommands.h"

#include <QAction>
#include <QMenu>

PDFExportCommands::PDFExportCommands(QObject *parent) : QObject(parent)
{
    const char *titles[] = {
        QT_TR_NOOP("Exportera skyddad kopia…"),
        QT_TR_NOOP("Exportera till Word…"),
        QT_TR_NOOP("Exportera till Excel…"),
    };
    for (std::size_t at = 0; at < m_items.size(); ++at) {
        m_items[at] = new QAction(tr(titles[at]), this);
        const Item item = static_cast<Item>(at);
        connect(m_items[at], &QAction::triggered, this, [this, item] { run(item); });
    }
    refresh();
}

void PDFExportCommands::setDocument(const std::optional<platform::PdfDocument> &document)
{
    m_document = document;
    refresh();
}

void PDFExportCommands::setAction(Item item, Action action)
{
    m_actions[index(item)] = std::move(action);
    refresh();
}

void PDFExportCommands::addTo(QMenu *menu) const
{
    for (QAction *item : m_items)
        menu->addAction(item);
}

void PDFExportCommands::refresh()
{
    for (std::size_t at = 0; at < m_items.size(); ++at)
        m_items[at]->setEnabled(m_document.has_value() && bool(m_actions[at]));
}

void PDFExportCommands::run(Item item)
{
    // Copied first: the action may replace the document or the action itself.
    const std::optional<platform::PdfDocument> document = m_document;
    const Action action = m_actions[index(item)];
    if (document && action)
        action(*document);
}
