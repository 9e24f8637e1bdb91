/*
 * Shows the tools for placing fields on a draft and lays them out by hand, without a QLayout. The
 * tab holds the state: clicks write the party, field type and suggestion result to it, and its
 * change signals lead back to refresh(), which sets the items' visibility, texts and checks.
 * refresh() then drops the cached measures and calls layOut(), which feeds measures() to
 * planFieldTools() and positions the items from the plan. The gaps counted in measures() must
 * match those used in layOut(), or the plan no longer fits the row.
 */
#include "signing/FieldToolRow.h"

#include "document/DocumentTab.h"
#include "document/PlacedFieldDefaults.h"
#include "drafts/SyncEngine.h"
#include "signing/DraftLabels.h"
#include "signing/FieldSuggestions.h"
#include "signing/Graphemes.h"
#include "signing/PartyColors.h"
#include "signing/PartyPicker.h"
#include "tasks/StartTask.h"
#include "widgets/ColorDot.h"
#include "widgets/Divider.h"
#include "widgets/ElidedLabel.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QEvent>
#include <QFrame>
#include <QHash>
#include <QPushButton>
#include <QScopeGuard>
#include <QScopedValueRollback>
#include <QSignalBlocker>
#include <QToolButton>

#include <algorithm>

namespace {

// The row's margins, the gap between two items, and the wider one that sets groups apart.
constexpr int kMargin = 10;
constexpr int kSpacing = 2;
// The wider gap includes the normal one: 2 + 8 = 10, so it is used instead of kSpacing, not on top
// of it.
constexpr int kGroupGap = kSpacing + 8;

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

ElidedLabel *messageLabel(QWidget *parent)
{
    auto *label = new ElidedLabel(QString(), parent);
    label->setTone(TextTone::secondary);
    return label;
}

// A widget without a size hint reports -1, which the 0 keeps out of the sums. The minimum counts
// too: a row button with a hint of 24 still takes its 28.
int wantedWidth(const QWidget *widget)
{
    return std::max({widget->sizeHint().width(), widget->minimumWidth(), 0});
}

int wantedHeight(const QWidget *widget)
{
    return std::max({widget->sizeHint().height(), widget->minimumHeight(), 0});
}

// A message cut to a few letters and "…" at the least.
int leastMessageWidth(const ElidedLabel *label)
{
    // A text just one letter over the limit stays whole, since "…" in place of a single letter
    // would save next to nothing. The result is capped at the wanted width, so a message's least
    // never exceeds its preferred width.
    const QString text = label->text();
    const QString kept = graphemeCount(text) > PartyPicker::keptLetters + 1
                             ? leadingGraphemes(text, PartyPicker::keptLetters) + QStringLiteral("…")
                             : text;
    return std::min(wantedWidth(label), label->fontMetrics().horizontalAdvance(kept) + 1);
}

} // namespace

FieldToolRow::FieldToolRow(DocumentTab &tab, SyncEngine *sync, LanguageModel *model, QWidget *parent)
    : QWidget(parent), m_tab(&tab), m_sync(sync), m_model(model),
      m_noParties(new ToneLabel(tr("Lägg till en part för att placera fält."), TextTone::secondary, this)),
      m_showParties(linkButton(tr("Visa parter"), this)), m_picker(new PartyPicker(this)),
      m_divider(makeDivider(Qt::Vertical)),
      m_suggest(rowButton(tr("Föreslå fält"), QStringLiteral("text.viewfinder"), this)),
      m_result(messageLabel(this)), m_undo(linkButton(tr("Ångra"), this)), m_warning(messageLabel(this))
{
    // The height is fixed to the size hint, while the width is whatever the parent gives; layOut()
    // copes with the rest.
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    m_picker->setAccessibleName(tr("Part"));
    // The buttons are appended in the order of fieldTypes(), so one index serves both lists;
    // typeButton() and refresh() rely on that.
    for (const PlacedFieldInputType &type : fieldTypes()) {
        QToolButton *button = rowButton(DraftLabels::inputType(type), fieldSymbolName(type), this);
        button->setCheckable(true);
        connect(button, &QToolButton::clicked, this, [this, type] { selectFieldType(type); });
        m_typeButtons.append(button);
    }
    // The divider was made without a parent. As a child it is owned by the row and counted by
    // rowHeight().
    m_divider->setParent(this);
    m_divider->setFixedHeight(16);
    m_suggest->setToolTip(tr("Placera fält vid dokumentets signaturrader"));
    // Tab goes through the items as they stand, left to right.
    QWidget *previous = m_picker;
    for (QWidget *next :
         QList<QWidget *>(m_typeButtons.begin(), m_typeButtons.end()) + QList<QWidget *>{m_suggest, m_undo}) {
        setTabOrder(previous, next);
        previous = next;
    }

    // QComboBox emits activated for the user's choice only, so the index set by refresh() does not
    // come back here as a new selection.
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
    // The picker is refilled first, because refresh() looks up the selected party among its items.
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

// The party chosen on the tab wins; until one is chosen, the first in sorted order stands in,
// without being written to the tab.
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
    // Decided before either setter runs, as it compares with the old state. With signature active,
    // a click on date goes on placing, now dates; a second click on date stops placing.
    const bool placing = m_tab->isPlacingField() ? m_tab->fieldType() != type : true;
    m_tab->setPlacingField(placing);
    m_tab->setFieldType(type);
    // Picking a tool by hand ends the report on the last suggestion, which brings the suggest
    // button back. The fields it placed stay.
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
    // Both pointers live in the coroutine, because the row itself may be destroyed while it is
    // suspended. After the co_await no member is touched, only these.
    QPointer<FieldToolRow> self(this);
    QPointer<DocumentTab> tab = m_tab;
    if (!m_sync || !tab || tab->isSuggestingFields())
        co_return;
    // The flag lives on the tab: a row built anew while this run is on must not start another.
    tab->setSuggestingFields(true);
    // Ends the run on whichever way the coroutine leaves, so the tab cannot stay marked as busy.
    // It is destroyed after the ids have been set below, so the result is in place before the flag
    // drops and suggestionFinished goes out.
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
    // An empty list is still a result: refresh() then tells that no signature lines were found.
    // Only nullopt means that there is nothing to report.
    if (tab)
        tab->setSuggestedFieldIDs(ids);
}

void FieldToolRow::undoSuggestion(const QStringList &ids)
{
    if (!m_tab)
        return;
    if (m_sync)
        FieldSuggestions::removeSuggestedFields(ids, *m_tab, *m_sync);
    // Tested again, since the removal above runs code outside this class.
    if (m_tab)
        m_tab->setSuggestedFieldIDs(std::nullopt);
}

void FieldToolRow::refillPicker()
{
    // Clearing and adding items move the current index; blocked, these steps are not announced as
    // selections. The right index is set by the refresh() that follows.
    const QSignalBlocker blocker(m_picker);
    m_picker->clear();
    if (!m_tab || !m_tab->draft())
        return;
    const DraftDocument &draft = *m_tab->draft();
    for (const DraftParty &party : draft.sortedParties()) {
        // The party id goes in as item data and is what selections are matched by; names may be
        // empty or shared by two parties.
        m_picker->addItem(colorDotIcon(PartyColors::partyColor(party.id, draft)),
                          party.name.isEmpty() ? tr("Namnlös part") : party.name, party.id);
    }
}

// False also when the tab or its draft is gone. refresh(), measures() and layOut() all branch on
// this, so they agree on which of the row's two forms is shown.
bool FieldToolRow::hasParties() const
{
    return m_tab && m_tab->draft() && !m_tab->draft()->parties.isEmpty();
}

void FieldToolRow::refresh()
{
    if (!m_tab)
        return;
    // Whatever this changes, the row is laid out anew on the way out.
    const auto layOutAfter = qScopeGuard([this] {
        // Texts and visibility may have changed, so the old widths must go before the layout. As a
        // scope guard this also covers the early return for a draft without parties.
        forgetMeasures();
        layOut();
    });
    const bool parties = hasParties();
    m_noParties->setVisible(!parties);
    // The link is pointless while the parties pane is already open, so it hides then.
    m_showParties->setVisible(
        !parties && !(m_tab->isInspectorVisible() && m_tab->inspectorPane() == InspectorPane::parties));
    for (QWidget *item :
         QList<QWidget *>{m_picker, m_divider} + QList<QWidget *>(m_typeButtons.begin(), m_typeButtons.end()))
        item->setVisible(parties);
    if (!parties) {
        for (QWidget *item : std::initializer_list<QWidget *>{m_suggest, m_result, m_undo, m_warning})
            item->setVisible(false);
        return;
    }

    {
        const QSignalBlocker blocker(m_picker);
        const std::optional<QUuid> selected = partySelection();
        // An id that the picker lacks gives -1, which leaves it with no selection.
        m_picker->setCurrentIndex(selected ? m_picker->findData(*selected) : -1);
    }
    // The whole name, however much of it the picker shows.
    m_picker->setToolTip(m_picker->currentText());
    // A click has already toggled the checkable button by itself; this brings it back in line with
    // the tab. setChecked does not emit clicked, so selectFieldType() is not called again.
    for (qsizetype i = 0; i < fieldTypes().size(); ++i)
        m_typeButtons.at(i)->setChecked(m_tab->isPlacingField() && m_tab->fieldType() == fieldTypes().at(i));

    const std::optional<QStringList> &suggested = m_tab->suggestedFieldIDs();
    // The suggest button and the result share one place in the row: exactly one of them is shown
    // while there are parties.
    m_suggest->setVisible(!suggested);
    m_suggest->setEnabled(!m_tab->isSuggestingFields());
    m_result->setVisible(suggested.has_value());
    m_undo->setVisible(suggested && !suggested->isEmpty());
    if (suggested) {
        m_result->setText(suggested->isEmpty() ? tr("Hittade inga signaturrader.")
                                               : tr("La till %1 fält.").arg(suggested->size()));
    }

    // The draft can be dereferenced here because hasParties() was true above.
    const bool warns = m_tab->isPlacingField() && !m_tab->partyForNewField(*m_tab->draft());
    m_warning->setVisible(warns);
    if (warns)
        m_warning->setText(tr("%1 kräver en undertecknare.").arg(DraftLabels::inputType(m_tab->fieldType())));
}

// With the current types the order is checkbox, date, text, initials, signature, suggestion. A
// plan with iconOnly at 2 thus takes the text from checkbox and date.
QList<QToolButton *> FieldToolRow::buttonsInGivingWayOrder() const
{
    // The types from the last one offered, and the suggestion, whose symbol says least, at the end.
    QList<QToolButton *> buttons(m_typeButtons.rbegin(), m_typeButtons.rend());
    buttons.append(m_suggest);
    return buttons;
}

void FieldToolRow::forgetMeasures()
{
    m_measures.reset();
}

// Computed on the first call after forgetMeasures() and then kept, so a resize costs only a new
// plan. The returned reference points into that cache and ends with the next reset.
const FieldToolMeasures &FieldToolRow::measures() const
{
    if (m_measures)
        return *m_measures;
    FieldToolMeasures m;
    m.fixed = 2 * kMargin;
    if (!hasParties()) {
        // Nothing gives way: the hint and its link.
        m.fixed += wantedWidth(m_noParties);
        if (!m_showParties->isHidden())
            m.fixed += kSpacing + wantedWidth(m_showParties);
        return m_measures.emplace(m);
    }
    m.picker = {wantedWidth(m_picker), std::max(m_picker->minimumSizeHint().width(), 0)};
    for (const QToolButton *button : buttonsInGivingWayOrder()) {
        // isHidden() tells whether the item itself was hidden. isVisible() would also be false
        // while the row is not yet on screen, and the size hint would come out too small.
        if (button->isHidden())
            continue;
        m.buttons.append({m_measure.width(*button, Qt::ToolButtonTextBesideIcon),
                          m_measure.width(*button, Qt::ToolButtonIconOnly)});
    }
    // Gaps: before the first type, the other types, the divider and what follows it.
    m.fixed += kGroupGap + (int(m_typeButtons.size()) - 1) * kSpacing + kGroupGap + wantedWidth(m_divider) +
               kGroupGap;
    // No gap is added for the result: it stands where the suggest button would, whose gap is
    // counted above.
    if (!m_result->isHidden())
        m.messages.append({wantedWidth(m_result), leastMessageWidth(m_result)});
    if (!m_undo->isHidden())
        m.fixed += kSpacing + wantedWidth(m_undo);
    if (!m_warning->isHidden()) {
        m.fixed += kGroupGap;
        m.messages.append({wantedWidth(m_warning), leastMessageWidth(m_warning)});
    }
    return m_measures.emplace(m);
}

// Hidden children count as well, so the row keeps its height when a message or the undo link comes
// and goes.
int FieldToolRow::rowHeight() const
{
    int height = 0;
    for (const QWidget *item : findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
        height = std::max(height, wantedHeight(item));
    return height;
}

QSize FieldToolRow::sizeHint() const
{
    // At this width nothing has to give way, so what is not left over is the row's full width: if
    // the items want 600, the leftover is 1048576 - 600 and the hint 600.
    constexpr int roomy = 1 << 20;
    return {roomy - planFieldTools(measures(), roomy).leftover, rowHeight()};
}

// A width of 0 keeps the row from holding its window wide; layOut() shortens the items instead.
QSize FieldToolRow::minimumSizeHint() const
{
    return {0, rowHeight()};
}

bool FieldToolRow::event(QEvent *event)
{
    // The base class goes first, so the layout below sees the widget with the event already
    // applied.
    const bool handled = QWidget::event(event);
    switch (event->type()) {
    case QEvent::FontChange:
    case QEvent::StyleChange:
        // A new font or style alters the items' own widths. The other events below only ask for a
        // new plan from the widths already known.
        forgetMeasures();
        [[fallthrough]];
    case QEvent::LayoutRequest:
    case QEvent::Resize:
    case QEvent::Show:
        layOut();
        break;
    default:
        break;
    }
    return handled;
}

void FieldToolRow::layOut()
{
    // Changing a button's style or an item's geometry can lead back here through event(); the
    // nested call returns at once.
    if (m_layingOut)
        return;
    const QScopedValueRollback layingOut(m_layingOut, true);
    const int height = this->height();
    int x = kMargin;
    // Moves x along from left to right. A hidden item takes neither its gap nor its width, and the
    // others are centred: an item 26 high in a row of 30 sits at y 2.
    const auto place = [&](QWidget *item, int gap, int width) {
        if (item->isHidden())
            return;
        x += gap;
        const int itemHeight = std::min(height, wantedHeight(item));
        item->setGeometry(x, (height - itemHeight) / 2, width, itemHeight);
        x += width;
    };
    if (!hasParties()) {
        place(m_noParties, 0, wantedWidth(m_noParties));
        place(m_showParties, kSpacing, wantedWidth(m_showParties));
        return;
    }
    const FieldToolMeasures &m = measures();
    const FieldToolPlan plan = planFieldTools(m, width());
    // The shown buttons, in giving-way order, are the measures' buttons.
    QHash<const QToolButton *, int> buttonWidths;
    // Counts the visible buttons only, as measures() does, so it is also the index into its button
    // list.
    int shown = 0;
    for (QToolButton *button : buttonsInGivingWayOrder()) {
        const bool iconOnly = !button->isHidden() && shown < plan.iconOnly;
        button->setToolButtonStyle(iconOnly ? Qt::ToolButtonIconOnly : Qt::ToolButtonTextBesideIcon);
        if (button->isHidden())
            continue;
        const FieldToolMeasures::Range widths = m.buttons.value(shown++);
        buttonWidths.insert(button, iconOnly ? widths.least : widths.preferred);
    }
    // From here the order is that on screen, no longer the giving-way order, which is why the
    // widths are looked up by button.
    place(m_picker, 0, plan.pickerWidth);
    for (qsizetype at = 0; at < m_typeButtons.size(); ++at)
        place(m_typeButtons[at], at == 0 ? kGroupGap : kSpacing, buttonWidths.value(m_typeButtons[at]));
    place(m_divider, kGroupGap, wantedWidth(m_divider));
    place(m_suggest, kGroupGap, buttonWidths.value(m_suggest));
    // The plan has widths for shown messages only. When the warning stands alone it takes width 0
    // of the list, after the result it takes width 1.
    qsizetype message = 0;
    if (!m_result->isHidden())
        place(m_result, kGroupGap, plan.messageWidths.value(message++));
    place(m_undo, kSpacing, wantedWidth(m_undo));
    if (!m_warning->isHidden())
        place(m_warning, kGroupGap, plan.messageWidths.value(message++));
}
