/*
 * Runs two jobs for the same PDF bytes, a signature check on a worker thread and a service lookup
 * in a coroutine, and merges their results into one list. The first show event starts a run, and
 * later changes of the bytes restart it. Each run takes a new number, which both jobs carry back
 * so that a late result can be told from a current one. Whichever job ends first, the reports are
 * shown first: an early lookup answer waits in m_lookupAnswer until the check is done.
 */
#include "signing/SignaturePanelView.h"

#include "service/AppConfig.h"
#include "service/MirvoIssuance.h"
#include "service/URLSessionTransport.h"
#include "signing/SignatureList.h"
#include "tasks/StartTask.h"

#include <QFutureWatcher>
#include <QPointer>
#include <QVBoxLayout>
#include <QtConcurrent/QtConcurrentRun>

namespace {

QCoro::Task<bool> lookUpAtService(QByteArray pdf, QUrl baseURL, RequestCancellationPtr cancellation)
{
    // The transport is a local of the coroutine, so it stays alive while the lookup is suspended.
    URLSessionTransport transport;
    co_return co_await MirvoIssuance::lookup(std::move(pdf), std::move(baseURL), transport,
                                             std::move(cancellation));
}

QList<PDFSignatureReport> validateShipped(const QByteArray &pdf)
{
    return PDFSignatureReport::validateSignatures(pdf);
}

} // namespace

SignaturePanelView::Work SignaturePanelView::Work::standard(const QUrl &baseURL)
{
    return {validateShipped, [baseURL](QByteArray pdf, RequestCancellationPtr cancellation) {
                return lookUpAtService(std::move(pdf), baseURL, std::move(cancellation));
            }};
}

SignaturePanelView::Work SignaturePanelView::Work::standard()
{
    return {validateShipped, [](QByteArray pdf, RequestCancellationPtr cancellation) {
                return lookUpAtService(std::move(pdf), AppConfig::defaults().baseURL,
                                       std::move(cancellation));
            }};
}

SignaturePanelView::SignaturePanelView(QByteArray pdfData, QWidget *parent)
    : SignaturePanelView(std::move(pdfData), Work::standard(), parent)
{
}

SignaturePanelView::SignaturePanelView(QByteArray pdfData, Work work, QWidget *parent)
    : QWidget(parent), m_pdfData(std::move(pdfData)), m_work(std::move(work)), m_list(new SignatureList(this))
{
    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(m_list);
}

SignaturePanelView::~SignaturePanelView()
{
    if (m_cancellation)
        m_cancellation->cancel();
}

void SignaturePanelView::showEvent(QShowEvent *event)
{
    QWidget::showEvent(event);
    if (!m_started) {
        // Hiding and showing the pane again must not repeat the check.
        m_started = true;
        start();
    }
}

void SignaturePanelView::setPdfData(const QByteArray &pdfData)
{
    if (pdfData == m_pdfData)
        return;
    m_pdfData = pdfData;
    if (m_started)
        start();
}

void SignaturePanelView::start()
{
    // With run 1 pending, new bytes make m_run 2, so whatever run 1 delivers fails the comparison
    // and is dropped, even if cancelling came too late.
    const quint64 run = ++m_run;
    if (m_cancellation)
        m_cancellation->cancel();
    m_cancellation = std::make_shared<RequestCancellation>();
    m_reports.reset();
    m_issuedByMirvo = false;
    m_lookupAnswer.reset();
    showState();

    auto *watcher = new QFutureWatcher<QList<PDFSignatureReport>>(this);
    connect(watcher, &QFutureWatcher<QList<PDFSignatureReport>>::finished, this, [this, watcher, run] {
        watcher->deleteLater();
        if (run != m_run)
            return;
        m_reports = watcher->result();
        showState();
        if (m_lookupAnswer)
            storeLookup(run, *m_lookupAnswer);
    });
    // Set after the connection, so that a check that finishes at once is still reported.
    watcher->setFuture(QtConcurrent::run(m_work.validate, m_pdfData));

    startTask(awaitLookup(QPointer<SignaturePanelView>(this), run, m_work.lookup(m_pdfData, m_cancellation)));
}

// Static, with a guarded pointer, because the pane may be deleted while this waits.
QCoro::Task<> SignaturePanelView::awaitLookup(QPointer<SignaturePanelView> pane, quint64 run,
                                              QCoro::Task<bool> lookup)
{
    bool issued = false;
    try {
        issued = co_await std::move(lookup);
    } catch (...) {
        // No network, a refusal or an unreadable answer all mean: not shown as issued.
        issued = false;
    }
    if (pane)
        pane->storeLookup(run, issued);
}

void SignaturePanelView::storeLookup(quint64 run, bool issued)
{
    if (run != m_run)
        return;
    // The issued line never shows before the rows.
    if (!m_reports) {
        m_lookupAnswer = issued;
        return;
    }
    m_lookupAnswer.reset();
    // A run starts as not issued, so a negative answer changes nothing and the list is not
    // rebuilt.
    if (m_issuedByMirvo == issued)
        return;
    m_issuedByMirvo = issued;
    showState();
}

void SignaturePanelView::showState()
{
    m_list->setContent(m_reports, m_issuedByMirvo);
    emit contentChanged();
}
