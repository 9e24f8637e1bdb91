/*
 * Turns a PostScript name into a Qt family in two steps: the PDF layer's resolver picks the font
 * file, then Qt registers that file and reports its first family.
 */
#include "canvas/InstalledFontFamily.h"

#include "platform/pdf/drawing/FontResolver.h"

#include <QFontDatabase>
#include <QHash>

namespace {

// Each file is registered with Qt once.
QString familyOfFile(const QString &file)
{
    static QHash<QString, QString> families;
    const auto known = families.constFind(file);
    if (known != families.cend())
        return *known;
    const int id = QFontDatabase::addApplicationFont(file);
    const QStringList names = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
    const QString family = names.isEmpty() ? QString() : names.first();
    // A failed registration is stored too, as an empty name, so the same file is not tried again.
    families.insert(file, family);
    return family;
}

} // namespace

QString installedFontFamily(const QString &postScriptName)
{
    const platform::FontSource source = platform::resolveFont(postScriptName);
    return source.file.isEmpty() ? QString() : familyOfFile(source.file);
}
