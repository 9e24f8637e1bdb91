#include "app/ToolbarSearchField.h"

#include "document/AppState.h"
#include "document/CurrentTabBinding.h"
#include "document/DocumentSearch.h"

ToolbarSearchField::ToolbarSearchField(AppState &state, QWidget *parent) : QLineEdit(parent), m_state(state)
{
    setPlaceholderText(tr("Sök"));
    setAccessibleName(tr("Sök"));
    setClearButtonEnabled(true);
    setMinimumWidth(140);
    setMaximumWidth(240);

    connect(this, &QLineEdit::textChanged, this, &ToolbarSearchField::store);
    connect(this, &QLineEdit::returnPressed, this, [this] {
        if (DocumentTab *tab = m_state.activeTab())
            tab->search().step(+1);
    });
    connect(&state, &AppState::searchFocusRequestChanged, this, &ToolbarSearchField::takeFocus);

    new CurrentTabBinding(
        state,
        [this](DocumentTab &tab) -> QList<QMetaObject::Connection> {
            return {
                connect(&tab.search(), &DocumentSearch::queryChanged, this, &ToolbarSearchField::refresh)};
        },
        [this] { refresh(); }, this);
}

void ToolbarSearchField::store(const QString &text)
{
    // Both directions compare first, so showing a tab's query never writes it back.
    DocumentTab *tab = m_state.activeTab();
    if (tab && tab->search().query() != text)
        tab->search().setQuery(text);
}

void ToolbarSearchField::refresh()
{
    const DocumentTab *tab = m_state.activeTab();
    const QString query = tab ? tab->search().query() : QString();
    if (text() != query)
        setText(query);
}

void ToolbarSearchField::takeFocus()
{
    // Only while the field is part of the window's toolbar; a hidden field would keep the focus
    // request and grab the cursor later when a document is shown.
    if (!isVisibleTo(window()))
        return;
    window()->activateWindow();
    setFocus(Qt::ShortcutFocusReason);
    selectAll();
}
