// Helpers of the assistant pane's tests: messages written as JSON, the Swedish labels switched on
// for the test's duration, and what a message view shows.
#pragma once

#include "assistant/UboMessage.h"
#include "assistant/UboStepLabels.h"
#include "assistantpane/UboApprovalCard.h"
#include "assistantpane/UboMessageView.h"
#include "service/JSONCoding.h"

#include <QLabel>

#include <gtest/gtest.h>

namespace panetest {

inline QString s(const char *text)
{
    return QString::fromUtf8(text);
}

inline UboMessage message(const QByteArray &json)
{
    return UboMessage::fromJSON(ServiceJSON::decode(json));
}

// An assistant message with id `id` and the given parts (a JSON array).
inline UboMessage assistant(const char *id, const QByteArray &parts)
{
    return message(QByteArray(R"({"id":")") + id + R"(","role":"assistant","parts":)" + parts + "}");
}

inline UboMessage user(const char *id, const QByteArray &parts)
{
    return message(QByteArray(R"({"id":")") + id + R"(","role":"user","parts":)" + parts + "}");
}

// Labels in Swedish, whatever the machine's languages, while it lives.
struct SwedishLabels {
    SwedishLabels() { UboStepLabels::overrideIsSwedish(true); }
    ~SwedishLabels() { UboStepLabels::overrideIsSwedish(std::nullopt); }
};

// The text of the visible label named `name` inside `widget`; empty when there is none.
inline QString labelText(const QWidget &widget, const char *name)
{
    for (QLabel *label : widget.findChildren<QLabel *>(QString::fromUtf8(name))) {
        if (label->isVisibleTo(&widget) && !label->property("deleted").toBool())
            return label->text();
    }
    return {};
}

inline QList<UboApprovalCard *> visibleCards(const QWidget &widget)
{
    QList<UboApprovalCard *> cards;
    for (UboApprovalCard *card : widget.findChildren<UboApprovalCard *>()) {
        if (card->isVisibleTo(&widget))
            cards.append(card);
    }
    return cards;
}

} // namespace panetest
