// What a tab's canvas has around it: in a row of its own under the pages (an information bar, so
// nothing covers a page) the sent draft's status line, the reason the PDF is locked, or the notice
// that a PDF just made a draft is now saved in the draft (until the user closes it); the send sheet
// while the tab asks for it; the one read of the service's copy of an uploaded draft that every
// view of the tab goes by (after a sync of a draft still being prepared; again when the sign-in,
// the draft's service id or its being sent changes); and the rules that run when the user picks
// another tool. One per open tab, living as long as its canvas.
#pragma once

#include "service/RequestCancellation.h"

#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include <optional>

class AppState;
class CapsuleBanner;
class DocumentTab;
class InfoBar;
class PDFKitView;
class QAbstractButton;
class QLabel;
class QWidget;
class SendSheet;
class SentStatusLine;
class SyncEngine;

class DocumentScreen : public QObject {
    Q_OBJECT

public:
    // The notices go into the canvas's information bar; the canvas also parents the screen.
    DocumentScreen(AppState &state, DocumentTab &tab, SyncEngine *sync, PDFKitView &canvas);
    ~DocumentScreen() override;

    // The tab's PDF may not be changed (signed, or its draft uploaded).
    bool isLocked() const;
    // The draft is on the service and no longer "DRAFT" there.
    bool isSent() const;
    // Signed in with an engine, and the draft is on the service.
    bool canRefresh() const;

    // The row under the pages that holds the notices; shown while one of them is.
    InfoBar *infoBar() const { return m_bar; }
    // The banner shown now (both fade in and out): the status line, the lock capsule, or null.
    SentStatusLine *statusLine() const;
    CapsuleBanner *lockBanner() const;
    QLabel *lockLabel() const { return m_lockLabel; }
    // The notice that saves go to the draft, while shown; its text and its close button.
    CapsuleBanner *draftNotice() const;
    QLabel *draftNoticeLabel() const { return m_noticeLabel; }
    QAbstractButton *draftNoticeCloseButton() const { return m_noticeClose; }
    // The send sheet while it is open.
    SendSheet *sendSheet() const;

    // After the user picked another tool: leaves the annotation selection behind, and for the
    // fields tool without parties opens the parties pane.
    void toolDidChange();
    // Falls back to the select tool when the tab does not allow the active one, and turns markup
    // mode off when the tab is locked.
    void checkTool();

private:
    void updateBanner();
    // Fades the banner in or out when show differs from shown, which follows it.
    static void showBanner(CapsuleBanner &banner, bool &shown, bool show);
    void presentSheet();
    void followRefresh();
    QCoro::Task<> refreshServerDetail(RequestCancellationPtr cancellation);

    AppState &m_state;
    QPointer<DocumentTab> m_tab;
    QPointer<SyncEngine> m_sync;
    PDFKitView &m_canvas;
    InfoBar *m_bar;
    QPointer<SentStatusLine> m_statusLine;
    CapsuleBanner *m_lock;
    QLabel *m_lockLabel;
    CapsuleBanner *m_notice;
    QLabel *m_noticeLabel;
    QAbstractButton *m_noticeClose;
    QPointer<SendSheet> m_sheet;
    // What the last read was for: none when nothing can be read.
    struct RefreshKey {
        QString serverID;
        bool sent = false;
        bool operator==(const RefreshKey &) const = default;
    };
    std::optional<std::optional<RefreshKey>> m_refreshKey;
    RequestCancellationPtr m_refresh;
    bool m_lockShown = false;
    bool m_noticeShown = false;
};
