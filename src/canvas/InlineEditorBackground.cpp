/*
 * Frames the line editor and can swap it for a refusal text. The editor is created with the
 * widget, the refusal label on the first showRefusal, and from then on m_refusal being set is what
 * switches the keyboard, focus and show handlers to the refusal. Both children are placed by
 * resizeEvent.
 */
#include "canvas/InlineEditorBackground.h"

#include "canvas/InlineTextEditorOverlay.h"
#include "widgets/ToneLabel.h"

#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QTimer>

namespace {

constexpr double edgeWidth = 1.5;
constexpr double cornerRadius = 2;
constexpr int refusalMargin = 6;

} // namespace

InlineEditorBackground::InlineEditorBackground(QWidget *parent)
    : QWidget(parent), m_editor(new InlineTextEditorOverlay(this))
{
    setAttribute(Qt::WA_NoSystemBackground);
}

void InlineEditorBackground::showRefusal(const QString &text)
{
    m_editor->hide();
    if (!m_refusal) {
        m_refusal = new ToneLabel(text, TextTone::error, this);
        m_refusal->setObjectName(QStringLiteral("refusal"));
        m_refusal->setWordWrap(true);
        m_refusal->setTextFormat(Qt::PlainText);
    }
    m_refusal->setText(text);
    setFocusPolicy(Qt::StrongFocus);
    // Called directly because the label needs its place even if no resize follows; the handler
    // does not use its argument, so null will do.
    resizeEvent(nullptr);
}

// The text wraps in the width left between the margins: at 200 it is measured for 188, and 12 is
// added to the height. Without a refusal the height is 0.
int InlineEditorBackground::refusalHeight(int width) const
{
    return m_refusal ? m_refusal->heightForWidth(width - 2 * refusalMargin) + 2 * refusalMargin : 0;
}

void InlineEditorBackground::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // The edge is stroked inside the frame, so none of it is cut off.
    const QRectF shape =
        QRectF(rect()).adjusted(edgeWidth / 2, edgeWidth / 2, -edgeWidth / 2, -edgeWidth / 2);
    QPainterPath path;
    path.addRoundedRect(shape, cornerRadius, cornerRadius);
    painter.fillPath(path, QColor::fromRgbF(1, 1, 1, 0.95f));
    QPen edge(palette().color(QPalette::Highlight), edgeWidth, Qt::SolidLine, Qt::FlatCap, Qt::MiterJoin);
    edge.setMiterLimit(10);
    painter.strokePath(path, edge);
}

void InlineEditorBackground::resizeEvent(QResizeEvent *)
{
    const int inset = 2;
    m_editor->setGeometry(rect().adjusted(inset, 0, -inset, 0));
    if (m_refusal)
        m_refusal->setGeometry(rect().adjusted(refusalMargin, refusalMargin, -refusalMargin, -refusalMargin));
}

void InlineEditorBackground::keyPressEvent(QKeyEvent *event)
{
    if (m_refusal && event->key() == Qt::Key_Escape) {
        emit dismissed();
        return;
    }
    QWidget::keyPressEvent(event);
}

void InlineEditorBackground::focusOutEvent(QFocusEvent *event)
{
    QWidget::focusOutEvent(event);
    if (m_refusal)
        emit dismissed();
}

void InlineEditorBackground::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    // A refusal takes the keyboard once shown, so Escape reaches it.
    if (m_refusal)
        QTimer::singleShot(0, this, [this] {
            if (isVisible())
                setFocus(Qt::OtherFocusReason);
        });
}
