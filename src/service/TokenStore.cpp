#include "service/TokenStore.h"

#include "service/JSONBuilder.h"
#include "service/JSONReader.h"
#include "service/TaskCancelled.h"

#include <QPointer>

AuthTokens AuthTokens::fromJSON(const QJsonValue &value)
{
    const JSONReader reader(value);
    AuthTokens tokens;
    tokens.accessToken = reader.string(QStringLiteral("accessToken"));
    tokens.refreshToken = reader.string(QStringLiteral("refreshToken"));
    tokens.expiresIn = reader.optionalInteger(QStringLiteral("expiresIn"));
    tokens.tokenType = reader.optionalString(QStringLiteral("tokenType"));
    return tokens;
}

QJsonObject AuthTokens::toJSON() const
{
    return JSONBuilder()
        .set(QStringLiteral("accessToken"), accessToken)
        .set(QStringLiteral("refreshToken"), refreshToken)
        .set(QStringLiteral("expiresIn"), expiresIn)
        .set(QStringLiteral("tokenType"), tokenType)
        .json();
}

TokenStore::TokenStore(SecureStore *store, QObject *parent) : QObject(parent), m_store(store) {}

QCoro::Task<void> TokenStore::load()
{
    QPointer<TokenStore> self(this);
    const quint64 changes = m_changes;
    SecureStore *store = m_store;
    const std::optional<QString> access = co_await store->read(kAccessItem);
    if (!self)
        co_return;
    const std::optional<QString> refresh = co_await store->read(kRefreshItem);
    if (!self || m_changes != changes)
        co_return;
    // Without a refresh token the session counts as signed out, so no bearer token may go out
    // either: an access token read alone is dropped.
    m_accessToken = refresh ? access : std::nullopt;
    m_refreshToken = refresh;
}

QCoro::Task<void> TokenStore::save(AuthTokens tokens)
{
    QPointer<TokenStore> self(this);
    SecureStore *store = m_store;
    const quint64 generation = m_generation;
    ++m_changes;
    const auto endedMeanwhile = [&]() { return !self || m_generation != generation; };

    const bool writeRefresh = !(m_refreshToken && *m_refreshToken == tokens.refreshToken);
    if (writeRefresh) {
        co_await store->write(tokens.refreshToken, kRefreshItem);
        if (endedMeanwhile())
            throw TaskCancelled(); // the clear() queued after this write removes it again
    }
    try {
        co_await store->write(tokens.accessToken, kAccessItem);
    } catch (...) {
        if (!endedMeanwhile() && writeRefresh)
            m_refreshToken = tokens.refreshToken;
        throw;
    }
    if (endedMeanwhile())
        throw TaskCancelled();
    // Both at once: nobody sees the new refresh token beside the old access token.
    m_refreshToken = tokens.refreshToken;
    m_accessToken = tokens.accessToken;
}

void TokenStore::clear()
{
    ++m_generation;
    ++m_changes;
    m_accessToken.reset();
    m_refreshToken.reset();
    // Removals report nothing; the store runs them after any write that is still pending.
    m_store->remove(kAccessItem);
    m_store->remove(kRefreshItem);
}
