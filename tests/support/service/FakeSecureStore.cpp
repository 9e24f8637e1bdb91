/*
 * Keeps secrets in memory and logs each read, write and remove at its call, before a hold or
 * refusal takes effect; peek reads without logging.
 */
#include "FakeSecureStore.h"

#include <qcoro/qcorosignal.h>

namespace testsupport {

QCoro::Task<std::optional<QString>> FakeSecureStore::read(QString key)
{
    log.append(QStringLiteral("read ") + key);
    co_return peek(key);
}

QCoro::Task<void> FakeSecureStore::write(QString value, QString key)
{
    log.append(QStringLiteral("write ") + key);
    if (holdWrites) {
        ++waitingWrites;
        co_await qCoro(this, &FakeSecureStore::released);
        --waitingWrites;
    }
    // Checked after the hold, so a refusal set while the write waits still applies. The throw
    // comes before the insert and leaves the old value in place.
    if (refuseAll || refusedKeys.contains(key))
        throw SecureStoreRefused();
    values.insert(key, value);
}

QCoro::Task<void> FakeSecureStore::remove(QString key)
{
    log.append(QStringLiteral("remove ") + key);
    // Held like writes, and released after them: operations keep their call order.
    if (holdWrites)
        co_await qCoro(this, &FakeSecureStore::released);
    values.remove(key);
}

std::optional<QString> FakeSecureStore::peek(const QString &key) const
{
    const auto it = values.constFind(key);
    return it == values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

} // namespace testsupport
