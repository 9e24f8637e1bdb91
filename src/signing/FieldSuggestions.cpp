/*
 * Turns the labels found in a contract's text into stored fields. Placing is one coroutine: it
 * copies the tab's state, has the page text read on a worker, matches blocks to signers and then
 * writes to the draft repository. It suspends twice, for the page text and for the signer answer,
 * and after both it checks that the tab, the sync engine and the pages are still those it started
 * with. Writing goes by the draft as stored at that moment, not by the copy taken at the start.
 * Undoing takes the ids that placing returned.
 */
#include "signing/FieldSuggestions.h"

#include "document/DocumentTab.h"
#include "document/FieldPlacement.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "platform/pdf/PdfBox.h"
#include "platform/pdf/PdfDocument.h"
#include "platform/pdf/PdfPage.h"
#include "signing/FieldSuggester.h"
#include "signing/SignerAssignment.h"

#include <QHash>
#include <QPointer>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>

namespace FieldSuggestions {

namespace {

const QString kDraftStatus = QStringLiteral("DRAFT");

// What placing reads of the pages, all read on the worker: once the fields are placed on the GUI
// thread a save may hold the document.
struct PageText {
    QList<FieldSuggester::Line> lines;
    QHash<int, QRectF> cropBoxes;
    QHash<int, int> rotations;
};

// Runs on a worker thread, so it touches nothing but the document it is given. Crop boxes and
// rotations are keyed by page index from 0, as the suggester's lines are.
PageText readPageText(const platform::PdfDocument &document)
{
    PageText text;
    const std::vector<QRectF> boxes = document.pageBoxes(platform::PdfBox::Crop);
    for (size_t i = 0; i < boxes.size(); ++i) {
        text.cropBoxes.insert(int(i), boxes[i]);
        try {
            text.rotations.insert(int(i), document.page(int(i)).rotation());
        } catch (const platform::PdfError &) {
            // a page that cannot be read takes no field
        }
    }
    text.lines = FieldSuggester::lines(document);
    return text;
}

// The tab's draft as stored now, while the tab still shows that draft and it may be edited.
std::optional<DraftDocument> editableStoredDraft(const DocumentTab &tab, SyncEngine &sync,
                                                 const QUuid &draftID)
{
    // The tab's own copy decides only whether to go on; what is returned comes from the
    // repository. A failed read counts as no draft, so the caller writes nothing.
    if (!tab.draft() || tab.draft()->id != draftID || !tab.isEditableDraft())
        return std::nullopt;
    try {
        std::optional<DraftDocument> stored = sync.repository().draft(draftID);
        if (stored && stored->status == kDraftStatus)
            return stored;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

} // namespace

QCoro::Task<QStringList> placeSuggestedFields(DocumentTab &tabRef, SyncEngine &syncRef, LanguageModel *model)
{
    // Guarded pointers, because the tab or the engine can be destroyed while the coroutine is
    // suspended; plain references would then dangle.
    QPointer<DocumentTab> tab(&tabRef);
    QPointer<SyncEngine> sync(&syncRef);
    if (!tab->draft() || !tab->isEditableDraft())
        co_return QStringList();
    const DraftDocument draft = *tab->draft();
    const platform::PdfDocument document = tab->document();
    const int pageRevision = tab->pageRevision();

    QFuture<PageText> reading = QtConcurrent::run(readPageText, document);
    const PageText text = co_await reading;
    // Pages that changed meanwhile would put the fields where the text no longer is.
    if (!tab || !sync || tab->pageRevision() != pageRevision || !tab->document().isSameDocument(document))
        co_return QStringList();

    const QList<FieldSuggester::Suggestion> blocks = FieldSuggester::suggestions(text.lines, text.cropBoxes);
    QList<DraftParty> signers;
    for (const DraftParty &party : draft.sortedParties()) {
        if (party.role == SignerRole::signer.rawValue())
            signers.append(party);
    }
    if (blocks.isEmpty() || signers.isEmpty())
        co_return QStringList();

    const SignerList defaults = columnDefault(blocks, int(signers.size()));
    QStringList descriptions;
    for (const DraftParty &signer : signers)
        descriptions.append(signerDescription(signer));
    QCoro::Task<std::optional<SignerList>> asking = assignSigners(blocks, descriptions, text.lines, model);
    const std::optional<SignerList> answer = co_await std::move(asking);
    const SignerList assigned = mergeAssignments(defaults, answer ? *answer : defaults);

    // The user may have sent the draft, deleted a party or placed fields while the model worked.
    if (!tab || !sync || tab->pageRevision() != pageRevision || !tab->document().isSameDocument(document))
        co_return QStringList();
    const std::optional<DraftDocument> stored = editableStoredDraft(*tab, *sync, draft.id);
    if (!stored)
        co_return QStringList();

    QHash<int, QList<QRectF>> existing;
    for (const DraftPlacedField &row : stored->fields) {
        const std::optional<PlacedField> field = row.placedField();
        if (!field)
            continue;
        // Stored fields count pages from 1, the text and the boxes from 0: page 3 is index 2.
        const int pageIndex = int(field->page - 1);
        const auto box = text.cropBoxes.constFind(pageIndex);
        if (box != text.cropBoxes.constEnd())
            existing[pageIndex].append(fieldPageRect(*field, *box));
    }

    const std::optional<QString> blockID = stored->blockIDForNewFields();
    QStringList placed;
    for (qsizetype i = 0; i < blocks.size() && i < assigned.size(); ++i) {
        const FieldSuggester::Suggestion &block = blocks.at(i);
        if (!assigned.at(i))
            continue;
        const auto box = text.cropBoxes.constFind(block.page);
        const auto rotation = text.rotations.constFind(block.page);
        if (box == text.cropBoxes.constEnd() || rotation == text.rotations.constEnd())
            continue;
        // Holds the fields stored before this run; a page without any gets an empty list here and
        // so has nothing in the way.
        const QList<QRectF> &taken = existing[block.page];
        if (std::any_of(taken.begin(), taken.end(),
                        [&block](const QRectF &r) { return r.intersects(block.rect); }))
            continue;
        // The assigned number is a position among the signers of the draft copied at the start, so
        // it is turned into an id before the stored parties are searched.
        const QUuid signerID = signers.at(*assigned.at(i)).id;
        // The party as stored now: it may have gone, or have been given its service id meanwhile.
        const auto signer = std::find_if(stored->parties.begin(), stored->parties.end(),
                                         [&signerID](const DraftParty &p) { return p.id == signerID; });
        if (signer == stored->parties.end())
            continue;
        PlacedField field = newPlacedField(block.type, signer->serverID);
        if (block.type == PlacedFieldInputType::text)
            field.label = block.label;
        placeFieldOnPage(field, block.page, block.rect, *box, *rotation);
        // A failed write costs this one field: its id is left out of the result and the loop goes
        // on.
        try {
            sync->repository().upsertFields(field, blockID, signerID, draft.id);
        } catch (const std::exception &) {
            continue;
        }
        placed.append(field.id);
        // The next round would use the engine again, so its pointer is tested after the write.
        if (!sync)
            break;
    }
    // One sync covers the whole batch, and a run that stored nothing asks for none.
    if (!placed.isEmpty() && sync)
        sync->scheduleSync(draft.id);
    co_return placed;
}

void removeSuggestedFields(const QStringList &ids, DocumentTab &tab, SyncEngine &sync)
{
    if (!tab.draft() || !tab.isEditableDraft())
        return;
    const QUuid draftID = tab.draft()->id;
    for (const QString &id : ids) {
        // Caught per id, so one that fails does not keep the later ones from being removed.
        try {
            sync.repository().removeFields(id, draftID);
        } catch (const std::exception &) {
        }
    }
    sync.scheduleSync(draftID);
}

} // namespace FieldSuggestions
