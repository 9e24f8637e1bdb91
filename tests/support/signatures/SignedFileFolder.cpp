/*
 * Reads test data from a folder beside the support directory and builds report settings from the
 * root certificate there; a failure is recorded as a test expectation without ending the call, so
 * the caller still gets a value.
 */
#include "support/signatures/SignedFileFolder.h"

#include <QFile>

#include <gtest/gtest.h>

namespace testsupport {

SignedFileFolder::SignedFileFolder(const QString &name)
    : m_path(QStringLiteral(MIRVO_TEST_SUPPORT_DIR "/../data/") + name + QLatin1Char('/'))
{
}

QByteArray SignedFileFolder::read(const QString &file) const
{
    QFile opened(m_path + file);
    EXPECT_TRUE(opened.open(QIODevice::ReadOnly)) << file.toStdString();
    return opened.readAll();
}

PDFSignatureReport::Settings SignedFileFolder::settings(const QString &sealIssuerCommonName) const
{
    const std::optional<platform::Certificate> root =
        platform::Certificate::fromDer(read(QStringLiteral("root.der")));
    EXPECT_TRUE(root);
    // An unreadable root gives an empty trust list, so nothing dereferences the missing
    // certificate.
    const CertificateTrust trust({root ? QList{*root} : QList<platform::Certificate>{}, {}, false});
    return {trust, trust, QStringLiteral("Mirvo Seal"), sealIssuerCommonName};
}

} // namespace testsupport
