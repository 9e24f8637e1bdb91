#include "FakeKeychain.h"

namespace testsupport {

QCoro::Task<std::pair<platform::Keychain::Status, QString>> FakeKeychain::read(QString key) const
{
    log.append(QStringLiteral("read ") + key);
    if (unavailable)
        co_return std::pair{Status::Unavailable, QString()};
    if (failingReads.contains(key))
        co_return std::pair{Status::Failed, QString()};
    const auto it = items.constFind(key);
    if (it == items.constEnd())
        co_return std::pair{Status::NotFound, QString()};
    co_return std::pair{Status::Ok, *it};
}

QCoro::Task<platform::Keychain::Status> FakeKeychain::write(QString key, QString value) const
{
    log.append(QStringLiteral("write ") + key);
    if (unavailable)
        co_return Status::Unavailable;
    items.insert(key, value);
    co_return Status::Ok;
}

QCoro::Task<platform::Keychain::Status> FakeKeychain::remove(QString key) const
{
    log.append(QStringLiteral("remove ") + key);
    if (unavailable)
        co_return Status::Unavailable;
    co_return items.remove(key) ? Status::Ok : Status::NotFound;
}

} // namespace testsupport
