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
