/*
 * Keeps the overlay's boxes, the canvas's resize frame and the tab's selected field in step. What
 * the user does on the overlay or the frame goes to DocumentScreenFields or the tab's selection,
 * and their signals lead back to refresh, which corrects the frame and then gives the overlay its
 * whole state. refresh and frameField call each other; this ends because a field that is already
 * framed is not framed again.
 */
#include "app/CanvasFieldBinding.h"

#include "canvas/AnnotationResizeOverlay.h"
#include "canvas/FieldOverlay.h"
#include "canvas/FieldResizeTarget.h"
#include "canvas/PDFKitView.h"
#include "canvas/PDFKitViewCoordinator.h"
#include "document/DocumentTab.h"
#include "signing/DocumentScreenFields.h"

#include <algorithm>

CanvasFieldBinding::CanvasFieldBinding(PDFKitView &canvas, AppState &state, DocumentTab &tab,
                                       SyncEngine *sync)
    : QObject(&canvas), m_canvas(&canvas), m_tab(&tab),
      m_fields(new DocumentScreenFields(state, tab, sync, this)),
      m_overlay(new FieldOverlay(*canvas.pdfView()))
{
    canvas.setFieldOverlay(m_overlay);

    m_overlay->onPlace = [this](int pageIndex, const QRectF &rect) { m_fields->placeField(pageIndex, rect); };
    m_overlay->onSelect = [this](const FieldBox &box) { frameField(box); };
    // Only a framed field is let go, so a frame around another kind of target stays.
    m_overlay->onBackgroundClick = [this] {
        if (m_canvas && framedField())
            m_canvas->coordinator()->dropSelection();
    };

    // The hooks receive a ResizableTarget of whatever kind, so each one casts to FieldResizeTarget
    // before it touches field state.
    PDFKitView::Coordinator::FieldFrameHooks &hooks = canvas.coordinator()->fieldFrame;
    // Moves the overlay's box only; the field itself is written in committed.
    hooks.changed = [this](ResizableTarget &target) {
        if (auto *field = dynamic_cast<FieldResizeTarget *>(&target); field && m_overlay)
            m_overlay->updateBox(field->id(), field->bounds());
    };
    hooks.committed = [this](ResizableTarget &target) {
        auto *field = dynamic_cast<FieldResizeTarget *>(&target);
        if (!field)
            return;
        // Without a page the bounds have no place to belong to, and nothing is stored.
        if (const std::optional<int> page = field->pageIndex())
            m_fields->updateField(field->id(), *page, field->bounds());
    };
    hooks.deleted = [this](ResizableTarget &target) {
        auto *field = dynamic_cast<FieldResizeTarget *>(&target);
        // False tells the caller that the target was not a field and nothing was deleted here.
        if (!field)
            return false;
        m_fields->deleteField(field->id());
        return true;
    };
    hooks.deselected = [this](ResizableTarget &target) {
        auto *field = dynamic_cast<FieldResizeTarget *>(&target);
        // Clears the selection only if it still names this field. With A framed and B just
        // selected elsewhere, framing B may let go of A; the tab already names B, so B stays
        // selected.
        if (field && m_tab && m_tab->selectedFieldID() == field->id())
            m_fields->selectField(std::nullopt);
        refresh();
    };

    connect(m_fields, &DocumentScreenFields::fieldBoxesChanged, this, &CanvasFieldBinding::refresh);
    connect(m_fields, &DocumentScreenFields::modeChanged, this, &CanvasFieldBinding::refresh);
    connect(&tab, &DocumentTab::selectedFieldIDChanged, this, &CanvasFieldBinding::refresh);
    // Shows the state that was there before the connections were made, which no signal will
    // report.
    refresh();
}

FieldResizeTarget *CanvasFieldBinding::framedField() const
{
    AnnotationResizeOverlay *frame = m_canvas ? m_canvas->coordinator()->frame() : nullptr;
    return frame && frame->target() ? dynamic_cast<FieldResizeTarget *>(frame->target()) : nullptr;
}

void CanvasFieldBinding::frameField(const FieldBox &box)
{
    if (!m_canvas || !m_canvas->pdfView())
        return;
    // Framed before it is selected: the selection's signal may run refresh, which must find this
    // field framed already or it would start framing it a second time.
    m_canvas->coordinator()->selectTarget(
        std::make_shared<FieldResizeTarget>(box.id, box.pageIndex, box.rect, m_canvas->pdfView()));
    m_fields->selectField(box.id);
    refresh();
}

void CanvasFieldBinding::refresh()
{
    if (!m_overlay || !m_tab)
        return;
    const bool editing = m_fields->isEditingFields();
    // A copy of the list, so the framed box can get another rectangle below without changing the
    // field state.
    QList<FieldBox> boxes = m_fields->fieldBoxList();
    FieldResizeTarget *framed = framedField();
    const auto framedBox = framed ? std::find_if(boxes.begin(), boxes.end(),
                                                 [framed](const FieldBox &b) { return b.id == framed->id(); })
                                  : boxes.end();
    if (framed && (framedBox == boxes.end() || !editing)) {
        // The framed field is gone, or fields are no longer edited: the frame goes with it.
        m_canvas->coordinator()->dropSelection();
        // The target may be destroyed with the frame, so the pointer is not used again.
        framed = nullptr;
    } else if (framed) {
        // The frame follows its field to the page's new place when pages moved under it, so a drag
        // writes the field back onto its own page; and it shows a drag the draft has not taken yet.
        if (framed->pageIndex() != framedBox->pageIndex) {
            // If the frame says page index 2 and the box now says 3, the frame takes 3, which is
            // the page that committed will write to.
            framed->setPageIndex(framedBox->pageIndex);
            m_canvas->coordinator()->frame()->update();
        }
        // If the stored box starts at x 10 and the frame has been dragged to 40, the overlay gets
        // 40 and does not jump back.
        framedBox->rect = framed->bounds();
    }
    // A selection made elsewhere (a field just placed) is framed once its box is there.
    const std::optional<QString> &selected = m_tab->selectedFieldID();
    if (editing && selected && (!framed || framed->id() != *selected)) {
        const auto box = std::find_if(boxes.begin(), boxes.end(),
                                      [&selected](const FieldBox &b) { return b.id == *selected; });
        // A selected field whose box is not listed yet stays unframed until a later refresh finds
        // it.
        if (box != boxes.end()) {
            frameField(*box);
            // frameField has ended with a refresh of its own; going on would hand the overlay this
            // older list.
            return;
        }
    }
    m_overlay->setBoxes(boxes);
    m_overlay->setActive(editing);
    m_overlay->setPlacing(m_fields->isPlacingFields());
    m_overlay->setPlacingColor(m_fields->placingColor());
    framed = framedField();
    m_overlay->setEditingID(framed ? std::optional<QString>(framed->id()) : std::nullopt);
}
