#include "app/CanvasInlineEditBinding.h"

#include "canvas/DrawablePDFView.h"
#include "canvas/InlineEditorBackground.h"
#include "canvas/InlineTextEditorOverlay.h"
#include "canvas/PDFKitView.h"
#include "document/DocumentTab.h"
#include "document/PDFViewerViewModel.h"
#include "pagetools/DocumentScreenInlineEdit.h"
#include "pagetools/InlineEditFrame.h"
#include "platform/pdf/QuarterTurns.h"

#include <QFontMetricsF>
#include <QGraphicsProxyWidget>
#include <QGraphicsScene>
#include <QGraphicsView>
#include <QLabel>
#include <QScrollBar>

#include <algorithm>
#include <cmath>

namespace {

// The editor's own margins and edge around its text.
constexpr double textRoom = 8;
// A refusal's width at least, when the line is shorter.
constexpr double refusalWidth = 260;

} // namespace

CanvasInlineEditBinding::CanvasInlineEditBinding(PDFKitView &canvas, AppState &state, DocumentTab &tab)
    : QObject(&canvas), m_canvas(&canvas), m_tab(&tab), m_edit(new DocumentScreenInlineEdit(state, tab, this))
{
    PDFKitView::Inputs inputs = canvas.inputs();
    inputs.onTextLineTapped = [this](const PDFTextLine &line, const QRectF &viewRect, int pageIndex) {
        m_edit->beginInlineEdit(line, viewRect, pageIndex);
    };
    canvas.setInputs(inputs);
    connect(m_edit, &DocumentScreenInlineEdit::inlineEditChanged, this, &CanvasInlineEditBinding::showEditor);
    DrawablePDFView *view = canvas.drawableView();
    connect(view, &platform::PdfView::laidOut, this, &CanvasInlineEditBinding::followLine);
    connect(view->verticalScrollBar(), &QScrollBar::valueChanged, this, &CanvasInlineEditBinding::followLine);
    connect(view->horizontalScrollBar(), &QScrollBar::valueChanged, this,
            &CanvasInlineEditBinding::followLine);
    connect(m_edit, &DocumentScreenInlineEdit::inlineEditTextChanged, this, [this] {
        if (m_editor && !m_edit->inlineEditRefusal())
            m_editor->editor()->setText(m_edit->inlineEditText());
    });
}

InlineEditorBackground *CanvasInlineEditBinding::editor() const
{
    return m_editor;
}

void CanvasInlineEditBinding::removeEditor()
{
    // The host owns a turned editor through its scene.
    QWidget *shown = m_host ? static_cast<QWidget *>(m_host) : m_editor.data();
    if (shown) {
        shown->hide();
        shown->deleteLater();
    }
    m_editor = nullptr;
    m_host = nullptr;
    m_proxy = nullptr;
}

int CanvasInlineEditBinding::turnsInView() const
{
    const std::optional<PDFTextLine> &line = m_edit->inlineEditLine();
    const std::optional<int> page = m_edit->inlineEditPageIndex();
    if (!line || !page || !m_canvas || !m_canvas->drawableView())
        return 0;
    const DrawablePDFView *view = m_canvas->drawableView();
    const QPointF from = view->convertToView(line->baselineStart, *page);
    const QPointF to = view->convertToView(line->baselineStart + 100 * line->direction, *page);
    // The view's y runs down: an angle grows clockwise.
    return platform::nearestQuarterTurns(to - from);
}

// Each edit gets an editor of its own, which takes the keyboard once when it shows.
void CanvasInlineEditBinding::showEditor()
{
    removeEditor();
    if (!m_edit->inlineEditLine() || !m_canvas || !m_tab || !m_canvas->drawableView())
        return;
    QWidget *viewport = m_canvas->drawableView()->viewport();
    if (const std::optional<QString> refusal = m_edit->inlineEditRefusal()) {
        m_turns = 0;
        m_editor = new InlineEditorBackground(viewport);
        m_editor->showRefusal(*refusal);
        connect(m_editor, &InlineEditorBackground::dismissed, m_edit, &DocumentScreenInlineEdit::cancelInlineEdit);
        placeEditor(m_edit->inlineEditViewRect());
        m_editor->show();
        m_editor->raise();
        return;
    }
    m_turns = turnsInView();
    m_editor = new InlineEditorBackground(m_turns == 0 ? viewport : nullptr);
    InlineTextEditorOverlay *field = m_editor->editor();
    field->setText(m_edit->inlineEditText());
    connect(field, &InlineTextEditorOverlay::textEdited, m_edit,
            &DocumentScreenInlineEdit::setInlineEditText);
    connect(field, &InlineTextEditorOverlay::committed, m_edit, &DocumentScreenInlineEdit::commitInlineEdit);
    connect(field, &InlineTextEditorOverlay::cancelled, m_edit, &DocumentScreenInlineEdit::cancelInlineEdit);
    if (m_turns != 0) {
        // Widgets do not turn: a line shown on its side or upside down gets its editor drawn in a
        // view of its own, turned with the line, over the page view.
        m_host = new QGraphicsView(viewport);
        m_host->setObjectName(QStringLiteral("turnedInlineEditor"));
        m_host->setFrameShape(QFrame::NoFrame);
        m_host->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_host->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
        m_host->setAlignment(Qt::AlignLeft | Qt::AlignTop);
        m_host->setStyleSheet(QStringLiteral("QGraphicsView { background: transparent; }"));
        m_host->viewport()->setAutoFillBackground(false);
        m_host->setRenderHints(QPainter::Antialiasing | QPainter::TextAntialiasing);
        auto *scene = new QGraphicsScene(m_host);
        m_host->setScene(scene);
        m_proxy = scene->addWidget(m_editor);
    }
    placeEditor(m_edit->inlineEditViewRect());
    QWidget *shown = m_host ? static_cast<QWidget *>(m_host) : m_editor.data();
    shown->show();
    shown->raise();
    if (m_host) {
        m_host->setFocus(Qt::OtherFocusReason);
        m_proxy->setFocus(Qt::OtherFocusReason);
    }
}

// After a scroll or a zoom the editor moves and scales with its line; turned anew when the view
// now shows the line another way round.
void CanvasInlineEditBinding::followLine()
{
    const std::optional<PDFTextLine> &line = m_edit->inlineEditLine();
    const std::optional<int> page = m_edit->inlineEditPageIndex();
    if (!m_editor || !line || !page || !m_canvas || !m_canvas->drawableView())
        return;
    if (!m_edit->inlineEditRefusal() && turnsInView() != m_turns) {
        showEditor();
        return;
    }
    placeEditor(
        m_canvas->drawableView()->convertToView(QRectF(line->x, line->y, line->width, line->height), *page));
}

void CanvasInlineEditBinding::placeRefusal(const QRectF &lineInView)
{
    const QRectF box = lineInView.normalized();
    const int viewportWidth = m_canvas->drawableView()->viewport()->width();
    const int width = std::min(viewportWidth, int(std::ceil(std::max(box.width(), refusalWidth))));
    const int height = m_editor->refusalHeight(width);
    const PDFTextLine &line = *m_edit->inlineEditLine();
    const double left = line.rightToLeft ? box.right() - width : box.left();
    m_editor->setGeometry(QRect(int(std::round(std::clamp(left, 0.0, double(std::max(0, viewportWidth - width))))),
                                int(std::round(box.top())), width, height));
}

void CanvasInlineEditBinding::placeEditor(const QRectF &lineInView)
{
    if (m_edit->inlineEditRefusal()) {
        placeRefusal(lineInView);
        return;
    }
    const PDFTextLine &line = *m_edit->inlineEditLine();
    // From the line's own frame as shown (x along it, y down across it) to the view: a turn by the
    // line's quarter turns on the screen, then onto the line's rectangle.
    const QTransform turn = QTransform().rotate(90.0 * m_turns);
    const QRectF box = lineInView.normalized();
    const QSizeF along = m_turns % 2 ? box.size().transposed() : box.size();
    const QRectF own(QPointF(), along);
    const QTransform toView = turn * QTransform::fromTranslate(box.left() - turn.mapRect(own).left(),
                                                               box.top() - turn.mapRect(own).top());
    const InlineEditFrame frame = InlineEditFrame::forLine(line, m_tab->viewerViewModel().scaleFactor(), own);
    InlineTextEditorOverlay *field = m_editor->editor();
    field->setLook(frame.fontSize, line.fontName, frame.textColor, frame.multiLine);
    // The line's own text is never cut: the installed face may run a little wider than the PDF's.
    QRectF placed = frame.frame;
    const QFontMetricsF metrics(field->font());
    double widest = 0;
    for (const QString &part : line.text.split(QLatin1Char('\n')))
        widest = std::max(widest, metrics.horizontalAdvance(part));
    if (!frame.multiLine) {
        const double right = placed.right();
        placed.setWidth(std::max(placed.width(), std::ceil(widest) + textRoom));
        if (line.rightToLeft)
            placed.moveRight(right);
    }
    if (!m_host) {
        m_editor->setGeometry(toView.mapRect(placed).toAlignedRect());
        return;
    }
    const QRect size = placed.toAlignedRect();
    m_proxy->resize(size.size());
    m_proxy->setTransform(QTransform::fromTranslate(size.left(), size.top()) * toView);
    const QRect bounds = m_proxy->sceneTransform().mapRect(QRectF(QPointF(), size.size())).toAlignedRect();
    m_host->setSceneRect(bounds);
    m_host->setGeometry(bounds);
}
