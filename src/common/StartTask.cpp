#include "common/StartTask.h"

namespace {

// The only task that is dropped on purpose: it cannot end in an exception.
QCoro::Task<> runToEnd(QCoro::Task<> task, TaskFailureHandler onFailure)
{
    std::exception_ptr failure;
    try {
        co_await task;
    } catch (...) {
        failure = std::current_exception();
    }
    // Outside the catch block, so a handler may start tasks of its own; a missing or throwing handler
    // ends the program rather than losing the failure.
    if (failure)
        [&]() noexcept { onFailure(failure); }();
}

} // namespace

void startTask(QCoro::Task<> task, TaskFailureHandler onFailure)
{
    runToEnd(std::move(task), std::move(onFailure));
}
