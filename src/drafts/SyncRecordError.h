// A sync record file that could not be used: one that does not read as a record (moved aside so
// the next attempt starts from the empty record), one that cannot be read at all (left where it
// is), or one that cannot be written or deleted. description() is the Swedish text for the user,
// detail() the technical one.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class SyncRecordError : public std::exception {
public:
    enum class Kind { damaged, unreadable, unwritable };

    SyncRecordError(Kind kind, QString detail);

    Kind kind() const { return m_kind; }
    const QString &detail() const { return m_detail; }
    QString description() const;
    const char *what() const noexcept override { return m_what.constData(); }

private:
    Kind m_kind;
    QString m_detail;
    QByteArray m_what;
};
