// Whether a PDF is encrypted for certificates: its encryption dictionary names the public-key
// security handler (/Filter /Adobe.PubSec), so only a recipient's private key opens it, never a
// password. Read from the bytes themselves, as MuPDF refuses such a file outright. Private to
// src/platform/.
#pragma once

#include <QByteArrayView>
#include <QString>

namespace platform::detail {

bool namesPublicKeySecurity(QByteArrayView pdf);
bool fileNamesPublicKeySecurity(const QString &path);

} // namespace platform::detail
