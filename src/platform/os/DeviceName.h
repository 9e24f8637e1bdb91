// The computer's name as its user sees it: the pretty host name the system keeps (PRETTY_HOSTNAME
// in /etc/machine-info, where hostnamectl stores it; read directly, no tool is started), else the
// kernel's host name.
#pragma once

#include <QString>

#include <optional>

namespace platform {

class DeviceName {
public:
    static inline const QString kMachineInfoPath = QStringLiteral("/etc/machine-info");

    // The PRETTY_HOSTNAME of a machine-info file with its quoting undone; nothing when the file or
    // the entry is missing, or the name is blank.
    static std::optional<QString> prettyHostName(const QString &machineInfoPath = kMachineInfoPath);

    // The pretty host name, else the kernel's host name; empty when the system gives neither.
    static QString current(const QString &machineInfoPath = kMachineInfoPath);
};

} // namespace platform
