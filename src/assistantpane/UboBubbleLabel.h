// The text of a user's message bubble: plain, selectable, wrapped only when the column is narrower
// than its longest line, so a short message gets a snug bubble and a long one takes the width
// offered instead of a narrow column.
#pragma once

#include "widgets/WrapWhenNarrowLabel.h"

class UboBubbleLabel : public WrapWhenNarrowLabel {
    Q_OBJECT

public:
    explicit UboBubbleLabel(QWidget *parent = nullptr);
};
