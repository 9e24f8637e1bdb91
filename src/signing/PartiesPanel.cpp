#include "signing/PartiesPanel.h"

#include "document/DocumentTab.h"
#include "document/FileThreadPool.h"
#include "document/RegularFile.h"
#include "drafts/DraftRepository.h"
#include "drafts/SyncEngine.h"
#include "service/APIClient.h"
#include "service/AppSession.h"
#include "signing/AddPartySheet.h"
#include "signing/FieldSettings.h"
#include "signing/PartyEditor.h"
#include "signing/PartyRow.h"
#include "tasks/NextSignal.h"
#include "tasks/StartTask.h"
#include "widgets/Divider.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QFile>
#include <QFileInfo>
#include <QFuture>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

#include <qcoro/qcorofuture.h>

#include <algorithm>
#include <exception>

namespace {

const QString kDraftStatus = QStringLiteral("DRAFT");

// The service's signer of a party, once the service holds the document as sent.
std::optional<DocumentSigner> serverSigner(const DocumentTab &tab, const DraftParty &party)
{
    const std::optional<DocumentDetail> &detail = tab.serverDetail();
    if (!detail || detail->status == DocumentStatus::draft || !party.serverID)
        return std::nullopt;
    for (const DocumentSigner &signer : detail->signers) {
        if (signer.id == *party.serverID)
            return signer;
    }
    return std::nullopt;
}

const DraftParty *findParty(const DraftDocument &draft, const std::optional<QUuid> &id)
{
    if (!id)
        return nullptr;
    for (const DraftParty &party : draft.parties) {
        if (party.id == *id)
            return &party;
    }
    return nullptr;
}

} // namespace

PartiesPanel::PartiesPanel(DocumentTab &tab, SyncEngine *sync, QWidget *parent)
    : QWidget(parent), m_tab(&tab), m_sync(sync), m_addButton(new QToolButton), m_error(new ToneLabel(QString(), TextTone::error)),
      m_list(new QWidget), m_rowsLayout(new QVBoxLayout(m_list)), m_emptyState(new QWidget),
      m_emptyAdd(new QPushButton(tr("Lägg till part…"))), m_fieldDivider(makeDivider(Qt::Horizontal)),
      m_fieldSlot(new QVBoxLayout)
{
    setObjectName(QStringLiteral("partiesPanel"));
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto *header = new QHBoxLayout;
    header->setContentsMargins(16, 12, 10, 8);
    auto *title = new QLabel(tr("Parter"));
    QFont headline = title->font();
    headline.setWeight(QFont::DemiBold);
    title->setFont(headline);
    header->addWidget(title);
    header->addStretch(1);
    m_addButton->setIcon(systemSymbol(QStringLiteral("plus")));
    m_addButton->setText(QStringLiteral("+"));
    m_addButton->setAutoRaise(true);
    m_addButton->setFixedSize(22, 22);
    m_addButton->setToolTip(tr("Lägg till part"));
    m_addButton->setAccessibleName(tr("Lägg till part"));
    connect(m_addButton, &QToolButton::clicked, this, &PartiesPanel::openAddPartySheet);
    header->addWidget(m_addButton);
    layout->addLayout(header);

    m_error->setWordWrap(true);
    m_error->setContentsMargins(16, 4, 16, 4);
    m_error->hide();
    layout->addWidget(m_error);

    m_rowsLayout->setContentsMargins(0, 0, 0, 0);
    m_rowsLayout->setSpacing(0);
    m_rowsLayout->addStretch(1);
    auto *scroll = new QScrollArea;
    scroll->setWidget(m_list);
    scroll->setWidgetResizable(true);
    // The rows take the column's width and cut what has no room: never a sideways scroll.
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    scroll->setFrameShape(QFrame::NoFrame);
    // The rows take the clicks; the list itself is no Tab stop that would show nothing.
    scroll->setFocusPolicy(Qt::NoFocus);
    scroll->viewport()->setAutoFillBackground(false);
    m_list->setAutoFillBackground(false);
    m_scroll = scroll;
    layout->addWidget(scroll, 1);

    auto *empty = new QVBoxLayout(m_emptyState);
    empty->setContentsMargins(16, 6, 16, 0);
    empty->setSpacing(12);
    auto *hint = new ToneLabel(
        tr("Lägg till dem som ska signera eller granska. Placera sedan deras fält i dokumentet."));
    hint->setWordWrap(true);
    empty->addWidget(hint);
    empty->addWidget(m_emptyAdd, 0, Qt::AlignLeft);
    empty->addStretch(1);
    connect(m_emptyAdd, &QPushButton::clicked, this, &PartiesPanel::openAddPartySheet);
    layout->addWidget(m_emptyState, 1);

    layout->addWidget(m_fieldDivider);
    layout->addLayout(m_fieldSlot);

    connect(&tab, &DocumentTab::draftChanged, this, &PartiesPanel::rebuild);
    connect(&tab, &DocumentTab::serverDetailChanged, this, &PartiesPanel::rebuild);
    connect(&tab, &DocumentTab::urlChanged, this, &PartiesPanel::rebuild);
    connect(&tab, &DocumentTab::selectedFieldIDChanged, this, &PartiesPanel::rebuildFieldSettings);
    if (m_sync) {
        connect(&m_sync->session(), &AppSession::stateChanged, this,
                [this] { startTask(loadSignatureMethods()); });
    }
    rebuild();
    startTask(loadSignatureMethods());
}

PartiesPanel::~PartiesPanel()
{
    // A label typed but not committed still reaches its field when the pane goes.
    if (m_fieldSettings)
        m_fieldSettings->commitLabel();
}

bool PartiesPanel::isEditable() const
{
    if (!m_tab)
        return false;
    if (m_tab->draft())
        return m_tab->isEditableDraft();
    return m_tab->url().has_value() && m_sync;
}

FieldSettings *PartiesPanel::fieldSettings() const
{
    return m_fieldSettings;
}

PartyEditor *PartiesPanel::editor() const
{
    return m_editor;
}

AddPartySheet *PartiesPanel::addPartySheet() const
{
    return m_sheet;
}

bool PartiesPanel::isSignedIn() const
{
    return m_sync && m_sync->session().state() == AppSession::State::signedIn;
}

QList<PartyRow *> PartiesPanel::rows() const
{
    return m_list->findChildren<PartyRow *>(Qt::FindDirectChildrenOnly);
}

void PartiesPanel::setErrorMessage(std::optional<QString> message)
{
    if (m_errorMessage == message)
        return;
    m_errorMessage = std::move(message);
    m_error->setText(m_errorMessage.value_or(QString()));
    m_error->setVisible(m_errorMessage.has_value());
    emit errorMessageChanged();
}

void PartiesPanel::rebuild()
{
    if (!m_tab)
        return;
    const bool editable = isEditable();
    m_addButton->setVisible(editable);
    m_emptyAdd->setVisible(editable);
    const bool hasParties = m_tab->draft() && !m_tab->draft()->parties.isEmpty();
    m_scroll->setVisible(hasParties);
    m_emptyState->setVisible(!hasParties);
    rebuildRows();
    rebuildFieldSettings();
}

void PartiesPanel::rebuildRows()
{
    for (PartyRow *row : rows())
        delete row;
    if (!m_tab || !m_tab->draft()) {
        emit rowsChanged();
        return;
    }
    const DraftDocument &draft = *m_tab->draft();
    const QList<DraftParty> parties = draft.sortedParties();
    const bool sequential = std::any_of(parties.begin(), parties.end(), [](const DraftParty &party) {
        return party.signingOrder.has_value();
    });
    int at = 0;
    for (const DraftParty &party : parties) {
        auto *row = new PartyRow(party, draft, sequential, serverSigner(*m_tab, party), m_list);
        const QUuid id = party.id;
        connect(row, &PartyRow::clicked, this, [this, id] { openEditor(id); });
        connect(row, &PartyRow::contextMenuRequested, this,
                [this, id](const QPoint &at) { showContextMenu(id, at); });
        m_rowsLayout->insertWidget(at++, row);
    }
    emit rowsChanged();
}

void PartiesPanel::rebuildFieldSettings()
{
    std::optional<PlacedField> field;
    std::optional<QString> partyName;
    if (m_tab && m_tab->isEditableDraft() && m_tab->selectedFieldID()) {
        const DraftDocument &draft = *m_tab->draft();
        for (const DraftPlacedField &stored : draft.fields) {
            if (stored.id != *m_tab->selectedFieldID())
                continue;
            field = stored.placedField();
            if (const DraftParty *party = findParty(draft, stored.partyID))
                partyName = party->name;
            break;
        }
    }
    if (m_fieldSettings && field && m_fieldSettings->field().id == field->id) {
        // A new value of the same field: the text being typed stays.
        m_fieldSettings->setField(*field, partyName);
        return;
    }
    if (m_fieldSettings) {
        m_fieldSettings->commitLabel();
        delete m_fieldSettings.data();
    }
    m_fieldDivider->setVisible(field.has_value());
    if (!field)
        return;
    m_fieldSettings =
        new FieldSettings(*field, partyName, [this](const PlacedField &changed) { updateField(changed); });
    // The draft reads as waiting from the first key on, not as saved while the label is not yet
    // stored; the engine's pause outlasts the label's, so the push comes after the label is stored.
    connect(m_fieldSettings, &FieldSettings::labelTyped, this, [this] {
        if (m_sync && m_tab && m_tab->draft())
            m_sync->scheduleSync(m_tab->draft()->id);
    });
    m_fieldSlot->addWidget(m_fieldSettings);
}

void PartiesPanel::showContextMenu(const QUuid &partyID, const QPoint &globalPosition)
{
    if (!m_tab || !m_tab->isEditableDraft())
        return;
    auto *menu = new QMenu(this);
    menu->setAttribute(Qt::WA_DeleteOnClose);
    menu->addAction(tr("Redigera…"), this, [this, partyID] { openEditor(partyID); });
    menu->addAction(tr("Ta bort"), this, [this, partyID] { deleteParty(partyID); });
    menu->popup(globalPosition);
}

void PartiesPanel::openEditor(const QUuid &partyID)
{
    if (!m_tab || !m_tab->isEditableDraft())
        return;
    const DraftDocument &draft = *m_tab->draft();
    const DraftParty *party = findParty(draft, partyID);
    if (!party)
        return;
    if (m_editor)
        m_editor->close();
    m_editingPartyID = partyID;
    m_editor = new PartyEditor(
        *party, int(draft.parties.size()), m_methods, draft.fields,
        [this, partyID](const std::function<void(DraftParty &)> &change) { updateParty(partyID, change); },
        [this, partyID] { deleteParty(partyID); }, this);
    m_editor->setAttribute(Qt::WA_DeleteOnClose);
    connect(m_editor, &PartyEditor::closed, this, [this, partyID] {
        if (m_editingPartyID == partyID)
            m_editingPartyID.reset();
    });
    PartyRow *anchor = nullptr;
    for (PartyRow *row : rows()) {
        if (row->partyID() == partyID)
            anchor = row;
    }
    m_editor->popUp(anchor ? static_cast<QWidget *>(anchor) : this);
}

void PartiesPanel::openAddPartySheet()
{
    if (!m_tab || !isEditable())
        return;
    if (m_sheet)
        return;
    QSet<QString> existing;
    if (m_tab->draft()) {
        for (const DraftParty &party : m_tab->draft()->parties) {
            if (party.email)
                existing.insert(party.email->toLower());
        }
    }
    APIClient *api = isSignedIn() ? m_sync->session().api() : nullptr;
    // A new attempt starts without the message of an earlier failed one.
    setErrorMessage(std::nullopt);
    // Said before the user fills the sheet in for nothing.
    if (!m_tab->draft() && refusesLockedDocument())
        return;
    m_sheet = new AddPartySheet(
        api, m_methods, existing,
        [self = QPointer<PartiesPanel>(this)](const NewParty &party) {
            if (self)
                startTask(self->addParty(party));
        },
        window());
    m_sheet->setAttribute(Qt::WA_DeleteOnClose);
    m_sheet->open();
}

QString PartiesPanel::notPreparedMessage()
{
    return tr("Kunde inte förbereda dokumentet.");
}

QString PartiesPanel::lockedDocumentMessage()
{
    return tr("Ett lösenordsskyddat dokument kan inte skickas för signering.");
}

bool PartiesPanel::refusesLockedDocument()
{
    // Its copy would reach the service locked, where nobody could read it.
    if (!m_tab || !m_tab->document().isPasswordProtected())
        return false;
    setErrorMessage(lockedDocumentMessage());
    return true;
}

QCoro::Task<> PartiesPanel::loadSignatureMethods()
{
    if (!isSignedIn() || !m_methods.isEmpty() || m_loadingMethods)
        co_return;
    QPointer<PartiesPanel> self(this);
    m_loadingMethods = true;
    QList<SignatureMethod> loaded;
    try {
        QCoro::Task<SignatureMethodList> request = m_sync->session().api()->signatureMethods();
        loaded = (co_await std::move(request)).items;
    } catch (const std::exception &) {
        // No methods: the pickers leave the choice out.
    }
    if (!self)
        co_return;
    m_loadingMethods = false;
    m_methods = loaded;
    emit methodsChanged();
}

QCoro::Task<std::optional<DraftDocument>> PartiesPanel::prepareDraft()
{
    if (!m_tab)
        co_return std::nullopt;
    if (m_tab->draft())
        co_return m_tab->draft();
    if (!m_sync || !m_tab->url())
        co_return std::nullopt;
    if (refusesLockedDocument())
        co_return std::nullopt;
    QPointer<PartiesPanel> self(this);
    QPointer<DocumentTab> tab = m_tab;
    // One draft at a time: a second add while the first one's draft is made takes that draft.
    while (self && m_preparingDraft)
        co_await NextSignal(this, &PartiesPanel::draftPreparationEnded);
    if (!self || !tab)
        co_return std::nullopt;
    if (tab->draft())
        co_return tab->draft();
    struct Preparing {
        QPointer<PartiesPanel> panel;
        ~Preparing()
        {
            if (!panel)
                return;
            panel->m_preparingDraft = false;
            emit panel->draftPreparationEnded();
        }
    } preparing{this};
    m_preparingDraft = true;
    // A save or write of the tab's file that runs now ends first: the draft is made from what it
    // wrote, never from the file half way (and nothing waits for the document meanwhile).
    while (tab && (tab->isSaveRunning() || tab->isWritingDocument())) {
        if (tab->isSaveRunning())
            co_await NextSignal(tab.data(), &DocumentTab::saveRunningChanged);
        else
            co_await NextSignal(tab.data(), &DocumentTab::writingDocumentChanged);
    }
    if (!self || !tab || !tab->url())
        co_return std::nullopt;
    if (tab->draft())
        co_return tab->draft();
    const QUrl source = *tab->url();
    // Unsaved edits go into the draft's copy, never into the user's file: the copy is then written
    // from the tab's document as it stands (the bytes a save would write), and the file keeps what
    // was last saved. Without edits the file itself is copied.
    const bool fromEdits = tab->isModified();
    // The copy and its parse run off the GUI thread, so a large file or a dead mount never holds up
    // the window. The draft is stored only once its copy opened, and only while the tab still holds
    // what the copy was made from: the copy then takes the tab's place, and an edit made meanwhile
    // would be lost.
    const DocumentTab::ContentMark mark = tab->contentMark();
    const auto stillTheSame = [&tab, &mark, &source, fromEdits] {
        return tab && tab->url() == source && (fromEdits || !tab->isModified()) && tab->stillHolds(mark) &&
               !tab->draft();
    };
    const QString copyPath = m_sync->repository().newCopyPath();
    const QUrl copyURL = QUrl::fromLocalFile(copyPath);
    bool copied = true;
    if (fromEdits) {
        QFuture<bool> writing = tab->writeInBackground(tab->document(), copyPath);
        copied = co_await writing;
    }
    QFuture<PdfOpenResult> copying = QtConcurrent::run(
        fileThreadPool(),
        [from = source.toLocalFile(), copyPath, copyURL, fromEdits, copied]() -> PdfOpenResult {
            if (!copied)
                return PdfOpenFailure::unreadable;
            if (!fromEdits) {
                RegularFile::Refusal refusal{};
                std::optional<RegularFile> file = RegularFile::open(from, &refusal);
                if (!file || !file->copyTo(copyPath))
                    return PdfOpenFailure::unreadable;
            }
            return readPdfFile(copyURL);
        });
    PdfOpenResult read = co_await copying;
    // A write started meanwhile ends before the tab's document is replaced.
    while (self && tab && tab->isWritingDocument())
        co_await NextSignal(tab.data(), &DocumentTab::writingDocumentChanged);
    const auto fail = [this, &self, &copyPath](const QString &message) {
        QFile::remove(copyPath);
        if (self)
            setErrorMessage(message);
    };
    const auto *opened = std::get_if<OpenedPdfFile>(&read);
    if (!self || !m_sync || !opened || !stillTheSame()) {
        fail(notPreparedMessage());
        co_return std::nullopt;
    }
    // The file was locked on disk although the tab's document is not (another program changed it).
    if (opened->document.isPasswordProtected()) {
        fail(lockedDocumentMessage());
        co_return std::nullopt;
    }
    DraftDocument draft;
    try {
        draft = m_sync->repository().createDraftOfCopy(QFileInfo(source.fileName()).completeBaseName(),
                                                       source, copyPath);
    } catch (const std::exception &) {
        fail(notPreparedMessage());
        co_return std::nullopt;
    }
    tab->adoptDraft(draft, copyURL, std::move(read));
    if (!tab->draft() || tab->draft()->id != draft.id) {
        // All or nothing: a draft the tab did not take would later open in place of the file.
        try {
            m_sync->removeDraft(draft.id);
        } catch (const std::exception &) {
            // The draft is gone unless the store failed; then the next start removes it, as it
            // has no party yet.
        }
        setErrorMessage(notPreparedMessage());
        co_return std::nullopt;
    }
    co_return draft;
}

QCoro::Task<> PartiesPanel::addParty(NewParty party)
{
    QPointer<PartiesPanel> self(this);
    struct Finished {
        QPointer<PartiesPanel> panel;
        ~Finished()
        {
            if (panel)
                emit panel->addFinished();
        }
    } finished{this};
    if (!m_sync)
        co_return;
    QCoro::Task<std::optional<DraftDocument>> preparing = prepareDraft();
    const std::optional<DraftDocument> draft = co_await std::move(preparing);
    if (!self || !draft || !m_tab || !m_sync)
        co_return;
    DraftParty added =
        DraftParty::create(std::nullopt, 0, party.name, party.email, party.phone, party.role.rawValue());
    added.requiredSignature = party.role == SignerRole::signer ? party.signature : std::nullopt;
    added.deliveryMethod = party.delivery.rawValue();
    try {
        // The party with its method and delivery in one transaction: a failure leaves no half party.
        m_sync->repository().modifyDraft(draft->id, [&added](DraftDocument &stored) {
            std::optional<qint64> highest;
            for (const DraftParty &other : stored.parties)
                highest = highest ? std::max(*highest, other.position) : other.position;
            added.position = highest ? *highest + 1 : 0;
            added.documentID = stored.id;
            stored.parties.append(added);
            stored.updatedAt = QDateTime::currentDateTimeUtc();
        });
    } catch (const std::exception &) {
        setErrorMessage(tr("Kunde inte lägga till parten."));
        co_return;
    }
    if (!m_tab->fieldPartyID())
        m_tab->setFieldPartyID(added.id);
    m_sync->scheduleSync(draft->id);
}

std::optional<DraftDocument> PartiesPanel::editableDraft() const
{
    if (!m_sync || !m_tab || !m_tab->draft() || !m_tab->isEditableDraft())
        return std::nullopt;
    try {
        const std::optional<DraftDocument> stored = m_sync->repository().draft(m_tab->draft()->id);
        if (stored && stored->status == kDraftStatus)
            return stored;
    } catch (const std::exception &) {
    }
    return std::nullopt;
}

void PartiesPanel::updateParty(const QUuid &partyID, const std::function<void(DraftParty &)> &change)
{
    const std::optional<DraftDocument> draft = editableDraft();
    if (!draft || !findParty(*draft, partyID))
        return;
    try {
        m_sync->repository().updateParty(partyID, change);
    } catch (const std::exception &) {
        // The next sync carries whatever was stored.
    }
    m_sync->scheduleSync(draft->id);
}

void PartiesPanel::deleteParty(const QUuid &partyID)
{
    if (!m_sync || !m_tab)
        return;
    m_editingPartyID.reset();
    if (m_editor && m_editor->partyID() == partyID)
        m_editor->closeWithoutSaving();
    if (m_tab->fieldPartyID() == partyID)
        m_tab->setFieldPartyID(std::nullopt);
    const std::optional<DraftDocument> draft = editableDraft();
    if (!draft || !findParty(*draft, partyID))
        return;
    try {
        m_sync->repository().removeParties(partyID);
    } catch (const std::exception &) {
    }
    m_sync->scheduleSync(draft->id);
}

void PartiesPanel::updateField(const PlacedField &field)
{
    const std::optional<DraftDocument> draft = editableDraft();
    if (!draft)
        return;
    const auto stored = std::find_if(draft->fields.begin(), draft->fields.end(),
                                     [&field](const DraftPlacedField &f) { return f.id == field.id; });
    // A field deleted on the page meanwhile is not stored again.
    if (stored == draft->fields.end())
        return;
    const DraftParty *party = findParty(*draft, stored->partyID);
    try {
        m_sync->repository().upsertFields(field, stored->blockID,
                                          party ? std::optional<QUuid>(party->id) : std::nullopt, draft->id);
    } catch (const std::exception &) {
    }
    m_sync->scheduleSync(draft->id);
}
