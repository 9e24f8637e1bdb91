/*
 * Keeps the user's settings in memory and mirrors them in an INI file through one QSettings
 * object. Both constructors end in loadFromDefaults(), which reads the stored values, parses them
 * and passes the results through the ordinary setters. The setters go through assign(), which
 * updates the field, writes the key and then signals, so loading also rewrites the file in its
 * normal form. The helpers that write text and those that parse it must stay in step, since one
 * reads at the next start what the other wrote.
 */
#include "settings/SettingsStore.h"

#include "settings/ZoomRange.h"

#include <QCoreApplication>
#include <QLocale>
#include <QPointer>

#include <algorithm>
#include <cmath>

namespace {

// These names are the file format: after a rename the old entry is no longer read and the setting
// starts from its default. QSettings groups by slash, not by dot, so the keys share one section.
const QString kAppearanceModeKey = QStringLiteral("settings.appearanceMode");
const QString kDefaultReadingModeKey = QStringLiteral("settings.defaultReadingMode");
const QString kShowSidebarByDefaultKey = QStringLiteral("settings.showSidebarByDefault");
const QString kRestoreDocumentsOnLaunchKey = QStringLiteral("settings.restoreDocumentsOnLaunch");
const QString kTabBarStyleKey = QStringLiteral("settings.tabBarStyle");
const QString kDefaultZoomKey = QStringLiteral("settings.defaultZoom");
const QString kDefaultViewModeKey = QStringLiteral("settings.defaultViewMode");
const QString kHighlightColorKey = QStringLiteral("settings.highlightColor");
const QString kHighlightOpacityKey = QStringLiteral("settings.highlightOpacity");
const QString kUnderlineColorKey = QStringLiteral("settings.underlineColor");
const QString kStrikethroughColorKey = QStringLiteral("settings.strikethroughColor");
const QString kVisibleToolsKey = QStringLiteral("settings.visibleTools");

// For a stored opacity that is not a number. With no stored key the field's initial value in the
// class stands, so the two must agree.
constexpr double kDefaultHighlightOpacity = 0.4;

// The file keeps no types: "true"/"false" (any letter case) and 1/0 are the booleans.
std::optional<bool> parseBool(const QString &text)
{
    const QString word = text.trimmed();
    if (word.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0 || word == QLatin1String("1"))
        return true;
    if (word.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0 || word == QLatin1String("0"))
        return false;
    // Other text, such as "yes" or "", gives no value, and the caller's default decides.
    return std::nullopt;
}

std::optional<double> parseNumber(const QString &text)
{
    bool ok = false;
    const double value = text.toDouble(&ok);
    if (!ok || !std::isfinite(value))
        return std::nullopt;
    return value;
}

QString numberText(double value)
{
    // The shortest digits that read back as the same double: 0.4 is written as "0.4".
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

// A colour as the file keeps it: 8 bits per channel.
QColor storedForm(float red, float green, float blue)
{
    // QColor holds 16 bits per channel and compares them all. Rounding first makes a default equal
    // to itself after a trip through the file: a green of 0.48 becomes 122 of 255, so the blue is
    // stored as "#ff007aff" and reads back equal.
    return QColor::fromRgba(QColor::fromRgbF(red, green, blue).rgba());
}

QString booleanText(bool value)
{
    return value ? QStringLiteral("true") : QStringLiteral("false");
}

} // namespace

// The organization and application names choose the file, so they must be set before the store is
// created.
SettingsStore::SettingsStore(QObject *parent)
    : QObject(parent), m_settings(QSettings::IniFormat, QSettings::UserScope,
                                  QCoreApplication::organizationName(), QCoreApplication::applicationName())
{
    // No receiver can be connected yet, so signals emitted while loading go unheard.
    loadFromDefaults();
}

SettingsStore::SettingsStore(const QString &iniPath, QObject *parent)
    : QObject(parent), m_settings(iniPath, QSettings::IniFormat)
{
    loadFromDefaults();
}

SettingsStore &SettingsStore::shared()
{
    // The application object deletes the store as its child. QPointer then turns null, so a later
    // call creates a new store instead of using a dangling pointer.
    static QPointer<SettingsStore> store;
    if (!store)
        store = new SettingsStore(QCoreApplication::instance());
    return *store;
}

QColor SettingsStore::systemYellow()
{
    return storedForm(1.0f, 0.8f, 0.0f);
}

QColor SettingsStore::systemBlue()
{
    return storedForm(0.0f, 0.48f, 1.0f);
}

QColor SettingsStore::systemRed()
{
    return storedForm(1.0f, 0.23f, 0.19f);
}

QSet<ActiveTool> SettingsStore::defaultVisibleTools()
{
    return {ActiveTool::select,   ActiveTool::markup, ActiveTool::text,     ActiveTool::addText,
            ActiveTool::editText, ActiveTool::shape,  ActiveTool::signature};
}

QStringList SettingsStore::visibleToolNames(const QSet<ActiveTool> &tools)
{
    QStringList names;
    // A QSet has no fixed order, so the walk goes over allCases: a set of shape and select always
    // gives "Markera", "Former".
    for (const ActiveTool tool : allCases<ActiveTool>()) {
        if (tools.contains(tool))
            names.append(rawValue(tool));
    }
    return names;
}

void SettingsStore::loadFromDefaults()
{
    // Makes an absent key and an unreadable one look alike, for the settings where both mean the
    // default.
    const auto text = [this](const QString &key) { return storedText(key).value_or(QString()); };

    // The setter writes its key even when the fallback is used, so a missing or unknown text is
    // replaced by "System" in the file.
    setAppearanceMode(fromRaw<AppearanceMode>(text(kAppearanceModeKey)).value_or(AppearanceMode::system));
    setDefaultReadingMode(fromRaw<ReadingMode>(text(kDefaultReadingModeKey)).value_or(ReadingMode::standard));
    setShowSidebarByDefault(parseBool(text(kShowSidebarByDefaultKey)).value_or(true));
    setRestoreDocumentsOnLaunch(parseBool(text(kRestoreDocumentsOnLaunchKey)).value_or(false));
    setTabBarStyle(fromRaw<TabBarStyle>(text(kTabBarStyleKey)).value_or(TabBarStyle::toolbar));
    // Written back only when stored: while the key is absent the canvas fits the page to the view.
    // A stored non-number loads as 0 and the tab clamps it. A number loads within 0 and the largest
    // zoom a view shows, so no pane shows a value of hundreds of digits; the tab raises 0 itself.
    if (const auto zoom = storedText(kDefaultZoomKey))
        setDefaultZoom(std::clamp(parseNumber(*zoom).value_or(0.0), 0.0, ZoomRange::max));
    setDefaultViewMode(fromRaw<ViewMode>(text(kDefaultViewModeKey)).value_or(ViewMode::scroll));
    setHighlightColor(readColor(kHighlightColorKey).value_or(systemYellow()));
    // Nothing clamps the opacity on its way to new highlights, so a non-number must not become 0
    // (invisible markup): it takes the default.
    if (const auto opacity = storedText(kHighlightOpacityKey))
        setHighlightOpacity(std::clamp(parseNumber(*opacity).value_or(kDefaultHighlightOpacity), 0.0, 1.0));
    setUnderlineColor(readColor(kUnderlineColorKey).value_or(systemBlue()));
    setStrikethroughColor(readColor(kStrikethroughColorKey).value_or(systemRed()));

    // The stored list alone counts, so a tool switched off stays off; names of no tool are skipped,
    // and a list naming no tool leaves the defaults unwritten.
    if (m_settings.contains(kVisibleToolsKey)) {
        QSet<ActiveTool> named;
        // A list of one entry is kept in the file as plain text; toStringList turns it back into a
        // list of one.
        for (const QString &name : m_settings.value(kVisibleToolsKey).toStringList()) {
            if (const auto tool = fromRaw<ActiveTool>(name))
                named.insert(*tool);
        }
        // A set saved empty therefore comes back as the default tools at the next start.
        if (!named.isEmpty())
            setVisibleTools(named);
    }
}

// No value means the key is absent; "" can mean it is there but unreadable. Loading zoom and
// opacity depends on the difference, as they write nothing for an absent key.
std::optional<QString> SettingsStore::storedText(const QString &key) const
{
    if (!m_settings.contains(key))
        return std::nullopt;
    // Text, or a plain value written in this process; a list (a line holding commas), bytes or
    // another encoded type is no text and reads as "".
    const QVariant value = m_settings.value(key);
    // A hand-written 0,5 is read by QSettings as a list and gives "" here, so as a zoom it loads
    // as 0 and as an opacity as 0.4.
    switch (value.typeId()) {
    case QMetaType::QString:
    case QMetaType::Bool:
    case QMetaType::Int:
    case QMetaType::UInt:
    case QMetaType::LongLong:
    case QMetaType::ULongLong:
    case QMetaType::Double:
        return value.toString();
    default:
        return QString();
    }
}

std::optional<QColor> SettingsStore::readColor(const QString &key) const
{
    const QString text = storedText(key).value_or(QString());
    // QColor::fromString also accepts names such as "red"; requiring the # limits the file to
    // hexadecimal colours.
    if (!text.startsWith(QLatin1Char('#')))
        return std::nullopt;
    const QColor color = QColor::fromString(text);
    if (!color.isValid())
        return std::nullopt;
    return color;
}

QVariant SettingsStore::colorText(const QColor &color)
{
    if (!color.isValid())
        return QVariant();
    // Alpha comes first and is kept: the default yellow is "#ffffcc00".
    return color.name(QColor::HexArgb);
}

template <typename T>
void SettingsStore::assign(T &field, const T &value, const QString &key, const QVariant &stored,
                           void (SettingsStore::*changed)())
{
    // Compared before the field is overwritten, since afterwards the two would be equal.
    const bool differs = !(field == value);
    field = value;
    // An invalid stored value skips only the file: the field has already taken the new value, and
    // the key keeps its earlier text.
    if (stored.isValid()) {
        m_settings.setValue(key, stored);
        // Writes to disk at once instead of waiting for the event loop, and also takes in changes
        // another process made to the file.
        m_settings.sync();
    }
    // Comes last, so a slot that reads the getter or the file sees the new value.
    if (differs)
        emit(this->*changed)();
}

void SettingsStore::setAppearanceMode(AppearanceMode mode)
{
    assign(m_appearanceMode, mode, kAppearanceModeKey, rawValue(mode), &SettingsStore::appearanceModeChanged);
}

void SettingsStore::setDefaultReadingMode(ReadingMode mode)
{
    assign(m_defaultReadingMode, mode, kDefaultReadingModeKey, rawValue(mode),
           &SettingsStore::defaultReadingModeChanged);
}

void SettingsStore::setShowSidebarByDefault(bool show)
{
    // Stored as a word that parseBool reads back, not as a bool variant.
    assign(m_showSidebarByDefault, show, kShowSidebarByDefaultKey, booleanText(show),
           &SettingsStore::showSidebarByDefaultChanged);
}

void SettingsStore::setRestoreDocumentsOnLaunch(bool restore)
{
    assign(m_restoreDocumentsOnLaunch, restore, kRestoreDocumentsOnLaunchKey, booleanText(restore),
           &SettingsStore::restoreDocumentsOnLaunchChanged);
}

void SettingsStore::setTabBarStyle(TabBarStyle style)
{
    assign(m_tabBarStyle, style, kTabBarStyleKey, rawValue(style), &SettingsStore::tabBarStyleChanged);
}

// Setting 1.0 on a fresh store emits nothing, since the field already holds 1.0, but it writes the
// key and so turns hasDefaultZoom() true.
void SettingsStore::setDefaultZoom(double zoom)
{
    assign(m_defaultZoom, zoom, kDefaultZoomKey, numberText(zoom), &SettingsStore::defaultZoomChanged);
}

bool SettingsStore::hasDefaultZoom() const
{
    // Asks the file because the field cannot tell: it holds 1.0 both when nothing is stored and
    // when 1.0 was chosen.
    return m_settings.contains(kDefaultZoomKey);
}

void SettingsStore::setDefaultViewMode(ViewMode mode)
{
    assign(m_defaultViewMode, mode, kDefaultViewModeKey, rawValue(mode),
           &SettingsStore::defaultViewModeChanged);
}

void SettingsStore::setHighlightColor(const QColor &color)
{
    assign(m_highlightColor, color, kHighlightColorKey, colorText(color),
           &SettingsStore::highlightColorChanged);
}

void SettingsStore::setHighlightOpacity(double opacity)
{
    // An opacity of 1.7 is kept and written as it is; the next load brings it down to 1.0.
    assign(m_highlightOpacity, opacity, kHighlightOpacityKey, numberText(opacity),
           &SettingsStore::highlightOpacityChanged);
}

void SettingsStore::setUnderlineColor(const QColor &color)
{
    assign(m_underlineColor, color, kUnderlineColorKey, colorText(color),
           &SettingsStore::underlineColorChanged);
}

void SettingsStore::setStrikethroughColor(const QColor &color)
{
    assign(m_strikethroughColor, color, kStrikethroughColorKey, colorText(color),
           &SettingsStore::strikethroughColorChanged);
}

void SettingsStore::setVisibleTools(const QSet<ActiveTool> &tools)
{
    // Sets compare by content, so the same tools inserted in another order emit no signal.
    assign(m_visibleTools, tools, kVisibleToolsKey, visibleToolNames(tools),
           &SettingsStore::visibleToolsChanged);
}
