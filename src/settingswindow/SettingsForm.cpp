/*
 * Lays out a settings pane as a column of titled boxes inside a vertical scroll area. A subclass
 * calls addSection and fills the row layout it gets back, so the order of its calls is the order
 * of the sections. The box derives its background from the palette around it, and does so again
 * when its palette or parent changes.
 */
#include "settingswindow/SettingsForm.h"

#include "widgets/ContrastRatio.h"
#include "widgets/ToneLabel.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>
#include <QVBoxLayout>

SettingsForm::SettingsForm(QWidget *parent) : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    auto *content = new QWidget;
    m_sections = new QVBoxLayout(content);
    m_sections->setContentsMargins(20, 8 + 12, 20, 8 + 12);
    m_sections->setSpacing(18);
    // The stretch stays the last item and takes up spare height, so the sections keep to the top.
    m_sections->addStretch();
    setWidget(content);
}

QVBoxLayout *SettingsForm::addSection(const QString &header, const QString &footer)
{
    auto *section = new QWidget;
    auto *column = new QVBoxLayout(section);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(6);
    auto *title = new ToneLabel(header, TextTone::primary);
    title->setRelativeFont(1.0, QFont::DemiBold);
    title->setObjectName(QStringLiteral("sectionHeader"));
    column->addWidget(title);

    auto *box = new SettingsSectionBox;
    auto *rows = new QVBoxLayout(box);
    rows->setContentsMargins(12, 10, 12, 10);
    rows->setSpacing(8);
    column->addWidget(box);

    if (!footer.isEmpty()) {
        auto *note = new ToneLabel(footer, TextTone::secondary);
        note->setRelativeFont(0.9);
        note->setWordWrap(true);
        column->addWidget(note);
    }
    // Goes in just before the trailing stretch: with two sections the count is 3, so the third
    // lands at index 2.
    m_sections->insertWidget(m_sections->count() - 1, section);
    return rows;
}

void SettingsForm::addLabelledRow(QBoxLayout *rows, const QString &label, QWidget *control)
{
    auto *row = new QHBoxLayout;
    row->setSpacing(10);
    row->addWidget(new QLabel(label));
    row->addStretch();
    row->addWidget(control);
    rows->addLayout(row);
}

SettingsSectionBox::SettingsSectionBox(QWidget *parent) : QWidget(parent)
{
    takeTint();
}

QColor SettingsSectionBox::tintOn(const QPalette &around)
{
    // Black text on a white window gives a grey of about 245 (255 × 0.96).
    QColor tint = around.color(QPalette::WindowText);
    tint.setAlphaF(0.04f);
    return blendedOver(tint, around.color(QPalette::Window));
}

void SettingsSectionBox::changeEvent(QEvent *event)
{
    QWidget::changeEvent(event);
    if (event->type() == QEvent::PaletteChange || event->type() == QEvent::ParentChange)
        takeTint();
}

// From the palette around it, whenever that changes (the appearance, the box moved elsewhere).
void SettingsSectionBox::takeTint()
{
    // Reads the parent's palette, not the box's own, whose window colour is already tinted and
    // would be tinted again.
    const QColor tint = tintOn(parentWidget() ? parentWidget()->palette() : QApplication::palette());
    // setPalette below causes another PaletteChange, which leads back here; an unchanged tint ends
    // that round.
    if (testAttribute(Qt::WA_SetPalette) && palette().color(QPalette::Window) == tint)
        return;
    // Only the window is its own; every other colour still comes from around it.
    QPalette own;
    own.setColor(QPalette::Window, tint);
    setPalette(own);
}

void SettingsSectionBox::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QColor fill = palette().color(QPalette::Window);
    QColor edge = palette().color(QPalette::WindowText);
    edge.setAlphaF(0.12);
    painter.setPen(QPen(edge, 1));
    painter.setBrush(fill);
    // Inset by half the pen width, so the edge falls inside the widget and is not clipped.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}

QString percentText(double fraction)
{
    // Rounds to a whole number: 0.666 gives "67%".
    return QString::asprintf("%.0f%%", fraction * 100);
}
