/*
 * Lets the user type a name, choose its font, colour and size, and see the result at once. The
 * opener sets the callbacks and prefillName, then calls loadView, which places the controls made
 * in the constructor and connects them. A change in any control leads to updatePreview, which
 * reads them all again, so the controls themselves hold the state. commit and cancel only call the
 * opener's callbacks; neither closes the panel.
 */
#include "canvas/SignaturePanelViewController.h"

#include "canvas/InstalledFontFamily.h"
#include "canvas/PopoverButtons.h"
#include "canvas/PopoverPlacement.h"
#include "widgets/ColorWell.h"
#include "widgets/ToneLabel.h"

#include <QComboBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <algorithm>

namespace {

constexpr int rootWidth = 360;
constexpr int rootHeight = 290;

// A caption whose bottom stands at y (from the panel's bottom), as tall as its font needs, so the
// control under it never covers it.
QLabel *caption(const QString &text, QWidget *parent, int x, int y, int width)
{
    auto *label = new QLabel(text, parent);
    label->setFont(popoverFont(11));
    followTextTone(*label, TextTone::secondary);
    label->setAlignment(Qt::AlignLeft | Qt::AlignBottom);
    // The bottom edge is fixed, so a taller font grows the label upward: a hint of 20 at y 146
    // fills 146 to 166, clear of the slider below, which ends at 122 + 22 = 144.
    label->setGeometry(bottomUpFrame(rootHeight, x, y, width, std::max(16, label->sizeHint().height())));
    return label;
}

} // namespace

// The list is built on the first call and shared after that. Its order is the order in the font
// popup, and the first entry is the one selected when the panel opens.
const QList<SignaturePanelViewController::SignatureFont> &SignaturePanelViewController::signatureFonts()
{
    static const QList<SignatureFont> fonts{
        {"Snell Roundhand", "SnellRoundhand"}, {"Snell Bold", "SnellRoundhand-Bold"},
        {"Apple Chancery", "Apple-Chancery"},  {"Zapfino", "Zapfino"},
        {"Brush Script MT", "BrushScriptMT"},  {"Bradley Hand", "BradleyHandITCTT-Bold"},
        {"Noteworthy", "Noteworthy-Light"},    {"Marker Felt", "MarkerFelt-Thin"},
    };
    return fonts;
}

QFont SignaturePanelViewController::previewFont(const QString &fontName, int size)
{
    QFont font = popoverFont(size);
    if (const QString family = installedFontFamily(fontName); !family.isEmpty())
        font.setFamily(family);
    return font;
}

// The controls exist from here on, so their accessors work before loadView, but they get their
// parent, and with it their owner, only there. The two buttons stay null until loadView makes
// them.
SignaturePanelViewController::SignaturePanelViewController(QWidget *parent)
    : QFrame(parent, Qt::Popup), m_nameField(new QLineEdit), m_fontPopup(new QComboBox),
      m_colorWell(new ColorWell), m_preview(new QLabel), m_sizeSlider(new QSlider(Qt::Horizontal)),
      m_sizeLabel(new QLabel(tr("28 pt")))
{
    setFixedSize(rootWidth, rootHeight);
}

void SignaturePanelViewController::loadView()
{
    setFrameShape(QFrame::StyledPanel);
    auto *header = new QWidget(this);
    // Frames count y from the bottom: 254 + 36 = 290, the panel's height, so the header touches
    // the top edge.
    header->setGeometry(bottomUpFrame(rootHeight, 0, 254, rootWidth, 36));
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Button);
    auto *title = new QLabel(tr("Signatur"), header);
    title->setGeometry(bottomUpFrame(36, 12, 10, 180, 16));
    title->setFont(popoverFont(12, QFont::DemiBold));
    m_cancelButton = new PaddedPushButton(tr("Avbryt"), header);
    m_cancelButton->setGeometry(bottomUpFrame(36, 228, 8, 56, 20));
    m_cancelButton->setFont(popoverFont(11));
    connect(m_cancelButton, &QPushButton::clicked, this, &SignaturePanelViewController::cancel);
    m_addButton = new PaddedPushButton(tr("Lägg till"), header);
    m_addButton->setGeometry(bottomUpFrame(36, 288, 8, 60, 20));
    m_addButton->setFont(popoverFont(11, QFont::Medium));
    connect(m_addButton, &QPushButton::clicked, this, &SignaturePanelViewController::commit);
    fitPopoverButtons({m_addButton, m_cancelButton}, 4);

    // Two points over the field.
    caption(tr("Namn"), this, 12, 230, 200);
    m_nameField->setParent(this);
    m_nameField->setGeometry(bottomUpFrame(rootHeight, 12, 202, 336, 26));
    m_nameField->setPlaceholderText(tr("Ditt namn"));
    m_nameField->setFont(popoverFont(13));
    connect(m_nameField, &QLineEdit::textChanged, this, &SignaturePanelViewController::updatePreview);
    // Return in the field refreshes the preview and does not commit; only the add button does
    // that.
    connect(m_nameField, &QLineEdit::returnPressed, this, &SignaturePanelViewController::updatePreview);
    m_fontPopup->setParent(this);
    m_fontPopup->setGeometry(bottomUpFrame(rootHeight, 12, 170, 280, 24));
    // The label is only for show. The font name travels as the item's data, which updatePreview
    // and commit read back through currentData.
    for (const SignatureFont &font : signatureFonts())
        m_fontPopup->addItem(font.label, font.fontName);
    // Connected after the list is filled: the first item added becomes current and would otherwise
    // run updatePreview before the slider has its range and value.
    connect(m_fontPopup, &QComboBox::currentIndexChanged, this, &SignaturePanelViewController::updatePreview);
    m_colorWell->setParent(this);
    m_colorWell->setGeometry(bottomUpFrame(rootHeight, 300, 170, 48, 24));
    m_colorWell->setColor(QColor::fromRgbF(0.16f, 0.2f, 0.55f));
    // updatePreview reads the colour back from the well, so the well must take the new colour
    // first.
    connect(m_colorWell, &ColorWell::colorPicked, this, [this](const QColor &color) {
        m_colorWell->setColor(color);
        updatePreview();
    });
    caption(tr("Storlek"), this, 12, 146, 200);
    m_sizeLabel->setParent(this);
    m_sizeLabel->setFont(popoverFont(11));
    m_sizeLabel->setGeometry(
        bottomUpFrame(rootHeight, 268, 146, 80, std::max(16, QFontMetrics(m_sizeLabel->font()).height())));
    followTextTone(*m_sizeLabel, TextTone::secondary);
    m_sizeLabel->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    m_sizeSlider->setParent(this);
    m_sizeSlider->setGeometry(bottomUpFrame(rootHeight, 56, 122, 248, 22));
    m_sizeSlider->setRange(14, 72);
    m_sizeSlider->setValue(28);
    connect(m_sizeSlider, &QSlider::valueChanged, this, &SignaturePanelViewController::updatePreview);

    auto *box = new QFrame(this);
    box->setObjectName("signaturePreview");
    box->setGeometry(bottomUpFrame(rootHeight, 12, 12, 336, 102));
    // The selector names the box because a style sheet also reaches child widgets; without it the
    // preview label inside could get the border and background too.
    box->setStyleSheet("#signaturePreview { background: white; border: 1px solid rgba(0, 0, 0, 26);"
                       " border-radius: 4px; }");
    m_preview->setParent(box);
    // Placed from the box's top left corner, leaving 8 at each side and 4 above and below: 336 -
    // 16 = 320 and 102 - 8 = 94.
    m_preview->setGeometry(8, 4, 320, 94);
    m_preview->setAlignment(Qt::AlignCenter);

    if (!prefillName.isEmpty())
        m_nameField->setText(prefillName);
    // Needed when there is no name to prefill, since then no textChanged has drawn the placeholder
    // yet.
    updatePreview();
}

// Rebuilds label, font, colour and text from the controls. Only an empty field counts as no name
// here: blanks are shown as typed, although commit trims them away and cancels.
void SignaturePanelViewController::updatePreview()
{
    const QString typed = m_nameField->text();
    m_previewText = typed.isEmpty() ? tr("Ditt namn") : typed;
    const int size = m_sizeSlider->value();
    m_sizeLabel->setText(tr("%1 pt").arg(size));
    const QFont font = previewFont(m_fontPopup->currentData().toString(), size);
    // On the white box: a faint grey stands for the empty name whatever colour is chosen.
    const QColor color = typed.isEmpty() ? QColor(0, 0, 0, 66) : m_colorWell->color();
    m_preview->setFont(font);
    QPalette colours = m_preview->palette();
    colours.setColor(QPalette::WindowText, color);
    m_preview->setPalette(colours);
    // Measured with the font just set, so a long name at 72 points ends in an ellipsis within the
    // label's 320 pixels. m_previewText keeps the whole text.
    m_preview->setText(QFontMetrics(font).elidedText(m_previewText, Qt::ElideRight, m_preview->width()));
}

// Surrounding blanks are dropped, so " Anna " is handed over as "Anna", while a field of blanks
// alone takes the cancel path and onCommit is not called.
void SignaturePanelViewController::commit()
{
    const QString name = m_nameField->text().trimmed();
    if (name.isEmpty()) {
        cancel();
        return;
    }
    if (onCommit)
        onCommit(name, m_fontPopup->currentData().toString(), m_colorWell->color(),
                 double(m_sizeSlider->value()));
}

void SignaturePanelViewController::cancel()
{
    if (onCancel)
        onCancel();
}

void SignaturePanelViewController::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // The focus is set from the event loop, after the show event is done. The panel may be hidden
    // again by then, hence the test; with this as context, the call is dropped if the panel is
    // destroyed first.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            m_nameField->setFocus(Qt::PopupFocusReason);
    });
}

void SignaturePanelViewController::keyPressEvent(QKeyEvent *event)
{
    // Caught before the base class, which closes a popup on Escape by itself and would leave
    // onCancel uncalled.
    if (event->key() == Qt::Key_Escape) {
        cancel();
        return;
    }
    // Return only refreshes the preview; the panel stays.
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        return;
    QFrame::keyPressEvent(event);
}
