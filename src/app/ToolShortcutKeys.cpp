#include "app/ToolShortcutKeys.h"

#include "document/AppState.h"
#include "widgets/TextFieldEditCommands.h"

#include <QApplication>
#include <QShortcut>
#include <QWidget>

QList<ToolShortcutKey> toolShortcutKeys()
{
    return {
        {QKeySequence(Qt::Key_E), ActiveTool::select},
        {QKeySequence(Qt::Key_M), ActiveTool::markup},
        {QKeySequence(Qt::Key_H), ActiveTool::highlight},
        {QKeySequence(Qt::Key_U), ActiveTool::underline},
        {QKeySequence(Qt::Key_K), ActiveTool::strikethrough},
        {QKeySequence(Qt::Key_C), ActiveTool::text},
        {QKeySequence(Qt::Key_T), ActiveTool::addText},
        {QKeySequence(Qt::Key_S), ActiveTool::shape},
        {QKeySequence(Qt::Key_G), ActiveTool::signature},
    };
}

ToolShortcutKeys::ToolShortcutKeys(AppState &state, QWidget *host) : QObject(host), m_state(state)
{
    for (const ToolShortcutKey &entry : toolShortcutKeys()) {
        // Window-wide, but a shortcut whose host is hidden never fires: the welcome screen has none.
        auto *shortcut = new QShortcut(entry.key, host);
        shortcut->setContext(Qt::WindowShortcut);
        connect(shortcut, &QShortcut::activated, this, [this, tool = entry.tool] {
            // A letter typed into a text field is the field's, read-only ones included (they take
            // no text, but the user is in them): it never changes the tool, which would close an
            // editor on the page.
            if (m_state.activeTab() && !TextFieldEditCommands::of(QApplication::focusWidget()))
                m_state.setActiveTool(tool);
        });
    }
}
