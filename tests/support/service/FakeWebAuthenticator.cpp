/*
 * Each request is recorded before it can wait, and error, answer and code are read only after the
 * wait, so a test can still change the outcome while a request is held.
 */
#include "FakeWebAuthenticator.h"

#include <QUrlQuery>

#include <qcoro/qcorosignal.h>

namespace testsupport {

QCoro::Task<QUrl> FakeWebAuthenticator::authenticate(QUrl url, QString callbackScheme,
                                                     QPointer<QObject> origin)
{
    opened.append(url);
    schemes.append(callbackScheme);
    origins.append(origin);
    if (hold) {
        ++waiting;
        co_await qCoro(this, &FakeWebAuthenticator::released);
        --waiting;
    }
    if (error)
        std::rethrow_exception(error);
    co_return answer ? answer(url) : callbackFor(url, code);
}

bool FakeWebAuthenticator::deliverCallback(const QUrl &callback)
{
    delivered.append(callback);
    return false;
}

QUrl FakeWebAuthenticator::callbackFor(const QUrl &login, const QString &code)
{
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("code"), code);
    // A login address without a state gives an empty state item, since queryItemValue() returns an
    // empty string then.
    query.addQueryItem(QStringLiteral("state"), QUrlQuery(login).queryItemValue(QStringLiteral("state")));
    QUrl callback(QStringLiteral("mirvo://callback"));
    callback.setQuery(query);
    return callback;
}

} // namespace testsupport
