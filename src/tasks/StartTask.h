// Starts a coroutine task that nobody awaits. The task runs exactly as if it had been called and
// dropped, but an exception escaping it is not left unseen inside the dropped task: it goes to a
// handler that says what a failure means, or, without one, to standard error.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
#include <functional>
#include <utility>

// Reports what ended a started task: its message (what() when there is one) on standard error.
void reportTaskFailure(std::exception_ptr error);

namespace detail {
template <typename T> QCoro::Task<> watchStartedTask(QCoro::Task<T> task)
{
    try {
        co_await std::move(task);
    } catch (...) {
        reportTaskFailure(std::current_exception());
    }
}
} // namespace detail

template <typename T> void startTask(QCoro::Task<T> &&task)
{
    detail::watchStartedTask(std::move(task));
}

using TaskFailureHandler = std::function<void(std::exception_ptr)>;

// The exception a task ends with goes to `onFailure`, on the thread the task ended on (ignoring it
// is a choice the caller writes down). A missing or throwing handler ends the program.
void startTask(QCoro::Task<> task, TaskFailureHandler onFailure);

// The handler of a task whose failure changes nothing, e.g. a courtesy message to the service.
inline void ignoreTaskFailure(std::exception_ptr) {}
