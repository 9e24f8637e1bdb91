// The state of one open PDF in the document window: its identity, the file it was read from,
// the linked local draft and its title. The id never changes; the title notifies only on change.
#pragma once

#include <QObject>
#include <QString>
#include <QUrl>
#include <QUuid>

#include <optional>

class DocumentTab : public QObject {
    Q_OBJECT

public:
    // `url` absent for a document made in memory; the title is the file name, else "Namnlös".
    explicit DocumentTab(std::optional<QUrl> url, std::optional<QUuid> draftID = std::nullopt,
                         QObject *parent = nullptr);

    QUuid id() const { return m_id; }
    const std::optional<QUrl> &url() const { return m_url; }
    const std::optional<QUuid> &draftID() const { return m_draftID; }

    QString title() const { return m_title; }
    void setTitle(const QString &title);

signals:
    void titleChanged();

private:
    const QUuid m_id;
    std::optional<QUrl> m_url;
    std::optional<QUuid> m_draftID;
    QString m_title;
};
