/*
 * Checks how the settings store loads, repairs, writes and signals its values, mostly against an
 * INI file in a temporary folder. The usual path is to write the file by hand, build a store over
 * it, compare what the store holds, and then read the file or build a second store to see what the
 * next start would find. Building a store already writes to the file, so the order of these steps
 * matters. Two tables drive the broader tests: one of stored texts with their loaded results, and
 * one of setters with their signals and keys. The last test leaves the temporary folder and uses
 * the application's shared store.
 */
#include "settings/SettingsStore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <functional>

namespace {

// Every setting of a store, to compare whole stores at once.
struct Values {
    // The initialisers are the values a first start must show, so a plain Values() serves as the
    // expected result.
    AppearanceMode appearanceMode = AppearanceMode::system;
    ReadingMode defaultReadingMode = ReadingMode::standard;
    bool showSidebarByDefault = true;
    bool restoreDocumentsOnLaunch = false;
    TabBarStyle tabBarStyle = TabBarStyle::toolbar;
    double defaultZoom = 1.0;
    ViewMode defaultViewMode = ViewMode::scroll;
    QColor highlightColor = SettingsStore::systemYellow();
    double highlightOpacity = 0.4;
    QColor underlineColor = SettingsStore::systemBlue();
    QColor strikethroughColor = SettingsStore::systemRed();
    QSet<ActiveTool> visibleTools = SettingsStore::defaultVisibleTools();

    // Compares member by member, so a setting added to the struct takes part without further code.
    bool operator==(const Values &) const = default;
};

// Fills the struct by position, so the order must match its declaration. Swapping two neighbours
// of the same type, such as the two bools, would still compile.
Values valuesOf(const SettingsStore &s)
{
    return {s.appearanceMode(),           s.defaultReadingMode(), s.showSidebarByDefault(),
            s.restoreDocumentsOnLaunch(), s.tabBarStyle(),        s.defaultZoom(),
            s.defaultViewMode(),          s.highlightColor(),     s.highlightOpacity(),
            s.underlineColor(),           s.strikethroughColor(), s.visibleTools()};
}

// GoogleTest finds this by argument-dependent lookup when a comparison fails, so it has to stay in
// the same namespace as Values.
void PrintTo(const Values &v, std::ostream *os)
{
    *os << rawValue(v.appearanceMode).toStdString() << ", " << rawValue(v.defaultReadingMode).toStdString()
        << ", sidebar " << v.showSidebarByDefault << ", restore " << v.restoreDocumentsOnLaunch << ", "
        << rawValue(v.tabBarStyle).toStdString() << ", zoom " << v.defaultZoom << ", "
        << rawValue(v.defaultViewMode).toStdString() << ", "
        << v.highlightColor.name(QColor::HexArgb).toStdString() << " at " << v.highlightOpacity << ", "
        << v.underlineColor.name(QColor::HexArgb).toStdString() << ", "
        << v.strikethroughColor.name(QColor::HexArgb).toStdString() << ", tools "
        << SettingsStore::visibleToolNames(v.visibleTools).join(QLatin1String("|")).toStdString();
}

// Each test gets its own folder, so no settings file exists until the test writes one or builds a
// store.
class SettingsStoreTest : public ::testing::Test {
protected:
    QString path() const { return m_dir.filePath(QStringLiteral("settings.ini")); }

    // Writes the INI file as a user or an older run would have left it.
    void writeIni(const QString &lines)
    {
        QFile file(path());
        // Fatal checks need a function returning void. A failure here leaves only the helper, and
        // the calling test goes on.
        ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
        file.write("[General]\n");
        file.write(lines.toUtf8());
        file.write("\n");
    }

    // What the next start will find under key (invalid when absent).
    QVariant stored(const QString &key) const
    {
        QSettings file(path(), QSettings::IniFormat);
        return file.value(key);
    }
    // Tells an absent key from one stored with an empty value, which the text form of stored()
    // does not.
    bool isStored(const QString &key) const
    {
        QSettings file(path(), QSettings::IniFormat);
        return file.contains(key);
    }

    QTemporaryDir m_dir;
};

struct TextRow {
    const char *key;
    const char *stored;   // nullptr: the key is absent
    const char *expected; // what the store holds and writes back
    // Picks the setting under test and turns it into text, so that one table can hold enums and
    // booleans alike.
    std::function<QString(const SettingsStore &)> read;
};

const auto appearance = [](const SettingsStore &s) { return rawValue(s.appearanceMode()); };
const auto readingMode = [](const SettingsStore &s) { return rawValue(s.defaultReadingMode()); };
const auto tabBar = [](const SettingsStore &s) { return rawValue(s.tabBarStyle()); };
const auto viewMode = [](const SettingsStore &s) { return rawValue(s.defaultViewMode()); };
// Gives "1" or "0", and the rows expect those digits, although the file itself holds "true" or
// "false".
const auto sidebar = [](const SettingsStore &s) { return QString::number(s.showSidebarByDefault()); };
const auto restore = [](const SettingsStore &s) { return QString::number(s.restoreDocumentsOnLaunch()); };

} // namespace

TEST_F(SettingsStoreTest, FirstStartStoresDefaultsButNotZoomOpacityOrTools)
{
    SettingsStore store(path());
    EXPECT_EQ(valuesOf(store), Values());
    // Spelled out because Values() takes its tools from the same function as the store. Without
    // this literal set, a changed default would pass unnoticed.
    EXPECT_EQ(Values().visibleTools,
              (QSet<ActiveTool>{ActiveTool::select, ActiveTool::markup, ActiveTool::text, ActiveTool::addText,
                                ActiveTool::editText, ActiveTool::shape, ActiveTool::signature}));
    EXPECT_FALSE(store.hasDefaultZoom());

    // No setter has run, so these texts come from building the store alone. Colours are written as
    // alpha, red, green, blue, with ff for opaque.
    const struct {
        const char *key;
        const char *text;
    } written[] = {
        {"settings.appearanceMode", "System"},        {"settings.defaultReadingMode", "Standard"},
        {"settings.showSidebarByDefault", "true"},    {"settings.restoreDocumentsOnLaunch", "false"},
        {"settings.tabBarStyle", "I verktygsfältet"}, {"settings.defaultViewMode", "Kontinuerlig"},
        {"settings.highlightColor", "#ffffcc00"},     {"settings.underlineColor", "#ff007aff"},
        {"settings.strikethroughColor", "#ffff3b30"},
    };
    for (const auto &w : written) {
        SCOPED_TRACE(w.key);
        EXPECT_EQ(stored(QString::fromUtf8(w.key)).toString(), QString::fromUtf8(w.text));
    }
    // These three are left out of the file until they are set, which lets hasDefaultZoom tell a
    // chosen zoom from the default one.
    for (const char *key : {"settings.defaultZoom", "settings.highlightOpacity", "settings.visibleTools"})
        EXPECT_FALSE(isStored(QString::fromUtf8(key))) << key;
}

TEST_F(SettingsStoreTest, StoredWordsLoadOnlyWhenExactAndAreWrittenBack)
{
    // A word counts only in its exact spelling: "Ljust" loads, while "ljust" gives the default,
    // "System". An unquoted comma makes the value a list, which is not a word either. Booleans are
    // looser: "0" and "True" are accepted, but "nej" and "2" fall back to the setting's own
    // default, which is true for the sidebar and false for restoring.
    const TextRow rows[] = {
        {"settings.appearanceMode", "Mörkt", "Mörkt", appearance},
        {"settings.appearanceMode", "Ljust", "Ljust", appearance},
        {"settings.appearanceMode", "ljust", "System", appearance},
        {"settings.appearanceMode", "Dark", "System", appearance},
        {"settings.appearanceMode", "Ljust, Mörkt", "System", appearance},
        {"settings.appearanceMode", "", "System", appearance},
        {"settings.appearanceMode", "@ByteArray(Ljust)", "System", appearance},
        {"settings.appearanceMode", "\"Ljust\"", "Ljust", appearance},
        {"settings.defaultReadingMode", "Natt", "Natt", readingMode},
        {"settings.defaultReadingMode", "natt", "Standard", readingMode},
        {"settings.defaultReadingMode", "Sepia", "Sepia", readingMode},
        {"settings.tabBarStyle", "Flikrad", "Flikrad", tabBar},
        {"settings.tabBarStyle", "flikrad", "I verktygsfältet", tabBar},
        {"settings.defaultViewMode", "Sidöversikt", "Sidöversikt", viewMode},
        {"settings.defaultViewMode", "Sidoversikt", "Kontinuerlig", viewMode},
        {"settings.showSidebarByDefault", "false", "0", sidebar},
        {"settings.showSidebarByDefault", "0", "0", sidebar},
        {"settings.showSidebarByDefault", "True", "1", sidebar},
        {"settings.showSidebarByDefault", "nej", "1", sidebar},
        {"settings.showSidebarByDefault", "2", "1", sidebar},
        {"settings.restoreDocumentsOnLaunch", "true", "1", restore},
        {"settings.restoreDocumentsOnLaunch", "1", "1", restore},
        {"settings.restoreDocumentsOnLaunch", "ja", "0", restore},
        {"settings.restoreDocumentsOnLaunch", nullptr, "0", restore},
    };
    for (const TextRow &row : rows) {
        const QString key = QString::fromUtf8(row.key);
        SCOPED_TRACE(std::string(row.key) + " = " + (row.stored ? row.stored : "(absent)"));
        // A row without a stored text writes an empty section, so the key is really absent rather
        // than empty.
        writeIni(row.stored ? key + QLatin1Char('=') + QString::fromUtf8(row.stored) : QString());
        SettingsStore store(path());
        EXPECT_EQ(row.read(store), QString::fromUtf8(row.expected));
        // A fresh store over what was written back holds the same value.
        SettingsStore again(path());
        EXPECT_EQ(row.read(again), QString::fromUtf8(row.expected));
        // Holds for the absent row as well, since loading writes the default under the missing
        // key.
        EXPECT_TRUE(isStored(key));
    }
}

TEST_F(SettingsStoreTest, BooleansAndWordsAreWrittenInTheirStoredForm)
{
    // One unknown word and one valid boolean in its short form: the first is replaced by the
    // default, the second keeps its meaning but is rewritten as "false".
    writeIni(QStringLiteral("settings.appearanceMode=Dark\nsettings.showSidebarByDefault=0"));
    SettingsStore store(path());
    EXPECT_EQ(stored(QStringLiteral("settings.appearanceMode")).toString(), QStringLiteral("System"));
    EXPECT_EQ(stored(QStringLiteral("settings.showSidebarByDefault")).toString(), QStringLiteral("false"));
}

TEST_F(SettingsStoreTest, StoredNumbers)
{
    const struct {
        // Sets both numbers, one per line, since the text goes into the file as it stands.
        const char *line;
        double zoom;
        double opacity;
    } rows[] = {
        {"settings.defaultZoom=1.5\nsettings.highlightOpacity=0.65", 1.5, 0.65},
        {"settings.defaultZoom=2\nsettings.highlightOpacity=1", 2.0, 1.0},
        // A zoom that is no number loads as 0 (the tab clamps it); an opacity that is no number
        // would hide every new highlight, so it takes the default.
        {"settings.defaultZoom=stor\nsettings.highlightOpacity=halv", 0.0, 0.4},
        {"settings.defaultZoom=\nsettings.highlightOpacity=", 0.0, 0.4},
        {"settings.defaultZoom=1e999\nsettings.highlightOpacity=nan", 0.0, 0.4},
        {"settings.defaultZoom=\"1, 2\"\nsettings.highlightOpacity=0,5", 0.0, 0.4},
        {"settings.defaultZoom=0.25\nsettings.highlightOpacity=0", 0.25, 0.0},
        // Numbers far out of range load within it: a zoom within 0 (as a non-number loads; the tab
        // raises it) and the largest zoom, an opacity within 0 and 1.
        {"settings.defaultZoom=-1e308\nsettings.highlightOpacity=1e308", 0.0, 1.0},
        {"settings.defaultZoom=1e308\nsettings.highlightOpacity=-1e308", 10.0, 0.0},
        {"settings.defaultZoom=-0.5\nsettings.highlightOpacity=1.5", 0.0, 1.0},
        {"settings.defaultZoom=12\nsettings.highlightOpacity=-0.2", 10.0, 0.0},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.line);
        writeIni(QString::fromUtf8(row.line));
        SettingsStore store(path());
        // True even for a zoom that is no number: the key being present is what counts, not
        // whether its value could be read.
        EXPECT_TRUE(store.hasDefaultZoom());
        // A stored 12 loads as 10 and -0.5 as 0. 1e999 is too large for a double and loads as 0
        // like other non-numbers, not as the largest zoom, while 1e308 is still a number and loads
        // as 10.
        EXPECT_DOUBLE_EQ(store.defaultZoom(), row.zoom);
        EXPECT_DOUBLE_EQ(store.highlightOpacity(), row.opacity);
        SettingsStore again(path());
        // The second store has to agree, so whatever the first one left in the file must load to
        // the same numbers.
        EXPECT_DOUBLE_EQ(again.defaultZoom(), row.zoom);
        EXPECT_DOUBLE_EQ(again.highlightOpacity(), row.opacity);
    }
}

TEST_F(SettingsStoreTest, MissingZoomOpacityAndToolsStayMissing)
{
    writeIni(QStringLiteral("settings.appearanceMode=Ljust"));
    {
        // The inner scope ends this store before the next is built, as between two runs of the
        // program.
        SettingsStore store(path());
        EXPECT_EQ(store.defaultZoom(), 1.0);
        EXPECT_EQ(store.highlightOpacity(), 0.4);
        EXPECT_FALSE(store.hasDefaultZoom());
    }
    SettingsStore again(path());
    // Had the first store written the 1.0 it was using, the zoom would now look like a choice made
    // by the user.
    EXPECT_FALSE(again.hasDefaultZoom());
    for (const char *key : {"settings.defaultZoom", "settings.highlightOpacity", "settings.visibleTools"})
        EXPECT_FALSE(isStored(QString::fromUtf8(key))) << key;

    again.setDefaultZoom(1.0);
    EXPECT_TRUE(again.hasDefaultZoom()) << "setting the zoom, even to its default, stores it";
}

TEST_F(SettingsStoreTest, StoredColours)
{
    // Only the hexadecimal forms with six or eight digits load in these rows. "red" is a name
    // QColor itself would accept, but here it gives the default, just like the five-digit text and
    // the one with letters outside the hex range.
    const struct {
        const char *text;
        QColor expected;
    } rows[] = {
        {"#80112233", QColor(0x11, 0x22, 0x33, 0x80)}, {"#ffffcc00", SettingsStore::systemYellow()},
        {"#112233", QColor(0x11, 0x22, 0x33)},         {"gul", SettingsStore::systemYellow()},
        {"red", SettingsStore::systemYellow()},        {"#12345", SettingsStore::systemYellow()},
        {"#zz112233", SettingsStore::systemYellow()},  {"", SettingsStore::systemYellow()},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.text);
        writeIni(QStringLiteral("settings.highlightColor=\"%1\"").arg(QString::fromUtf8(row.text)));
        SettingsStore store(path());
        EXPECT_EQ(store.highlightColor(), row.expected);
        // The file ends up with the long form whatever was read: "#112233" is written back as
        // "#ff112233", and a rejected text is replaced by the default colour.
        EXPECT_EQ(stored(QStringLiteral("settings.highlightColor")).toString(),
                  row.expected.name(QColor::HexArgb));
    }
}

TEST_F(SettingsStoreTest, TheDefaultColoursAreThePlatformsStandardOnes)
{
    const struct {
        QColor color;
        float red, green, blue;
    } rows[] = {
        {SettingsStore::systemYellow(), 1.0f, 0.8f, 0.0f},
        {SettingsStore::systemBlue(), 0.0f, 0.48f, 1.0f},
        {SettingsStore::systemRed(), 1.0f, 0.23f, 0.19f},
    };
    for (const auto &row : rows) {
        // Channels are stored in 8 bits, so one step of 1/255 is allowed. For example, 0.48 of 255
        // is 122.4, and the stored 122 reads back as about 0.478.
        EXPECT_NEAR(row.color.redF(), row.red, 1.0 / 255);
        EXPECT_NEAR(row.color.greenF(), row.green, 1.0 / 255);
        EXPECT_NEAR(row.color.blueF(), row.blue, 1.0 / 255);
        EXPECT_EQ(row.color.alpha(), 255);
    }
}

TEST_F(SettingsStoreTest, StoredToolListAloneCountsWhenItNamesATool)
{
    const QSet<ActiveTool> defaults = SettingsStore::defaultVisibleTools();
    const struct {
        const char *stored;
        QSet<ActiveTool> expected;
        // False where no entry names a tool: the store then uses the defaults but must leave the
        // stored value untouched.
        bool rewritten;
    } rows[] = {
        {"Markera, Stämpel", {ActiveTool::select, ActiveTool::stamp}, true},
        {"Stämpel", {ActiveTool::stamp}, true},
        {"Redigera text, Okänd", {ActiveTool::editText}, true},
        {"Namnteckning, Markering, Namnteckning", {ActiveTool::signature, ActiveTool::markup}, true},
        {"Okänd, markera, \"Markera \"", defaults, false},
        {"@Invalid()", defaults, false},
        {"", defaults, false},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.stored);
        const QString line = QStringLiteral("settings.visibleTools=") + QString::fromUtf8(row.stored);
        writeIni(line);
        // Has to be read before the store is built, because building it may rewrite the key.
        const QVariant before = stored(QStringLiteral("settings.visibleTools"));
        SettingsStore store(path());
        EXPECT_EQ(store.visibleTools(), row.expected);
        const QVariant after = stored(QStringLiteral("settings.visibleTools"));
        if (row.rewritten) {
            const QStringList names = after.toStringList();
            // Turning the names into a set must not make them fewer. The row that lists
            // Namnteckning twice has to be written back with it once.
            EXPECT_EQ(QSet<QString>(names.begin(), names.end()).size(), names.size());
            QSet<ActiveTool> written;
            // value() throws on a name that is no tool, so an unknown entry such as "Okänd" left
            // in the file would fail the test here.
            for (const QString &name : names)
                written.insert(fromRaw<ActiveTool>(name).value());
            EXPECT_EQ(written, row.expected);
        } else {
            // The file keeps the unusable list even though the store itself shows the default
            // tools.
            EXPECT_EQ(after, before) << "nothing written";
        }
        SettingsStore again(path());
        EXPECT_EQ(again.visibleTools(), row.expected);
    }
}

TEST_F(SettingsStoreTest, ToolListsInAnyOrderReadAsTheSameSet)
{
    writeIni(QStringLiteral("settings.visibleTools=Fält, Kommentar, Former"));
    const QSet<ActiveTool> first = SettingsStore(path()).visibleTools();
    // The whole file is written anew, so nothing the first store left behind can affect the second
    // reading.
    writeIni(QStringLiteral("settings.visibleTools=Former, Fält, Kommentar"));
    const QSet<ActiveTool> second = SettingsStore(path()).visibleTools();
    EXPECT_EQ(first, second);
    // Names the tools outright, because two readings that both fell back to the defaults would
    // also be equal.
    EXPECT_EQ(first, (QSet<ActiveTool>{ActiveTool::fields, ActiveTool::text, ActiveTool::shape}));
}

TEST_F(SettingsStoreTest, EverySettingSurvivesTheNextStart)
{
    // Every value differs from its default, so a setting that is not saved or not loaded shows up
    // in the comparison. The zoom and opacity lie inside the ranges applied on load and therefore
    // come back unchanged.
    const Values chosen{AppearanceMode::dark,
                        ReadingMode::sepia,
                        false,
                        true,
                        TabBarStyle::bar,
                        2.75,
                        ViewMode::grid,
                        QColor(0x12, 0x34, 0x56, 0x78),
                        0.15,
                        QColor(0x00, 0xff, 0x00),
                        QColor(0xaa, 0xbb, 0xcc, 0xdd),
                        {ActiveTool::editText, ActiveTool::stamp, ActiveTool::fields}};
    {
        // The store is gone when the scope ends, so the comparison after it rests on the file
        // alone.
        SettingsStore store(path());
        store.setAppearanceMode(chosen.appearanceMode);
        store.setDefaultReadingMode(chosen.defaultReadingMode);
        store.setShowSidebarByDefault(chosen.showSidebarByDefault);
        store.setRestoreDocumentsOnLaunch(chosen.restoreDocumentsOnLaunch);
        store.setTabBarStyle(chosen.tabBarStyle);
        store.setDefaultZoom(chosen.defaultZoom);
        store.setDefaultViewMode(chosen.defaultViewMode);
        store.setHighlightColor(chosen.highlightColor);
        store.setHighlightOpacity(chosen.highlightOpacity);
        store.setUnderlineColor(chosen.underlineColor);
        store.setStrikethroughColor(chosen.strikethroughColor);
        store.setVisibleTools(chosen.visibleTools);
        // Checks the setters by themselves first, which separates a setter that fails from a value
        // lost in the file.
        EXPECT_EQ(valuesOf(store), chosen);
    }
    EXPECT_EQ(valuesOf(SettingsStore(path())), chosen);
}

namespace {

// One setting: assigning its current value, assigning another value, its signal, its key and the
// text the current value is written as.
struct SetterRow {
    const char *key;
    std::function<void(SettingsStore &)> assignSame;
    std::function<void(SettingsStore &)> assignOther;
    // A member pointer serves both to attach a spy and, by comparison, to find which spy belongs
    // to a row.
    void (SettingsStore::*signal)();
    // Lists are given as their names joined with a comma and a space, the form the test below
    // builds before comparing.
    const char *sameText;
};

// "Same" means the default, so these rows suit only a store that still holds its defaults. The
// other value must differ from it, or no signal would be due.
QList<SetterRow> setterRows()
{
    using S = SettingsStore;
    return {
        {"settings.appearanceMode", [](S &s) { s.setAppearanceMode(AppearanceMode::system); },
         [](S &s) { s.setAppearanceMode(AppearanceMode::dark); }, &S::appearanceModeChanged, "System"},
        {"settings.defaultReadingMode", [](S &s) { s.setDefaultReadingMode(ReadingMode::standard); },
         [](S &s) { s.setDefaultReadingMode(ReadingMode::night); }, &S::defaultReadingModeChanged,
         "Standard"},
        {"settings.showSidebarByDefault", [](S &s) { s.setShowSidebarByDefault(true); },
         [](S &s) { s.setShowSidebarByDefault(false); }, &S::showSidebarByDefaultChanged, "true"},
        {"settings.restoreDocumentsOnLaunch", [](S &s) { s.setRestoreDocumentsOnLaunch(false); },
         [](S &s) { s.setRestoreDocumentsOnLaunch(true); }, &S::restoreDocumentsOnLaunchChanged, "false"},
        {"settings.tabBarStyle", [](S &s) { s.setTabBarStyle(TabBarStyle::toolbar); },
         [](S &s) { s.setTabBarStyle(TabBarStyle::bar); }, &S::tabBarStyleChanged, "I verktygsfältet"},
        {"settings.defaultZoom", [](S &s) { s.setDefaultZoom(1.0); }, [](S &s) { s.setDefaultZoom(1.25); },
         &S::defaultZoomChanged, "1"},
        {"settings.defaultViewMode", [](S &s) { s.setDefaultViewMode(ViewMode::scroll); },
         [](S &s) { s.setDefaultViewMode(ViewMode::grid); }, &S::defaultViewModeChanged, "Kontinuerlig"},
        {"settings.highlightColor", [](S &s) { s.setHighlightColor(S::systemYellow()); },
         [](S &s) { s.setHighlightColor(Qt::green); }, &S::highlightColorChanged, "#ffffcc00"},
        {"settings.highlightOpacity", [](S &s) { s.setHighlightOpacity(0.4); },
         [](S &s) { s.setHighlightOpacity(0.9); }, &S::highlightOpacityChanged, "0.4"},
        {"settings.underlineColor", [](S &s) { s.setUnderlineColor(S::systemBlue()); },
         [](S &s) { s.setUnderlineColor(Qt::black); }, &S::underlineColorChanged, "#ff007aff"},
        {"settings.strikethroughColor", [](S &s) { s.setStrikethroughColor(S::systemRed()); },
         [](S &s) { s.setStrikethroughColor(Qt::white); }, &S::strikethroughColorChanged, "#ffff3b30"},
        {"settings.visibleTools", [](S &s) { s.setVisibleTools(S::defaultVisibleTools()); },
         [](S &s) { s.setVisibleTools({ActiveTool::stamp}); }, &S::visibleToolsChanged,
         "Markera, Markering, Kommentar, Textruta, Redigera text, Former, Namnteckning"},
    };
}

} // namespace

TEST_F(SettingsStoreTest, AnEqualAssignmentWritesItsKeyWithoutASignal)
{
    for (const SetterRow &row : setterRows()) {
        SCOPED_TRACE(row.key);
        const QString key = QString::fromUtf8(row.key);
        // Each turn builds over the file the previous one left. That file holds only a default, so
        // this store starts from the defaults too.
        SettingsStore store(path());
        writeIni(QString()); // the file loses every key behind the store's back
        // Building the store has already written most keys. Unless the key is shown to be gone
        // here, its presence later would prove nothing about the setter.
        ASSERT_FALSE(isStored(key));
        QSignalSpy spy(&store, row.signal);
        row.assignSame(store);
        // The value did not change, so nobody is told, yet the key must be written again.
        EXPECT_EQ(spy.count(), 0);
        const QVariant value = stored(key);
        // The tool list is read back as several strings, and QVariant gives an empty text for such
        // a list, so it is joined by hand.
        const QString text = value.typeId() == QMetaType::QStringList
                                 ? value.toStringList().join(QLatin1String(", "))
                                 : value.toString();
        EXPECT_EQ(text, QString::fromUtf8(row.sameText));
    }
}

TEST_F(SettingsStoreTest, OnlyAChangeSignalsAndOnlyItsOwnSignal)
{
    const QList<SetterRow> rows = setterRows();
    for (const SetterRow &row : rows) {
        SCOPED_TRACE(row.key);
        // With no file left from the previous row, the store loads defaults and assignOther is
        // sure to be a change.
        QFile::remove(path());
        SettingsStore store(path());
        // QSignalSpy cannot be copied, and QList needs elements that can, so the spies are held
        // through shared pointers.
        QList<std::shared_ptr<QSignalSpy>> spies;
        for (const SetterRow &other : rows)
            spies.append(std::make_shared<QSignalSpy>(&store, other.signal));
        row.assignOther(store);
        // The repeat assigns the value already held and must add no signal, so the count expected
        // below is 1, not 2.
        row.assignOther(store);
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(spies[i]->count(), rows[i].signal == row.signal ? 1 : 0) << rows[i].key;
        // Going back to the default is a change again, which brings the row's own spy to 2 while
        // the others stay at 0.
        row.assignSame(store);
        for (qsizetype i = 0; i < rows.size(); ++i)
            EXPECT_EQ(spies[i]->count(), rows[i].signal == row.signal ? 2 : 0) << rows[i].key;
    }
}

TEST_F(SettingsStoreTest, AColourThatCannotBeStoredLeavesTheKeyAsItWas)
{
    SettingsStore store(path());
    store.setHighlightColor(QColor(Qt::green));
    // An invalid colour is accepted in memory but has no text to store, so the file keeps the
    // green written just before and the next start would load that.
    store.setHighlightColor(QColor());
    EXPECT_FALSE(store.highlightColor().isValid());
    EXPECT_EQ(stored(QStringLiteral("settings.highlightColor")).toString(), QStringLiteral("#ff00ff00"));
}

TEST_F(SettingsStoreTest, NothingIsClampedOnAssignmentOnlyOnLoad)
{
    SettingsStore store(path());
    // Both values lie outside the range applied on load. The setters keep them as given, in memory
    // and in the file.
    store.setDefaultZoom(-3.0);
    store.setHighlightOpacity(7.5);
    EXPECT_EQ(store.defaultZoom(), -3.0);
    EXPECT_EQ(store.highlightOpacity(), 7.5);
    EXPECT_EQ(stored(QStringLiteral("settings.defaultZoom")).toString(), QStringLiteral("-3"));
    EXPECT_EQ(stored(QStringLiteral("settings.highlightOpacity")).toString(), QStringLiteral("7.5"));
    SettingsStore again(path());
    // Only the next load brings them into range: -3 becomes 0 and 7.5 becomes 1.
    EXPECT_EQ(again.defaultZoom(), 0.0);
    EXPECT_EQ(again.highlightOpacity(), 1.0);
}

// Uses no fixture, because the shared store chooses its own path under the user's configuration
// folder. A QCoreApplication must exist, as the store is expected to be its child.
TEST(SettingsStoreShared, IsOneStoreOverTheApplicationsSettingsFile)
{
    SettingsStore &store = SettingsStore::shared();
    // Both calls must return the same object, so a change made through one reference is seen
    // through the other.
    EXPECT_EQ(&store, &SettingsStore::shared());
    EXPECT_EQ(store.parent(), QCoreApplication::instance());
    const QString file = QDir(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation))
                             .filePath(QStringLiteral("Mirvo/desktop.ini"));
    // Fatal, since the reading below means nothing without the file. The store itself creates it,
    // by writing its defaults when first built.
    ASSERT_TRUE(QFile::exists(file)) << file.toStdString();
    QSettings settings(file, QSettings::IniFormat);
    // Expects the default word, so the folder must not already hold a settings file with another
    // appearance: a valid stored word would be kept.
    EXPECT_EQ(settings.value(QStringLiteral("settings.appearanceMode")).toString(), QStringLiteral("System"));
}
