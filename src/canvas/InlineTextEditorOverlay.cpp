/*
 * A frameless, transparent plain-text editor that reports its edits and its end through signals.
 * The host gives it text and look with setText and setLook; typing is passed on as textEdited,
 * while Return, Enter and Tab end in committed and Escape in cancelled. Single-line text is kept
 * in the middle of the widget by a top margin, worked out again whenever the look or the size
 * changes. The first show queues focus and a full selection.
 */
#include "canvas/InlineTextEditorOverlay.h"

#include "canvas/InstalledFontFamily.h"
#include "platform/pdf/drawing/FontResolver.h"

#include <QFontMetricsF>
#include <QKeyEvent>
#include <QTimer>

#include <algorithm>
#include <cmath>

namespace {

bool commitsOrCancels(const QKeyEvent *key)
{
    switch (key->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
    case Qt::Key_Tab:
    case Qt::Key_Escape:
        return true;
    default:
        return false;
    }
}

} // namespace

InlineTextEditorOverlay::InlineTextEditorOverlay(QWidget *parent) : QPlainTextEdit(parent)
{
    setFrameShape(QFrame::NoFrame);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    setTabChangesFocus(false);
    document()->setDocumentMargin(0);
    QPalette clear = palette();
    clear.setColor(QPalette::Base, Qt::transparent);
    setPalette(clear);
    viewport()->setAutoFillBackground(false);
    setAutoFillBackground(false);
    setLineWrapMode(QPlainTextEdit::NoWrap);
    connect(this, &QPlainTextEdit::textChanged, this, [this] { emit textEdited(toPlainText()); });
}

// Setting the text anew would reset the cursor and the undo history, so equal text is left alone.
// A real change is also reported through textEdited, just as typing is.
void InlineTextEditorOverlay::setText(const QString &text)
{
    if (toPlainText() != text)
        setPlainText(text);
}

void InlineTextEditorOverlay::setLook(double fontSize, const QString &fontName, const QColor &textColor,
                                      bool isMultiLine)
{
    setFont(effectiveFont(fontName, fontSize));
    QPalette look = palette();
    look.setColor(QPalette::Text, effectiveTextColor(textColor));
    setPalette(look);
    m_multiLine = isMultiLine;
    setLineWrapMode(isMultiLine ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    centreLine();
}

// A subset prefix is dropped first: ABCDEF+Helvetica-Bold becomes Helvetica-Bold. If no installed
// family answers to that and it is a base-14 name, the family is Helvetica and bold is set. Other
// names keep the default family; the size is at least 8 points.
QFont InlineTextEditorOverlay::effectiveFont(const QString &fontName, double fontSize)
{
    const qsizetype plus = fontName.indexOf(QLatin1Char('+'));
    const QString name = plus >= 0 ? fontName.mid(plus + 1) : fontName;
    QFont font;
    font.setPointSizeF(std::max(fontSize, 8.0));
    if (const QString family = installedFontFamily(name); !family.isEmpty()) {
        font.setFamily(family);
        return font;
    }
    // The base-14 names have no file of their own; the system's stand-ins answer to their family.
    if (!name.isEmpty() && platform::resolveFont(name).base14 == name) {
        font.setFamily(name.section(QLatin1Char('-'), 0, 0));
        font.setBold(name.contains(QLatin1String("Bold")));
        font.setItalic(name.contains(QLatin1String("Italic")) || name.contains(QLatin1String("Oblique")));
    }
    return font;
}

// Light text would vanish on the near-white background, so it turns black at 217 of 255 opacity.
// Yellow has a grey of 0.299 + 0.587 = 0.886 and is replaced; a grey of 0.75 stays.
QColor InlineTextEditorOverlay::effectiveTextColor(const QColor &color)
{
    // The grey a device shows for the colour (Rec. 601 weights).
    const double grey = 0.299 * color.redF() + 0.587 * color.greenF() + 0.114 * color.blueF();
    if (grey > 0.75 + 1e-6)
        return QColor(0, 0, 0, 217);
    return color;
}

bool InlineTextEditorOverlay::event(QEvent *event)
{
    // The window's shortcuts (Escape, Tab between widgets) must not take the editor's keys.
    if (event->type() == QEvent::ShortcutOverride && commitsOrCancels(static_cast<QKeyEvent *>(event))) {
        event->accept();
        return true;
    }
    // Handed on directly, because the base class's event handling may use Tab to move the focus
    // before keyPressEvent sees it.
    if (event->type() == QEvent::KeyPress && commitsOrCancels(static_cast<QKeyEvent *>(event))) {
        keyPressEvent(static_cast<QKeyEvent *>(event));
        return true;
    }
    return QPlainTextEdit::event(event);
}

void InlineTextEditorOverlay::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Escape) {
        emit cancelled();
        return;
    }
    if (commitsOrCancels(event)) {
        emit committed();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void InlineTextEditorOverlay::showEvent(QShowEvent *event)
{
    QPlainTextEdit::showEvent(event);
    if (m_hasFocused)
        return;
    // Once, at the next turn of the event loop; a field not shown by then stays unfocused.
    m_hasFocused = true;
    QTimer::singleShot(0, this, &InlineTextEditorOverlay::focusField);
}

void InlineTextEditorOverlay::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    centreLine();
}

void InlineTextEditorOverlay::focusField()
{
    if (!isVisible())
        return;
    setFocus(Qt::OtherFocusReason);
    selectAll();
}

void InlineTextEditorOverlay::centreLine()
{
    const double line = QFontMetricsF(font()).lineSpacing();
    // A widget 30 high with a line of 14 gets (30 - 14) / 2 = 8 above the text; a line taller than
    // the widget gets 0, never a negative margin.
    const int top = m_multiLine ? 0 : std::max(0, int(std::floor((height() - line) / 2)));
    setViewportMargins(0, top, 0, 0);
}
