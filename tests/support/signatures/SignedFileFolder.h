// A folder of signed PDFs under tests/data made by a maintainer's script, with the root
// certificate of the PKI that signed them (root.der) beside them.
#pragma once

#include "signatures/PDFSignatureReport.h"

#include <QByteArray>
#include <QString>

namespace testsupport {

class SignedFileFolder {
public:
    // name: the folder under tests/data.
    explicit SignedFileFolder(const QString &name);

    // The file's bytes; a test expectation fails when it cannot be read.
    QByteArray read(const QString &file) const;
    // The folder's root trusted for signatures and seals alike, a seal being "Mirvo Seal" issued
    // by sealIssuerCommonName.
    PDFSignatureReport::Settings settings(const QString &sealIssuerCommonName) const;

private:
    QString m_path;
};

} // namespace testsupport
