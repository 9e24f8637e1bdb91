// The cancellation of a task: the caller gave the work up, or the object that ran it is gone, or
// the session it belonged to has ended. It is never an APIError and carries no user text.
#pragma once

#include <exception>

class TaskCancelled : public std::exception {
public:
    const char *what() const noexcept override { return "Task cancelled"; }
};
