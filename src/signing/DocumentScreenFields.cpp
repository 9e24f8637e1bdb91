#include "signing/DocumentScreenFields.h"

#include "document/AppState.h"
#include "document/DocumentEdits.h"
#include "document/DocumentTab.h"
#include "document/FieldPlacement.h"
#include "document/PlacedFieldDefaults.h"
#include "document/SystemColor.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/PdfPage.h"
#include "signing/DraftLabels.h"
#include "signing/PartyColors.h"

#include <QPointer>

#include <algorithm>

namespace {

const DraftParty *partyOfField(const DraftDocument &draft, const DraftPlacedField &row,
                               const PlacedField &field)
{
    for (const DraftParty &party : draft.parties) {
        if (row.partyID && party.id == *row.partyID)
            return &party;
    }
    for (const DraftParty &party : draft.parties) {
        if (party.serverID && field.partyId && *party.serverID == *field.partyId)
            return &party;
    }
    return nullptr;
}

} // namespace

DocumentScreenFields::DocumentScreenFields(AppState &state, DocumentTab &tab, SyncEngine *sync,
                                           QObject *parent)
    : QObject(parent), m_state(&state), m_tab(&tab), m_sync(sync)
{
    connect(&tab, &DocumentTab::draftChanged, this, &DocumentScreenFields::invalidateBoxes);
    connect(&tab, &DocumentTab::documentChanged, this, &DocumentScreenFields::invalidateBoxes);
    connect(&tab, &DocumentTab::pageRevisionChanged, this, &DocumentScreenFields::invalidateBoxes);
    // Boxes left out during a write come once it ends.
    connect(&tab, &DocumentTab::writingDocumentChanged, this, [this] {
        if (!m_boxes && m_tab && !m_tab->isWritingDocument())
            emit fieldBoxesChanged();
    });
    for (auto signal :
         {&DocumentTab::draftChanged, &DocumentTab::serverDetailChanged, &DocumentTab::placingFieldChanged,
          &DocumentTab::fieldPartyIDChanged, &DocumentTab::fieldTypeChanged})
        connect(&tab, signal, this, &DocumentScreenFields::modeChanged);
    connect(&state, &AppState::activeToolChanged, this, &DocumentScreenFields::modeChanged);
}

bool DocumentScreenFields::isEditingFields() const
{
    return m_state && m_tab && m_state->activeTool() == ActiveTool::fields && m_tab->isEditableDraft();
}

bool DocumentScreenFields::isPlacingFields() const
{
    return isEditingFields() && m_tab->isPlacingField() && m_tab->draft() &&
           m_tab->partyForNewField(*m_tab->draft()).has_value();
}

QColor DocumentScreenFields::placingColor() const
{
    if (m_tab && m_tab->draft()) {
        if (const std::optional<DraftParty> party = m_tab->partyForNewField(*m_tab->draft()))
            return PartyColors::partyColor(party->id, *m_tab->draft());
    }
    return PartyColors::palette().first();
}

std::optional<std::vector<QRectF>> DocumentScreenFields::cropBoxes() const
{
    const platform::PdfDocument &document = m_tab->document();
    // While a write holds the document only boxes read before it are at hand.
    if (m_tab->isWritingDocument())
        return document.knownPageBoxes(platform::PdfBox::Crop);
    return document.pageBoxes(platform::PdfBox::Crop);
}

const QList<FieldBox> &DocumentScreenFields::fieldBoxList() const
{
    if (!m_boxes) {
        QList<FieldBox> boxes;
        if (m_tab && m_tab->draft()) {
            const std::optional<std::vector<QRectF>> crops = cropBoxes();
            if (!crops) {
                // Built when the write ends (fieldBoxesChanged tells); none shown meanwhile.
                static const QList<FieldBox> none;
                return none;
            }
            const DraftDocument &draft = *m_tab->draft();
            boxes.reserve(draft.fields.size());
            for (const DraftPlacedField &row : draft.fields) {
                if (std::optional<FieldBox> box = boxOnPage(row, draft, *crops))
                    boxes.append(std::move(*box));
            }
        }
        m_boxes = std::move(boxes);
    }
    return *m_boxes;
}

std::optional<FieldBox> DocumentScreenFields::fieldBox(const DraftPlacedField &row) const
{
    if (!m_tab || !m_tab->draft())
        return std::nullopt;
    const std::optional<std::vector<QRectF>> crops = cropBoxes();
    return crops ? boxOnPage(row, *m_tab->draft(), *crops) : std::nullopt;
}

std::optional<FieldBox> DocumentScreenFields::boxOnPage(const DraftPlacedField &row,
                                                        const DraftDocument &draft,
                                                        const std::vector<QRectF> &cropBoxes) const
{
    const std::optional<PlacedField> field = row.placedField();
    if (!field || field->page < 1 || field->page > qint64(cropBoxes.size()))
        return std::nullopt;
    const int pageIndex = int(field->page - 1);
    const DraftParty *party = partyOfField(draft, row, *field);
    QStringList label;
    label.append(DraftLabels::inputType(field->inputType));
    if (party && !party->name.isEmpty())
        label.append(party->name);
    return FieldBox{row.id, pageIndex, fieldPageRect(*field, cropBoxes[size_t(pageIndex)]),
                    party ? PartyColors::partyColor(party->id, draft) : SystemColor::gray(),
                    label.join(QStringLiteral(" · "))};
}

void DocumentScreenFields::placeField(int pageIndex, const QRectF &rect)
{
    if (!m_sync || !m_tab || !m_tab->draft() || !m_tab->isEditableDraft())
        return;
    const std::optional<DraftParty> party = m_tab->partyForNewField(*m_tab->draft());
    if (!party)
        return;
    // The page's box and rotation come from the document, which a write may hold for a while:
    // the field is then placed when the write ends, of the type and for the party chosen now. A
    // second click meanwhile places nothing more, as placing ends with the first field.
    const bool now = !m_tab->isWritingDocument();
    m_tab->edits().whenWritten([self = QPointer<DocumentScreenFields>(this), pageIndex, rect, now,
                                type = m_tab->fieldType(), partyID = party->id](DocumentEdits &) {
        if (self && self->m_tab && (now || self->m_tab->isPlacingField()))
            self->placeFieldNow(pageIndex, rect, type, partyID);
    });
}

void DocumentScreenFields::placeFieldNow(int pageIndex, const QRectF &rect, const PlacedFieldInputType &type,
                                         const QUuid &partyID)
{
    if (!m_sync || !m_tab || !m_tab->draft() || !m_tab->isEditableDraft())
        return;
    const DraftDocument draft = *m_tab->draft();
    const auto party = std::find_if(draft.parties.begin(), draft.parties.end(),
                                    [&partyID](const DraftParty &p) { return p.id == partyID; });
    if (party == draft.parties.end() || pageIndex < 0 || pageIndex >= m_tab->document().pageCount())
        return;
    const platform::PdfPage page = m_tab->document().page(pageIndex);
    const int rotation = normalizedRotation(page.rotation());

    QRectF placed = rect.normalized();
    if (placed.width() < 8 || placed.height() < 8) {
        QSizeF size = defaultFieldSize(type);
        if (rotation == 90 || rotation == 270)
            size.transpose(); // the field looks w by h on the turned page
        const QPointF centre = placed.center();
        placed = QRectF(centre.x() - size.width() / 2, centre.y() - size.height() / 2, size.width(),
                        size.height());
    }
    PlacedField field = newPlacedField(type, party->serverID);
    placeFieldOnPage(field, pageIndex, placed, page.box(platform::PdfBox::Crop), rotation);
    try {
        m_sync->repository().upsertFields(field, draft.blockIDForNewFields(), party->id, draft.id);
    } catch (const std::exception &) {
        return; // placing mode and selection stay as they were
    }
    m_sync->scheduleSync(draft.id);
    if (!m_tab)
        return;
    m_tab->setPlacingField(false);
    m_tab->setSelectedFieldID(field.id);
}

void DocumentScreenFields::updateField(const QString &fieldID, int pageIndex, const QRectF &rect)
{
    if (!m_tab)
        return;
    // Reads the page from the document, which a write may hold: then the move is kept for its end.
    m_tab->edits().whenWritten(
        [self = QPointer<DocumentScreenFields>(this), fieldID, pageIndex, rect](DocumentEdits &) {
            if (self)
                self->updateFieldNow(fieldID, pageIndex, rect);
        });
}

void DocumentScreenFields::updateFieldNow(const QString &fieldID, int pageIndex, const QRectF &rect)
{
    if (!m_sync || !m_tab || !m_tab->draft() || !m_tab->isEditableDraft())
        return;
    const DraftDocument draft = *m_tab->draft();
    const auto row = std::find_if(draft.fields.begin(), draft.fields.end(),
                                  [&fieldID](const DraftPlacedField &f) { return f.id == fieldID; });
    if (row == draft.fields.end())
        return;
    std::optional<PlacedField> field = row->placedField();
    if (!field || pageIndex < 0 || pageIndex >= m_tab->document().pageCount())
        return;
    std::optional<QUuid> partyID;
    for (const DraftParty &party : draft.parties) {
        if (row->partyID && party.id == *row->partyID) {
            partyID = party.id;
            break;
        }
    }
    const platform::PdfPage page = m_tab->document().page(pageIndex);
    placeFieldOnPage(*field, pageIndex, rect, page.box(platform::PdfBox::Crop), page.rotation());
    try {
        m_sync->repository().upsertFields(*field, row->blockID, partyID, draft.id);
    } catch (const std::exception &) {
        // The sync carries whatever the store holds.
    }
    m_sync->scheduleSync(draft.id);
}

void DocumentScreenFields::deleteField(const QString &fieldID)
{
    if (!m_sync || !m_tab || !m_tab->draft() || !m_tab->isEditableDraft())
        return;
    const QUuid draftID = m_tab->draft()->id;
    try {
        m_sync->repository().removeFields(fieldID, draftID);
    } catch (const std::exception &) {
    }
    m_sync->scheduleSync(draftID);
    // A selection naming a field that is gone would frame nothing and feed the field settings a
    // stale field.
    if (m_tab && m_tab->selectedFieldID() == fieldID)
        m_tab->setSelectedFieldID(std::nullopt);
}

void DocumentScreenFields::selectField(const std::optional<QString> &fieldID)
{
    if (m_tab)
        m_tab->setSelectedFieldID(fieldID);
}

void DocumentScreenFields::invalidateBoxes()
{
    m_boxes.reset();
    emit fieldBoxesChanged();
}
