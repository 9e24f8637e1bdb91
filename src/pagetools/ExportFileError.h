// An export's file that could not be written at its destination, with the reason in Swedish for
// the export alert (a missing folder, no permission, a full disk …).
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class ExportFileError : public std::exception {
public:
    explicit ExportFileError(QString reason) : m_reason(std::move(reason)), m_what(m_reason.toUtf8()) {}

    const QString &description() const { return m_reason; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_reason;
    QByteArray m_what;
};
