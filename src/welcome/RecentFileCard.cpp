/*
 * Builds a card that shows a recent file's first page above its name and turns clicks and menu
 * choices into signals for its owner. The constructor fixes the card's size and sends the file to
 * a worker thread; the opened document comes back to the GUI thread, goes through a render client
 * and ends as an image in the one place that stores it and asks for a repaint. Size and painting
 * run the same name wrapping with the same font, so the height reserved for the name matches the
 * lines drawn.
 */
#include "welcome/RecentFileCard.h"

#include "document/FileThreadPool.h"
#include "platform/pdf/render/RenderClient.h"
#include "welcome/RecentFileThumbnail.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QFileInfo>
#include <QFutureWatcher>
#include <QMenu>
#include <QPainter>
#include <QPainterPath>
#include <QTextLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

constexpr int kPadding = 6;
constexpr int kSpacing = 6;
// With the padding and the name width this gives a card 104 + 2 * 6 = 116 wide, the box being
// centred in the name's width, 4 in from each side of it.
constexpr QSize kThumbnailBox(96, 124);
constexpr int kNameWidth = 104;
constexpr int kMaxNameLines = 2;

// The name wrapped into at most two lines of the frame's width, the last one elided.
QStringList nameLines(const QString &name, const QFont &font)
{
    const QFontMetrics metrics(font);
    QTextLayout layout(name, font);
    QTextOption option(Qt::AlignHCenter);
    // A long name without spaces breaks inside the word instead of running past the width.
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    QStringList lines;
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // The width must be set before the line's length is read, since it decides how much text
        // the line takes.
        line.setLineWidth(kNameWidth);
        if (lines.size() == kMaxNameLines - 1) {
            // Elides everything from this line's start, not just what the layout would put on it,
            // so the ellipsis stands for the whole rest of the name.
            lines.append(metrics.elidedText(name.mid(line.textStart()), Qt::ElideRight, kNameWidth));
            break;
        }
        // The blank at the break belongs to the line and would push the centred text off the
        // middle.
        lines.append(name.mid(line.textStart(), line.textLength()).trimmed());
    }
    layout.endLayout();
    return lines;
}

} // namespace

RecentFileCard::RecentFileCard(const QUrl &url, QWidget *parent) : QAbstractButton(parent), m_url(url)
{
    setToolTip(url.toLocalFile());
    setCursor(Qt::PointingHandCursor);
    // Measures the name through m_url, which the initializer list has already set.
    setFixedSize(sizeHint());
    connect(this, &QAbstractButton::clicked, this, [this] { emit openRequested(m_url); });

    // The file is opened off the GUI thread, then its page rendered by the render service; the
    // image is kept only while the card lives. The document is taken out of the future: left in
    // it, it would live as long as the watcher, whose deletion waits for an event loop that may
    // not come (one turned outside the main loop never deletes it).
    auto *watcher = new QFutureWatcher<std::optional<platform::PdfDocument>>(this);
    connect(watcher, &QFutureWatcher<std::optional<platform::PdfDocument>>::finished, this, [this, watcher] {
        const std::optional<platform::PdfDocument> document = watcher->future().takeResult();
        watcher->deleteLater();
        if (document)
            renderThumbnail(*document);
        else
            thumbnailArrived({});
    });
    // Set after the connection, so that a quick result cannot finish unheard.
    watcher->setFuture(QtConcurrent::run(fileThreadPool(), openRecentThumbnailDocument, url));
}

void RecentFileCard::renderThumbnail(const platform::PdfDocument &document)
{
    const double ratio = devicePixelRatioF();
    const platform::RenderKey key = recentThumbnailKey(document, ratio);
    auto *renderer = new platform::RenderClient(this);
    connect(renderer, &platform::RenderClient::rendered, this,
            [this, renderer, ratio](const platform::RenderKey &, const QImage &image) {
                // The image arrives const; the ratio goes on a copy, and it is the one the render
                // key was made with.
                QImage shown = image;
                shown.setDevicePixelRatio(ratio);
                // Deferred because the renderer is still emitting the signal that runs this
                // lambda.
                renderer->deleteLater();
                thumbnailArrived(shown);
            });
    renderer->request(document, key, platform::RenderPriority::VisibleThumbnail);
}

// Also the end of a failed opening, with a null image: the signal is emitted then too, so a
// listener has to look at thumbnail() to tell the two apart.
void RecentFileCard::thumbnailArrived(const QImage &image)
{
    m_thumbnail = image;
    update();
    emit thumbnailLoaded();
}

QString RecentFileCard::displayName(const QUrl &url)
{
    // "report.v2.pdf" gives "report.v2".
    return QFileInfo(url.path()).completeBaseName();
}

QFont RecentFileCard::nameFont() const
{
    QFont f = QApplication::font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}

int RecentFileCard::nameHeight() const
{
    return int(nameLines(displayName(m_url), nameFont()).size()) * QFontMetrics(nameFont()).lineSpacing();
}

QSize RecentFileCard::sizeHint() const
{
    return {kNameWidth + 2 * kPadding,
            kPadding + kThumbnailBox.height() + kSpacing + nameHeight() + kPadding};
}

QMenu *RecentFileCard::createContextMenu(QWidget *parent)
{
    // The menu belongs to the parent given; its actions only emit signals, leaving the file and
    // the list to whoever listens.
    auto *menu = new QMenu(parent);
    menu->addAction(tr("Öppna"), this, [this] { emit openRequested(m_url); });
    menu->addAction(tr("Visa i filhanteraren"), this, [this] { emit revealRequested(m_url); });
    menu->addSeparator();
    menu->addAction(tr("Ta bort från listan"), this, [this] { emit removeRequested(m_url); });
    return menu;
}

void RecentFileCard::contextMenuEvent(QContextMenuEvent *event)
{
    QMenu *menu = createContextMenu(this);
    // popup() returns at once, so the menu has to outlive this call and is deleted when it closes.
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->popup(event->globalPos());
}

void RecentFileCard::enterEvent(QEnterEvent *event)
{
    m_hovered = true;
    update();
    QAbstractButton::enterEvent(event);
}

void RecentFileCard::leaveEvent(QEvent *event)
{
    m_hovered = false;
    update();
    QAbstractButton::leaveEvent(event);
}

void RecentFileCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setRenderHint(QPainter::SmoothPixmapTransform);

    // Keyboard focus gets the same highlight as the mouse; its tint comes from the text colour and
    // so follows a light or dark palette.
    if (m_hovered || hasFocus()) {
        QColor fill = palette().color(QPalette::WindowText);
        fill.setAlphaF(0.06);
        painter.setPen(Qt::NoPen);
        painter.setBrush(fill);
        painter.drawRoundedRect(QRectF(rect()), 8, 8);
    }

    const QRect box(kPadding + (kNameWidth - kThumbnailBox.width()) / 2, kPadding, kThumbnailBox.width(),
                    kThumbnailBox.height());
    if (!m_thumbnail.isNull()) {
        // Fitted into the box, aspect kept, sitting on its bottom edge.
        const QSizeF shown = m_thumbnail.deviceIndependentSize().scaled(box.size(), Qt::KeepAspectRatio);
        // QRect::bottom() is the last row inside the box (6 + 124 - 1 = 129), hence the + 1. An
        // image of 200 by 100 becomes 96 by 48, with its top at 130 - 48 = 82.
        const QRectF target(box.left() + (box.width() - shown.width()) / 2, box.bottom() + 1 - shown.height(),
                            shown.width(), shown.height());
        // Three faint layers, grown by 2.4, 1.6 and 0.8, overlap most near the image, so the
        // shadow fades outwards.
        for (int i = 3; i >= 1; --i) { // a soft shadow one point down
            painter.setPen(Qt::NoPen);
            painter.setBrush(QColor(0, 0, 0, int(255 * 0.18 / 3)));
            painter.drawRoundedRect(target.translated(0, 1).adjusted(-i * 0.8, -i * 0.8, i * 0.8, i * 0.8),
                                    2 + i, 2 + i);
        }
        QPainterPath clip;
        clip.addRoundedRect(target, 2, 2);
        // The restore below lifts the rounded clip again, which would otherwise cut away the name.
        painter.save();
        painter.setClipPath(clip);
        painter.drawImage(target, m_thumbnail);
        painter.restore();
    }

    painter.setFont(nameFont());
    painter.setPen(palette().color(QPalette::WindowText));
    const int lineSpacing = QFontMetrics(nameFont()).lineSpacing();
    // Starts at 130 + 6 = 136; the name's height and the lower padding then end exactly at the
    // height sizeHint() gives.
    int y = box.bottom() + 1 + kSpacing;
    for (const QString &line : nameLines(displayName(m_url), nameFont())) {
        painter.drawText(QRect(kPadding, y, kNameWidth, lineSpacing), Qt::AlignHCenter | Qt::AlignTop, line);
        y += lineSpacing;
    }
}
