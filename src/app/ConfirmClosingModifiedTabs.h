// The question before quitting or closing the document window: every modified tab, in strip
// order, is made current and asked about with the same box as closing a tab. A save that runs is
// waited for first. Answers true when the window may close; nothing is removed here, the
// application is about to go.
#pragma once

#include <qcoro/qcorotask.h>

class AppState;
class QWidget;

// "Spara" goes on only once the tab is saved; "Spara inte" goes on; "Avbryt" or Escape answers
// false. True at once when no tab is modified or saving; false while another such question runs.
QCoro::Task<bool> confirmClosingModifiedTabs(AppState &state, QWidget *parent);
