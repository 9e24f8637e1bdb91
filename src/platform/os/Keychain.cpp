/*
 * Runs each keychain operation as one QtKeychain job: makeJob() prepares it, runJob() suspends the
 * coroutine until it has finished, and statusOf() turns its error into a Status. The job outlives
 * the wait, because its error and data are read from it afterwards.
 */
#include "platform/os/Keychain.h"

#include <QStringDecoder>

#include <qcoro/qcorosignal.h>
#include <qt6keychain/keychain.h>

#include <memory>

namespace platform {

namespace {

struct JobDeleter {
    // The coroutine may be resumed from inside the job's finished signal, where deleting the job
    // at once would destroy the object that is still emitting.
    void operator()(QKeychain::Job *job) const { job->deleteLater(); }
};

template <typename JobType> using JobPtr = std::unique_ptr<JobType, JobDeleter>;

template <typename JobType> JobPtr<JobType> makeJob(const QString &service, const QString &key)
{
    JobPtr<JobType> job(new JobType(service));
    // Otherwise the job would delete itself after finishing, and JobDeleter would act on it as a
    // second owner.
    job->setAutoDelete(false);
    job->setInsecureFallback(false);
    job->setKey(key);
    return job;
}

// Starts the job and waits for its end; the flag catches an end reported during start().
QCoro::Task<> runJob(QKeychain::Job *job)
{
    auto done = std::make_shared<bool>(false);
    QObject::connect(job, &QKeychain::Job::finished, job, [done]() { *done = true; });
    job->start();
    // Waiting for a signal that has already been emitted would never resume.
    if (!*done)
        co_await qCoro(job, &QKeychain::Job::finished);
}

Keychain::Status statusOf(const QKeychain::Job &job)
{
    switch (job.error()) {
    case QKeychain::NoError:
        return Keychain::Status::Ok;
    case QKeychain::EntryNotFound:
        return Keychain::Status::NotFound;
    case QKeychain::NoBackendAvailable:
    case QKeychain::NotImplemented:
    case QKeychain::AccessDenied:
    case QKeychain::AccessDeniedByUser:
        return Keychain::Status::Unavailable;
    default:
        return Keychain::Status::Failed;
    }
}

} // namespace

QCoro::Task<std::pair<Keychain::Status, QString>> Keychain::read(QString key) const
{
    auto job = makeJob<QKeychain::ReadPasswordJob>(m_service, key);
    co_await runJob(job.get());
    const Status status = statusOf(*job);
    if (status != Status::Ok)
        co_return std::pair{status, QString()};
    // Stateless makes a sequence cut off at the end an error instead of a state kept for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // The decoder does its work when the result is converted to QString, so this must happen
    // before hasError() is asked.
    const QString text = decoder.decode(job->binaryData());
    if (decoder.hasError())
        co_return std::pair{Status::Failed, QString()};
    co_return std::pair{Status::Ok, text};
}

QCoro::Task<Keychain::Status> Keychain::write(QString key, QString value) const
{
    auto job = makeJob<QKeychain::WritePasswordJob>(m_service, key);
    job->setBinaryData(value.toUtf8());
    co_await runJob(job.get());
    co_return statusOf(*job);
}

QCoro::Task<Keychain::Status> Keychain::remove(QString key) const
{
    auto job = makeJob<QKeychain::DeletePasswordJob>(m_service, key);
    co_await runJob(job.get());
    co_return statusOf(*job);
}

} // namespace platform
