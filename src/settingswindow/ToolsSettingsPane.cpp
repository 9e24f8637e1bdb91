/*
 * Shows a row with an icon, a switch and an optional key badge for each configurable tool and
 * writes a flip straight to the store. A flip runs through setVisible, which edits a copy of the
 * stored set, and then showSettings, which sets the switches from the store again. The store's
 * change signal leads to the same showSettings, so changes made elsewhere show up too.
 */
#include "settingswindow/ToolsSettingsPane.h"

#include "settings/SettingsStore.h"
#include "widgets/SystemSymbol.h"
#include "widgets/ToneLabel.h"

#include <QApplication>
#include <QCheckBox>
#include <QFontDatabase>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QSignalBlocker>
#include <QVBoxLayout>

QList<ActiveTool> ToolsSettingsPane::configurableTools()
{
    return {ActiveTool::select,   ActiveTool::markup, ActiveTool::text,  ActiveTool::addText,
            ActiveTool::editText, ActiveTool::shape,  ActiveTool::stamp, ActiveTool::signature};
}

ToolsSettingsPane::ToolsSettingsPane(SettingsStore &settings, QWidget *parent)
    : SettingsForm(parent), m_settings(settings)
{
    QVBoxLayout *rows = addSection(tr("Verktyg i markeringsraden"));
    auto *note = new ToneLabel(tr("Välj vilka verktyg som visas när du markerar."), TextTone::secondary);
    note->setRelativeFont(0.85);
    note->setWordWrap(true);
    rows->addWidget(note);

    for (const ActiveTool tool : configurableTools()) {
        auto *row = new QHBoxLayout;
        row->setSpacing(10);
        auto *icon = new QLabel;
        icon->setFixedWidth(22);
        icon->setAlignment(Qt::AlignCenter);
        icon->setPixmap(systemSymbol(systemImage(tool)).pixmap(16, 16));
        row->addWidget(icon);
        // The label is the tool's stored name, not its title: markup reads "Markering" here.
        auto *toggle =
            new QCheckBox(QCoreApplication::translate("ActiveTool", rawValue(tool).toUtf8().constData()));
        row->addWidget(toggle);
        row->addStretch();
        if (const std::optional<QString> letter = shortcutLabel(tool))
            row->addWidget(new KeyBadge(*letter));
        rows->addLayout(row);
        m_toggles.insert(tool, toggle);
        connect(toggle, &QCheckBox::toggled, this, [this, tool](bool on) { setVisible(tool, on); });
    }

    connect(&m_settings, &SettingsStore::visibleToolsChanged, this, &ToolsSettingsPane::showSettings);
    // The switches are created unchecked, so they are filled from the store once here.
    showSettings();
}

// Starts from the whole stored set, so tools without a switch here stay in it. With {select, text}
// stored, switching text off leaves {select}; switching select off then finds a size of 1 and
// stores nothing. The name hides QWidget::setVisible(bool) for calls on this class.
void ToolsSettingsPane::setVisible(ActiveTool tool, bool visible)
{
    QSet<ActiveTool> tools = m_settings.visibleTools();
    if (visible) {
        tools.insert(tool);
        m_settings.setVisibleTools(tools);
    } else if (tools.size() >= 2) {
        tools.remove(tool);
        m_settings.setVisibleTools(tools);
    }
    // A refused switch-off puts the toggle back on.
    showSettings();
}

void ToolsSettingsPane::showSettings()
{
    const QSet<ActiveTool> tools = m_settings.visibleTools();
    for (auto it = m_toggles.cbegin(); it != m_toggles.cend(); ++it) {
        // setChecked emits toggled when the state changes, which would call setVisible and write
        // to the store again; the blocker holds that back while the switch is set.
        const QSignalBlocker block(it.value());
        it.value()->setChecked(tools.contains(it.key()));
    }
}

KeyBadge::KeyBadge(const QString &letter, QWidget *parent) : QWidget(parent), m_letter(letter)
{
    setFixedSize(sizeHint());
}

QFont KeyBadge::badgeFont() const
{
    QFont f = QFontDatabase::systemFont(QFontDatabase::FixedFont);
    f.setPointSizeF(QApplication::font().pointSizeF() * 0.85);
    return f;
}

QSize KeyBadge::sizeHint() const
{
    const QFontMetrics metrics(badgeFont());
    // Leaves 6 on either side of the text and 2 above and below: a letter 8 wide makes a badge 20
    // wide.
    return {metrics.horizontalAdvance(m_letter) + 12, metrics.height() + 4};
}

void KeyBadge::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Inset by half of the 0.5 pen, so the outline stays within the widget.
    const QRectF cap = QRectF(rect()).adjusted(0.25, 0.25, -0.25, -0.25);
    painter.setPen(Qt::NoPen);
    painter.setBrush(palette().color(QPalette::Base));
    painter.drawRoundedRect(cap, 4, 4);
    QColor separator = palette().color(QPalette::WindowText);
    separator.setAlphaF(0.2);
    painter.setPen(QPen(separator, 0.5));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(cap, 4, 4);
    painter.setFont(badgeFont());
    painter.setPen(textToneColor(TextTone::secondary));
    painter.drawText(rect(), Qt::AlignCenter, m_letter);
}
