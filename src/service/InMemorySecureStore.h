// A secure store that keeps its items in memory for the life of the object: it starts empty,
// never fails, and nothing outlives it.
#pragma once

#include "service/SecureStore.h"

#include <QHash>

class InMemorySecureStore : public SecureStore {
public:
    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString value, QString key) override;
    QCoro::Task<void> remove(QString key) override;
    bool keepsAcrossLaunches() const override { return false; }

    // For tests: the item as held now, without going through a task.
    std::optional<QString> peek(const QString &key) const;

private:
    QHash<QString, QString> m_values;
};
