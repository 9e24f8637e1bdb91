#include "signing/PartyPicker.h"

#include "signing/Graphemes.h"

#include <QStyleOptionComboBox>
#include <QStylePainter>

#include <algorithm>

namespace {

const QString kEllipsis = QStringLiteral("…");

} // namespace

PartyPicker::PartyPicker(QWidget *parent) : QComboBox(parent)
{
    setSizeAdjustPolicy(QComboBox::AdjustToContents);
}

QString PartyPicker::shownText() const
{
    return fontMetrics().elidedText(currentText(), Qt::ElideRight, textRoom(width()));
}

int PartyPicker::textRoom(int width) const
{
    QStyleOptionComboBox option;
    initStyleOption(&option);
    option.rect = QRect(0, 0, width, height());
    const QRect field =
        style()->subControlRect(QStyle::CC_ComboBox, &option, QStyle::SC_ComboBoxEditField, this);
    // The style draws the icon and 4 pixels at the field's start and keeps the text a pixel off
    // each end.
    const int icon = option.currentIcon.isNull() ? 0 : iconSize().width() + 4;
    return field.width() - icon - 2;
}

int PartyPicker::widthFor(int textAdvance) const
{
    // The field grows with the picker, so what surrounds the text is the same at any width. A pixel
    // more than the rounded advance, so that a name given its width is never cut.
    constexpr int probe = 400;
    return textAdvance + 1 + probe - textRoom(probe);
}

QSize PartyPicker::sizeHint() const
{
    int widest = 0;
    for (int index = 0; index < count(); ++index)
        widest = std::max(widest, fontMetrics().horizontalAdvance(itemText(index)));
    return {std::max(widthFor(widest), QComboBox::sizeHint().width()), QComboBox::sizeHint().height()};
}

QSize PartyPicker::minimumSizeHint() const
{
    const QString name = currentText();
    const QString kept =
        graphemeCount(name) > keptLetters + 1 ? leadingGraphemes(name, keptLetters) + kEllipsis : name;
    return {widthFor(fontMetrics().horizontalAdvance(kept)), QComboBox::sizeHint().height()};
}

void PartyPicker::paintEvent(QPaintEvent *)
{
    QStylePainter painter(this);
    painter.setPen(palette().color(QPalette::Text));
    QStyleOptionComboBox option;
    initStyleOption(&option);
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    option.currentText = shownText();
    painter.drawControl(QStyle::CE_ComboBoxLabel, option);
}
