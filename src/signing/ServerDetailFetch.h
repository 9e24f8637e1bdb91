// Reads the service's copy of a tab's document into the tab. A failed read leaves the tab without
// one (its draft's own status counts again); a read given up, because the view that asked is
// rebuilt or gone, changes nothing, so what the tab showed stays.
#pragma once

#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "service/RequestCancellation.h"

class APIClient;
class DocumentTab;

// Never throws.
QCoro::Task<> fetchServerDetail(QPointer<DocumentTab> tab, APIClient &api, QString documentID,
                                RequestCancellationPtr cancellation);
