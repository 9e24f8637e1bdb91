// The proof key of a browser sign-in (S256): a random verifier kept by the application and its
// SHA-256 challenge sent to the login page. Random texts come from the system's secure source and
// are base64url without padding, so 32 bytes always give 43 characters.
#pragma once

#include <QString>

namespace PKCE {

struct Pair {
    QString verifier;
    QString challenge;
};

// `byteCount` random bytes in base64url form; zero bytes give the empty text.
QString randomURLSafeString(int byteCount);

// The verifier together with base64url(SHA-256(UTF-8 of the verifier)).
Pair challenge(const QString &verifier);

} // namespace PKCE
