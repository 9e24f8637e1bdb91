/*
 * Stores secrets through the platform keychain, one operation at a time, and falls back to values
 * in memory when a read or write fails. Each operation queues behind the one before it and holds
 * its turn until its coroutine ends. The store may be destroyed during a wait, so members are
 * touched afterwards only once the guarded pointer has been checked.
 */
#include "service/KeychainStore.h"

#include "service/TaskCancelled.h"

#include <QPointer>

#include <qcoro/qcorosignal.h>

// One operation's place in the queue: it ends when the operation is done, which lets the next one go.
class KeychainStore::Turn : public QObject {
    Q_OBJECT
public:
    bool isOver() const { return m_over; }
    void end()
    {
        if (m_over)
            return;
        // Set before the signal, so code resumed by it already sees the turn as over.
        m_over = true;
        emit over();
    }

signals:
    void over();

private:
    bool m_over = false;
};

KeychainStore::KeychainStore(QString service, QObject *parent)
    : KeychainStore(std::make_shared<const platform::Keychain>(std::move(service)), parent)
{
}

KeychainStore::KeychainStore(std::shared_ptr<const platform::Keychain> keychain, QObject *parent)
    : QObject(parent), m_keychain(std::move(keychain))
{
}

KeychainStore::TurnGuard::~TurnGuard()
{
    if (m_turn)
        m_turn->end();
}

QCoro::Task<KeychainStore::TurnGuard> KeychainStore::waitForTurn()
{
    std::shared_ptr<Turn> previous = m_lastTurn;
    auto mine = std::make_shared<Turn>();
    // Taking the last place happens before any suspension, so operations run in the order they
    // were called.
    m_lastTurn = mine;
    TurnGuard guard(mine); // also ends the turn if this operation is dropped while waiting
    // A finished turn will not signal again, so waiting for it would hang. The local pointer keeps
    // the earlier turn alive during the wait.
    if (previous && !previous->isOver())
        co_await qCoro(previous.get(), &Turn::over);
    co_return guard;
}

QCoro::Task<std::optional<QString>> KeychainStore::read(QString key)
{
    QPointer<KeychainStore> self(this);
    const TurnGuard turn = co_await waitForTurn();
    if (!self)
        throw TaskCancelled();
    if (!m_memoryOnly) {
        // The local copy keeps the keychain alive if the store is destroyed while the call is
        // running.
        const std::shared_ptr<const platform::Keychain> keychain = m_keychain;
        const auto [status, text] = co_await keychain->read(key);
        if (!self)
            throw TaskCancelled();
        if (status == platform::Keychain::Status::Ok) {
            m_known.insert(key, text);
            co_return text;
        }
        if (status == platform::Keychain::Status::NotFound) {
            m_known.remove(key);
            co_return std::nullopt;
        }
        switchToMemory();
    }
    // Answers from the values last read or written during the life of this store.
    const auto it = m_known.constFind(key);
    co_return it == m_known.constEnd() ? std::nullopt : std::optional<QString>(*it);
}

QCoro::Task<void> KeychainStore::write(QString value, QString key)
{
    QPointer<KeychainStore> self(this);
    const TurnGuard turn = co_await waitForTurn();
    if (!self)
        throw TaskCancelled();
    if (!m_memoryOnly) {
        const std::shared_ptr<const platform::Keychain> keychain = m_keychain;
        const platform::Keychain::Status status = co_await keychain->write(key, value);
        if (!self)
            throw TaskCancelled();
        if (status != platform::Keychain::Status::Ok)
            switchToMemory();
    }
    // Runs whether or not the keychain took the value, so a later read from memory finds it.
    m_known.insert(key, value);
}

QCoro::Task<void> KeychainStore::remove(QString key)
{
    QPointer<KeychainStore> self(this);
    const TurnGuard turn = co_await waitForTurn();
    if (!self)
        co_return;
    m_known.remove(key);
    // Also after a failure: what was stored before it must not come back at the next launch.
    const std::shared_ptr<const platform::Keychain> keychain = m_keychain;
    // Nothing of the store is used after this wait, so no further check is needed.
    co_await keychain->remove(key);
}

#include "KeychainStore.moc"
