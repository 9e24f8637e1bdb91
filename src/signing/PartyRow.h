// One party of the parties pane: a circle in the party's colour with its initials, the name, and
// under it the party's progress on the service or else its contact and role; on the right its
// place in the signing order when the parties sign one after another. It reports clicks and
// context-menu requests; what they do belongs to the pane.
#pragma once

#include "drafts/DraftModels.h"
#include "service/DocumentWireTypes.h"
#include "signing/PartyRowText.h"

#include <QWidget>

#include <optional>

class ElidedLabel;
class ToneLabel;

class PartyRow : public QWidget {
    Q_OBJECT

public:
    PartyRow(const DraftParty &party, const DraftDocument &draft, bool isSequential,
             const std::optional<DocumentSigner> &signer, QWidget *parent = nullptr);

    const QUuid &partyID() const { return m_partyID; }
    QString initials() const { return m_initials; }
    QString nameText() const;
    // The name as drawn at the row's width, cut with "…" when it has no room; the whole name is
    // its tooltip.
    QString shownName() const;
    QString nameToolTip() const;
    // The status line when there is one, else the subtitle; empty when the row has one line.
    QString secondLine() const;
    // The second line as drawn: a subtitle without room loses its middle.
    QString shownSecondLine() const;
    // Empty when no order number shows.
    QString orderText() const;

signals:
    void clicked();
    void contextMenuRequested(const QPoint &globalPosition);

protected:
    void paintEvent(QPaintEvent *event) override;
    void mouseReleaseEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;

private:
    QUuid m_partyID;
    QString m_initials;
    QColor m_color;
    ElidedLabel *m_name;
    ElidedLabel *m_secondLine;
    PartyRowText::Tone m_secondTone = PartyRowText::Tone::secondary;
    ToneLabel *m_order = nullptr;
};
