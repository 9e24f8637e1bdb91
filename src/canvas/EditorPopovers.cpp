/*
 * Builds the comment, text box and signature popovers and hangs them on the view's editor hooks.
 * An opener closes the popover of its kind that is still open, fills a new one, stores it in the
 * view's field and shows it at the anchor. A commit sends the result back to the view's commit
 * methods and then closes the popover; a cancel only closes it.
 */
#include "canvas/EditorPopovers.h"

#include "canvas/DrawablePDFView.h"
#include "canvas/PopoverPlacement.h"
#include "canvas/SignaturePanelViewController.h"
#include "canvas/StickyNoteViewController.h"
#include "canvas/TextBoxEditViewController.h"
#include "platform/pdf/mu/PdfError.h"

#include <QApplication>

namespace {

// A text that cannot be read opens the editor empty instead of letting the PdfError escape from
// the opener.
QString contentsOf(const platform::PdfAnnotation &annotation)
{
    try {
        return annotation.contents();
    } catch (const platform::PdfError &) {
        return {};
    }
}

// No style tells the caller to keep the font and colour the editor starts with.
std::optional<platform::PdfAnnotation::TextStyle> styleOf(const platform::PdfAnnotation &annotation)
{
    try {
        return annotation.textStyle();
    } catch (const platform::PdfError &) {
        return std::nullopt;
    }
}

void showComment(DrawablePDFView *view, const std::optional<platform::PdfAnnotation> &existing, bool viewOnly,
                 QRectF anchor)
{
    DrawablePDFView::closePopover(view->stickyPopover);
    auto *note = new StickyNoteViewController(view);
    // The view is the parent and would otherwise keep each closed popover until it is destroyed
    // itself.
    note->setAttribute(Qt::WA_DeleteOnClose);
    note->prefillText = existing ? contentsOf(*existing) : QString();
    note->isEditing = existing.has_value();
    note->viewOnly = viewOnly;
    // The callbacks hold the view weakly and do nothing once it is gone. The annotation is
    // captured by value, since the reference passed in need not outlive this call.
    const QPointer<DrawablePDFView> weak(view);
    note->onCommit = [weak, existing](const QString &text) {
        if (!weak)
            return;
        weak->commitComment(text, existing);
        // The callback belongs to the popover it closes. Deletion on close is deferred to the
        // event loop, so the callback and its captures last until it returns.
        DrawablePDFView::closePopover(weak->stickyPopover);
    };
    note->onCancel = [weak] {
        if (weak)
            DrawablePDFView::closePopover(weak->stickyPopover);
    };
    note->loadView();
    view->stickyPopover = note;
    showPopover(note, view->viewport(), anchor);
}

void showTextBoxEditor(DrawablePDFView *view, const platform::PdfAnnotation &textBox, QRectF anchor)
{
    DrawablePDFView::closePopover(view->textBoxEditPopover);
    auto *editor = new TextBoxEditViewController(view);
    editor->setAttribute(Qt::WA_DeleteOnClose);
    editor->currentText = contentsOf(textBox);
    if (const auto style = styleOf(textBox)) {
        // A style without a font name keeps the editor's own family, while its size and colour are
        // still taken over.
        if (!style->fontName.isEmpty())
            editor->currentFont.setFamily(style->fontName);
        editor->currentFont.setPointSizeF(style->size);
        editor->currentColor = style->color;
    }
    const QPointer<DrawablePDFView> weak(view);
    editor->onCommit = [weak, textBox](const QString &text, const QFont &font, const QColor &color) {
        if (!weak)
            return;
        // The font is taken apart here: only its family and point size reach the annotation, so
        // bold or italic set on it is not passed on.
        weak->commitTextBoxEdit(text, font.family(), font.pointSizeF(), color, textBox);
        DrawablePDFView::closePopover(weak->textBoxEditPopover);
    };
    editor->onCancel = [weak] {
        if (weak)
            DrawablePDFView::closePopover(weak->textBoxEditPopover);
    };
    editor->loadView();
    view->textBoxEditPopover = editor;
    showPopover(editor, view->viewport(), anchor);
}

// A new signature (none given) is placed where the panel was opened; an existing one is changed.
void showSignaturePanel(DrawablePDFView *view, const std::optional<platform::PdfAnnotation> &existing,
                        const QString &prefillName, QRectF anchor)
{
    // Closed before the field is given the new panel, because overwriting it would leave the old
    // panel open with nothing in the view naming it.
    DrawablePDFView::closePopover(view->signaturePopover);
    auto *panel = new SignaturePanelViewController(view);
    panel->setAttribute(Qt::WA_DeleteOnClose);
    panel->prefillName = prefillName;
    const QPointer<DrawablePDFView> weak(view);
    panel->onCommit = [weak, existing](const QString &name, const QString &fontName, const QColor &color,
                                       double size) {
        if (!weak)
            return;
        if (existing)
            weak->commitSignatureEdit(name, fontName, color, size, *existing);
        else
            weak->commitSignature(name, fontName, color, size);
        DrawablePDFView::closePopover(weak->signaturePopover);
    };
    panel->onCancel = [weak] {
        if (weak)
            DrawablePDFView::closePopover(weak->signaturePopover);
    };
    panel->loadView();
    view->signaturePopover = panel;
    showPopover(panel, view->viewport(), anchor);
}

} // namespace

void installEditorPopovers(DrawablePDFView &view)
{
    // A plain pointer is enough for the hooks: they are stored in the view itself and are
    // destroyed with it. The popover callbacks use a QPointer instead.
    DrawablePDFView *target = &view;
    view.editors.showComment = [target](const std::optional<platform::PdfAnnotation> &existing, bool viewOnly,
                                        QRectF anchor) { showComment(target, existing, viewOnly, anchor); };
    view.editors.showTextBoxEditor = [target](const platform::PdfAnnotation &textBox, QRectF anchor) {
        showTextBoxEditor(target, textBox, anchor);
    };
    view.editors.showSignaturePanel = [target](const std::optional<platform::PdfAnnotation> &existing,
                                               const QString &prefillName, QRectF anchor) {
        showSignaturePanel(target, existing, prefillName, anchor);
    };
}
