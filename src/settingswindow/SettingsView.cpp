/*
 * Turns the list of pane cases into tabs and converts between a pane and its tab index by its
 * position in that list. The conversion holds only while the tabs stand in the list's order, so
 * replacing the account page puts the new one back at the same index. The tools pane keeps a
 * reference to the settings store, which must therefore outlive the view.
 */
#include "settingswindow/SettingsView.h"

#include "settingswindow/AccountSettingsPane.h"
#include "settingswindow/AnnotationsSettingsPane.h"
#include "settingswindow/DisplaySettingsPane.h"
#include "settingswindow/GeneralSettingsPane.h"
#include "settingswindow/ToolsSettingsPane.h"
#include "widgets/SystemSymbol.h"

SettingsView::SettingsView(SettingsStore &settings, UpdateSettings &updater, QWidget *parent)
    : QTabWidget(parent)
{
    setDocumentMode(true);
    for (const SettingsPane pane : allCases<SettingsPane>()) {
        QWidget *content = nullptr;
        switch (pane) {
        case SettingsPane::general:
            content = new GeneralSettingsPane(settings, updater);
            break;
        case SettingsPane::account:
            // An empty page holds index 1, so the later tabs get their right indexes even without
            // a session.
            content = new QWidget;
            break;
        case SettingsPane::display:
            content = new DisplaySettingsPane(settings);
            break;
        case SettingsPane::annotations:
            content = new AnnotationsSettingsPane(settings);
            break;
        case SettingsPane::tools:
            content = new ToolsSettingsPane(settings);
            break;
        }
        addTab(content, systemSymbol(systemImage(pane)), displayTitle(pane));
    }
    setMinimumSize(480, 360);
    setCurrentIndex(0);
}

SettingsView::SettingsView(SettingsStore &settings, UpdateSettings &updater, AppSession &session,
                           QWidget *parent)
    : SettingsView(settings, updater, parent)
{
    setAccountPane(new AccountSettingsPane(session));
}

SettingsPane SettingsView::selection() const
{
    // Without a current tab currentIndex() is -1, and value() falls back to general.
    return allCases<SettingsPane>().value(currentIndex(), SettingsPane::general);
}

void SettingsView::setSelection(SettingsPane pane)
{
    setCurrentIndex(int(allCases<SettingsPane>().indexOf(pane)));
}

QWidget *SettingsView::pane(SettingsPane pane) const
{
    return widget(int(allCases<SettingsPane>().indexOf(pane)));
}

void SettingsView::setAccountPane(QWidget *accountPane)
{
    const int index = int(allCases<SettingsPane>().indexOf(SettingsPane::account));
    // Asked before the removal, which moves the selection to another tab.
    const bool wasSelected = currentIndex() == index;
    QWidget *placeholder = widget(index);
    removeTab(index);
    // removeTab only takes the page out of the tabs; the widget has to be deleted separately.
    delete placeholder;
    insertTab(index, accountPane, systemSymbol(systemImage(SettingsPane::account)),
              displayTitle(SettingsPane::account));
    if (wasSelected)
        setCurrentIndex(index);
}

QSize SettingsView::sizeHint() const
{
    return {520, 400};
}
