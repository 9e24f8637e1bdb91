#include "tasks/StartTask.h"

#include <QtGlobal>

#include <exception>

void reportTaskFailure(std::exception_ptr error)
{
    try {
        std::rethrow_exception(error);
    } catch (const std::exception &failure) {
        qCritical("A started task failed: %s", failure.what());
    } catch (...) {
        qCritical("A started task failed with an exception that is no std::exception");
    }
}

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
    // Outside the catch block, so a handler may start tasks of its own.
    if (failure)
        [&]() noexcept { onFailure(failure); }();
}

} // namespace

void startTask(QCoro::Task<> task, TaskFailureHandler onFailure)
{
    runToEnd(std::move(task), std::move(onFailure));
}
