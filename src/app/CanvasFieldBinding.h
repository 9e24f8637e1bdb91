// Joins a tab's canvas with the tab's placed fields: gives the canvas a field overlay fed from the
// document screen's field state (boxes, editing and placing, the placing colour, the selected
// field), frames the selected field for moving and resizing, and hands every place, select, move
// and delete the user makes on the canvas to that state. It lives as long as the canvas.
#pragma once

#include "canvas/FieldOverlay.h"

#include <QObject>
#include <QPointer>

#include <memory>
#include <optional>

class AppState;
class DocumentScreenFields;
class DocumentTab;
class FieldResizeTarget;
class PDFKitView;
class SyncEngine;

class CanvasFieldBinding : public QObject {
    Q_OBJECT

public:
    CanvasFieldBinding(PDFKitView &canvas, AppState &state, DocumentTab &tab, SyncEngine *sync);

    DocumentScreenFields &fields() const { return *m_fields; }
    FieldOverlay *overlay() const { return m_overlay; }

private:
    void refresh();
    // Frames the box's field and makes it the tab's selected field.
    void frameField(const FieldBox &box);
    // The framed field, when the frame shows one.
    FieldResizeTarget *framedField() const;

    QPointer<PDFKitView> m_canvas;
    QPointer<DocumentTab> m_tab;
    DocumentScreenFields *m_fields;
    QPointer<FieldOverlay> m_overlay;
};
