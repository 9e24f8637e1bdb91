// The "Redigera" menu: undo and redo on the current tab's own history (not while it writes its
// document), cut, copy, paste and select all where the keyboard focus is, find, and the settings.
#include "app/AppCommands.h"

#include "app/FocusedEditCommands.h"

#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "document/DocumentTab.h"

#include <QAction>
#include <QKeySequence>
#include <QMenu>
#include <QUndoStack>

void AppCommands::buildEditMenu()
{
    m_edit->addAction(make(Command::undo, QT_TR_NOOP("Ångra"), {QKeySequence(Qt::CTRL | Qt::Key_Z)}, [this] {
        if (DocumentTab *tab = m_state.activeTab(); tab && !tab->isWritingDocument())
            tab->edits().undo();
    }));
    m_edit->addAction(
        make(Command::redo, QT_TR_NOOP("Gör om"), {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_Z)}, [this] {
            if (DocumentTab *tab = m_state.activeTab(); tab && !tab->isWritingDocument())
                tab->edits().redo();
        }));
    m_edit->addSeparator();
    // The only owners of these keys in the window: a text field with the focus takes them before
    // any shortcut, and every view with commands of its own answers through the menu.
    const auto onFocus = [this](EditCommandTarget::Command command) {
        return [this, command] { m_focused->perform(command); };
    };
    m_edit->addAction(make(Command::cut, QT_TR_NOOP("Klipp ut"), {QKeySequence(Qt::CTRL | Qt::Key_X)},
                           onFocus(EditCommandTarget::Command::cut)));
    m_edit->addAction(make(Command::copy, QT_TR_NOOP("Kopiera"), {QKeySequence(Qt::CTRL | Qt::Key_C)},
                           onFocus(EditCommandTarget::Command::copy)));
    m_edit->addAction(make(Command::paste, QT_TR_NOOP("Klistra in"), {QKeySequence(Qt::CTRL | Qt::Key_V)},
                           onFocus(EditCommandTarget::Command::paste)));
    m_edit->addAction(make(Command::selectAll, QT_TR_NOOP("Markera allt"),
                           {QKeySequence(Qt::CTRL | Qt::Key_A)},
                           onFocus(EditCommandTarget::Command::selectAll)));
    m_edit->addSeparator();
    // The counter's change is what moves the focus; its value means nothing.
    m_edit->addAction(make(Command::find, QT_TR_NOOP("Sök…"), {QKeySequence(Qt::CTRL | Qt::Key_F)},
                           [this] { m_state.setSearchFocusRequest(m_state.searchFocusRequest() + 1); }));
    const auto step = [this](int delta) {
        return [this, delta] {
            if (DocumentTab *tab = m_state.activeTab())
                tab->search().step(delta);
        };
    };
    m_edit->addAction(
        make(Command::findNext, QT_TR_NOOP("Sök nästa"), {QKeySequence(Qt::CTRL | Qt::Key_G)}, step(1)));
    m_edit->addAction(make(Command::findPrevious, QT_TR_NOOP("Sök föregående"),
                           {QKeySequence(Qt::CTRL | Qt::SHIFT | Qt::Key_G)}, step(-1)));
    m_edit->addSeparator();
    m_edit->addAction(make(Command::settings, QT_TR_NOOP("Inställningar…"),
                           {QKeySequence(Qt::CTRL | Qt::Key_Comma)}, [this] {
                               if (m_hooks.openSettings)
                                   m_hooks.openSettings();
                           }));
}

void AppCommands::refreshEdit(DocumentTab *tab)
{
    // Steps change the document, which a write holds: they come back when it ends.
    const bool editable = tab && !tab->isWritingDocument();
    action(Command::undo)->setEnabled(editable && tab->undoStack().canUndo());
    action(Command::redo)->setEnabled(editable && tab->undoStack().canRedo());
    action(Command::find)->setEnabled(tab != nullptr);
    const bool hasMatches = tab && !tab->search().matches().isEmpty();
    action(Command::findNext)->setEnabled(hasMatches);
    action(Command::findPrevious)->setEnabled(hasMatches);
    refreshTextEditing();
}

void AppCommands::refreshTextEditing()
{
    action(Command::cut)->setEnabled(m_focused->canPerform(EditCommandTarget::Command::cut));
    action(Command::copy)->setEnabled(m_focused->canPerform(EditCommandTarget::Command::copy));
    action(Command::paste)->setEnabled(m_focused->canPerform(EditCommandTarget::Command::paste));
    action(Command::selectAll)->setEnabled(m_focused->canPerform(EditCommandTarget::Command::selectAll));
}
