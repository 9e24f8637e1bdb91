// Starts a coroutine task that nobody awaits. The task runs exactly as if it had been called and
// dropped, but an exception escaping it is reported on standard error instead of staying unseen
// inside the dropped task.
#pragma once

#include <qcoro/qcorotask.h>

#include <exception>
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
