// The system keychain for tests: items kept in memory, which outlive a KeychainStore as the keyring
// outlives a launch; every operation logged ("read mirvo.refresh", "write …", "remove …"); reads
// of chosen items, or every operation, can fail as a locked or broken keychain does.
#pragma once

#include "platform/os/Keychain.h"

#include <QHash>
#include <QSet>
#include <QStringList>

namespace testsupport {

class FakeKeychain : public platform::Keychain {
public:
    QCoro::Task<std::pair<Status, QString>> read(QString key) const override;
    QCoro::Task<Status> write(QString key, QString value) const override;
    QCoro::Task<Status> remove(QString key) const override;

    mutable QHash<QString, QString> items;
    mutable QStringList log;
    QSet<QString> failingReads; // these reads answer Failed although the item is there
    bool unavailable = false;   // every operation answers Unavailable and changes nothing
};

} // namespace testsupport
