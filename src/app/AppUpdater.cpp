/*
 * Passes the automatic settings and the user's check on to a shared platform::Updater and keeps
 * one value of its own: the last answer to whether a check can start. The updater's reports come
 * in through receive, which lets only real changes out as a signal, while results meant for the
 * user become a message box.
 */
#include "app/AppUpdater.h"

#include "platform/os/Updater.h"

#include <QMessageBox>

namespace {

void showUpdateCheckResult(const platform::UpdateCheckResult &result)
{
    auto *box = new QMessageBox(
        result.kind == platform::UpdateCheckResult::Kind::failed ? QMessageBox::Warning
                                                                 : QMessageBox::Information,
        QStringLiteral("Uppdateringar"), platform::updateCheckMessage(result), QMessageBox::Ok);
    box->setTextFormat(Qt::PlainText); // the version and address come from the feed
    // The box has no parent and open() returns at once, so closing it is what frees it.
    box->setAttribute(Qt::WA_DeleteOnClose);
    box->open();
}

} // namespace

AppUpdater::AppUpdater(QObject *parent) : AppUpdater(std::make_shared<platform::Updater>(), parent)
{
    // The delegated constructor has finished by now, so both connections exist before the updater
    // starts and a report sent during the start is not missed.
    m_controller->start();
}

AppUpdater::AppUpdater(std::shared_ptr<platform::Updater> controller, QObject *parent)
    : UpdateSettings(parent), m_controller(std::move(controller))
{
    m_canCheckForUpdates = m_controller->canCheckForUpdates();
    // Tied to this object's life, so a report that arrives after it is gone is dropped.
    m_subscription = connect(m_controller.get(), &platform::Updater::canCheckForUpdatesReported, this,
                             &AppUpdater::receive);
    connect(m_controller.get(), &platform::Updater::resultToShow, this, &showUpdateCheckResult);
}

AppUpdater::~AppUpdater()
{
    // Cut while the members still exist; the QObject base would do it only after they are
    // destroyed.
    disconnect(m_subscription);
}

void AppUpdater::receive(bool canCheck)
{
    if (canCheck == m_canCheckForUpdates)
        return;
    // Stored before the signal, so a slot that reads canCheckForUpdates() sees the new value.
    m_canCheckForUpdates = canCheck;
    emit canCheckForUpdatesChanged(canCheck);
}

void AppUpdater::checkForUpdates()
{
    m_controller->checkForUpdates();
}

bool AppUpdater::hasUpdateFeed() const
{
    return m_controller->hasFeed();
}

bool AppUpdater::checksForUpdatesAutomatically() const
{
    return m_controller->automaticallyChecksForUpdates();
}

void AppUpdater::setChecksForUpdatesAutomatically(bool on)
{
    m_controller->setAutomaticallyChecksForUpdates(on);
    // Sent on every call, even when the value is the same, so a slot must not call the setter back
    // unconditionally.
    emit checksForUpdatesAutomaticallyChanged();
}

bool AppUpdater::downloadsUpdatesAutomatically() const
{
    return m_controller->automaticallyDownloadsUpdates();
}

void AppUpdater::setDownloadsUpdatesAutomatically(bool on)
{
    m_controller->setAutomaticallyDownloadsUpdates(on);
    emit downloadsUpdatesAutomaticallyChanged();
}
