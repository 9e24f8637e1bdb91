// A PDF encrypted for a recipient's certificate with the public-key security handler, as a
// signing or archiving program writes one: its encryption dictionary names /Adobe.PubSec with
// /adbe.pkcs7.s5, and its crypt filter's /Recipients hold a CMS EnvelopedData (made with OpenSSL)
// of the seed its key comes from. Only the recipient's private key opens it.
#pragma once

#include "support/signatures/TestPki.h"

#include <QByteArray>

namespace testsupport {

QByteArray publicKeyEncryptedPdf(const TestIdentity &recipient);

} // namespace testsupport
