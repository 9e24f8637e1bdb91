// The one-letter tool keys of the document layout: nine modifier-less shortcuts that choose a tool
// of the current tab through AppState::setActiveTool, whose rules may refuse it. They act only while
// their host widget is shown and a tab is current; a text field that holds the focus keeps its
// letters, whatever it is (a line edit, a multi-line text, read-only or not).
#pragma once

#include "settings/ActiveTool.h"

#include <QKeySequence>
#include <QList>
#include <QObject>

class AppState;
class QWidget;

struct ToolShortcutKey {
    QKeySequence key;
    ActiveTool tool;
};

// e m h u k c t s g, in this order. The visible-tools setting does not narrow it.
QList<ToolShortcutKey> toolShortcutKeys();

class ToolShortcutKeys : public QObject {
    Q_OBJECT

public:
    // The shortcuts belong to host's window and live as long as host.
    ToolShortcutKeys(AppState &state, QWidget *host);

private:
    AppState &m_state;
};
