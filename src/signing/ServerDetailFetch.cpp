/*
 * Awaits the document and writes the result to the tab in one place; failures other than
 * cancellation arrive there as an empty detail.
 */
#include "signing/ServerDetailFetch.h"

#include "document/DocumentTab.h"
#include "service/APIClient.h"
#include "service/TaskCancelled.h"

QCoro::Task<> fetchServerDetail(QPointer<DocumentTab> tab, APIClient &api, QString documentID,
                                RequestCancellationPtr cancellation)
{
    std::optional<DocumentDetail> detail;
    try {
        detail = co_await api.document(documentID, cancellation);
    } catch (const TaskCancelled &) {
        co_return;
    } catch (...) {
        detail.reset();
    }
    // Checked after the await, because the tab can close while it runs.
    if (!tab || (cancellation && cancellation->isCancelled()))
        co_return;
    tab->setServerDetail(detail);
}
