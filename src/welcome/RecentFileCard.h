// One recent file on the welcome screen: its first page (rendered off the GUI thread when the card
// is made, kept for the card's life) over its name without the extension. A click opens the file;
// the context menu opens it, shows it in the file manager or removes it from the list.
#pragma once

#include <QAbstractButton>
#include <QImage>
#include <QUrl>

class QMenu;
namespace platform {
class PdfDocument;
}

class RecentFileCard : public QAbstractButton {
    Q_OBJECT

public:
    explicit RecentFileCard(const QUrl &url, QWidget *parent = nullptr);

    QUrl url() const { return m_url; }
    QImage thumbnail() const { return m_thumbnail; }
    bool isHovered() const { return m_hovered; }
    // The name shown: the last path component without its last extension.
    static QString displayName(const QUrl &url);

    // The context menu's actions, for the caller to show or a test to trigger.
    QMenu *createContextMenu(QWidget *parent);

    QSize sizeHint() const override;

signals:
    void openRequested(const QUrl &url);
    void revealRequested(const QUrl &url);
    void removeRequested(const QUrl &url);
    void thumbnailLoaded();

protected:
    void paintEvent(QPaintEvent *event) override;
    void enterEvent(QEnterEvent *event) override;
    void leaveEvent(QEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    void renderThumbnail(const platform::PdfDocument &document);
    void thumbnailArrived(const QImage &image);
    QFont nameFont() const;
    int nameHeight() const;

    QUrl m_url;
    QImage m_thumbnail;
    bool m_hovered = false;
};
