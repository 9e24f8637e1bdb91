// The seam between sign-in and the browser: authenticate() opens the login address and returns
// the callback address of the custom scheme that ends the flow. On this platform the callback
// arrives from outside (a URL handed to the application); deliverCallback() passes it in and
// answers whether a waiting sign-in took it.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

#include <qcoro/qcorotask.h>

class WebAuthenticating {
public:
    virtual ~WebAuthenticating() = default;

    // Throws AuthError::cancelled when the user gives up or the browser cannot be opened.
    // `origin` is what started the sign-in (a widget of its window), or nothing; what the
    // authenticator shows meanwhile belongs to that window.
    virtual QCoro::Task<QUrl> authenticate(QUrl url, QString callbackScheme, QPointer<QObject> origin) = 0;

    virtual bool deliverCallback(const QUrl &callback) = 0;
};
