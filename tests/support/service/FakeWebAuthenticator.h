// The browser step of sign-in for tests: records every login address it is asked to open and
// answers with a callback that carries the login address's state and a scripted code, or with
// a scripted answer or error. With `hold` set it waits until release(), so tests can act while
// a sign-in is open.
#pragma once

#include "service/WebAuthenticating.h"

#include <QList>
#include <QObject>
#include <QStringList>

#include <exception>
#include <functional>
#include <optional>

namespace testsupport {

class FakeWebAuthenticator : public QObject, public WebAuthenticating {
    Q_OBJECT
public:
    QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, QPointer<QObject> origin) override;
    bool deliverCallback(const QUrl &callback) override;

    // "mirvo://callback?code=<code>&state=<the login address's first state>".
    static QUrl callbackFor(const QUrl &login, const QString &code);

    QList<QUrl> opened;
    QStringList schemes;
    QList<QPointer<QObject>> origins;
    QList<QUrl> delivered;
    QString code = QStringLiteral("the-code");
    std::function<QUrl(const QUrl &login)> answer; // replaces the default callback when set
    std::exception_ptr error;                      // thrown instead of answering when set
    bool hold = false;
    int waiting = 0;

    void release()
    {
        hold = false;
        emit released();
    }

signals:
    void released();
};

} // namespace testsupport
