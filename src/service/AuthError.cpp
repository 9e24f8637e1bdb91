/*
 * Turns the kind of a sign-in or refresh failure into a translated text for the user and a fixed
 * identifier for what().
 */
#include "service/AuthError.h"

#include <QCoreApplication>

// RefreshRejected leaves the switch for the last return, so a value outside the named kinds would
// get the signed-out text too.
QString AuthError::description() const
{
    switch (m_kind) {
    case Kind::Cancelled:
        return QCoreApplication::translate("AuthError", "Inloggningen avbröts.");
    case Kind::StateMismatch:
    case Kind::MissingCode:
        return QCoreApplication::translate("AuthError", "Inloggningen misslyckades. Försök igen.");
    case Kind::RefreshRejected:
        break;
    }
    return QCoreApplication::translate("AuthError", "Du har loggats ut. Logga in igen.");
}

// Returns string literals only: nothing is allocated that could throw under noexcept, and the
// pointer outlives the error object.
const char *AuthError::what() const noexcept
{
    switch (m_kind) {
    case Kind::Cancelled:
        return "AuthError.cancelled";
    case Kind::StateMismatch:
        return "AuthError.stateMismatch";
    case Kind::MissingCode:
        return "AuthError.missingCode";
    case Kind::RefreshRejected:
        break;
    }
    return "AuthError.refreshRejected";
}
