// The inspector's signatures pane for the bytes of one PDF file: it checks the signatures off the
// GUI thread and, beside that, asks the service whether it issued the file, and shows the rows as
// soon as the check is done and the issued line only after them. It never blocks the GUI thread.
// When the bytes change the pane starts over; what an earlier run finds later is dropped, and a
// pane that is gone is never touched.
#pragma once

#include "service/RequestCancellation.h"
#include "signatures/PDFSignatureReport.h"

#include <QByteArray>
#include <QList>
#include <QUrl>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <functional>
#include <optional>

class SignatureList;

class SignaturePanelView : public QWidget {
    Q_OBJECT

public:
    // The two pieces of work, replaceable for tests.
    struct Work {
        // Runs on a worker thread.
        std::function<QList<PDFSignatureReport>(const QByteArray &pdf)> validate;
        // Runs on the GUI thread; any exception counts as not issued.
        std::function<QCoro::Task<bool>(QByteArray pdf, RequestCancellationPtr cancellation)> lookup;

        // The signatures validated with the application's trust; the service at baseURL.
        static Work standard(const QUrl &baseURL);
        // The same with the build's base URL, read afresh for each lookup.
        static Work standard();
    };

    explicit SignaturePanelView(QByteArray pdfData, QWidget *parent = nullptr);
    SignaturePanelView(QByteArray pdfData, Work work, QWidget *parent = nullptr);
    ~SignaturePanelView() override;

    const QByteArray &pdfData() const { return m_pdfData; }
    // New bytes start a new run at once (the same bytes change nothing).
    void setPdfData(const QByteArray &pdfData);

    // None while the signatures are being checked.
    const std::optional<QList<PDFSignatureReport>> &reports() const { return m_reports; }
    bool issuedByMirvo() const { return m_issuedByMirvo; }
    SignatureList *list() const { return m_list; }

signals:
    // The list shows something new: the checking text, the rows, or the issued line.
    void contentChanged();

protected:
    void showEvent(QShowEvent *event) override;

private:
    void start();
    void showState();
    void storeLookup(quint64 run, bool issued);
    static QCoro::Task<> awaitLookup(QPointer<SignaturePanelView> pane, quint64 run,
                                     QCoro::Task<bool> lookup);

    QByteArray m_pdfData;
    Work m_work;
    SignatureList *m_list;
    std::optional<QList<PDFSignatureReport>> m_reports;
    bool m_issuedByMirvo = false;
    // The lookup's answer for the current run, kept until the rows are shown.
    std::optional<bool> m_lookupAnswer;
    // Each run has its own number; results carrying an older one are dropped.
    quint64 m_run = 0;
    bool m_started = false;
    RequestCancellationPtr m_cancellation;
};
