// The recent files of the welcome screen under their age headings ("Idag", "Senaste veckan", …), each
// with its file count and its cards in stored order. A card stays the same widget (and keeps its
// thumbnail) for as long as its file stays in the list.
#pragma once

#include "settings/RecentFile.h"

#include <QHash>
#include <QWidget>

class QVBoxLayout;
class RecentFileCard;

class RecentFilesSection : public QWidget {
    Q_OBJECT

public:
    explicit RecentFilesSection(QWidget *parent = nullptr);

    // Regroups the files at the moment now.
    void setFiles(const QList<RecentFile> &files, const QDateTime &now);

    QList<RecentFileGroup> groups() const { return m_groups; }
    RecentFileCard *card(const QUrl &url) const { return m_cards.value(url); }

signals:
    void openRequested(const QUrl &url);
    void revealRequested(const QUrl &url);
    void removeRequested(const QUrl &url);

private:
    RecentFileCard *cardFor(const QUrl &url);

    QVBoxLayout *m_layout;
    QList<RecentFileGroup> m_groups;
    QHash<QUrl, RecentFileCard *> m_cards;
    QList<QWidget *> m_groupWidgets;
};
