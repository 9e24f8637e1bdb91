#include "QpdfCheck.h"

#include <QFile>
#include <QTemporaryDir>

#include <qpdf/QPDFJob.hh>
#include <qpdf/QPDFLogger.hh>

#include <exception>
#include <sstream>

namespace testsupport {

QpdfCheckResult runQpdfCheck(const QByteArray &pdf, const QString &password)
{
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("checked.pdf"));
    QFile file(path);
    if (!file.open(QIODevice::WriteOnly) || file.write(pdf) != pdf.size())
        return {-1, QStringLiteral("cannot write ") + path};
    file.close();
    std::ostringstream out;
    std::ostringstream errors;
    QpdfCheckResult result;
    try {
        QPDFJob job;
        const auto logger = QPDFLogger::create();
        logger->setOutputStreams(&out, &errors);
        job.setLogger(logger);
        const auto config = job.config();
        config->inputFile(QFile::encodeName(path).toStdString());
        if (!password.isEmpty())
            config->password(password.toStdString());
        config->check();
        config->checkConfiguration();
        job.run();
        result.exitCode = job.getExitCode();
    } catch (const std::exception &error) {
        result.exitCode = QPDFJob::EXIT_ERROR;
        errors << error.what();
    }
    result.report = QString::fromStdString(errors.str() + out.str());
    return result;
}

} // namespace testsupport
