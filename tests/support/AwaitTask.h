// Runs a QCoro task to its end in a test by turning the Qt event loop, and hands back its value
// or rethrows its exception (QCoro::waitFor never returns when the task throws).
#pragma once

#include "support/WaitLimit.h"

#include <QCoreApplication>
#include <QDeadlineTimer>

#include <qcoro/qcorotask.h>

#include <chrono>
#include <exception>
#include <functional>
#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>

namespace testsupport {

namespace detail {

template <typename T> struct Outcome {
    std::optional<std::conditional_t<std::is_void_v<T>, bool, T>> value;
    std::exception_ptr error;
    bool done = false;
};

template <typename T> QCoro::Task<> collect(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> outcome)
{
    try {
        if constexpr (std::is_void_v<T>) {
            co_await task;
            outcome->value.emplace(true);
        } else {
            outcome->value.emplace(co_await task);
        }
    } catch (...) {
        outcome->error = std::current_exception();
    }
    outcome->done = true;
}

} // namespace detail

// Throws std::runtime_error when the task has not ended within the time.
template <typename T> T await(QCoro::Task<T> &&task, std::chrono::milliseconds timeout = kWaitLimit)
{
    auto outcome = std::make_shared<detail::Outcome<T>>();
    auto runner = detail::collect<T>(std::move(task), outcome);
    if (!runUntil([&] { return outcome->done; }, timeout))
        throw std::runtime_error("task did not finish in time");
    if (outcome->error)
        std::rethrow_exception(outcome->error);
    if constexpr (!std::is_void_v<T>)
        return std::move(*outcome->value);
}

// The exception of type E that the task ended with; nothing when it succeeded or threw another type.
template <typename E, typename T>
std::optional<E> awaitError(QCoro::Task<T> &&task, std::chrono::milliseconds timeout = kWaitLimit)
{
    try {
        await(std::move(task), timeout);
    } catch (const E &error) {
        return error;
    } catch (...) {
    }
    return std::nullopt;
}

} // namespace testsupport
