#include "signing/FieldToolRow.h"

#include "document/DocumentTab.h"
#include "document/PlacedFieldDefaults.h"
#include "drafts/SyncEngine.h"
#include "signing/DraftLabels.h"
#include "signing/FieldSuggestions.h"
#include "signing/PartyColors.h"
#include "tasks/StartTask.h"
#include "widgets/ColorDot.h"
#include "widgets/Divider.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QComboBox>
#include <QFrame>
#include <QHBoxLayout>
#include <QPushButton>
#include <QSignalBlocker>
#include <QToolButton>

namespace {

QPushButton *linkButton(const QString &title, QWidget *parent)
{
    auto *button = new QPushButton(title, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { color: palette(link); border: none; padding: 0 0 0 6px; }"));
    return button;
}

QToolButton *rowButton(const QString &title, const QString &symbol, QWidget *parent)
{
    auto *button = new QToolButton(parent);
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    button->setMinimumSize(28, 26);
    button->setText(title);
    button->setToolTip(title);
    button->setAccessibleName(title);
    button->setIcon(systemSymbol(symbol));
    return button;
}

} // namespace

FieldToolRow::FieldToolRow(DocumentTab &tab, SyncEngine *sync, LanguageModel *model, QWidget *parent)
    : QWidget(parent), m_tab(&tab), m_sync(sync), m_model(model), m_partiesContent(new QWidget(this)),
      m_noParties(new ToneLabel(tr("Lägg till en part för att placera fält."), TextTone::secondary, this)),
      m_showParties(linkButton(tr("Visa parter"), this)), m_picker(new QComboBox(m_partiesContent)),
      m_suggest(rowButton(tr("Föreslå fält"), QStringLiteral("text.viewfinder"), m_partiesContent)),
      m_result(new ToneLabel(QString(), TextTone::secondary, m_partiesContent)),
      m_undo(linkButton(tr("Ångra"), m_partiesContent)),
      m_warning(new ToneLabel(QString(), TextTone::secondary, m_partiesContent))
{
    auto *row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(2);
    row->addWidget(m_noParties);
    row->addWidget(m_showParties);
    row->addWidget(m_partiesContent);

    auto *content = new QHBoxLayout(m_partiesContent);
    content->setContentsMargins(0, 0, 0, 0);
    content->setSpacing(2);
    m_picker->setAccessibleName(tr("Part"));
    m_picker->setSizeAdjustPolicy(QComboBox::AdjustToContents);
    content->addWidget(m_picker);
    content->addSpacing(8);
    for (const PlacedFieldInputType &type : fieldTypes()) {
        QToolButton *button =
            rowButton(DraftLabels::inputType(type), fieldSymbolName(type), m_partiesContent);
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, type] { selectFieldType(type); });
        content->addWidget(button);
        m_typeButtons.append(button);
    }
    content->addSpacing(8);
    QFrame *divider = makeDivider(Qt::Vertical);
    divider->setFixedHeight(16);
    content->addWidget(divider);
    content->addSpacing(8);
    m_suggest->setToolTip(tr("Placera fält vid dokumentets signaturrader"));
    content->addWidget(m_suggest);
    content->addWidget(m_result);
    content->addWidget(m_undo);
    m_warning->setContentsMargins(8, 0, 0, 0);
    content->addWidget(m_warning);

    connect(m_picker, &QComboBox::activated, this, [this](int index) {
        if (m_tab)
            m_tab->setFieldPartyID(m_picker->itemData(index).toUuid());
    });
    connect(m_showParties, &QPushButton::clicked, this, &FieldToolRow::showParties);
    connect(m_suggest, &QToolButton::clicked, this, [this] { startTask(suggestFields()); });
    connect(m_undo, &QPushButton::clicked, this, [this] {
        if (m_tab && m_tab->suggestedFieldIDs())
            undoSuggestion(*m_tab->suggestedFieldIDs());
    });

    for (auto signal : {&DocumentTab::fieldPartyIDChanged, &DocumentTab::fieldTypeChanged,
                        &DocumentTab::placingFieldChanged, &DocumentTab::suggestedFieldIDsChanged,
                        &DocumentTab::suggestingFieldsChanged, &DocumentTab::inspectorVisibleChanged,
                        &DocumentTab::inspectorPaneChanged})
        connect(&tab, signal, this, &FieldToolRow::refresh);
    connect(&tab, &DocumentTab::draftChanged, this, [this] {
        refillPicker();
        refresh();
    });
    refillPicker();
    refresh();
}

const QList<PlacedFieldInputType> &FieldToolRow::fieldTypes()
{
    static const QList<PlacedFieldInputType> types{
        PlacedFieldInputType::signature, PlacedFieldInputType::initials, PlacedFieldInputType::text,
        PlacedFieldInputType::date, PlacedFieldInputType::checkbox};
    return types;
}

QToolButton *FieldToolRow::typeButton(const PlacedFieldInputType &type) const
{
    const qsizetype index = fieldTypes().indexOf(type);
    return index < 0 ? nullptr : m_typeButtons.at(index);
}

std::optional<QUuid> FieldToolRow::partySelection() const
{
    if (!m_tab || !m_tab->draft())
        return std::nullopt;
    const QList<DraftParty> parties = m_tab->draft()->sortedParties();
    if (m_tab->fieldPartyID())
        return m_tab->fieldPartyID();
    if (parties.isEmpty())
        return std::nullopt;
    return parties.first().id;
}

void FieldToolRow::setPartySelection(const QUuid &partyID)
{
    if (m_tab)
        m_tab->setFieldPartyID(partyID);
}

void FieldToolRow::selectFieldType(const PlacedFieldInputType &type)
{
    if (!m_tab)
        return;
    const bool placing = m_tab->isPlacingField() ? m_tab->fieldType() != type : true;
    m_tab->setPlacingField(placing);
    m_tab->setFieldType(type);
    if (m_tab->suggestedFieldIDs())
        m_tab->setSuggestedFieldIDs(std::nullopt);
}

void FieldToolRow::showParties()
{
    if (!m_tab)
        return;
    m_tab->setInspectorVisible(true);
    m_tab->setInspectorPane(InspectorPane::parties);
}

QCoro::Task<> FieldToolRow::suggestFields()
{
    QPointer<FieldToolRow> self(this);
    QPointer<DocumentTab> tab = m_tab;
    if (!m_sync || !tab || tab->isSuggestingFields())
        co_return;
    // The flag lives on the tab: a row built anew while this run is on must not start another.
    tab->setSuggestingFields(true);
    struct EndRun {
        QPointer<DocumentTab> tab;
        QPointer<FieldToolRow> row;
        ~EndRun()
        {
            if (tab)
                tab->setSuggestingFields(false);
            if (row)
                emit row->suggestionFinished();
        }
    } endRun{tab, self};
    QStringList ids;
    try {
        QCoro::Task<QStringList> placing = FieldSuggestions::placeSuggestedFields(*tab, *m_sync, m_model);
        ids = co_await std::move(placing);
    } catch (const std::exception &) {
        ids.clear(); // nothing placed is told as such
    }
    if (tab)
        tab->setSuggestedFieldIDs(ids);
}

void FieldToolRow::undoSuggestion(const QStringList &ids)
{
    if (!m_tab)
        return;
    if (m_sync)
        FieldSuggestions::removeSuggestedFields(ids, *m_tab, *m_sync);
    if (m_tab)
        m_tab->setSuggestedFieldIDs(std::nullopt);
}

void FieldToolRow::refillPicker()
{
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    if (!m_tab || !m_tab->draft())
        return;
    const DraftDocument &draft = *m_tab->draft();
    for (const DraftParty &party : draft.sortedParties()) {
        m_picker->addItem(colorDotIcon(PartyColors::partyColor(party.id, draft)),
                          party.name.isEmpty() ? tr("Namnlös part") : party.name, party.id);
    }
}

void FieldToolRow::refresh()
{
    if (!m_tab)
        return;
    const bool hasParties = m_tab->draft() && !m_tab->draft()->parties.isEmpty();
    m_noParties->setVisible(!hasParties);
    m_showParties->setVisible(
        !hasParties && !(m_tab->isInspectorVisible() && m_tab->inspectorPane() == InspectorPane::parties));
    m_partiesContent->setVisible(hasParties);
    if (!hasParties)
        return;

    {
        const QSignalBlocker blocker(m_picker);
        const std::optional<QUuid> selected = partySelection();
        m_picker->setCurrentIndex(selected ? m_picker->findData(*selected) : -1);
    }
    for (qsizetype i = 0; i < fieldTypes().size(); ++i)
        m_typeButtons.at(i)->setChecked(m_tab->isPlacingField() && m_tab->fieldType() == fieldTypes().at(i));

    const std::optional<QStringList> &suggested = m_tab->suggestedFieldIDs();
    m_suggest->setVisible(!suggested);
    m_suggest->setEnabled(!m_tab->isSuggestingFields());
    m_result->setVisible(suggested.has_value());
    m_undo->setVisible(suggested && !suggested->isEmpty());
    if (suggested) {
        m_result->setText(suggested->isEmpty() ? tr("Hittade inga signaturrader.")
                                               : tr("La till %1 fält.").arg(suggested->size()));
    }

    const bool warns = m_tab->isPlacingField() && !m_tab->partyForNewField(*m_tab->draft());
    m_warning->setVisible(warns);
    if (warns)
        m_warning->setText(tr("%1 kräver en undertecknare.").arg(DraftLabels::inputType(m_tab->fieldType())));
}
