// The toolbar's button for how far the tab's draft is in step with the service: the status's
// symbol and title (orange for a conflict or a failure, pulsing while a sync runs), its title as
// the tooltip. A press opens the popover below it, a second press closes it. It reads the engine
// on every change of the draft's status.
#pragma once

#include "signing/SyncStatusPresentation.h"

#include <QPointer>
#include <QToolButton>
#include <QUuid>

class DocumentTab;
class QVariantAnimation;
class SyncEngine;
class SyncStatusPopover;

class SyncStatusButton : public QToolButton {
    Q_OBJECT

public:
    SyncStatusButton(DocumentTab &tab, QUuid draftID, SyncEngine &sync, QWidget *parent = nullptr);

    QString symbol() const;
    QString title() const;
    bool isWarning() const;
    bool isPulsing() const;

    // Opens the popover below anchor (this button when none: another one stands for it while the
    // toolbar has no room for it), or closes the one open.
    void togglePopover(QWidget *anchor = nullptr);
    // The open popover, null while none is.
    SyncStatusPopover *popover() const;

protected:
    void changeEvent(QEvent *event) override;

private:
    void update();
    void paintIcon();

    QPointer<DocumentTab> m_tab;
    QUuid m_draftID;
    SyncEngine &m_sync;
    SyncStatusPresentation m_shown;
    QVariantAnimation *m_pulse;
    double m_opacity = 1;
    QPointer<SyncStatusPopover> m_popover;
};
