// The signed-in user's access and refresh tokens, cached in memory over a secure store. The cache
// is the truth for the rest of the application; the store is read only by load(). Every clear()
// starts a new generation, so work begun before a sign-out can tell that its session has ended
// and a save begun before it never brings the tokens back.
#pragma once

#include "service/SecureStore.h"

#include <QJsonValue>
#include <QObject>
#include <QString>

#include <optional>

// The token answer of the service's code exchange and refresh.
struct AuthTokens {
    QString accessToken;
    QString refreshToken;
    std::optional<qint64> expiresIn; // read and not used: a new token is fetched only after a 401
    std::optional<QString> tokenType;

    // Throws DecodingError when either token is missing, null or not a string.
    static AuthTokens fromJSON(const QJsonValue &value);
    QJsonObject toJSON() const;
    bool operator==(const AuthTokens &) const = default;
};

class TokenStore : public QObject {
    Q_OBJECT
public:
    static inline const QString kAccessItem = QStringLiteral("mirvo.access");
    static inline const QString kRefreshItem = QStringLiteral("mirvo.refresh");
    static inline const QString kDeviceIdItem = QStringLiteral("mirvo.deviceId");

    // The store must outlive the token store.
    explicit TokenStore(SecureStore *store, QObject *parent = nullptr);

    // Reads both tokens from the store once, at start-up; a token that cannot be read stays
    // empty, and without a refresh token the access token stays empty too. A save or clear that
    // happens meanwhile wins over what is read.
    QCoro::Task<void> load();

    const std::optional<QString> &accessToken() const { return m_accessToken; }
    const std::optional<QString> &refreshToken() const { return m_refreshToken; }
    SecureStore *store() const { return m_store; }
    // Whether the tokens survive a restart; false while the keychain cannot be used.
    bool keepsAcrossLaunches() const { return m_store->keepsAcrossLaunches(); }
    // Changes on every clear().
    quint64 generation() const { return m_generation; }

    // Writes the refresh token (only when it changed), then the access token; the cache takes both
    // when both are stored. A failed refresh write changes nothing; a failed access write leaves the
    // new refresh token in place. Throws the store's error, or TaskCancelled when clear() ran meanwhile.
    QCoro::Task<void> save(AuthTokens tokens);

    // Forgets both tokens at once and removes them from the store; the device id stays.
    void clear();

private:
    SecureStore *m_store;
    std::optional<QString> m_accessToken;
    std::optional<QString> m_refreshToken;
    quint64 m_generation = 0;
    quint64 m_changes = 0; // every save or clear, so that load() yields to them
};
