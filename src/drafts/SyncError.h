// The sync engine's own errors, each with its Swedish text for the user: a send refused because
// the draft is not in step (carrying the reason), a draft whose PDF copy is gone, and a placed
// field whose party has no signer on the service yet.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class SyncError : public std::exception {
public:
    enum class Kind { notSynced, missingFile, unresolvedParty };

    static SyncError notSynced(QString text) { return SyncError(Kind::notSynced, std::move(text)); }
    static SyncError missingFile() { return SyncError(Kind::missingFile); }
    static SyncError unresolvedParty() { return SyncError(Kind::unresolvedParty); }

    Kind kind() const { return m_kind; }
    // notSynced: the carried text unchanged; the others: their fixed texts.
    QString description() const;
    const char *what() const noexcept override;

    bool operator==(const SyncError &other) const { return m_kind == other.m_kind && m_text == other.m_text; }

private:
    explicit SyncError(Kind kind, QString text = {}) : m_kind(kind), m_text(std::move(text)) {}

    Kind m_kind;
    QString m_text;
};
