#include "document/AppState.h"

#include "document/PdfFileOpening.h"
#include "document/PdfReadBatches.h"
#include "platform/pdf/PdfPage.h"
#include "tasks/StartTask.h"

void AppState::mergeDocuments(const QList<QUrl> &urls)
{
    // The files are read in the file pool; the password questions and the tab come on this thread
    // once all are read.
    m_mergeReads->read(urls, [this, urls](QList<PdfOpenResult> reads) {
        QPointer<AppState> self(this);
        platform::PdfDocument merged = platform::PdfDocument::create();
        for (qsizetype file = 0; file < reads.size() && file < urls.size(); ++file) {
            const PdfOpenResult opened =
                unlockPdfFile(std::move(reads[file]), urls.at(file), m_passwordPrompt);
            // Quitting while a password is asked for abandons the merge.
            if (!self)
                return;
            const auto *source = std::get_if<OpenedPdfFile>(&opened);
            if (!source)
                continue;
            const int count = source->document.pageCount();
            for (int index = 0; index < count; ++index) {
                try {
                    merged.insertPageCopy(merged.pageCount(), source->document, index);
                } catch (const platform::PdfError &) {
                    // A page that cannot be copied is left out.
                }
            }
        }
        if (merged.pageCount() == 0)
            return;

        auto *tab = new DocumentTab(merged, std::nullopt, false, std::nullopt, this);
        tab->setTitle(QStringLiteral("Sammanfogad PDF"));
        tab->setModified(true);
        appendTab(tab);
    });
    if (m_mergeReads->isReading())
        emit mergingChanged();
}

void AppState::closeTab(const QUuid &id)
{
    for (DocumentTab *tab : m_tabs) {
        if (tab->id() == id) {
            if (tab->isModified()) {
                setTabPendingClose(tab);
                return;
            }
            break;
        }
    }
    removeTab(id);
}

void AppState::removeTab(const QUuid &id)
{
    QList<DocumentTab *> removed;
    for (DocumentTab *tab : m_tabs) {
        if (tab->id() == id)
            removed.append(tab);
    }
    if (!removed.isEmpty()) {
        removed.first()->releaseSecurityScope();
        for (DocumentTab *tab : removed)
            m_tabs.removeOne(tab);
        emit tabsChanged();
    }
    if (m_activeTabID == id)
        setActiveTabID(m_tabs.isEmpty() ? std::nullopt : std::optional(m_tabs.last()->id()));
    setTabPendingClose(nullptr);
    // Deleted later: a save of the tab may still be finishing.
    for (DocumentTab *tab : removed)
        tab->deleteLater();
}

void AppState::saveActiveTab()
{
    if (DocumentTab *tab = activeTab())
        startTask(tab->save());
}

void AppState::setTabPendingClose(DocumentTab *tab)
{
    m_tabPendingClose = tab;
    emit tabPendingCloseChanged();
}
