#include "service/InMemorySecureStore.h"

// None of these suspends, so each takes effect before the call returns.

QCoro::Task<std::optional<QString>> InMemorySecureStore::read(QString key)
{
    co_return peek(key);
}

QCoro::Task<void> InMemorySecureStore::write(QString value, QString key)
{
    m_values.insert(key, value);
    co_return;
}

QCoro::Task<void> InMemorySecureStore::remove(QString key)
{
    m_values.remove(key);
    co_return;
}

std::optional<QString> InMemorySecureStore::peek(const QString &key) const
{
    const auto it = m_values.constFind(key);
    return it == m_values.constEnd() ? std::nullopt : std::optional<QString>(*it);
}
