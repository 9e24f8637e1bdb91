// A word-wrapping label that asks for its text's whole width on one line: it takes the room its row
// offers and wraps only when that is narrower than the text, where a plain word-wrapping label asks
// for a narrow column of a few lines even in a wide row.
#pragma once

#include <QLabel>

class WrapWhenNarrowLabel : public QLabel {
    Q_OBJECT

public:
    explicit WrapWhenNarrowLabel(const QString &text = {}, QWidget *parent = nullptr);

    QSize sizeHint() const override;
};
