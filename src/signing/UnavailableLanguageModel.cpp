/*
 * Fails every request with an exception that surfaces when the task is awaited.
 */
#include "signing/UnavailableLanguageModel.h"

#include <stdexcept>

QCoro::Task<QJsonObject> UnavailableLanguageModel::respond(QString, QString, QJsonObject)
{
    throw std::runtime_error("no language model on this machine");
    // Never reached, but it makes this a coroutine; otherwise the exception would leave the call
    // itself.
    co_return QJsonObject();
}
