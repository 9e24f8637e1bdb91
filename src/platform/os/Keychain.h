// The system keychain (Secret Service through QtKeychain) for short secret texts under one
// service name. Jobs are asynchronous; failures come back as a status, never as an exception,
// and nothing is ever written anywhere else (QtKeychain's plaintext fallback stays off). Tests
// stand in for the system keychain by overriding the three operations.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <utility>

namespace platform {

// The keychain service of every item of this application.
inline const QString kKeychainService = QStringLiteral("se.mirvo.desktop");

class Keychain {
public:
    enum class Status {
        Ok,
        NotFound,    // the item does not exist
        Unavailable, // no keychain service, or access refused
        Failed,      // anything else, including stored bytes that are not UTF-8 text
    };

    explicit Keychain(QString service = kKeychainService) : m_service(std::move(service)) {}
    virtual ~Keychain() = default;

    virtual QCoro::Task<std::pair<Status, QString>> read(QString key) const;
    virtual QCoro::Task<Status> write(QString key, QString value) const;
    virtual QCoro::Task<Status> remove(QString key) const;

private:
    QString m_service;
};

} // namespace platform
