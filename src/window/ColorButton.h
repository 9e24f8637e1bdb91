// The colour swatch of the tool-options row: a 16 × 16 circle in a 28 × 26 button that opens a
// popup below it with content built when it opens, kept within an area (the page view under the
// row): no wider than the area, its content wrapping onto more lines where it must; a click
// elsewhere closes the popup.
#pragma once

#include <QAbstractButton>
#include <QColor>
#include <QPointer>

#include <functional>

class ColorButton : public QAbstractButton {
    Q_OBJECT

public:
    explicit ColorButton(QWidget *parent = nullptr);

    QColor color() const { return m_color; }
    void setColor(const QColor &color);
    // Builds the popup's content each time it opens.
    std::function<QWidget *()> content;
    // Where the popup must stay (global coordinates): it opens below the button, moved sideways
    // into this area; none: the button's screen.
    std::function<QRect()> area;

    bool isPresented() const { return m_popup && m_popup->isVisible(); }
    QWidget *popup() const { return m_popup; }

    QSize sizeHint() const override { return QSize(28, 26); }

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    void toggle();

    QColor m_color;
    QPointer<QWidget> m_popup;
};
