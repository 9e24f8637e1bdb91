// The field tool row over every width from 560 to 2200 points and party names of 1 to 60
// characters, with and without its messages: no two shown items overlap, every button and the picker
// stand whole inside the row, the picker shows its colour dot and at least the name's first letters
// (a name without room ends in "…"), and the buttons drop their text only in their fixed order. Its own ctest entry runs it again with
// QT_SCALE_FACTOR=1.5.
#include "FieldDraftFixture.h"

#include "signing/FieldSettings.h"
#include "signing/FieldToolRow.h"
#include "signing/Graphemes.h"
#include "signing/PartiesPanel.h"
#include "signing/PartyPicker.h"
#include "signing/PartyRow.h"
#include "support/WaitLimit.h"
#include "widgets/ElidedLabel.h"

#include <QGuiApplication>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>

#include <iostream>

namespace {

// 60 characters: spaces, a hyphen and letters outside ASCII as real names have them.
const QString kLongName = QStringLiteral("Cecilia Långnamnsdotter-Wikström af Östergötlands Ädla Släkte");

class FieldToolRowWidths : public FieldDraftFixture {
protected:
    static QString describe(const QWidget *item)
    {
        if (auto *button = qobject_cast<const QToolButton *>(item))
            return button->text();
        return QString::fromLatin1(item->metaObject()->className());
    }

    // Sweeps the widths over the row as it stands; the messages' state is set by the caller.
    void sweep(FieldToolRow &row, const QString &name)
    {
        const QList<QToolButton *> givingWay = row.buttonsInGivingWayOrder();
        PartyPicker *picker = row.partyPicker();
        const QString firstLetters = leadingGraphemes(name, PartyPicker::keptLetters);
        int lastIconOnly = 0;
        // What shows does not change with the width.
        QList<QWidget *> shown;
        for (QWidget *child : row.findChildren<QWidget *>(Qt::FindDirectChildrenOnly))
            if (child->isVisibleTo(&row))
                shown.append(child);
        const int height = row.sizeHint().height();
        for (int width = 2200; width >= 560; --width) {
            row.resize(width, height);
            const QRect inside = row.rect();
            for (qsizetype a = 0; a < shown.size(); ++a) {
                for (qsizetype b = a + 1; b < shown.size(); ++b) {
                    if (shown[a]->geometry().intersects(shown[b]->geometry())) {
                        ADD_FAILURE() << "width " << width << ", name of " << name.size() << ": "
                                      << describe(shown[a]).toStdString() << " overlaps "
                                      << describe(shown[b]).toStdString();
                        return;
                    }
                }
            }
            // Every tool in reach, whole, at least as wide as its icon alone.
            for (QToolButton *button : givingWay) {
                if (!button->isVisibleTo(&row))
                    continue;
                if (!inside.contains(button->geometry()) || button->width() < button->minimumWidth()) {
                    ADD_FAILURE() << "width " << width << ": " << describe(button).toStdString()
                                  << " out of reach";
                    return;
                }
            }
            // A name without room is cut with "…", never clipped mid-letter.
            const QString shownName = picker->shownText();
            if (!inside.contains(picker->geometry()) || !shownName.startsWith(firstLetters) ||
                (shownName != name && !shownName.endsWith(QStringLiteral("…")))) {
                ADD_FAILURE() << "width " << width << ": the picker shows \"" << shownName.toStdString()
                              << "\"";
                return;
            }
            // The buttons without text are the first ones of the fixed order, more as the row narrows.
            int iconOnly = 0;
            while (iconOnly < givingWay.size() &&
                   (givingWay[iconOnly]->isHidden() ||
                    givingWay[iconOnly]->toolButtonStyle() == Qt::ToolButtonIconOnly))
                ++iconOnly;
            for (qsizetype at = iconOnly; at < givingWay.size(); ++at) {
                if (!givingWay[at]->isHidden() &&
                    givingWay[at]->toolButtonStyle() == Qt::ToolButtonIconOnly) {
                    ADD_FAILURE() << "width " << width << ": " << describe(givingWay[at]).toStdString()
                                  << " lost its text out of turn";
                    return;
                }
            }
            if (iconOnly < lastIconOnly) {
                ADD_FAILURE() << "width " << width << ": a narrower row gave a button its text back";
                return;
            }
            lastIconOnly = iconOnly;
        }
        mostIconOnly = std::max(mostIconOnly, lastIconOnly);
    }

    int mostIconOnly = 0;
};

} // namespace

TEST_F(FieldToolRowWidths, NothingOverlapsAndEveryToolStaysInReach)
{
    std::cout << "[ figures  ] scale " << qGuiApp->devicePixelRatio() << "\n";
    openPdf(pages({""}));
    const QUuid draftID = makeDraft({{QStringLiteral("C"), QStringLiteral("REVIEWER")}});
    Q_UNUSED(draftID);
    const QUuid party = partyID(0);
    FieldToolRow row(*tab, engine.get());
    row.show();
    for (int length = 1; length <= kLongName.size(); ++length) {
        const QString name = kLongName.left(length);
        repository->updateParty(party, [&](DraftParty &p) { p.name = name; });
        ASSERT_TRUE(testsupport::runUntil(
            [&] { return tab->draft() && tab->draft()->parties.value(0).name == name; }));
        ASSERT_EQ(row.partyPicker()->currentText(), name);
        EXPECT_EQ(row.partyPicker()->toolTip(), name);
        // Without messages, then with a suggestion's result, its undo and a warning (the party
        // does not sign, and signatures are being placed).
        tab->setPlacingField(false);
        tab->setSuggestedFieldIDs(std::nullopt);
        sweep(row, name);
        tab->setFieldType(PlacedFieldInputType::signature);
        tab->setPlacingField(true);
        tab->setSuggestedFieldIDs(QStringList{QStringLiteral("a"), QStringLiteral("b")});
        ASSERT_TRUE(row.warning()->isVisibleTo(&row));
        ASSERT_TRUE(row.resultText()->isVisibleTo(&row));
        sweep(row, name);
        if (HasFailure())
            return;
    }
    // Somewhere the row gave way to the end: no button kept its text.
    EXPECT_EQ(mostIconOnly, row.buttonsInGivingWayOrder().size());
}

TEST_F(FieldToolRowWidths, ThePartiesPaneCutsLongNamesAtEveryWidthOfTheInspector)
{
    openPdf(pages({""}));
    const QUuid draftID = makeDraft({{QStringLiteral("C")}});
    const QUuid party = partyID(0);
    PlacedField field;
    field.id = QStringLiteral("f-1");
    field.inputType = PlacedFieldInputType::date;
    field.page = 1;
    field.rect = {72, 600, 120, 24};
    field.unit = PlacedFieldUnit::points;
    field.origin = PlacedFieldOrigin::bottomLeft;
    repository->upsertFields(field, std::nullopt, party, draftID);
    tab->setSelectedFieldID(field.id);
    PartiesPanel pane(*tab, engine.get());
    pane.show();
    QScrollArea *list = pane.findChild<QScrollArea *>();
    ASSERT_NE(list, nullptr);
    // The inspector's column: from 240 to 360 points.
    constexpr int narrowest = 240;
    constexpr int widest = 360;
    const int height = 500;
    const auto shownWhole = [](const QString &shown, const QString &whole, const QString &firstLetters) {
        return shown == whole || (shown.startsWith(firstLetters) && shown.endsWith(QStringLiteral("…")));
    };
    for (int length = 1; length <= kLongName.size(); ++length) {
        const QString name = kLongName.left(length);
        repository->updateParty(party, [&](DraftParty &p) {
            p.name = name;
            p.email = QStringLiteral("ce@example.se");
        });
        ASSERT_TRUE(testsupport::runUntil([&] {
            return pane.rows().size() == 1 && pane.rows().first()->nameText() == name && pane.fieldSettings() &&
                   pane.fieldSettings()->partyName() == name;
        }));
        PartyRow *row = pane.rows().first();
        FieldSettings *settings = pane.fieldSettings();
        EXPECT_EQ(row->nameToolTip(), name);
        EXPECT_EQ(settings->partyNameToolTip(), name);
        const QString firstLetters = leadingGraphemes(name, 3);
        for (int width = widest; width >= narrowest; --width) {
            pane.resize(width, height);
            QCoreApplication::sendPostedEvents(nullptr, QEvent::LayoutRequest);
            const auto failAt = [&](const char *what, const QString &shown) {
                ADD_FAILURE() << "width " << width << ", name of " << length << ": " << what << " \""
                              << shown.toStdString() << "\"";
            };
            if (list->horizontalScrollBar()->isVisible())
                return failAt("the list scrolls sideways", QString());
            for (QWidget *child : pane.findChildren<QWidget *>()) {
                if (!child->isVisible() || child->isWindow())
                    continue;
                const int right = child->mapTo(&pane, QPoint()).x() + child->width();
                if (right > pane.width())
                    return failAt("reaches past the edge:", QString::fromLatin1(child->metaObject()->className()));
            }
            if (!shownWhole(row->shownName(), name, firstLetters))
                return failAt("the row shows", row->shownName());
            if (!shownWhole(settings->shownPartyName(), name, firstLetters))
                return failAt("the field settings show", settings->shownPartyName());
        }
    }
}
