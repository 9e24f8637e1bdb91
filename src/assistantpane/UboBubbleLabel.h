// The text of a user's message bubble: plain, selectable, wrapped only when the column is narrower
// than its longest line. Its preferred width is that of the text unwrapped, so a short message
// gets a snug bubble and a long one takes the width offered instead of a narrow column.
#pragma once

#include <QLabel>

class UboBubbleLabel : public QLabel {
    Q_OBJECT

public:
    explicit UboBubbleLabel(QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
