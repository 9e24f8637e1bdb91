// The canvas's page view: keeps where each editor (comment, text box, typed signature) was opened
// and turns their results into annotations through the tab's edits, and takes images dropped
// onto a page (an image file is read and decoded in the file pool). The editors themselves are shown through the hooks in editors; without a hook
// nothing opens. Nothing here changes a locked document.
#pragma once

#include "canvas/DroppedImageFile.h"
#include "platform/pdf/drawing/PdfAnnotation.h"
#include "platform/view/PdfView.h"

#include <QColor>
#include <QImage>
#include <QPointer>

#include <functional>
#include <optional>

class DocumentEdits;
class QMimeData;

class DrawablePDFView : public platform::PdfView {
    Q_OBJECT

public:
    // What the canvas reads of its host through the view: set by the canvas.
    struct Host {
        std::function<class DocumentEdits *()> edits;
        std::function<bool()> isLocked;
        // The edits a change committed in an editor goes to: also while the document is written
        // (the change then waits for the write to end); none while locked.
        std::function<class DocumentEdits *()> editsForCommit;
        // An annotation was added or changed.
        std::function<void()> annotationAdded;
        std::function<void()> placementDone;
        std::function<void(const platform::PdfAnnotation &)> select;
    };

    // Opening the editors; each gets the rectangle in view space the editor is anchored at: the
    // frame of the annotation it edits (with the selection frame drawn around it), or 1 × 1 at the
    // click for a new one.
    struct Editors {
        // A new comment (no annotation) or an existing one, read-only (viewOnly) or to edit.
        std::function<void(const std::optional<platform::PdfAnnotation> &, bool viewOnly, QRectF)>
            showComment;
        std::function<void(const platform::PdfAnnotation &, QRectF)> showTextBoxEditor;
        // A new typed signature (no annotation) or an existing one, its name filled in.
        std::function<void(const std::optional<platform::PdfAnnotation> &, const QString &prefillName,
                           QRectF)>
            showSignaturePanel;
    };

    explicit DrawablePDFView(QWidget *parent = nullptr);

    Host host;
    Editors editors;

    // Where the comment editor was opened (page index and page point).
    std::optional<int> pendingPage;
    QPointF pendingPagePoint;
    // The editor popovers shown; empty once closed.
    QPointer<QWidget> stickyPopover;
    QPointer<QWidget> textBoxEditPopover;
    QPointer<QWidget> signaturePopover;
    // Closes the popover if it is still there and clears the field.
    static void closePopover(QPointer<QWidget> &popover);

    // Where the signature panel was opened.
    std::optional<int> sigPage;
    QPointF sigPagePoint;

    // The openers: record the page and point under viewPoint, then show the editor next to the
    // annotation it edits (the text box on pageIndex), or next to viewPoint for a new one.
    void showCommentPopover(const std::optional<platform::PdfAnnotation> &existing, bool viewOnly,
                            QPointF viewPoint);
    void showTextBoxEditor(const platform::PdfAnnotation &textBox, int pageIndex);
    void showSignaturePanel(int pageIndex, QPointF pagePoint, QPointF viewPoint);
    void reopenSignaturePanel(const platform::PdfAnnotation &signature, int pageIndex, QPointF pagePoint,
                              QPointF viewPoint);

    // The editors' results, made at once or, while the document is written, once the write ends.
    // Empty text adds or changes nothing.
    void commitComment(const QString &text, const std::optional<platform::PdfAnnotation> &existing);
    void commitSignature(const QString &name, const QString &fontName, const QColor &color, double size);
    void commitSignatureEdit(const QString &name, const QString &fontName, const QColor &color, double size,
                             const platform::PdfAnnotation &signature);
    void commitTextBoxEdit(const QString &text, const QString &fontName, double size, const QColor &color,
                           const platform::PdfAnnotation &textBox);

    // The image file a drop carries: the first local file named as an image (by its name alone:
    // looking at the file may wait on a slow or dead disk); it decides even when it does not load.
    static std::optional<QString> droppedImageFile(const QMimeData *data);
    // Whether a drag carries an image (such a file, else image data), known without reading or
    // decoding anything.
    static bool carriesImage(const QMimeData *data);
    // Takes a dropped image, centred on viewPoint, on the page there or the nearest. Image data is
    // added at once; an image file is read and decoded in the file pool and added when it arrives,
    // on that page wherever it is then (after a write running then ends; not at all when the page
    // is gone, the tab was locked or closed meanwhile), and droppedImageFileDone tells. Answers
    // whether the drop was taken; one step on the undo stack per image added.
    bool placeDroppedImage(QPointF viewPoint, const QMimeData *data);
    // Reads a dropped image file in the file pool; replaceable for tests.
    std::function<QImage(const QString &path)> imageFileReader = readDroppedImageFile;

signals:
    // The image file of a drop was read and the drop is done: placed tells whether it was added.
    void droppedImageFileDone(bool placed);

protected:
    void dragEnterEvent(QDragEnterEvent *event) override;
    void dragMoveEvent(QDragMoveEvent *event) override;
    void dropEvent(QDropEvent *event) override;

private:
    bool canAnnotate() const;
    // The annotation's frame in view space with the selection frame around it, or 1 × 1 at
    // viewPoint when it has none to give.
    QRectF anchorOf(const std::optional<platform::PdfAnnotation> &annotation, int pageIndex,
                    QPointF viewPoint) const;
    // Hands edit to the edits for a committed change; false while locked. edit gets this view,
    // or null when the view is gone or shows another document by the time it runs.
    bool commitEdit(std::function<void(DocumentEdits &, DrawablePDFView *)> edit);
    static void announceCommitted(DrawablePDFView *view);
    // Adds image centred on at on the page, upright on it shown turned by rotation; view (when it
    // still shows these edits) frames it.
    static bool addImage(DocumentEdits &edits, int page, QPointF at, int rotation, const QImage &image,
                         DrawablePDFView *view);
    // Reads the image file in the file pool and adds it when it arrives.
    bool readAndPlace(const QString &path, int page, QPointF at);
    // Offers a copy for a drag that carries an image onto an unlocked document.
    bool offerCopy(QDragMoveEvent *event) const;
};
