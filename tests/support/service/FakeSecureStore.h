// A secure store for tests that logs every operation ("write mirvo.refresh", "read ...",
// "remove ..."), can refuse writes, and can hold writes and removals back until released (they
// then take effect in call order), so tests can interleave other work with a pending write.
#pragma once

#include "service/SecureStore.h"

#include <QHash>
#include <QObject>
#include <QSet>
#include <QStringList>

#include <stdexcept>

namespace testsupport {

class SecureStoreRefused : public std::runtime_error {
public:
    SecureStoreRefused() : std::runtime_error("the secure store refused the write") {}
};

class FakeSecureStore : public QObject, public SecureStore {
    Q_OBJECT
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString value, QString key) override;
    QCoro::Task<void> remove(QString key) override;
    bool keepsAcrossLaunches() const override { return persistent; }

    std::optional<QString> peek(const QString &key) const;
    void put(const QString &key, const QString &value) { values.insert(key, value); }

    QStringList log;
    QSet<QString> refusedKeys; // writes of these keys throw SecureStoreRefused
    bool refuseAll = false;
    bool persistent = true;
    bool holdWrites = false; // writes and removals wait for releaseWrites()
    int waitingWrites = 0;

    void releaseWrites()
    {
        holdWrites = false;
        emit released();
    }

signals:
    void released();

private:
    QHash<QString, QString> values;
};

} // namespace testsupport
