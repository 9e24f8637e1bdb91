#include "service/MirvoIssuance.h"

#include "service/APIError.h"
#include "service/JSONCoding.h"
#include "service/URLSessionTransport.h"

#include "support/AwaitTask.h"
#include "support/FakeService.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

#include <gtest/gtest.h>

using testsupport::FakeResponse;
using testsupport::FakeService;

namespace {

const QString kPath = QStringLiteral("/api/verify");
const QByteArray kPdf = "%PDF-1.7\n1 0 obj << >> endobj\n%%EOF\n";

bool lookUp(FakeService &service, const QByteArray &pdf = kPdf, QUrl base = {})
{
    URLSessionTransport transport;
    return testsupport::await(
        MirvoIssuance::lookup(pdf, base.isEmpty() ? service.baseURL() : base, transport));
}

} // namespace

TEST(MirvoIssuanceTest, TheBodyIsTheChecksumAlone)
{
    FakeService service;
    service.on(QStringLiteral("POST"), kPath, FakeResponse::json(200, R"({"verified":true})"));
    EXPECT_TRUE(lookUp(service));
    const QList<testsupport::RecordedRequest> requests = service.requests(QStringLiteral("POST"), kPath);
    ASSERT_EQ(requests.size(), 1);
    const QJsonObject body = QJsonDocument::fromJson(requests[0].body).object();
    ASSERT_EQ(body.keys(), QStringList{QStringLiteral("checksum")});
    const QString checksum = body.value(QStringLiteral("checksum")).toString();
    EXPECT_TRUE(QRegularExpression(QStringLiteral("^[0-9a-f]{64}$")).match(checksum).hasMatch())
        << checksum.toStdString();
    EXPECT_EQ(checksum, MirvoIssuance::checksum(kPdf));
    EXPECT_EQ(requests[0].header("Content-Type"), QByteArray("application/json"));
    // Nothing of the REST client: no token, no workspace, no idempotency key.
    EXPECT_FALSE(requests[0].hasHeader("Authorization"));
    EXPECT_FALSE(requests[0].hasHeader("x-workspace-id"));
    EXPECT_FALSE(requests[0].hasHeader("Idempotency-Key"));
}

TEST(MirvoIssuanceTest, Checksums)
{
    EXPECT_EQ(MirvoIssuance::checksum(QByteArray()),
              QStringLiteral("e3b0c44298fc1c149afbf4c8996fb92427ae41e4649b934ca495991b7852b855"));
    QByteArray other = kPdf;
    other[3] = 'X';
    EXPECT_NE(MirvoIssuance::checksum(other), MirvoIssuance::checksum(kPdf));
    EXPECT_EQ(MirvoIssuance::Body{QStringLiteral("ab")}.encoded(), QByteArray(R"({"checksum":"ab"})"));
}

TEST(MirvoIssuanceTest, TheRequest)
{
    const struct {
        const char *base;
        const char *url;
    } rows[] = {
        {"https://app.example.se", "https://app.example.se/api/verify"},
        {"https://app.example.se/", "https://app.example.se/api/verify"},
        {"https://example.se/mirvo/", "https://example.se/mirvo/api/verify"},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.base);
        const HTTPRequest request = MirvoIssuance::request(QByteArray(), QUrl(QString::fromLatin1(row.base)));
        EXPECT_EQ(request.url, QUrl(QString::fromLatin1(row.url)));
        EXPECT_EQ(request.method, QByteArray("POST"));
        EXPECT_EQ(request.timeout, std::chrono::milliseconds(15000));
        EXPECT_EQ(request.headers.size(), 1);
        EXPECT_EQ(request.body, MirvoIssuance::Body{MirvoIssuance::checksum(QByteArray())}.encoded());
    }
}

TEST(MirvoIssuanceTest, AnswersAndFailures)
{
    enum class Outcome { yes, no, http, decoding };
    const struct {
        const char *name;
        FakeResponse response;
        Outcome outcome;
    } rows[] = {
        {"issued", FakeResponse::json(200, R"({"verified":true})"), Outcome::yes},
        {"not issued", FakeResponse::json(200, R"({"verified":false})"), Outcome::no},
        {"further members", FakeResponse::json(200, R"({"verified":true,"documentId":"d1"})"), Outcome::yes},
        {"201", FakeResponse::json(201, R"({"verified":true})"), Outcome::http},
        {"204", FakeResponse::empty(204), Outcome::http},
        {"401", FakeResponse::json(401, R"({"message":"no"})"), Outcome::http},
        {"404", FakeResponse::empty(404), Outcome::http},
        {"500", FakeResponse::json(500, "oops"), Outcome::http},
        {"a string for the boolean", FakeResponse::json(200, R"({"verified":"true"})"), Outcome::decoding},
        {"no verified member", FakeResponse::json(200, R"({"ok":true})"), Outcome::decoding},
        {"not JSON", FakeResponse::json(200, "<html>"), Outcome::decoding},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.name);
        FakeService service;
        service.on(QStringLiteral("POST"), kPath, row.response);
        switch (row.outcome) {
        case Outcome::yes:
            EXPECT_TRUE(lookUp(service));
            break;
        case Outcome::no:
            EXPECT_FALSE(lookUp(service));
            break;
        case Outcome::http:
            try {
                lookUp(service);
                ADD_FAILURE() << "no error";
            } catch (const APIError &error) {
                EXPECT_EQ(error.kind(), APIError::Kind::Http);
                EXPECT_EQ(error.status(), row.response.status);
                EXPECT_FALSE(error.body());
            }
            break;
        case Outcome::decoding:
            EXPECT_THROW(lookUp(service), DecodingError);
            break;
        }
        // Never retried and nothing else asked (no token refresh), whatever the answer.
        EXPECT_EQ(service.requests().size(), 1);
    }
}

TEST(MirvoIssuanceTest, AnEmptyFileIsAskedAboutToo)
{
    FakeService service;
    service.on(QStringLiteral("POST"), kPath, FakeResponse::json(200, R"({"verified":false})"));
    EXPECT_FALSE(lookUp(service, QByteArray()));
    const QList<testsupport::RecordedRequest> requests = service.requests();
    ASSERT_EQ(requests.size(), 1);
    EXPECT_EQ(requests[0].body, MirvoIssuance::Body{MirvoIssuance::checksum(QByteArray())}.encoded());
}
