// One running instance per user: a later launch hands its files to the running one over a local
// socket in the user's runtime folder and exits. The socket is reachable by this user only; one
// message per connection: a 4-byte big-endian length, then JSON {"urls": [...]}, answered by one
// acknowledgement byte as soon as the message is read, before the URLs are acted on.
#pragma once

#include <QList>
#include <QLocalServer>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QUrl>

class QLocalSocket;

namespace platform {

class FileHandOver : public QObject {
    Q_OBJECT

public:
    enum class ForwardResult {
        noInstance, // nobody listens (also a stale socket left by a crashed instance)
        delivered,  // the running instance took the URLs
        failed,     // an instance answered the connection but did not take the URLs
    };

    // An empty path (no runtime folder) disables the hand-over: nothing forwards, nothing listens.
    explicit FileHandOver(const QString &socketPath = defaultSocketPath(), QObject *parent = nullptr);
    ~FileHandOver() override;

    // The socket in the user's runtime folder; empty when the system gives no runtime folder.
    static QString defaultSocketPath();

    // Command-line arguments as URLs: paths (relative ones against `workingDirectory`) become file
    // URLs, arguments with a URL scheme are kept as they are, in the given order.
    static QList<QUrl> urlsFromArguments(const QStringList &arguments, const QString &workingDirectory);

    // Sends the URLs to the running instance and waits for its acknowledgement. Blocking.
    ForwardResult forward(const QList<QUrl> &urls) const;

    // Becomes the running instance: removes a stale socket and listens. False when the socket
    // cannot be made.
    bool listen();
    bool isListening() const { return m_server.isListening(); }
    QString socketPath() const { return m_path; }

signals:
    // The URLs of one hand-over (possibly none: a plain second launch), in the sender's order.
    // Emitted from the event loop after the sender was answered, never inside the socket's
    // handler, so receivers may run dialogs.
    void urlsReceived(const QList<QUrl> &urls);

private:
    struct Incoming;
    void acceptConnections();
    void readMessage(QLocalSocket *socket, Incoming &incoming);

    QString m_path;
    QLocalServer m_server;
};

} // namespace platform
