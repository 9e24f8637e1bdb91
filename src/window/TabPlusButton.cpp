/*
 * Sets up the strip's plus button and ties its click to the app state.
 */
#include "window/TabPlusButton.h"

#include "document/AppState.h"

TabPlusButton::TabPlusButton(AppState &appState, int iconSize, int side, QWidget *parent)
    : TabStripButton(QStringLiteral("plus"), iconSize, QSize(side, side), parent)
{
    setToolTip(tr("Öppna PDF…"));
    setAccessibleName(toolTip());
    // Replaces the base constructor's Qt::NoFocus; a click still takes no focus.
    setFocusPolicy(Qt::TabFocus);
    connect(this, &QAbstractButton::clicked, &appState,
            [&appState] { appState.setFileImporterPresented(true); });
}
