/*
 * Fits a text editor's height to its content and turns Return into a signal. The height is worked
 * out again on each content change and each resize, because a new width wraps the text
 * differently. The field does not clear itself on submit; that is left to the receiver.
 */
#include "assistantpane/UboComposerField.h"

#include <QAbstractTextDocumentLayout>
#include <QKeyEvent>
#include <QTextBlock>

UboComposerField::UboComposerField(QWidget *parent) : QPlainTextEdit(parent)
{
    setPlaceholderText(tr("Fråga Ubo…"));
    setFrameShape(QFrame::NoFrame);
    setTabChangesFocus(true);
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    document()->setDocumentMargin(0);
    viewport()->setAutoFillBackground(false);
    connect(document(), &QTextDocument::contentsChanged, this, &UboComposerField::fitHeight);
    fitHeight();
}

void UboComposerField::keyPressEvent(QKeyEvent *event)
{
    const bool returnKey = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
    if (returnKey && !(event->modifiers() & Qt::ShiftModifier)) {
        emit submitted();
        return;
    }
    QPlainTextEdit::keyPressEvent(event);
}

void UboComposerField::resizeEvent(QResizeEvent *event)
{
    QPlainTextEdit::resizeEvent(event);
    fitHeight();
}

void UboComposerField::fitHeight()
{
    // The plain-text layout measures its document in lines, wrapped lines included.
    int lines = 0;
    // A block counts as at least one line, even before it is laid out. A short paragraph and one
    // wrapped over three lines make 4; nine lines are cut to 6.
    for (QTextBlock block = document()->begin(); block.isValid(); block = block.next())
        lines += std::max(1, block.layout() ? block.layout()->lineCount() : 1);
    m_shownLines = std::clamp(lines, kMinimumLines, kMaximumLines);
    const int height = fontMetrics().lineSpacing() * m_shownLines + 2 * frameWidth() +
                       contentsMargins().top() + contentsMargins().bottom() + 4;
    // A new height causes another resizeEvent and so another call; this test ends that loop.
    if (height != this->height())
        setFixedHeight(height);
}
