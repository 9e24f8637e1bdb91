/*
 * Paints the preview cards by hand. SettingsPreviewCard fixes the size and draws the shared layers
 * in order: shadow, background, border, content, check badge and label. Its subclasses supply the
 * background and the content through frameBackground() and paintContent(). A click does not select
 * a card by itself; the owner calls setSelected(), which triggers the repaint.
 */
#include "settingswindow/GeneralSettingsCards.h"

#include "widgets/ContrastRatio.h"
#include "widgets/ContrastStyle.h"
#include "widgets/ToneLabel.h"

#include <QApplication>
#include <QPainter>
#include <QPainterPath>

namespace {

constexpr QSizeF kPreview(88, 60);
constexpr double kOverhang = 6; // the badge reaches this far past the preview's top-right corner
constexpr double kLabelSpacing = 6;

// Used both to measure the label in sizeHint() and to paint it, so the reserved space matches the
// drawn text.
QFont captionFont()
{
    QFont f = QApplication::font();
    f.setPointSizeF(f.pointSizeF() * 0.85);
    return f;
}

void capsule(QPainter &painter, const QRectF &rect, const QColor &color)
{
    painter.setPen(Qt::NoPen);
    painter.setBrush(color);
    // A corner radius of half the height makes the ends full semicircles.
    const double r = rect.height() / 2;
    painter.drawRoundedRect(rect, r, r);
}

// Capsules of the given sizes stacked with spacing, centred on centreX, from top.
double stackCapsules(QPainter &painter, double centreX, double top, const QList<QSizeF> &sizes,
                     double spacing, const QColor &color)
{
    double y = top;
    for (const QSizeF &size : sizes) {
        capsule(painter, QRectF(centreX - size.width() / 2, y, size.width(), size.height()), color);
        y += size.height() + spacing;
    }
    // Takes off the spacing added after the last capsule, leaving that capsule's bottom edge.
    return y - spacing;
}

// Capsules of the given widths and height side by side with spacing, centred on centre.
void rowOfCapsules(QPainter &painter, const QPointF &centre, const QList<std::pair<double, QColor>> &tabs,
                   double height, double spacing)
{
    // Starting at minus one spacing leaves gaps only between the capsules. Widths 18, 14 and 14
    // with spacing 3 give -3 + 21 + 17 + 17 = 52, so the row begins 26 left of the centre.
    double total = -spacing;
    for (const auto &tab : tabs)
        total += tab.first + spacing;
    double x = centre.x() - total / 2;
    for (const auto &[width, color] : tabs) {
        capsule(painter, QRectF(x, centre.y() - height / 2, width, height), color);
        x += width + spacing;
    }
}

QColor withAlpha(QColor color, double alpha)
{
    // Scales the alpha the colour already has, so a translucent colour becomes fainter still
    // instead of being reset to the given alpha.
    color.setAlphaF(color.alphaF() * alpha);
    return color;
}

} // namespace

SettingsPreviewCard::SettingsPreviewCard(const QString &label, QWidget *parent) : QAbstractButton(parent)
{
    setText(label);
    setCursor(Qt::PointingHandCursor);
    setFocusPolicy(Qt::TabFocus);
    // Comes after setText(), because sizeHint() measures the text. The size is fixed here once and
    // does not follow a later change of text or font.
    setFixedSize(sizeHint());
}

void SettingsPreviewCard::setSelected(bool selected)
{
    if (selected == m_selected)
        return;
    m_selected = selected;
    update();
}

QSize SettingsPreviewCard::sizeHint() const
{
    const QFontMetrics metrics(captionFont());
    // At least 88 + 2 * 6 = 100 wide, which leaves room for the badge's overhang even though the
    // preview is centred. A longer label widens the card but not the preview.
    const int width = std::max<int>(kPreview.width() + 2 * kOverhang, metrics.horizontalAdvance(text()) + 4);
    return {width, int(kOverhang + kPreview.height() + kLabelSpacing + metrics.height() + 4)};
}

QRectF SettingsPreviewCard::previewRect() const
{
    return {(width() - kPreview.width()) / 2, kOverhang, kPreview.width(), kPreview.height()};
}

QColor SettingsPreviewCard::accent()
{
    return QApplication::palette().color(QPalette::Highlight);
}

QColor SettingsPreviewCard::chosenColor() const
{
    // The card stands on its section's tint, which is its palette's window.
    return ContrastStyle::controlAccent(palette());
}

QColor SettingsPreviewCard::checkColor() const
{
    const QColor badge = chosenColor();
    // A tie goes to white.
    return contrastRatio(Qt::white, badge) >= contrastRatio(Qt::black, badge) ? QColor(Qt::white)
                                                                              : QColor(Qt::black);
}

QColor SettingsPreviewCard::grey(double alpha)
{
    QColor c(142, 142, 147);
    c.setAlphaF(alpha);
    return c;
}

void SettingsPreviewCard::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF frame = previewRect();

    // Four translucent rounded rectangles are laid over each other, reaching from 2.4 down to 0.6
    // points beyond the frame. Each adds an alpha of int(7.65) = 7 out of 255, so the shadow is
    // darkest next to the frame, where all four overlap.
    for (int i = 4; i >= 1; --i) { // shadow: 12 % black, 4 points soft, 2 points down
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0, 0, 0, int(255 * 0.12 / 4)));
        painter.drawRoundedRect(frame.translated(0, 2).adjusted(-i * 0.6, -i * 0.6, i * 0.6, i * 0.6),
                                8 + i * 0.6, 8 + i * 0.6);
    }
    painter.setBrush(frameBackground());
    painter.drawRoundedRect(frame, 8, 8);
    const double line = m_selected ? 2 : 1;
    painter.setPen(QPen(m_selected ? chosenColor() : grey(0.3), line));
    painter.setBrush(Qt::NoBrush);
    // The pen straddles its path, so the path is inset by half the line width to keep the border
    // inside the frame. A selected card's 2-point line uses an inset of 1 and a radius of 7.
    painter.drawRoundedRect(frame.adjusted(line / 2, line / 2, -line / 2, -line / 2), 8 - line / 2,
                            8 - line / 2);

    // Subclasses may change the painter's state, as TabBarStyleCard does with its clip. Without
    // the restore, that clip would cut off the badge and the label.
    painter.save();
    paintContent(painter, frame);
    painter.restore();

    if (m_selected) {
        // On a card 100 wide the frame spans 6 to 94, so the badge runs from 86 to 100 across and
        // from 0 to 14 down, ending exactly at the card's corner.
        const QRectF badge(frame.right() - 14 + kOverhang, frame.top() - kOverhang, 14, 14);
        painter.setPen(Qt::NoPen);
        painter.setBrush(chosenColor());
        painter.drawEllipse(badge);
        QPen tick(checkColor(), 1.6);
        tick.setCapStyle(Qt::RoundCap);
        tick.setJoinStyle(Qt::RoundJoin);
        painter.setPen(tick);
        QPainterPath mark;
        mark.moveTo(badge.left() + 3.8, badge.top() + 7.3);
        mark.lineTo(badge.left() + 6.1, badge.top() + 9.6);
        mark.lineTo(badge.left() + 10.3, badge.top() + 4.6);
        painter.drawPath(mark);
    }

    painter.setFont(captionFont());
    painter.setPen(textToneColor(m_selected ? TextTone::primary : TextTone::secondary));
    painter.drawText(QRectF(0, frame.bottom() + kLabelSpacing, width(), QFontMetrics(captionFont()).height()),
                     Qt::AlignHCenter | Qt::AlignTop, text());
}

AppearanceCard::AppearanceCard(AppearanceMode mode, QWidget *parent)
    : SettingsPreviewCard(displayTitle(mode), parent), m_mode(mode)
{
}

QColor AppearanceCard::frameBackground() const
{
    switch (m_mode) {
    case AppearanceMode::system:
        // Taken from the application's palette at each paint, so this preview changes with the
        // current appearance, while the light and dark ones use fixed colours.
        return QApplication::palette().color(QPalette::Window);
    case AppearanceMode::light:
        return QColor::fromRgbF(0.95, 0.95, 0.97);
    case AppearanceMode::dark:
        break;
    }
    return QColor::fromRgbF(0.17, 0.17, 0.19);
}

void AppearanceCard::paintContent(QPainter &painter, const QRectF &frame)
{
    QColor bar;
    QColor lines;
    switch (m_mode) {
    case AppearanceMode::system:
        bar = QApplication::palette().color(QPalette::Base);
        lines = textToneColor(TextTone::secondary);
        break;
    case AppearanceMode::light:
        bar = QColor::fromRgbF(0.88, 0.88, 0.90);
        lines = grey(0.4);
        break;
    case AppearanceMode::dark:
        bar = QColor::fromRgbF(0.26, 0.26, 0.28);
        lines = QColor::fromRgbF(1, 1, 1, 0.25);
        break;
    }
    // A bar over two lines, 8 + 4 + 4 + 3 + 4 points high, centred on the frame.
    const double top = frame.center().y() - 23.0 / 2;
    capsule(painter, QRectF(frame.center().x() - 30, top, 60, 8), bar);
    stackCapsules(painter, frame.center().x(), top + 12, {{50, 4}, {40, 4}}, 3, lines);
}

TabBarStyleCard::TabBarStyleCard(TabBarStyle style, QWidget *parent)
    : SettingsPreviewCard(displayTitle(style), parent), m_style(style)
{
}

QColor TabBarStyleCard::frameBackground() const
{
    return QApplication::palette().color(QPalette::Window);
}

void TabBarStyleCard::paintContent(QPainter &painter, const QRectF &frame)
{
    QPainterPath clip;
    clip.addRoundedRect(frame, 8, 8);
    // The strips are filled as plain rectangles; the clip gives them the frame's rounded corners.
    painter.setClipPath(clip);
    const QPalette palette = QApplication::palette();

    QRectF strip(frame.left(), frame.top(), frame.width(), 16);
    painter.fillRect(strip, palette.color(QPalette::Base));
    double contentTop = strip.bottom();
    if (m_style == TabBarStyle::toolbar) {
        rowOfCapsules(painter, strip.center(),
                      {{18, withAlpha(accent(), 0.7)}, {14, grey(0.35)}, {14, grey(0.35)}}, 5, 3);
    } else {
        const QRectF row(frame.left(), strip.bottom(), frame.width(), 10);
        painter.fillRect(row, withAlpha(palette.color(QPalette::Window), 0.85));
        rowOfCapsules(painter, row.center(), {{18, withAlpha(accent(), 0.7)}, {14, grey(0.35)}}, 4, 3);
        // The extra row moves the content area down, from 16 to 26 points below the frame's top,
        // so the page lines are centred in what remains.
        contentTop = row.bottom();
    }
    const QRectF content(frame.left(), contentTop, frame.width(), frame.bottom() - contentTop);
    // The two lines take 3 + 3 + 3 = 9 points, so starting 4.5 above the centre centres them.
    stackCapsules(painter, content.center().x(), content.center().y() - 4.5, {{50, 3}, {40, 3}}, 3,
                  withAlpha(textToneColor(TextTone::secondary), 0.35));
}
