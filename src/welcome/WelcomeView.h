// The document area while no tab is open: a collapsing header that is the PDF drop zone and holds
// the "Välj fil…" buttons, over the recent files grouped by age. The recent list is loaded off the
// GUI thread each time the view is shown and is edited in place by removals until the next showing.
#pragma once

#include "settings/RecentFile.h"
#include "welcome/WelcomeActions.h"
#include "welcome/WelcomeHeaderGeometry.h"

#include <QWidget>

#include <functional>

class QLabel;
class QScrollArea;
class RecentFilesSection;
class SettingsStore;
class WelcomeHeader;

class WelcomeView : public QWidget {
    Q_OBJECT

public:
    using Clock = std::function<QDateTime()>;

    WelcomeView(SettingsStore &settings, WelcomeActions actions, QWidget *parent = nullptr);

    // The moment the age groups are measured from; the current time unless set.
    void setClock(Clock clock);

    QList<RecentFile> recent() const { return m_recent; }
    // Drops the file from the stored list (with every entry that no longer resolves) and from the
    // screen; the other cards stay as they are.
    void removeRecent(const QUrl &url);

    // The dropped URLs: opens or merges the PDFs among them; returns whether the drop is accepted.
    bool handleDrop(const QList<QUrl> &urls);

    WelcomeHeaderGeometry headerGeometry() const;
    WelcomeHeader *header() const { return m_header; }
    QScrollArea *scrollArea() const { return m_scroll; }
    RecentFilesSection *recentSection() const { return m_section; }
    QLabel *emptyLabel() const { return m_empty; }

signals:
    // The recent list arrived from a load.
    void recentLoaded();

protected:
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void loadRecent();
    void setRecent(const QList<RecentFile> &files);
    void updateHeader();

    SettingsStore &m_settings;
    WelcomeActions m_actions;
    Clock m_clock;
    QList<RecentFile> m_recent;
    quint64 m_loadGeneration = 0;

    QScrollArea *m_scroll;
    QWidget *m_spacer;
    QLabel *m_empty;
    RecentFilesSection *m_section;
    WelcomeHeader *m_header;
};
