// The tool-options row while the fields tool is active: the party new fields go to, the field
// type (which also turns placing on and off), "Föreslå fält" with its result and undo, and a
// warning when the chosen party cannot take the chosen type. Placing itself happens on the page;
// this row only writes the tab's field-placing state. Without parties it points to the parties
// pane instead. It lays out its items itself and gives way in a narrow window as FieldToolPlan
// says: the picker cuts the party's name, then the buttons drop their text (Kryssruta, Datum,
// Text, Initialer, Signatur, then "Föreslå fält"), then the messages are cut; nothing overlaps.
#pragma once

#include "service/WireVocabularies.h"
#include "signing/FieldToolPlan.h"
#include "widgets/ToolButtonMeasure.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class DocumentTab;
class ElidedLabel;
class LanguageModel;
class PartyPicker;
class QFrame;
class QLabel;
class QPushButton;
class QToolButton;
class SyncEngine;

class FieldToolRow : public QWidget {
    Q_OBJECT

public:
    // model answers which signer signs a suggested block; null means none (the layout decides).
    FieldToolRow(DocumentTab &tab, SyncEngine *sync, LanguageModel *model = nullptr,
                 QWidget *parent = nullptr);

    // Signature, initials, text, date, checkbox.
    static const QList<PlacedFieldInputType> &fieldTypes();

    // The chosen party, else the first by position; none without parties.
    std::optional<QUuid> partySelection() const;
    void setPartySelection(const QUuid &partyID);
    // The type's button: the type again while placing turns placing off, any other click on.
    void selectFieldType(const PlacedFieldInputType &type);
    void showParties();
    // Places fields at the document's signature lines; one run per tab at a time.
    QCoro::Task<> suggestFields();
    void undoSuggestion(const QStringList &ids);

    QLabel *noPartiesText() const { return m_noParties; }
    QPushButton *showPartiesButton() const { return m_showParties; }
    PartyPicker *partyPicker() const { return m_picker; }
    QToolButton *typeButton(const PlacedFieldInputType &type) const;
    QToolButton *suggestButton() const { return m_suggest; }
    ElidedLabel *resultText() const { return m_result; }
    QPushButton *undoButton() const { return m_undo; }
    ElidedLabel *warning() const { return m_warning; }
    // The buttons in the order they drop their text when the row is narrow.
    QList<QToolButton *> buttonsInGivingWayOrder() const;

    // As wide as every item whole.
    QSize sizeHint() const override;
    // Narrow enough for any window: the row makes its items fit.
    QSize minimumSizeHint() const override;

signals:
    // A suggestion run ended, whatever it placed.
    void suggestionFinished();

protected:
    bool event(QEvent *event) override;

private:
    void refresh();
    void refillPicker();
    bool hasParties() const;
    // The shown items' widths, measured once for what the row shows now.
    const FieldToolMeasures &measures() const;
    void forgetMeasures();
    void layOut();
    int rowHeight() const;

    QPointer<DocumentTab> m_tab;
    QPointer<SyncEngine> m_sync;
    LanguageModel *m_model;
    QLabel *m_noParties;
    QPushButton *m_showParties;
    PartyPicker *m_picker;
    QList<QToolButton *> m_typeButtons;
    QFrame *m_divider;
    QToolButton *m_suggest;
    ElidedLabel *m_result;
    QPushButton *m_undo;
    ElidedLabel *m_warning;
    ToolButtonMeasure m_measure;
    mutable std::optional<FieldToolMeasures> m_measures;
    bool m_layingOut = false;
};
