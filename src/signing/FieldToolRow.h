// The tool-options row while the fields tool is active: the party new fields go to, the field
// type (which also turns placing on and off), "Föreslå fält" with its result and undo, and a
// warning when the chosen party cannot take the chosen type. Placing itself happens on the page;
// this row only writes the tab's field-placing state. Without parties it points to the parties
// pane instead.
#pragma once

#include "service/WireVocabularies.h"

#include <QPointer>
#include <QWidget>

#include <qcoro/qcorotask.h>

#include <optional>

class DocumentTab;
class LanguageModel;
class QComboBox;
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
    QComboBox *partyPicker() const { return m_picker; }
    QToolButton *typeButton(const PlacedFieldInputType &type) const;
    QToolButton *suggestButton() const { return m_suggest; }
    QLabel *resultText() const { return m_result; }
    QPushButton *undoButton() const { return m_undo; }
    QLabel *warning() const { return m_warning; }

signals:
    // A suggestion run ended, whatever it placed.
    void suggestionFinished();

private:
    void refresh();
    void refillPicker();

    QPointer<DocumentTab> m_tab;
    QPointer<SyncEngine> m_sync;
    LanguageModel *m_model;
    QWidget *m_partiesContent;
    QLabel *m_noParties;
    QPushButton *m_showParties;
    QComboBox *m_picker;
    QList<QToolButton *> m_typeButtons;
    QToolButton *m_suggest;
    QLabel *m_result;
    QPushButton *m_undo;
    QLabel *m_warning;
};
