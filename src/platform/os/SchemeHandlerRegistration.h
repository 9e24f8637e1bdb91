// Makes the desktop hand addresses of a URL scheme to this application, the way the desktop's own
// tools would but without them: when the scheme's handler, resolved from the mimeapps.list files
// and desktop entries of the XDG folders, does not start a mirvo binary, it writes a user-level
// desktop entry that starts the given binary by its absolute path and makes that entry the
// scheme's default in the user's mimeapps.list. A handler that works is left alone.
#pragma once

#include <QString>

namespace platform {

class SchemeHandlerRegistration {
public:
    enum class Outcome {
        alreadyHandled, // a mirvo binary handles the scheme; nothing was written
        registered,     // the entry and the default were written
        failed,         // they could not be written
    };

    // `executable`: the absolute path of the binary the written entry starts.
    SchemeHandlerRegistration(QString scheme, QString executable);

    QString mimeType() const { return QStringLiteral("x-scheme-handler/") + m_scheme; }
    // The id of the desktop entry the desktop picks for the scheme now; empty when none.
    QString currentHandlerId() const;
    // The existing executable file that entry starts (found on PATH when not absolute); empty when
    // there is no handler or its program cannot be found.
    QString currentHandlerProgram() const;
    bool isHandledByMirvo() const;

    Outcome ensureRegistered() const;

    // Where the user-level entry goes: the applications folder of the XDG data home.
    static QString userEntryPath();

private:
    QString m_scheme;
    QString m_executable;
};

} // namespace platform
