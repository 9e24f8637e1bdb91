// A local file that could not be read (the presigned upload of a PDF that is gone, for one).
// Its text is technical and never shown as is.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class FileReadError : public std::exception {
public:
    FileReadError(QString path, QString reason)
        : m_path(std::move(path)), m_reason(std::move(reason)),
          m_what((QStringLiteral("Cannot read ") + m_path + QStringLiteral(": ") + m_reason).toUtf8())
    {
    }
    const QString &path() const { return m_path; }
    const QString &reason() const { return m_reason; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_path;
    QString m_reason;
    QByteArray m_what;
};
