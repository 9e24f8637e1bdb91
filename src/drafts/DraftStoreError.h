// The one error of the local draft store and its folder: opening or creating the database, a
// query that fails, a PDF copy or folder that cannot be written. Carries a readable description.
#pragma once

#include <QByteArray>
#include <QString>

#include <exception>

class DraftStoreError : public std::exception {
public:
    explicit DraftStoreError(const QString &description)
        : m_description(description), m_what(description.toUtf8())
    {
    }

    QString description() const { return m_description; }
    const char *what() const noexcept override { return m_what.constData(); }

private:
    QString m_description;
    QByteArray m_what;
};
