/*
 * Looks titles up at call time, through the translators then installed.
 */
#include "settings/RawValue.h"

#include <QCoreApplication>

QString translatedTitle(const char *context, const RawName &name)
{
    return QCoreApplication::translate(context, name.title);
}
