/*
 * Holds the state of one open PDF and tells of changes by signal, mostly through assign, which
 * stays silent when the value is the same. The document, its undo steps and its search belong
 * together: setDocument swaps the document, clears the steps and lets bindSearch give the search a
 * matching adapter. What the user may edit is not stored but worked out on each call from the
 * signature, draft, damage, writing and checking state. adoptDraft turns the tab into a draft's
 * through the same setters. Background work goes to m_writer, a pool of one thread that can
 * outlive the tab.
 */
#include "document/DocumentTab.h"

#include "document/AnnotationManagerViewModel.h"
#include "document/DocumentEdits.h"
#include "document/DocumentSearch.h"
#include "document/FileVersionRecord.h"
#include "document/PDFViewerViewModel.h"
#include "document/PdfFileOpening.h"
#include "document/PdfSearchableDocument.h"
#include "settings/SettingsStore.h"
#include "signatures/LocatedSignature.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QThreadPool>
#include <QUndoStack>
#include <algorithm>

namespace {

bool bytesAreSigned(const QByteArray &bytes)
{
    return !LocatedSignature::locate(bytes).isEmpty();
}

bool fileIsSigned(const std::optional<QUrl> &url)
{
    // No URL, a URL that is not local and a file that cannot be opened all count as unsigned.
    if (!url || !url->isLocalFile())
        return false;
    QFile file(url->toLocalFile());
    if (!file.open(QIODevice::ReadOnly))
        return false;
    // The mapping spares reading a large file into memory; where it fails, as for an empty file,
    // the bytes are read instead. It ends with file, so the raw array must not leave this
    // function.
    const uchar *mapped = file.map(0, file.size());
    return bytesAreSigned(mapped
                              ? QByteArray::fromRawData(reinterpret_cast<const char *>(mapped), file.size())
                              : file.readAll());
}

} // namespace

// The opened file already knows whether it is signed and brings its source, so nothing is read
// from disk again here.
DocumentTab::DocumentTab(OpenedPdfFile opened, std::optional<QUrl> url, bool securityScopeActive,
                         std::optional<QUuid> draftID, QObject *parent)
    : DocumentTab(std::move(opened.document), std::move(url), securityScopeActive, draftID, parent,
                  std::move(opened.source), opened.isSigned)
{
}

// With only a document at hand, the file at url is read to look for signatures, and the version
// record stays empty. url is copied, not moved, because fileIsSigned reads it in the same argument
// list, whose order of evaluation is not fixed.
DocumentTab::DocumentTab(platform::PdfDocument document, std::optional<QUrl> url, bool securityScopeActive,
                         std::optional<QUuid> draftID, QObject *parent)
    : DocumentTab(std::move(document), url, securityScopeActive, draftID, parent, nullptr, fileIsSigned(url))
{
}

DocumentTab::DocumentTab(platform::PdfDocument document, std::optional<QUrl> url, bool securityScopeActive,
                         std::optional<QUuid> draftID, QObject *parent,
                         std::shared_ptr<const DocumentSource> source, bool isSigned)
    : QObject(parent), m_id(QUuid::createUuid()), m_document(std::move(document)),
      m_search(new DocumentSearch(this)), m_url(std::move(url)), m_securityScopeActive(securityScopeActive),
      m_draftID(draftID), m_readingMode(SettingsStore::shared().defaultReadingMode()),
      m_viewMode(SettingsStore::shared().defaultViewMode()),
      m_viewerViewModel(new PDFViewerViewModel(SettingsStore::shared().defaultZoom(), this)),
      m_annotationViewModel(new AnnotationManagerViewModel(this)), m_undoStack(new QUndoStack(this)),
      m_edits(new DocumentEdits(*this)), m_fileVersion(std::make_shared<FileVersionRecord>()),
      m_writer(new QThreadPool(this))
{
    // One thread makes the jobs run one after another in the order they were started; the
    // destructor relies on this too.
    m_writer->setMaxThreadCount(1);
    bindSearch();
    m_title = m_url ? m_url->fileName() : tr("Namnlös");
    m_isSigned = isSigned;
    // Without a source the record has no version, and DocumentFileWrite::run then has nothing to
    // compare the file with.
    if (source)
        m_fileVersion->set(FileVersion::ofSource(std::move(source)));
    // The inspector starts open for a draft or a signed PDF. A draft that is also signed shows the
    // signatures, not the parties.
    m_isInspectorVisible = m_draftID.has_value() || m_isSigned;
    m_inspectorPane = m_isSigned ? InspectorPane::signatures : InspectorPane::parties;
}

DocumentTab::~DocumentTab()
{
    if (m_stopFileCheck)
        m_stopFileCheck->store(true);
    // Closing the tab never waits for its writer: what it runs holds all it needs and finishes on
    // its own, and the pool goes once it is idle. It belongs to the application meanwhile, which
    // waits for it only when it goes itself.
    QCoreApplication *application = QCoreApplication::instance();
    // An idle pool stays a child of the tab and goes with it.
    if (!application || m_writer->activeThreadCount() == 0)
        return;
    // A local copy for the lambda, which runs after this tab and its members are gone.
    QThreadPool *writer = m_writer;
    writer->setParent(application);
    // Queued behind the jobs already there, so it runs last. It runs on the pool's own thread,
    // where a direct delete would make the pool wait for itself; deleteLater leaves the deletion
    // to the event loop of the thread the pool lives in.
    writer->start([writer] { writer->deleteLater(); });
}

template <typename T> void DocumentTab::assign(T &field, const T &value, void (DocumentTab::*changed)())
{
    // Compared before the assignment and told after it, so a slot that reads the property finds
    // the new value.
    const bool differs = !(field == value);
    field = value;
    if (differs)
        emit(this->*changed)();
}

void DocumentTab::setDocument(const platform::PdfDocument &document)
{
    // Must be asked before m_document is replaced below.
    const bool differs = !m_document.isSameDocument(document);
    m_document = document;
    if (differs) {
        // Every step was made in the document that goes; none can act on this one.
        m_undoStack->clear();
        emit documentChanged();
    }
    // Bound after documentChanged, so a slot of that signal still finds the previous adapter in
    // the search.
    bindSearch();
}

void DocumentTab::bindSearch()
{
    // The same document keeps its adapter, so the search sees no new document.
    if (!m_searchable || !m_searchable->document().isSameDocument(m_document))
        m_searchable = std::make_shared<PdfSearchableDocument>(m_document);
    // The search holds the adapter weakly, so m_searchable is what keeps it alive. An unchanged
    // pointer is ignored there and leaves the hits in place.
    m_search->setDocument(m_searchable);
}

void DocumentTab::setDraftID(const std::optional<QUuid> &id)
{
    assign(m_draftID, id, &DocumentTab::draftIDChanged);
}
void DocumentTab::setDraft(const std::optional<DraftDocument> &draft)
{
    assign(m_draft, draft, &DocumentTab::draftChanged);
}
void DocumentTab::setServerDetail(const std::optional<DocumentDetail> &detail)
{
    assign(m_serverDetail, detail, &DocumentTab::serverDetailChanged);
}
void DocumentTab::setInspectorVisible(bool visible)
{
    assign(m_isInspectorVisible, visible, &DocumentTab::inspectorVisibleChanged);
}
void DocumentTab::setInspectorPane(InspectorPane pane)
{
    assign(m_inspectorPane, pane, &DocumentTab::inspectorPaneChanged);
}
void DocumentTab::setSendSheetPresented(bool presented)
{
    assign(m_isSendSheetPresented, presented, &DocumentTab::sendSheetPresentedChanged);
}
void DocumentTab::setFieldPartyID(const std::optional<QUuid> &id)
{
    assign(m_fieldPartyID, id, &DocumentTab::fieldPartyIDChanged);
}
void DocumentTab::setFieldType(const PlacedFieldInputType &type)
{
    assign(m_fieldType, type, &DocumentTab::fieldTypeChanged);
}
void DocumentTab::setPlacingField(bool placing)
{
    assign(m_isPlacingField, placing, &DocumentTab::placingFieldChanged);
}
void DocumentTab::setSelectedFieldID(const std::optional<QString> &id)
{
    assign(m_selectedFieldID, id, &DocumentTab::selectedFieldIDChanged);
}
void DocumentTab::setSuggestedFieldIDs(const std::optional<QStringList> &ids)
{
    assign(m_suggestedFieldIDs, ids, &DocumentTab::suggestedFieldIDsChanged);
}
void DocumentTab::setSuggestingFields(bool suggesting)
{
    assign(m_isSuggestingFields, suggesting, &DocumentTab::suggestingFieldsChanged);
}
void DocumentTab::setTitle(const QString &title)
{
    assign(m_title, title, &DocumentTab::titleChanged);
}
std::optional<QUrl> DocumentTab::userFileURL() const
{
    if (!m_draft)
        return m_url;
    // One file name, whatever the service calls the document.
    QString name = m_draft->name;
    // A slash would be taken for a folder: "Avtal 1/2" becomes "Avtal 1-2.pdf".
    name.replace(QLatin1Char('/'), QLatin1Char('-'));
    if (name.trimmed().isEmpty())
        name = tr("Namnlös");
    // A draft made from a file is offered beside that file, any other in the home folder.
    const QString folder =
        m_draft->sourcePath ? QFileInfo(*m_draft->sourcePath).absolutePath() : QDir::homePath();
    return QUrl::fromLocalFile(QDir(folder).filePath(name + QStringLiteral(".pdf")));
}

void DocumentTab::setDraftNoticeShown(bool shown)
{
    assign(m_showsDraftNotice, shown, &DocumentTab::draftNoticeShownChanged);
}

void DocumentTab::setModified(bool modified)
{
    assign(m_isModified, modified, &DocumentTab::modifiedChanged);
}
// Writing is a combined state, so a caller reads isWritingDocument before it changes a flag and
// passes that here; the signal goes out only when the combined answer has changed.
void DocumentTab::noteWriting(bool wasWriting)
{
    if (isWritingDocument() != wasWriting)
        emit writingDocumentChanged();
}
void DocumentTab::setSaving(bool saving)
{
    const bool wasWriting = isWritingDocument();
    assign(m_isSaving, saving, &DocumentTab::savingChanged);
    noteWriting(wasWriting);
}
void DocumentTab::setSaveRunning(bool running)
{
    assign(m_isSaveRunning, running, &DocumentTab::saveRunningChanged);
}
void DocumentTab::setReadingMode(ReadingMode mode)
{
    assign(m_readingMode, mode, &DocumentTab::readingModeChanged);
}
void DocumentTab::setViewMode(ViewMode mode)
{
    assign(m_viewMode, mode, &DocumentTab::viewModeChanged);
}
void DocumentTab::setCurrentPageIndex(int index)
{
    assign(m_currentPageIndex, index, &DocumentTab::currentPageIndexChanged);
}

// The first reason that holds is the one shown: a signed PDF that is also uploaded is said to be
// locked by its signature.
std::optional<QString> DocumentTab::lockReason() const
{
    if (m_isSigned)
        return tr("Låst: PDF:en innehåller en signatur.");
    if (m_draft && m_draft->serverID)
        return tr("Låst: dokumentet är uppladdat till mirvo.");
    if (m_isDamaged)
        return tr("Låst: filen är skadad och kan inte sparas.");
    return std::nullopt;
}

// Adds the two states that pass by themselves, a write and a file check, after the lasting locks,
// so a lasting lock is never hidden behind a wait.
std::optional<QString> DocumentTab::editLockReason() const
{
    if (std::optional<QString> reason = lockReason())
        return reason;
    if (isWritingDocument())
        return tr("Dokumentet sparas …");
    if (m_isCheckingFile)
        return tr("Filen kontrolleras …");
    return std::nullopt;
}

std::optional<DraftParty> DocumentTab::partyForNewField(const DraftDocument &draft) const
{
    const QList<DraftParty> parties = draft.sortedParties();
    if (parties.isEmpty())
        return std::nullopt;
    auto chosen = std::find_if(parties.begin(), parties.end(),
                               [this](const DraftParty &party) { return party.id == m_fieldPartyID; });
    // An unset m_fieldPartyID, or one that names no party of this draft, falls back to the first
    // in sorted order.
    const DraftParty &party = chosen != parties.end() ? *chosen : parties.first();
    const bool signs =
        m_fieldType == PlacedFieldInputType::signature || m_fieldType == PlacedFieldInputType::initials;
    // Signature and initials fields need a party whose role is signer. No other party is tried: if
    // the first one is chosen by fallback and is not a signer, the answer is none even when the
    // second is.
    if (signs && party.role != SignerRole::signer.rawValue())
        return std::nullopt;
    return party;
}

bool DocumentTab::isEditableDraft() const
{
    if (!m_draft)
        return false;
    const QString draftStatus = DocumentStatus::draft.rawValue();
    // Without server detail the server counts as agreeing, so the draft's own status decides
    // alone. With it, both must say draft.
    const QString serverStatus = m_serverDetail ? m_serverDetail->status.rawValue() : draftStatus;
    return m_draft->status == draftStatus && serverStatus == draftStatus;
}

bool DocumentTab::allowsTool(ActiveTool tool) const
{
    switch (tool) {
    case ActiveTool::select:
        return true;
    case ActiveTool::fields:
        // Placing fields follows the draft's status and not lockReason, so a tab without a draft
        // allows it even when its PDF is signed.
        return !m_draft || isEditableDraft();
    default:
        // Asks lockReason, not editLockReason, so a tool is not refused just because a save or a
        // file check is running.
        return !lockReason();
    }
}

void DocumentTab::releaseSecurityScope() {}

// Reads the file in the calling thread; a caller that already has the result uses the other
// overload.
void DocumentTab::adoptDraft(const DraftDocument &draft, const QUrl &fileURL)
{
    adoptDraft(draft, fileURL, readPdfFile(fileURL));
}

void DocumentTab::adoptDraft(const DraftDocument &draft, const QUrl &fileURL, PdfOpenResult read)
{
    // Nothing asks for a password here: a locked copy is not adopted.
    const PdfOpenResult opened = unlockPdfFile(std::move(read), fileURL, {});
    const auto *file = std::get_if<OpenedPdfFile>(&opened);
    // Left before anything is changed, so a file that fails to open or needs a password leaves the
    // tab with its old URL, draft and document.
    if (!file)
        return;
    releaseSecurityScope();
    m_securityScopeActive = false;
    assign(m_url, std::optional<QUrl>(fileURL), &DocumentTab::urlChanged);
    setDraftID(draft.id);
    setDraft(draft);
    // The setters emit at once, so slots of urlChanged and draftChanged still see the old
    // document. The version is recorded before setDocument, so a slot of documentChanged finds the
    // one that belongs to the new file.
    m_fileVersion->set(FileVersion::ofSource(file->source));
    setDocument(file->document);
    setModified(false);
    setInspectorVisible(true);
    setInspectorPane(InspectorPane::parties);
    setDraftNoticeShown(true);
}

// For changes made inside the same document, where setDocument would see no difference and
// bindSearch would keep the old adapter.
void DocumentTab::notePagesChanged()
{
    ++m_pageRevision;
    emit pageRevisionChanged();
    // The pages' text changed (pages moved, or a line replaced in place): the search runs again.
    m_searchable = std::make_shared<PdfSearchableDocument>(m_document);
    // The new adapter has a new address, which is what makes the search restart. A worker still on
    // the old adapter keeps it alive until it ends.
    m_search->setDocument(m_searchable);
}
