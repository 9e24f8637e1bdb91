/*
 * Runs the question about modified tabs as a started task and calls proceed only on a yes, with
 * state and window in QPointers because either may be destroyed while the question is open.
 */
#include "app/CloseAfterConfirming.h"

#include "app/ConfirmClosingModifiedTabs.h"
#include "document/AppState.h"
#include "tasks/StartTask.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

namespace {

QCoro::Task<> confirmThenProceed(QPointer<AppState> state, QPointer<QWidget> window,
                                 std::function<void()> proceed)
{
    // Tells a call made without a window, which may proceed, from one whose window vanished during
    // the wait, which may not.
    const bool anchored = !window.isNull();
    if (!state)
        co_return;
    const bool confirmed = co_await confirmClosingModifiedTabs(*state, window);
    if (confirmed && (!anchored || window) && proceed)
        proceed();
}

} // namespace

void closeAfterConfirming(AppState &state, QWidget *window, std::function<void()> proceed)
{
    startTask(confirmThenProceed(&state, window, std::move(proceed)));
}
