// The order in which the field tool row gives way, as widths alone: the picker narrows to its least,
// then the buttons drop their text one by one (what that frees goes back to the picker), then the
// messages are cut; every width from roomy down to nothing.
#include "signing/FieldToolPlan.h"

#include <gtest/gtest.h>

#include <numeric>

namespace {

FieldToolMeasures measures()
{
    FieldToolMeasures m;
    m.picker = {200, 60};
    m.buttons = {{80, 30}, {70, 30}, {60, 30}};
    m.messages = {{100, 30}, {90, 40}};
    m.fixed = 50;
    return m;
}

int used(const FieldToolMeasures &m, const FieldToolPlan &plan)
{
    int width = m.fixed + plan.pickerWidth;
    for (qsizetype at = 0; at < m.buttons.size(); ++at)
        width += at < plan.iconOnly ? m.buttons[at].least : m.buttons[at].preferred;
    return std::accumulate(plan.messageWidths.begin(), plan.messageWidths.end(), width);
}

} // namespace

TEST(FieldToolPlan, ThePickerNarrowsFirstThenTheButtonsDropTheirTextThenTheMessagesAreCut)
{
    const FieldToolMeasures m = measures();
    const struct {
        int width;
        FieldToolPlan plan;
    } rows[] = {
        {700, {200, 0, {100, 90}, 50}}, {650, {200, 0, {100, 90}, 0}}, {649, {199, 0, {100, 90}, 0}},
        {510, {60, 0, {100, 90}, 0}},   {509, {109, 1, {100, 90}, 0}}, // the first button's 50 go back to the
                                                                       // picker
        {460, {60, 1, {100, 90}, 0}},   {459, {99, 2, {100, 90}, 0}},  {419, {89, 3, {100, 90}, 0}},
        {390, {60, 3, {100, 90}, 0}},   {389, {60, 3, {100, 89}, 0}}, // the last message is cut first, the
                                                                      // first keeps its room
        {300, {60, 3, {60, 40}, 0}},    {270, {60, 3, {30, 40}, 0}},   {250, {60, 3, {30, 40}, -20}},
    };
    for (const auto &row : rows) {
        SCOPED_TRACE(row.width);
        EXPECT_EQ(planFieldTools(m, row.width), row.plan);
    }
}

TEST(FieldToolPlan, EveryWidthUsesItsRoomAndGivesWayNoFurtherThanItMust)
{
    const FieldToolMeasures m = measures();
    FieldToolPlan wider = planFieldTools(m, 800);
    for (int width = 799; width >= 0; --width) {
        SCOPED_TRACE(width);
        const FieldToolPlan plan = planFieldTools(m, width);
        EXPECT_EQ(used(m, plan) + plan.leftover, width);
        EXPECT_GE(plan.pickerWidth, m.picker.least);
        EXPECT_LE(plan.pickerWidth, m.picker.preferred);
        EXPECT_GE(plan.iconOnly, wider.iconOnly);
        if (plan.leftover > 0) {
            EXPECT_EQ(plan.pickerWidth, m.picker.preferred);
            EXPECT_EQ(plan.iconOnly, 0);
        }
        // A button drops its text only when the one before it left the picker too little.
        if (plan.iconOnly > 0) {
            FieldToolPlan fewer = plan;
            fewer.iconOnly -= 1;
            fewer.pickerWidth = m.picker.least;
            fewer.messageWidths = {m.messages[0].preferred, m.messages[1].preferred};
            EXPECT_GT(used(m, fewer), width);
        }
        // The messages are cut only once every button shows its icon alone and the picker is least.
        if (plan.messageWidths != QList<int>{m.messages[0].preferred, m.messages[1].preferred}) {
            EXPECT_EQ(plan.iconOnly, m.buttons.size());
            EXPECT_EQ(plan.pickerWidth, m.picker.least);
        }
        wider = plan;
    }
}
