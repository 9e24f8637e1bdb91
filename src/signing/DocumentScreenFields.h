// The placed-field half of the document screen: whether the canvas shows fields for editing or
// places new ones, the boxes it draws, and the handlers it calls when the user places, moves or
// deletes a field. Every change goes to the draft repository by id and schedules one sync of the
// draft; nothing here talks to the service. The boxes are built once per change of the draft or
// the pages, not per frame.
#pragma once

#include "document/FieldBox.h"
#include "drafts/DraftModels.h"

#include <QList>
#include <QObject>
#include <QPointer>
#include <QRectF>

#include <optional>
#include <vector>

class AppState;
class DocumentTab;
class SyncEngine;

class DocumentScreenFields : public QObject {
    Q_OBJECT

public:
    // Without a sync engine the boxes are shown but nothing is changed.
    DocumentScreenFields(AppState &state, DocumentTab &tab, SyncEngine *sync, QObject *parent = nullptr);

    // The fields tool is active on an editable draft: boxes can be selected.
    bool isEditingFields() const;
    // Editing, placing is on, and a new field of the tab's type has a party.
    bool isPlacingFields() const;
    // The colour of the party new fields go to; the palette's first without one.
    QColor placingColor() const;

    // A box for every field of the draft that lies on a page, in the draft's order. While the
    // tab's document is written, and the pages' boxes were not read since the pages last changed,
    // none until the write ends.
    const QList<FieldBox> &fieldBoxList() const;
    // The box of one stored field; none when it does not decode or lies on no page (or, as above,
    // during a write).
    std::optional<FieldBox> fieldBox(const DraftPlacedField &row) const;

    // A click (a rectangle under 8 points either way: the type's default size centred on it,
    // turned with the page) or a drag on the page with the index. The new field goes to the
    // tab's party for new fields, ends placing and becomes the selection. While the tab's document
    // is being written this happens when the write ends (DocumentEdits::whenWritten), still in
    // placing mode and with the type and party of the click.
    void placeField(int pageIndex, const QRectF &rect);
    // The field moved or resized onto the page with the index; everything but its place stays.
    // While the document is being written, once the write ends.
    void updateField(const QString &fieldID, int pageIndex, const QRectF &rect);
    // Removes the field; a selection that named it is cleared.
    void deleteField(const QString &fieldID);
    void selectField(const std::optional<QString> &fieldID);

signals:
    void fieldBoxesChanged();
    // isEditingFields, isPlacingFields or placingColor may read differently.
    void modeChanged();

private:
    void invalidateBoxes();
    // The pages' crop boxes; none while a write holds the document and they were not read before.
    std::optional<std::vector<QRectF>> cropBoxes() const;
    void placeFieldNow(int pageIndex, const QRectF &rect, const PlacedFieldInputType &type,
                       const QUuid &partyID);
    void updateFieldNow(const QString &fieldID, int pageIndex, const QRectF &rect);
    std::optional<FieldBox> boxOnPage(const DraftPlacedField &row, const DraftDocument &draft,
                                      const std::vector<QRectF> &cropBoxes) const;

    QPointer<AppState> m_state;
    QPointer<DocumentTab> m_tab;
    QPointer<SyncEngine> m_sync;
    mutable std::optional<QList<FieldBox>> m_boxes;
};
