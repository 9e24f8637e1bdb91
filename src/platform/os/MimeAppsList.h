// A mimeapps.list file: which desktop entry the user chose per MIME type (its [Default
// Applications] group). Changing a default keeps every other line of the file as it was.
#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace platform {

class MimeAppsList {
public:
    static MimeAppsList parse(const QByteArray &text);
    // An absent or unreadable file reads as an empty list.
    static MimeAppsList load(const QString &path);

    // The desktop entry ids chosen for the type, in their order; empty when none.
    QStringList defaultApplications(const QString &mimeType) const;
    bool hasDefaultFor(const QString &mimeType) const { return findDefault(mimeType) >= 0; }
    // Makes `desktopId` the only default for the type.
    void setDefaultApplication(const QString &mimeType, const QString &desktopId);

    QByteArray text() const;

private:
    // The line of the type's default, or -1.
    qsizetype findDefault(const QString &mimeType) const;

    QStringList m_lines;
};

} // namespace platform
