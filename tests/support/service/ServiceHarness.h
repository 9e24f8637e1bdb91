// The service connection wired to the fake service, as the account session wires it to the real
// one: a secure store, the token store over it, one transport, the sign-in service and the REST
// client. Tests script the fake, set tokens with signIn() and drive the client. Requests time out
// on `clock`, which moves only when the test moves it.
#pragma once

#include "service/APIClient.h"
#include "service/AuthService.h"
#include "service/TokenStore.h"
#include "service/URLSessionTransport.h"

#include "FakeSecureStore.h"
#include "ManualClock.h"
#include "support/AwaitTask.h"
#include "support/FakeService.h"

#include <memory>

namespace testsupport {

struct ServiceHarness {
    FakeService service;
    ManualClock clock;
    FakeSecureStore store;
    TokenStore tokens{&store};
    std::shared_ptr<URLSessionTransport> transport = std::make_shared<URLSessionTransport>(clock);
    AuthService auth{config(), &tokens, transport};
    APIClient client{&auth, transport};
    int sessionExpiredCalls = 0;

    ServiceHarness()
    {
        client.setOnSessionExpired([this] { ++sessionExpiredCalls; });
    }

    AppConfig config() const
    {
        AppConfig config;
        config.baseURL = service.baseURL();
        config.appVersion = QStringLiteral("1.0");
        config.deviceName = QStringLiteral("test-host");
        return config;
    }

    // Stores tokens as a finished sign-in would.
    void signIn(const QString &access, const QString &refresh)
    {
        await(tokens.save(AuthTokens{access, refresh, std::nullopt, std::nullopt}));
    }

    // The path of an API endpoint on the fake, e.g. api("me") == "/api/mobile/v1/me".
    static QString api(const QString &path) { return QStringLiteral("/api/mobile/v1/") + path; }

    // Scripts a successful refresh answer with the given tokens.
    void answerRefreshWith(const QString &access, const QString &refresh,
                           std::chrono::milliseconds delay = std::chrono::milliseconds(0))
    {
        FakeResponse response = FakeResponse::json(
            200, ServiceJSON::encode(AuthTokens{access, refresh, 3600, QStringLiteral("Bearer")}.toJSON()));
        response.delay = delay;
        service.on(QStringLiteral("POST"), api(QStringLiteral("auth/refresh")), response);
    }
};

} // namespace testsupport
