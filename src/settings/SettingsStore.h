// The user's settings, each mirrored in the settings file under "settings." + its name. Loaded once
// at creation (bad or missing values become defaults, a zoom or opacity far out of range is brought
// within it); every assignment writes its key again, even an equal one, unclamped, and emits the
// setting's change signal only when the value really changes.
#pragma once

#include "settings/ActiveTool.h"
#include "settings/AppearanceMode.h"
#include "settings/ReadingMode.h"
#include "settings/TabBarStyle.h"
#include "settings/ViewMode.h"

#include <QColor>
#include <QList>
#include <QObject>
#include <QSet>
#include <QSettings>
#include <QStringList>
#include <QUrl>

class SettingsStore : public QObject {
    Q_OBJECT

public:
    // Over the application's own settings file (INI, named by the application identity).
    explicit SettingsStore(QObject *parent = nullptr);
    // Over the INI file at iniPath; for tests.
    explicit SettingsStore(const QString &iniPath, QObject *parent = nullptr);

    // The one store of the application, created on first use and owned by the application object.
    static SettingsStore &shared();

    AppearanceMode appearanceMode() const { return m_appearanceMode; }
    void setAppearanceMode(AppearanceMode mode);

    ReadingMode defaultReadingMode() const { return m_defaultReadingMode; }
    void setDefaultReadingMode(ReadingMode mode);

    bool showSidebarByDefault() const { return m_showSidebarByDefault; }
    void setShowSidebarByDefault(bool show);

    bool restoreDocumentsOnLaunch() const { return m_restoreDocumentsOnLaunch; }
    void setRestoreDocumentsOnLaunch(bool restore);

    TabBarStyle tabBarStyle() const { return m_tabBarStyle; }
    void setTabBarStyle(TabBarStyle style);

    // 1.0 = 100 %. Not clamped: readers clamp.
    double defaultZoom() const { return m_defaultZoom; }
    void setDefaultZoom(double zoom);
    // Whether "settings.defaultZoom" is in the settings file: absent until a default zoom is set, and
    // while absent the canvas fits a new page to the view's width.
    bool hasDefaultZoom() const;

    ViewMode defaultViewMode() const { return m_defaultViewMode; }
    void setDefaultViewMode(ViewMode mode);

    QColor highlightColor() const { return m_highlightColor; }
    void setHighlightColor(const QColor &color);

    // 0 to 1. Not clamped: the panes keep it in range.
    double highlightOpacity() const { return m_highlightOpacity; }
    void setHighlightOpacity(double opacity);

    QColor underlineColor() const { return m_underlineColor; }
    void setUnderlineColor(const QColor &color);

    QColor strikethroughColor() const { return m_strikethroughColor; }
    void setStrikethroughColor(const QColor &color);

    // The tools shown in the tool row.
    QSet<ActiveTool> visibleTools() const { return m_visibleTools; }
    void setVisibleTools(const QSet<ActiveTool> &tools);

    // Recently opened files under "settings.recentFiles", newest first, at most 12. An entry is the
    // file's absolute path; it resolves while the file exists. Nothing is cached: every call reads
    // the file's current list. Two entries name one file when their cleaned paths are equal (no
    // symbolic links are followed).
    //
    // Moves the file to the front and drops entries that no longer resolve. A URL that is no
    // existing local file leaves the list untouched.
    void addRecentFile(const QUrl &url);
    // The files of the resolvable entries, in stored order; unresolvable entries stay stored.
    QList<QUrl> recentFiles() const;
    // The stored entries without the unresolvable ones and without those naming url.
    QStringList recentBookmarks(const QUrl &excluding) const;
    // Stores recentBookmarks(excluding: url): the welcome screen's removal of one file.
    void removeRecentFile(const QUrl &url);

    // The platform's standard yellow, blue and red, as exactly as the settings file keeps colours.
    static QColor systemYellow();
    static QColor systemBlue();
    static QColor systemRed();
    // select, markup, text, addText, editText, shape, signature.
    static QSet<ActiveTool> defaultVisibleTools();
    // The raw values of the tools, in tool-row order.
    static QStringList visibleToolNames(const QSet<ActiveTool> &tools);

signals:
    void appearanceModeChanged();
    void defaultReadingModeChanged();
    void showSidebarByDefaultChanged();
    void restoreDocumentsOnLaunchChanged();
    void tabBarStyleChanged();
    void defaultZoomChanged();
    void defaultViewModeChanged();
    void highlightColorChanged();
    void highlightOpacityChanged();
    void underlineColorChanged();
    void strikethroughColorChanged();
    void visibleToolsChanged();

private:
    void loadFromDefaults();
    std::optional<QString> storedText(const QString &key) const;
    std::optional<QColor> readColor(const QString &key) const;
    QStringList storedRecentBookmarks() const;
    // The stored form of a colour; none for an invalid colour, which leaves its key as it was.
    static QVariant colorText(const QColor &color);
    // Stores value, writes stored under key even when the value is equal (an invalid stored writes
    // nothing) and signals a real change.
    template <typename T>
    void assign(T &field, const T &value, const QString &key, const QVariant &stored,
                void (SettingsStore::*changed)());

    QSettings m_settings;

    AppearanceMode m_appearanceMode = AppearanceMode::system;
    ReadingMode m_defaultReadingMode = ReadingMode::standard;
    bool m_showSidebarByDefault = true;
    bool m_restoreDocumentsOnLaunch = false;
    TabBarStyle m_tabBarStyle = TabBarStyle::toolbar;
    double m_defaultZoom = 1.0;
    ViewMode m_defaultViewMode = ViewMode::scroll;
    QColor m_highlightColor = systemYellow();
    double m_highlightOpacity = 0.4;
    QColor m_underlineColor = systemBlue();
    QColor m_strikethroughColor = systemRed();
    QSet<ActiveTool> m_visibleTools = defaultVisibleTools();
};
