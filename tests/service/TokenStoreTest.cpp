#include "service/TokenStore.h"
#include "service/JSONCoding.h"
#include "service/TaskCancelled.h"

#include "support/AwaitTask.h"
#include "support/service/FakeSecureStore.h"

#include <gtest/gtest.h>

using testsupport::await;
using testsupport::FakeSecureStore;

namespace {

AuthTokens tokens(const char *access, const char *refresh)
{
    return AuthTokens{QString::fromLatin1(access), QString::fromLatin1(refresh), std::nullopt, std::nullopt};
}

} // namespace

TEST(AuthTokens, DecodesWithOrWithoutOptionalMembers)
{
    const auto decode = [](const char *json) { return AuthTokens::fromJSON(ServiceJSON::decode(json)); };
    EXPECT_EQ(decode(R"({"accessToken":"a","refreshToken":"r"})"), tokens("a", "r"));
    EXPECT_EQ(decode(R"({"accessToken":"a","refreshToken":"r","expiresIn":null,"tokenType":null,"x":1})"),
              tokens("a", "r"));
    const AuthTokens full =
        decode(R"({"accessToken":"a","refreshToken":"r","expiresIn":3600,"tokenType":"Bearer"})");
    EXPECT_EQ(full.expiresIn, 3600);
    EXPECT_EQ(full.tokenType, QStringLiteral("Bearer"));
    for (const char *bad :
         {R"({"refreshToken":"r"})", R"({"accessToken":"a"})", R"({"accessToken":null,"refreshToken":"r"})",
          R"({"accessToken":"a","refreshToken":5})",
          R"({"accessToken":"a","refreshToken":"r","expiresIn":"60"})"}) {
        SCOPED_TRACE(bad);
        EXPECT_THROW(decode(bad), DecodingError);
    }
}

TEST(TokenStore, LoadsBothTokensOnce)
{
    FakeSecureStore store;
    store.put(TokenStore::kAccessItem, QStringLiteral("a0"));
    store.put(TokenStore::kRefreshItem, QStringLiteral("r0"));
    TokenStore tokenStore(&store);
    EXPECT_EQ(tokenStore.accessToken(), std::nullopt);
    await(tokenStore.load());
    EXPECT_EQ(tokenStore.accessToken(), QStringLiteral("a0"));
    EXPECT_EQ(tokenStore.refreshToken(), QStringLiteral("r0"));

    FakeSecureStore empty;
    TokenStore signedOut(&empty);
    await(signedOut.load());
    EXPECT_EQ(signedOut.accessToken(), std::nullopt);
    EXPECT_EQ(signedOut.refreshToken(), std::nullopt);
}

TEST(TokenStore, SaveWritesTheRefreshTokenOnlyWhenItChanged)
{
    FakeSecureStore store;
    TokenStore tokenStore(&store);
    await(tokenStore.save(tokens("a1", "r1")));
    EXPECT_EQ(store.log, (QStringList{"write mirvo.refresh", "write mirvo.access"}));

    store.log.clear();
    await(tokenStore.save(tokens("a2", "r1")));
    EXPECT_EQ(store.log, (QStringList{"write mirvo.access"}));

    store.log.clear();
    await(tokenStore.save(tokens("a3", "r3")));
    EXPECT_EQ(store.log, (QStringList{"write mirvo.refresh", "write mirvo.access"}));
    EXPECT_EQ(tokenStore.accessToken(), QStringLiteral("a3"));
    EXPECT_EQ(tokenStore.refreshToken(), QStringLiteral("r3"));
    EXPECT_EQ(store.peek(TokenStore::kAccessItem), QStringLiteral("a3"));
    EXPECT_EQ(store.peek(TokenStore::kRefreshItem), QStringLiteral("r3"));
}

TEST(TokenStore, FailedWritesLeaveTheDocumentedState)
{
    FakeSecureStore store;
    TokenStore tokenStore(&store);
    await(tokenStore.save(tokens("a1", "r1")));

    store.refusedKeys = {TokenStore::kRefreshItem};
    EXPECT_TRUE(
        testsupport::awaitError<testsupport::SecureStoreRefused>(tokenStore.save(tokens("a2", "r2"))));
    EXPECT_EQ(tokenStore.accessToken(), QStringLiteral("a1"));
    EXPECT_EQ(tokenStore.refreshToken(), QStringLiteral("r1"));

    store.refusedKeys = {TokenStore::kAccessItem};
    EXPECT_TRUE(
        testsupport::awaitError<testsupport::SecureStoreRefused>(tokenStore.save(tokens("a2", "r2"))));
    EXPECT_EQ(tokenStore.accessToken(), QStringLiteral("a1"));
    EXPECT_EQ(tokenStore.refreshToken(), QStringLiteral("r2"));
}

TEST(TokenStore, ClearForgetsTokensAndKeepsTheDeviceId)
{
    FakeSecureStore store;
    store.put(TokenStore::kDeviceIdItem, QStringLiteral("device"));
    TokenStore tokenStore(&store);
    await(tokenStore.save(tokens("a1", "r1")));
    const quint64 before = tokenStore.generation();
    tokenStore.clear();
    EXPECT_NE(tokenStore.generation(), before);
    EXPECT_EQ(tokenStore.accessToken(), std::nullopt);
    EXPECT_EQ(tokenStore.refreshToken(), std::nullopt);
    EXPECT_EQ(store.peek(TokenStore::kAccessItem), std::nullopt);
    EXPECT_EQ(store.peek(TokenStore::kRefreshItem), std::nullopt);
    EXPECT_EQ(store.peek(TokenStore::kDeviceIdItem), QStringLiteral("device"));
}

TEST(TokenStore, NoHalfSavedStateIsVisibleWhileAWriteIsPending)
{
    FakeSecureStore store;
    TokenStore tokenStore(&store);
    await(tokenStore.save(tokens("a1", "r1")));
    store.holdWrites = true;
    auto pending = tokenStore.save(tokens("a2", "r2"));
    ASSERT_EQ(store.waitingWrites, 1);
    EXPECT_EQ(tokenStore.accessToken(), QStringLiteral("a1"));
    EXPECT_EQ(tokenStore.refreshToken(), QStringLiteral("r1"));
    store.releaseWrites();
    await(std::move(pending));
    EXPECT_EQ(tokenStore.accessToken(), QStringLiteral("a2"));
    EXPECT_EQ(tokenStore.refreshToken(), QStringLiteral("r2"));
}

TEST(TokenStore, ASaveOverlappingAClearDoesNotBringTokensBack)
{
    FakeSecureStore store;
    TokenStore tokenStore(&store);
    store.holdWrites = true;
    auto pending = tokenStore.save(tokens("a1", "r1"));
    tokenStore.clear();
    store.releaseWrites();
    EXPECT_TRUE(testsupport::awaitError<TaskCancelled>(std::move(pending)));
    EXPECT_EQ(tokenStore.accessToken(), std::nullopt);
    EXPECT_EQ(tokenStore.refreshToken(), std::nullopt);
    EXPECT_EQ(store.peek(TokenStore::kAccessItem), std::nullopt);
    EXPECT_EQ(store.peek(TokenStore::kRefreshItem), std::nullopt);
}

TEST(TokenStore, ASaveDuringLoadWins)
{
    FakeSecureStore store;
    store.put(TokenStore::kAccessItem, QStringLiteral("old-a"));
    store.put(TokenStore::kRefreshItem, QStringLiteral("old-r"));
    TokenStore tokenStore(&store);
    auto loading = tokenStore.load();
    await(tokenStore.save(tokens("a1", "r1")));
    await(std::move(loading));
    EXPECT_EQ(tokenStore.accessToken(), QStringLiteral("a1"));
    EXPECT_EQ(tokenStore.refreshToken(), QStringLiteral("r1"));
}

// Reads that give nothing (a missing or unreadable item) leave the session signed out, and then no
// bearer token may be held either.
TEST(TokenStore, WithoutARefreshTokenNoAccessTokenIsHeld)
{
    const struct {
        const char *name;
        std::optional<QString> access;
        std::optional<QString> refresh;
        std::optional<QString> heldAccess;
    } cases[] = {
        {"both", QStringLiteral("a0"), QStringLiteral("r0"), QStringLiteral("a0")},
        {"access only", QStringLiteral("a0"), std::nullopt, std::nullopt},
        {"refresh only", std::nullopt, QStringLiteral("r0"), std::nullopt},
        {"none", std::nullopt, std::nullopt, std::nullopt},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.name);
        FakeSecureStore store;
        if (c.access)
            store.put(TokenStore::kAccessItem, *c.access);
        if (c.refresh)
            store.put(TokenStore::kRefreshItem, *c.refresh);
        TokenStore tokenStore(&store);
        await(tokenStore.load());
        EXPECT_EQ(tokenStore.accessToken(), c.heldAccess);
        EXPECT_EQ(tokenStore.refreshToken(), c.refresh);
    }
}
