// The failures of sign-in and token refresh. refreshRejected means the session cannot be renewed:
// there was no refresh token, or the service refused it and the tokens are already cleared.
#pragma once

#include <QString>

#include <exception>

class AuthError : public std::exception {
public:
    enum class Kind { Cancelled, StateMismatch, MissingCode, RefreshRejected };

    explicit AuthError(Kind kind) : m_kind(kind) {}
    static AuthError cancelled() { return AuthError(Kind::Cancelled); }
    static AuthError stateMismatch() { return AuthError(Kind::StateMismatch); }
    static AuthError missingCode() { return AuthError(Kind::MissingCode); }
    static AuthError refreshRejected() { return AuthError(Kind::RefreshRejected); }

    Kind kind() const { return m_kind; }
    // The Swedish user text.
    QString description() const;
    const char *what() const noexcept override;

    bool operator==(const AuthError &) const = default;

private:
    Kind m_kind;
};
