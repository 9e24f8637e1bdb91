#include "service/APIError.h"
#include "service/AuthError.h"

#include <gtest/gtest.h>

TEST(APIError, UserTextOfEveryCase)
{
    APIErrorBody body;
    body.message = QStringLiteral("Dokumentet finns inte.");
    APIErrorBody emptyMessage;
    struct Case {
        APIError error;
        QString text;
    };
    const Case cases[] = {
        {APIError::http(404, body), QStringLiteral("Dokumentet finns inte.")},
        {APIError::http(500), QStringLiteral("Något gick fel (500). Försök igen.")},
        {APIError::http(502, std::nullopt), QStringLiteral("Något gick fel (502). Försök igen.")},
        {APIError::http(400, emptyMessage), QString()},
        {APIError::transport(QStringLiteral("Connection refused")),
         QStringLiteral("Kunde inte nå mirvo. Försök igen.")},
        {APIError::decoding(QStringLiteral("keyNotFound at id")),
         QStringLiteral("Svaret från mirvo gick inte att läsa.")},
        {APIError::sessionExpired(), QStringLiteral("Du har loggats ut. Logga in igen.")},
        {APIError::offline(), QStringLiteral("Ingen internetanslutning.")},
        {APIError::offline(200), QStringLiteral("Ingen internetanslutning.")},
        // The connection dropped with the network there: after the answer began, before it.
        {APIError::connectionLost(200), QStringLiteral("Svaret från mirvo gick inte att läsa.")},
        {APIError::connectionLost(), QStringLiteral("Kunde inte nå mirvo. Försök igen.")},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.error.what());
        EXPECT_EQ(c.error.description(), c.text);
    }
}

TEST(AuthError, UserTextOfEveryCase)
{
    EXPECT_EQ(AuthError::cancelled().description(), QStringLiteral("Inloggningen avbröts."));
    EXPECT_EQ(AuthError::stateMismatch().description(),
              QStringLiteral("Inloggningen misslyckades. Försök igen."));
    EXPECT_EQ(AuthError::missingCode().description(), AuthError::stateMismatch().description());
    EXPECT_EQ(AuthError::refreshRejected().description(), APIError::sessionExpired().description());
}

TEST(APIError, Equality)
{
    APIErrorBody body;
    body.message = QStringLiteral("x");
    EXPECT_NE(APIError::http(500, body), APIError::http(500));
    EXPECT_EQ(APIError::http(500), APIError::http(500));
    EXPECT_NE(APIError::http(500), APIError::http(502));
    EXPECT_EQ(APIError::transport(QStringLiteral("a")), APIError::transport(QStringLiteral("a")));
    EXPECT_NE(APIError::transport(QStringLiteral("a")), APIError::decoding(QStringLiteral("a")));
    EXPECT_EQ(APIError::offline(), APIError::offline());
    EXPECT_EQ(APIError::connectionLost(200).kind(), APIError::Kind::Offline);
    EXPECT_NE(APIError::connectionLost(200), APIError::offline(200));
    EXPECT_EQ(APIError::connectionLost(200), APIError::connectionLost(200));
}

TEST(APIErrorBody, ReadsTheServiceErrorAnswer)
{
    const auto full = APIErrorBody::decode(R"({"message":"Ogiltiga fält","code":"VALIDATION","issues":[
        {"path":"email","code":"invalid","message":"Fel e-post"},
        {"path":"phone","code":"invalid","message":"Fel nummer"},
        {"path":"name","code":"required","message":"Namn saknas"}]})");
    ASSERT_TRUE(full);
    EXPECT_EQ(full->message, QStringLiteral("Ogiltiga fält"));
    EXPECT_EQ(full->code, QStringLiteral("VALIDATION"));
    ASSERT_TRUE(full->issues);
    ASSERT_EQ(full->issues->size(), 3);
    EXPECT_EQ(full->issues->at(1), (APIErrorBody::Issue{"phone", "invalid", "Fel nummer"}));

    const auto extraKey = APIErrorBody::decode(R"({"message":"Hittades inte","traceId":"abc","code":null})");
    ASSERT_TRUE(extraKey);
    EXPECT_EQ(extraKey->code, std::nullopt);
    EXPECT_EQ(extraKey->issues, std::nullopt);

    for (const char *unreadable :
         {"", "<html>Bad gateway</html>", "[]", R"({"code":"X"})", R"({"message":null})", R"({"message":5})",
          R"({"message":"m","issues":[{"code":"c","message":"m"}]})", R"({"message":"m","code":7})"}) {
        SCOPED_TRACE(unreadable);
        EXPECT_EQ(APIErrorBody::decode(unreadable), std::nullopt);
    }
}
