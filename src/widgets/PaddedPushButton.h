// A push button for sheets and popovers: the style's bevel with the style's button margin clear on
// each side of its text twice over, however long the text (the style keeps only a sliver beside a
// long one, while a short one stands in wide space), and never narrower than the style's own size.
#pragma once

#include <QPushButton>

class PaddedPushButton : public QPushButton {
    Q_OBJECT

public:
    explicit PaddedPushButton(const QString &text = QString(), QWidget *parent = nullptr);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;
    // The width the text takes with `margins` of the style's button margin clear on each side,
    // without the style's least button width: for the small buttons laid at frames of their own.
    int paddedTextWidth(int margins = 2) const;
};
