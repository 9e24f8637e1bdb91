#include "platform/os/Updater.h"

#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QSettings>
#include <QTimer>

#ifndef MIRVO_UPDATE_FEED_URL
#define MIRVO_UPDATE_FEED_URL ""
#endif

namespace platform {

namespace {

const QString kChecksKey = QStringLiteral("updates/checksAutomatically");
const QString kDownloadsKey = QStringLiteral("updates/downloadsAutomatically");
constexpr int kTimeoutMs = 30000;
constexpr std::chrono::milliseconds kDay = std::chrono::hours(24);

bool isHttps(const QUrl &url)
{
    return url.isValid() && !url.isRelative() && url.scheme() == QLatin1String("https") &&
           !url.host().isEmpty();
}

} // namespace

UpdateCheckResult evaluateUpdateFeed(const QByteArray &body, const QVersionNumber &current)
{
    UpdateCheckResult result;
    const QJsonDocument doc = QJsonDocument::fromJson(body);
    if (!doc.isObject())
        return result;
    const QJsonObject feed = doc.object();
    const QString text = feed.value(QLatin1String("version")).toString();
    qsizetype end = 0;
    const QVersionNumber offered = QVersionNumber::fromString(text, &end);
    if (offered.isNull() || end != text.size())
        return result;
    if (QVersionNumber::compare(offered, current) <= 0) {
        result.kind = UpdateCheckResult::Kind::upToDate;
        return result;
    }
    result.kind = UpdateCheckResult::Kind::newerAvailable;
    result.version = offered.toString();
    const QUrl url(feed.value(QLatin1String("url")).toString(), QUrl::StrictMode);
    if (isHttps(url))
        result.url = url;
    return result;
}

QString updateCheckMessage(const UpdateCheckResult &result)
{
    switch (result.kind) {
    case UpdateCheckResult::Kind::upToDate:
        return QStringLiteral("Du har den senaste versionen.");
    case UpdateCheckResult::Kind::newerAvailable:
        if (result.url.isEmpty())
            return QStringLiteral("Version %1 finns att hämta.").arg(result.version);
        return QStringLiteral("Version %1 finns att hämta på %2.")
            .arg(result.version, result.url.toDisplayString());
    case UpdateCheckResult::Kind::failed:
        break;
    }
    return QStringLiteral("Det gick inte att söka efter uppdateringar.");
}

QUrl Updater::configuredFeedUrl()
{
    return QUrl(QStringLiteral(MIRVO_UPDATE_FEED_URL), QUrl::StrictMode);
}

QVersionNumber Updater::currentVersion()
{
    return QVersionNumber::fromString(QStringLiteral(MIRVO_PLATFORM_VERSION));
}

Updater::Updater(QObject *parent) : Updater(configuredFeedUrl(), parent) {}

Updater::Updater(const QUrl &feedUrl, QObject *parent)
    : QObject(parent), m_feedUrl(isHttps(feedUrl) ? feedUrl : QUrl()), m_schedule(new QTimer(this))
{
    m_canCheck = !m_feedUrl.isEmpty();
    m_schedule->setInterval(kDay);
    connect(m_schedule, &QTimer::timeout, this, [this] { check(Asker::schedule); });
}

Updater::~Updater()
{
    if (m_reply)
        m_reply->abort();
}

bool Updater::canCheckForUpdates() const
{
    return m_canCheck;
}

void Updater::reportCanCheck(bool canCheck)
{
    m_canCheck = canCheck;
    emit canCheckForUpdatesReported(canCheck);
}

void Updater::start()
{
    if (m_started)
        return;
    m_started = true;
    followAutomaticSetting();
    if (m_schedule->isActive())
        check(Asker::schedule);
}

bool Updater::isAutomaticCheckScheduled() const
{
    return m_schedule->isActive();
}

void Updater::setAutomaticCheckInterval(std::chrono::milliseconds interval)
{
    m_schedule->setInterval(interval);
}

void Updater::followAutomaticSetting()
{
    if (m_started && hasFeed() && automaticallyChecksForUpdates()) {
        if (!m_schedule->isActive())
            m_schedule->start();
    } else {
        m_schedule->stop();
    }
}

void Updater::checkForUpdates()
{
    check(Asker::user);
}

void Updater::check(Asker asker)
{
    if (!m_canCheck || m_feedUrl.isEmpty())
        return;
    if (!m_network)
        m_network = new QNetworkAccessManager(this);
    QNetworkRequest request(m_feedUrl);
    // Redirects may not leave https.
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::NoLessSafeRedirectPolicy);
    request.setTransferTimeout(kTimeoutMs);
    QNetworkReply *reply = m_network->get(request);
    m_reply = reply;
    reportCanCheck(false);
    // A feed is a few lines; anything larger is not one.
    connect(reply, &QNetworkReply::downloadProgress, reply, [reply](qint64 received, qint64) {
        if (received > kMaxFeedSize)
            reply->abort();
    });
    connect(reply, &QNetworkReply::finished, this, [this, reply, asker] { finishCheck(reply, asker); });
}

void Updater::finishCheck(QNetworkReply *reply, Asker asker)
{
    reply->deleteLater();
    m_reply = nullptr;
    UpdateCheckResult result;
    const QUrl finalUrl = reply->url();
    if (reply->error() == QNetworkReply::NoError && isHttps(finalUrl) &&
        reply->bytesAvailable() <= kMaxFeedSize)
        result = evaluateUpdateFeed(reply->read(kMaxFeedSize + 1), currentVersion());
    reportCanCheck(true);
    emit checkFinished(result);
    // A check nobody asked for speaks only when there is something to get.
    if (!m_showsResults ||
        (asker == Asker::schedule && result.kind != UpdateCheckResult::Kind::newerAvailable))
        return;
    emit resultToShow(result);
}

bool Updater::automaticallyChecksForUpdates() const
{
    return QSettings().value(kChecksKey, false).toBool();
}

void Updater::setAutomaticallyChecksForUpdates(bool on)
{
    QSettings().setValue(kChecksKey, on);
    followAutomaticSetting();
}

bool Updater::automaticallyDownloadsUpdates() const
{
    return QSettings().value(kDownloadsKey, false).toBool();
}

void Updater::setAutomaticallyDownloadsUpdates(bool on)
{
    QSettings().setValue(kDownloadsKey, on);
}

} // namespace platform
