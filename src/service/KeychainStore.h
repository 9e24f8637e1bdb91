// The secure store of the application over the system keychain. Operations run one after the
// other in call order, so a sign-out's removals always land after the writes before it. The first
// keychain failure switches the store to memory for the rest of the session: tokens then live only
// in this process and keepsAcrossLaunches() turns false, so the user can be told that sign-in will
// not persist. Removals still go to the keychain too, so items stored before the failure never
// outlive a sign-out. Nothing is ever written in plaintext.
#pragma once

#include "service/SecureStore.h"

#include "platform/os/Keychain.h"

#include <QHash>
#include <QObject>

#include <memory>

class KeychainStore : public QObject, public SecureStore {
    Q_OBJECT
public:
    explicit KeychainStore(QString service = platform::kKeychainService, QObject *parent = nullptr);
    explicit KeychainStore(std::shared_ptr<const platform::Keychain> keychain, QObject *parent = nullptr);

    QCoro::Task<std::optional<QString>> read(QString key) override;
    QCoro::Task<void> write(QString value, QString key) override;
    QCoro::Task<void> remove(QString key) override;
    bool keepsAcrossLaunches() const override { return !m_memoryOnly; }

private:
    class Turn;
    // Holds an operation's turn; the next operation may start once it is destroyed.
    class TurnGuard {
    public:
        explicit TurnGuard(std::shared_ptr<Turn> turn) : m_turn(std::move(turn)) {}
        TurnGuard(TurnGuard &&) = default;
        TurnGuard &operator=(TurnGuard &&) = delete;
        ~TurnGuard();

    private:
        std::shared_ptr<Turn> m_turn;
    };
    // Waits until every operation called earlier has ended.
    QCoro::Task<TurnGuard> waitForTurn();
    void switchToMemory() { m_memoryOnly = true; }

    std::shared_ptr<const platform::Keychain> m_keychain;
    bool m_memoryOnly = false;
    // What this session read or wrote; it serves every operation once the keychain failed.
    QHash<QString, QString> m_known;
    std::shared_ptr<Turn> m_lastTurn;
};
