// Lays out fixed-width cards in rows as wide as the widget allows, leading-aligned and top-aligned:
// as many 116-point columns as fit with 6 points between them, rows 12 points apart.
#pragma once

#include <QList>
#include <QWidget>

class CardFlow : public QWidget {
    Q_OBJECT

public:
    static constexpr int columnWidth = 116;
    static constexpr int columnSpacing = 6;
    static constexpr int rowSpacing = 12;

    explicit CardFlow(QWidget *parent = nullptr);

    // Takes the cards as children, in order; cards no longer listed are only hidden and unparented.
    void setCards(const QList<QWidget *> &cards);
    const QList<QWidget *> &cards() const { return m_cards; }

    static int columnCount(int width);

    int heightForWidth(int width) const override;
    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    int layoutCards(int width, bool apply) const;
    void fitHeight();

    QList<QWidget *> m_cards;
};
