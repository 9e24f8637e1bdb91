// What the platform's certificate tells of itself that judging a timestamp needs: its extended
// key usage with its criticality, and its validity.
#include "platform/crypto/Certificate.h"

#include "support/signatures/TestPki.h"

#include <gtest/gtest.h>

using testsupport::CertificateSpec;
using testsupport::TestPki;

// Each row's usage goes into a specification, TestPki::issue makes a certificate of it under the
// shared root, and what the platform reads back from that certificate is held against the row. The
// validity is the same in each row.
TEST(CertificateTest, ExtendedKeyUsageAndValidity)
{
    const QDateTime from(QDate(2021, 3, 4), QTime(5, 6, 7), Qt::UTC);
    // The start in 2021 and the end in 2051 fall on either side of that limit, so both time forms
    // of X.509 have to be read.
    const QDateTime until(QDate(2051, 8, 9), QTime(10, 11, 12), Qt::UTC); // past UTCTime's 2049
    const struct {
        const char *name;
        QByteArray configured;
        // Names come back as dotted identifiers: codeSigning as 1.3.6.1.5.5.7.3.3, timeStamping as
        // 1.3.6.1.5.5.7.3.8.
        std::optional<platform::Certificate::ExtendedKeyUsage> expected;
    } rows[] = {
        {"none", "", std::nullopt},
        {"timeStamping, critical", "critical,timeStamping", {{{"1.3.6.1.5.5.7.3.8"}, true}}},
        {"timeStamping, not critical", "timeStamping", {{{"1.3.6.1.5.5.7.3.8"}, false}}},
        {"three purposes in their order",
         "critical,codeSigning,timeStamping,1.3.6.1.4.1.99999.7",
         {{{"1.3.6.1.5.5.7.3.3", "1.3.6.1.5.5.7.3.8", "1.3.6.1.4.1.99999.7"}, true}}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        CertificateSpec spec = CertificateSpec::named(QStringLiteral("Leaf"), CertificateSpec::Role::signer);
        spec.extendedKeyUsage = row.configured;
        spec.notBefore = from;
        spec.notAfter = until;
        const platform::Certificate certificate = TestPki::issue(spec, &TestPki::shared().root).certificate;
        const std::optional<platform::Certificate::ExtendedKeyUsage> usage = certificate.extendedKeyUsage();
        // An assertion, because the block below reads row.expected on the strength of usage alone.
        ASSERT_EQ(usage.has_value(), row.expected.has_value());
        if (usage) {
            EXPECT_EQ(usage->purposes, row.expected->purposes);
            EXPECT_EQ(usage->critical, row.expected->critical);
        }
        EXPECT_EQ(certificate.notBefore(), from);
        EXPECT_EQ(certificate.notAfter(), until);
    }
}
