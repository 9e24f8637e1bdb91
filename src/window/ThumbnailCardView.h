// One card of the page sidebar: the page's image in a framed box with a shadow, an accent ring
// while it is the tab's current page, and the page number below. The card renders its image off
// the GUI thread when first painted and again whenever its page's content changes (its revision);
// only the render of the newest revision is kept, and the old image stays on screen until it
// arrives.
#pragma once

#include "platform/pdf/PdfDocument.h"

#include <QImage>
#include <QWidget>

#include <memory>
#include <optional>

class BusyAnimation;
namespace platform {
class RenderClient;
struct RenderKey;
} // namespace platform
class QPainterPath;
class QVariantAnimation;

class ThumbnailCardView : public QWidget {
    Q_OBJECT

public:
    // Room around the box for the ring and the shadow, inside the card's rectangle.
    static constexpr int kMargin = 6;

    // aspect: height over width of the page as it is shown, its crop box turned (pageThumbnailAspect).
    // revision: PdfDocument::pageContentRevision of the page.
    ThumbnailCardView(platform::PdfDocument document, int pageIndex, double thumbWidth, double aspect,
                      quint64 revision, QWidget *parent = nullptr);

    // The size of a card for thumbWidth and a page of aspect.
    static QSize sizeFor(double thumbWidth, double aspect);

    int pageIndex() const { return m_pageIndex; }
    void setPageIndex(int index);
    double thumbWidth() const { return m_thumbWidth; }
    void setThumbWidth(double width);
    bool isActive() const { return m_active; }
    void setActive(bool active);
    // A new revision of the page's content renders the image again the next time the card is
    // painted.
    void setRevision(quint64 revision);
    quint64 revision() const { return m_revision; }
    // Lets go of the image and of a render under way, for a card scrolled far out of sight; the
    // card renders again when it is next painted.
    void releaseThumbnail();
    // Takes the card over for another page (a card scrolled out of sight, used again): no image
    // until it has rendered the new one.
    void showPage(int pageIndex, double aspect);
    // The page's shape, known only now (a long document's boxes are read after its cards show) or
    // changed (the page turned). The image there is kept until the new one arrives.
    void setAspect(double aspect);
    // Drawn at reduced opacity: the list takes no page input.
    void setDimmed(bool dimmed);
    bool isDimmed() const { return m_dimmed; }

    // The last image stored; null until the first render has arrived.
    const QImage &thumbnail() const { return m_thumbnail; }
    // Whether the image of the current revision has been asked for (the card was painted since
    // the revision came), whether or not it has arrived.
    bool hasAskedForThumbnail() const { return m_requestedRevision == qint64(m_revision); }
    // The revision the stored image was rendered for; -1 before the first.
    qint64 thumbnailRevision() const { return m_thumbnailRevision; }
    double aspect() const { return m_aspect; }
    // The page number as shown under the box.
    QString label() const;
    // Where the page number is drawn, below the ring.
    QRect labelArea() const;

    QSize sizeHint() const override;

    // The shadow images the cards alive share, or, once the last card has gone, the at most two it
    // kept for the next cards.
    static int shadowCount();

signals:
    void tapped();
    // The pointer moved far enough with the button held to start dragging the page.
    void dragStarted();

protected:
    void paintEvent(QPaintEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;

private:
    void resizeToThumbnail();
    void loadThumbnail();
    void thumbnailArrived(const platform::RenderKey &key, const QImage &image);
    platform::RenderKey thumbnailKey() const;
    QRectF boxRect() const;
    // The shadow under the box (ground) as the card looks now.
    QImage shadow(const QPainterPath &ground) const;

    struct Shadows;

    platform::PdfDocument m_document;
    int m_pageIndex;
    double m_thumbWidth;
    quint64 m_revision;
    bool m_active = false;
    bool m_dimmed = false;
    double m_aspect = 1.414;
    QImage m_thumbnail;
    qint64 m_thumbnailRevision = -1;
    qint64 m_requestedRevision = -1;
    BusyAnimation *m_busy;
    platform::RenderClient *m_renderer;
    QVariantAnimation *m_activation;
    double m_activeness = 0; // 0 … 1 on the way to the active look
    std::optional<QPoint> m_pressedAt;
    std::shared_ptr<Shadows> m_shadows; // shared by the cards alive, and going with the last
};
