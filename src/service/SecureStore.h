// Where short secrets live by name (the tokens and the device id). read() never fails: a missing
// and an unreadable item both give nothing. write() creates or replaces an item and throws when it
// cannot; remove() reports nothing. Operations take effect in the order they were called.
#pragma once

#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class SecureStore {
public:
    virtual ~SecureStore() = default;

    virtual QCoro::Task<std::optional<QString>> read(QString key) = 0;
    virtual QCoro::Task<void> write(QString value, QString key) = 0;
    virtual QCoro::Task<void> remove(QString key) = 0;

    // Whether what is written now is still there at the next launch.
    virtual bool keepsAcrossLaunches() const = 0;
};
