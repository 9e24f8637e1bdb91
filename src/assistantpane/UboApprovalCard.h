// The card under an assistant message whose tool call waits for the user's permission: it names
// the step and its detail and offers "Avbryt" and "Godkänn"; the answer goes to onRespond.
#pragma once

#include "assistant/UboToolCall.h"

#include <QWidget>

#include <functional>
#include <optional>

class UboApprovalCard : public QWidget {
    Q_OBJECT

public:
    UboApprovalCard(const UboToolCall &tool, std::function<void(bool approved)> onRespond,
                    QWidget *parent = nullptr);

    // "Ändrar godkännare · a@x.se, b@y.se": the step's running label and the title, else the
    // input's first detail.
    static QString heading(const UboToolCall &tool);
    // Under a title: the input's details; without one: the details after the first. None when empty.
    static std::optional<QString> secondDetail(const UboToolCall &tool);
};
