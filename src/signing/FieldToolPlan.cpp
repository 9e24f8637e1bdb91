#include "signing/FieldToolPlan.h"

#include <algorithm>

FieldToolPlan planFieldTools(const FieldToolMeasures &m, int width)
{
    FieldToolPlan plan;
    const qsizetype buttons = m.buttons.size();
    int wholeMessages = 0;
    for (const FieldToolMeasures::Range &message : m.messages)
        wholeMessages += message.preferred;
    // The picker narrows first, then one button after the other drops its text; what is left goes
    // back to the picker.
    for (qsizetype iconOnly = 0; iconOnly <= buttons; ++iconOnly) {
        int used = m.fixed + wholeMessages;
        for (qsizetype at = 0; at < buttons; ++at)
            used += at < iconOnly ? m.buttons[at].least : m.buttons[at].preferred;
        const int room = width - used;
        if (room >= m.picker.least || iconOnly == buttons) {
            plan.iconOnly = int(iconOnly);
            plan.pickerWidth = std::clamp(room, m.picker.least, std::max(m.picker.least, m.picker.preferred));
            plan.leftover = room - plan.pickerWidth;
            for (const FieldToolMeasures::Range &message : m.messages)
                plan.messageWidths.append(message.preferred);
            if (room >= m.picker.least)
                return plan;
            break;
        }
    }
    // Then the messages are cut, the room going to them in the row's order.
    int room = plan.leftover;
    for (qsizetype at = 0; at < m.messages.size(); ++at)
        room += m.messages[at].preferred - m.messages[at].least;
    for (qsizetype at = 0; at < m.messages.size(); ++at) {
        const FieldToolMeasures::Range &message = m.messages[at];
        const int grows = std::clamp(room, 0, std::max(0, message.preferred - message.least));
        plan.messageWidths[at] = message.least + grows;
        room -= grows;
    }
    plan.leftover = room;
    return plan;
}
