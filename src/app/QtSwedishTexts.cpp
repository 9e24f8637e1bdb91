/*
 * Puts up to two Swedish translators on the application: Qt's own catalog when it loads, and a
 * built-in table in front of it. Qt calls translate() with a context and an English source text,
 * and the table is hashed on that pair; a miss comes back as a null string, which sends Qt on to
 * the next translator. install() needs the application object to exist, and calling it again adds
 * nothing.
 */
#include "app/QtSwedishTexts.h"

#include <QCoreApplication>
#include <QHash>
#include <QLibraryInfo>
#include <QLocale>

namespace {

// The same English text can belong to several Qt classes and then has a row for each: "Folder" is
// listed under both QFileDialog and QAbstractFileIconProvider. Both parts therefore count towards
// equality.
struct Key {
    QByteArray context;
    QByteArray source;
    bool operator==(const Key &) const = default;
};

// QHash finds this overload by argument-dependent lookup, so it has to stay in the namespace of
// Key. It must cover no field that operator== ignores, or equal keys could hash differently.
size_t qHash(const Key &key, size_t seed = 0)
{
    return qHashMulti(seed, key.context, key.source);
}

const QHash<Key, QString> &texts()
{
    // Built on the first lookup and kept for the rest of the run; C++ initialises a local static
    // once even when two threads arrive together.
    static const QHash<Key, QString> table = [] {
        const struct {
            const char *context;
            const char *source;
            const char *swedish;
        } rows[] = {
            // The standard buttons of dialog button boxes and message boxes.
            {"QPlatformTheme", "OK", "OK"},
            {"QPlatformTheme", "Save", "Spara"},
            {"QPlatformTheme", "Save All", "Spara alla"},
            {"QPlatformTheme", "Open", "Öppna"},
            {"QPlatformTheme", "&Yes", "&Ja"},
            {"QPlatformTheme", "Yes to &All", "Ja till &alla"},
            {"QPlatformTheme", "&No", "&Nej"},
            {"QPlatformTheme", "N&o to All", "N&ej till alla"},
            {"QPlatformTheme", "Abort", "Avbryt"},
            {"QPlatformTheme", "Retry", "Försök igen"},
            {"QPlatformTheme", "Ignore", "Ignorera"},
            {"QPlatformTheme", "Close", "Stäng"},
            {"QPlatformTheme", "Cancel", "Avbryt"},
            {"QPlatformTheme", "Discard", "Förkasta"},
            {"QPlatformTheme", "Help", "Hjälp"},
            {"QPlatformTheme", "Apply", "Verkställ"},
            {"QPlatformTheme", "Reset", "Återställ"},
            {"QPlatformTheme", "Restore Defaults", "Återställ standardvärden"},
            // The same buttons as a GNOME desktop names them.
            {"QGnomeTheme", "&OK", "&OK"},
            {"QGnomeTheme", "&Save", "&Spara"},
            {"QGnomeTheme", "&Cancel", "&Avbryt"},
            {"QGnomeTheme", "&Close", "&Stäng"},
            {"QGnomeTheme", "Close without Saving", "Stäng utan att spara"},
            // The file dialog.
            {"QFileDialog", "Look in:", "Leta i:"},
            {"QFileDialog", "Go back", "Gå tillbaka"},
            {"QFileDialog", "Go forward", "Gå framåt"},
            {"QFileDialog", "Go to the parent directory", "Gå till föräldrakatalogen"},
            {"QFileDialog", "Create a New Folder", "Skapa en ny mapp"},
            {"QFileDialog", "Change to list view mode", "Visa som lista"},
            {"QFileDialog", "Change to detail view mode", "Visa med detaljer"},
            {"QFileDialog", "Sidebar", "Sidopanel"},
            {"QFileDialog", "List of places and bookmarks", "Platser och bokmärken"},
            {"QFileDialog", "Files", "Filer"},
            {"QFileDialog", "&Choose", "&Välj"},
            {"QFileDialog", "Recent Places", "Senaste platser"},
            {"QFileDialog", "&New Folder", "&Ny mapp"},
            {"QFileDialog", "Show ", "Visa "},
            {"QFileDialog", "Delete", "Ta bort"},
            {"QFileDialog", "Remove", "Ta bort"},
            {"QFileDialog", "Are you sure you want to delete '%1'?", "Vill du verkligen ta bort ”%1”?"},
            // qt_sv has this one with stray backslashes.
            {"QFileDialog", "'%1' is write protected.\nDo you want to delete it anyway?",
             "”%1” är skrivskyddad.\nVill du ta bort den ändå?"},
            {"QFileDialog", "Folder", "Mapp"},
            {"QFileDialog", "File Folder", "Mapp"},
            {"QFileDialog", "Alias", "Alias"},
            {"QFileDialog", "Shortcut", "Genväg"},
            {"QAbstractFileIconProvider", "Drive", "Enhet"},
            {"QAbstractFileIconProvider", "Folder", "Mapp"},
            {"QAbstractFileIconProvider", "File Folder", "Mapp"},
            {"QAbstractFileIconProvider", "Alias", "Alias"},
            {"QAbstractFileIconProvider", "Shortcut", "Genväg"},
            {"QAbstractFileIconProvider", "Unknown", "Okänd"},
            {"QFileSystemModel", "Invalid filename", "Ogiltigt filnamn"},
            {"QFileSystemModel",
             "<b>The name \"%1\" cannot be used.</b><p>Try using another name, with fewer characters or no "
             "punctuation marks.",
             "<b>Namnet ”%1” kan inte användas.</b><p>Försök med ett annat namn, med färre tecken eller "
             "utan skiljetecken."},
            {"QFileSystemModel", "Computer", "Dator"},
            // Message boxes; qt_sv ends "Dölj detaljer" with commas.
            {"QMessageBox", "Show Details...", "Visa detaljer…"},
            {"QMessageBox", "Hide Details...", "Dölj detaljer…"},
            {"QInputDialog", "Enter a value:", "Ange ett värde:"},
            // The colour dialog of the colour wells.
            {"QColorDialog", "Select Color", "Välj färg"},
            {"QColorDialog", "&Pick Screen Color", "&Hämta färg från skärmen"},
        };
        QHash<Key, QString> built;
        // The keys must match Qt's source text byte for byte, with ampersands, trailing spaces and
        // line breaks: "Show " is found, "Show" is not. If a pair were listed twice, the later row
        // would replace the earlier one.
        for (const auto &row : rows)
            built.insert({row.context, row.source}, QString::fromUtf8(row.swedish));
        return built;
    }();
    return table;
}

} // namespace

// The disambiguation and the plural count are ignored, so a text gets the same Swedish whatever
// they hold.
QString QtSwedishTexts::translate(const char *context, const char *sourceText, const char *, int) const
{
    if (!context || !sourceText)
        return QString();
    // QByteArray makes the lookup compare characters rather than addresses. An unknown pair yields
    // the default value, a null QString.
    return texts().value({QByteArray(context), QByteArray(sourceText)});
}

void QtSwedishTexts::install()
{
    QCoreApplication *app = QCoreApplication::instance();
    // The translator installed at the end is a direct child of the application, so finding one
    // means an earlier call has done the work.
    if (app->findChild<QtSwedishTexts *>(QString(), Qt::FindDirectChildrenOnly))
        return;
    const QLocale swedish(QLocale::Swedish, QLocale::Sweden);
    QLocale::setDefault(swedish);
    // Searched last to first: qt_sv answers what this catalog does not.
    auto *qt = new QTranslator(app);
    // Tries file names built from the locale, such as qt_sv, in Qt's translations directory. If
    // none loads, the object is dropped and the built-in table still goes in.
    if (qt->load(swedish, QStringLiteral("qt"), QStringLiteral("_"),
                 QLibraryInfo::path(QLibraryInfo::TranslationsPath)))
        QCoreApplication::installTranslator(qt);
    else
        delete qt;
    QCoreApplication::installTranslator(new QtSwedishTexts(app));
}
