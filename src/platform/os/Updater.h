// The application's small self-updater: it can check an update feed (JSON {"version", "url"})
// when one is configured and report the outcome; it never downloads or runs anything. A check can
// start only while a usable https feed is set and no other check runs. Its two automatic settings
// are kept in QSettings. Once started, with automatic checks on, it checks at once and then every
// day, telling the user only of a newer version; the download setting is only stored.
#pragma once

#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>
#include <QVersionNumber>

#include <chrono>

class QNetworkAccessManager;
class QNetworkReply;
class QTimer;

namespace platform {

struct UpdateCheckResult {
    enum class Kind { upToDate, newerAvailable, failed };
    Kind kind = Kind::failed;
    QString version; // the feed's version when newer
    QUrl url;        // where the newer version can be had; empty unless https
};

// Reads a feed body against the running version. A body that is not the expected JSON, or a
// version that does not parse, is a failure.
UpdateCheckResult evaluateUpdateFeed(const QByteArray &body, const QVersionNumber &current);

// The text shown to the user for a result.
QString updateCheckMessage(const UpdateCheckResult &result);

class Updater : public QObject {
    Q_OBJECT

public:
    static constexpr qint64 kMaxFeedSize = 64 * 1024;

    // The feed configured at build time; empty when none is.
    static QUrl configuredFeedUrl();
    static QVersionNumber currentVersion();

    explicit Updater(QObject *parent = nullptr);
    // A feed that is not an absolute https URL counts as none.
    explicit Updater(const QUrl &feedUrl, QObject *parent = nullptr);
    ~Updater() override;

    bool hasFeed() const { return !m_feedUrl.isEmpty(); }
    bool canCheckForUpdates() const;
    // A check the user asked for: its outcome is shown whatever it is.
    void checkForUpdates();

    // Begins the automatic checks: one now, then one each interval, while they are switched on.
    void start();
    bool isAutomaticCheckScheduled() const;
    // A day unless changed.
    void setAutomaticCheckInterval(std::chrono::milliseconds interval);

    bool automaticallyChecksForUpdates() const;
    void setAutomaticallyChecksForUpdates(bool on);
    bool automaticallyDownloadsUpdates() const;
    void setAutomaticallyDownloadsUpdates(bool on);

    // Whether the outcome of a check is offered to the user (resultToShow); the shell shows it.
    void setShowsResults(bool show) { m_showsResults = show; }

signals:
    // Every report of whether a check can start, also one equal to the last.
    void canCheckForUpdatesReported(bool canCheck);
    void checkFinished(const platform::UpdateCheckResult &result);
    // An outcome the user should see: every one of a check the user started, and a newer version
    // found by an automatic check. Emitted after checkFinished.
    void resultToShow(const platform::UpdateCheckResult &result);

protected:
    void reportCanCheck(bool canCheck);

private:
    enum class Asker { user, schedule };
    void check(Asker asker);
    void finishCheck(QNetworkReply *reply, Asker asker);
    void followAutomaticSetting();

    QUrl m_feedUrl;
    bool m_canCheck = false;
    bool m_showsResults = true;
    bool m_started = false;
    QTimer *m_schedule;
    QNetworkAccessManager *m_network = nullptr;
    QPointer<QNetworkReply> m_reply;
};

} // namespace platform
