// The File menu's three export items for one document: "Exportera skyddad kopia…", "Exportera till
// Word…" and "Exportera till Excel…", in that order. An item is enabled only while there is a
// document and the item has an action; its action is handed the document the items hold.
#pragma once

#include "platform/PdfDocument.h"

#include <QObject>

#include <array>
#include <functional>
#include <optional>

class QAction;
class QMenu;

class PDFExportCommands : public QObject {
    Q_OBJECT

public:
    enum class Item { protectedCopy, word, excel };
    using Action = std::function<void(const platform::PdfDocument &)>;

    explicit PDFExportCommands(QObject *parent = nullptr);

    const std::optional<platform::PdfDocument> &document() const { return m_document; }
    void setDocument(const std::optional<platform::PdfDocument> &document);

    // An empty action leaves the item disabled.
    void setAction(Item item, Action action);

    QAction *action(Item item) const { return m_items[index(item)]; }
    // Appends the three items to the menu, in order.
    void addTo(QMenu *menu) const;

private:
    static std::size_t index(Item item) { return static_cast<std::size_t>(item); }
    void refresh();
    void run(Item item);

    std::optional<platform::PdfDocument> m_document;
    std::array<QAction *, 3> m_items{};
    std::array<Action, 3> m_actions;
};
