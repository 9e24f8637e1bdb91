// The account session over the fake service, with the fake browser step for sign-in and no
// workspace stored yet. open() builds the session over the tokens held then; openSignedIn()
// first stores tokens and scripts the user's answer, then restores the session.
#pragma once

#include "service/AppSession.h"

#include "FakeWebAuthenticator.h"
#include "ServiceHarness.h"

#include <QSettings>

#include <memory>

namespace testsupport {

struct SessionHarness : ServiceHarness {
    FakeWebAuthenticator browser;
    std::unique_ptr<AppSession> session;

    SessionHarness()
    {
        auth.setAuthenticator(&browser);
        QSettings().remove(AppSession::kWorkspaceKey);
    }

    AppSession &open()
    {
        session = std::make_unique<AppSession>(&client);
        return *session;
    }

    AppSession &openSignedIn(const QByteArray &me)
    {
        signIn(QStringLiteral("a0"), QStringLiteral("r0"));
        service.on(QStringLiteral("GET"), api(QStringLiteral("me")), FakeResponse::json(200, me));
        open();
        await(session->restore());
        return *session;
    }
};

} // namespace testsupport
