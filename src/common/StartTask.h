// Starts a coroutine task that nobody awaits. QCoro keeps the exception of a task inside the task,
// so a dropped task loses it; a task started here runs to its end and the exception it ends with
// goes to `onFailure` instead, on the thread the task ended on. A task started without anyone
// awaiting it goes through here, with a handler that says what a failure means (ignoring it is a
// choice the caller writes down). A missing or throwing handler ends the program.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>

using TaskFailureHandler = std::function<void(std::exception_ptr)>;

void startTask(QCoro::Task<> task, TaskFailureHandler onFailure);

// The handler of a task whose failure changes nothing, e.g. a courtesy message to the service.
inline void ignoreTaskFailure(std::exception_ptr) {}
