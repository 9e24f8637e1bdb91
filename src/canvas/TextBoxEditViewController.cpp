/*
 * Edits the text, size and colour of a text box in a popup. The opener sets the current values and
 * callbacks, then calls loadView, which copies them into the controls. From then on the slider
 * owns the size, the well the colour and the text view the text; didCommit collects the three,
 * while didCancel passes on nothing. Only the size is written back along the way, into
 * currentFont.
 */
#include "canvas/TextBoxEditViewController.h"

#include "canvas/PopoverButtons.h"
#include "canvas/PopoverPlacement.h"
#include "document/AnnotationManagerViewModel.h"
#include "widgets/ColorWell.h"
#include "widgets/ToneLabel.h"

#include <QKeyEvent>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QSlider>
#include <QTimer>

#include <cmath>

namespace {

constexpr int rootWidth = 300;
constexpr int rootHeight = 200;

} // namespace

// The font set here is a starting value, which the opener can replace until loadView reads it.
TextBoxEditViewController::TextBoxEditViewController(QWidget *parent)
    : QFrame(parent, Qt::Popup), currentFont(popoverFont(14)), m_textView(new QPlainTextEdit),
      m_colorWell(new ColorWell), m_sizeSlider(new QSlider(Qt::Horizontal)), m_sizeLabel(new QLabel)
{
    setFixedSize(rootWidth, rootHeight);
}

void TextBoxEditViewController::loadView()
{
    setObjectName("textBoxEditor");
    setAttribute(Qt::WA_StyledBackground);
    setFrameShape(QFrame::StyledPanel);

    auto *header = new QWidget(this);
    header->setObjectName("editorHeader");
    header->setGeometry(bottomUpFrame(rootHeight, 0, 164, rootWidth, 36));
    header->setAutoFillBackground(true);
    header->setBackgroundRole(QPalette::Button);
    auto *title = new QLabel(tr("Redigera text"), header);
    title->setGeometry(bottomUpFrame(36, 12, 10, 168, 16));
    title->setFont(popoverFont(12, QFont::DemiBold));
    m_cancelButton = new PaddedPushButton(tr("Avbryt"), header);
    m_cancelButton->setGeometry(bottomUpFrame(36, 184, 8, 56, 20));
    connect(m_cancelButton, &QPushButton::clicked, this, &TextBoxEditViewController::didCancel);
    m_saveButton = new PaddedPushButton(tr("Spara"), header);
    m_saveButton->setGeometry(bottomUpFrame(36, 244, 8, 44, 20));
    connect(m_saveButton, &QPushButton::clicked, this, &TextBoxEditViewController::didCommit);
    fitPopoverButtons({m_saveButton, m_cancelButton}, 4);

    // Wider than a narrow system font needs, so the caption and title are never cut.
    auto *caption = new QLabel(tr("Storlek"), this);
    caption->setGeometry(bottomUpFrame(rootHeight, 12, 144, 44, 14));
    caption->setFont(popoverFont(10));
    followTextTone(*caption, TextTone::secondary);
    m_sizeLabel->setParent(this);
    m_sizeLabel->setGeometry(bottomUpFrame(rootHeight, 58, 144, 34, 14));
    m_sizeLabel->setFont(popoverFont(10));
    followTextTone(*m_sizeLabel, TextTone::secondary);
    // The caption fills its frame in the system font: the value keeps a gap on both sides.
    m_sizeLabel->setIndent(4);
    m_sizeSlider->setParent(this);
    m_sizeSlider->setGeometry(bottomUpFrame(rootHeight, 98, 142, 138, 18));
    // The slider counts hundredths of a point, from 800 to 7200. An arrow key moves it by 100, one
    // point, and a page step by four points, while dragging can stop anywhere between.
    m_sizeSlider->setRange(8 * sliderScale, 72 * sliderScale);
    m_sizeSlider->setSingleStep(sliderScale);
    m_sizeSlider->setPageStep(4 * sliderScale);
    // A size outside the range is held at the nearer end.
    m_sizeSlider->setValue(int(std::lround(currentFont.pointSizeF() * sliderScale)));
    connect(m_sizeSlider, &QSlider::valueChanged, this, &TextBoxEditViewController::sizeChanged);
    m_colorWell->setParent(this);
    m_colorWell->setGeometry(bottomUpFrame(rootHeight, 248, 140, 40, 22));
    m_colorWell->setColor(currentColor);
    // The picked colour goes to the well alone. The text view keeps the colour it was loaded with,
    // and didCommit reads the new one from the well.
    connect(m_colorWell, &ColorWell::colorPicked, m_colorWell, &ColorWell::setColor);

    m_textView->setParent(this);
    m_textView->setGeometry(bottomUpFrame(rootHeight, 12, 12, 276, 124));
    m_textView->setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    m_textView->setFont(currentFont);
    QPalette colours = m_textView->palette();
    // The background is fixed to white and the text to the box's colour, so neither follows the
    // desktop's theme.
    colours.setColor(QPalette::Base, Qt::white);
    colours.setColor(QPalette::Text, currentColor);
    m_textView->setPalette(colours);
    m_textView->setPlainText(currentText);
    // A new box's stand-in text is selected, so the first key replaces it; a box's own text gets
    // the caret after it.
    if (currentText == AnnotationManagerViewModel::newTextBoxText())
        m_textView->selectAll();
    else
        m_textView->moveCursor(QTextCursor::End);

    m_sizeLabel->setText(sizeLabelText(sliderSize()));
}

double TextBoxEditViewController::sliderSize() const
{
    // The cast comes before the division, so 2370 gives 23.7 and not 23.
    return double(m_sizeSlider->value()) / sliderScale;
}

QString TextBoxEditViewController::sizeLabelText(double size)
{
    // Truncated, not rounded: 23.99 still reads "23pt", and the next number appears only once its
    // whole point is reached.
    return QString::number(qint64(std::trunc(size))) + QStringLiteral("pt");
}

QFont TextBoxEditViewController::fontOfSize(double size) const
{
    // Works on a copy, so weight, slant and other traits stay as they are and currentFont is
    // untouched. Qt needs a size above zero, which the slider's minimum of 8 points ensures for
    // the callers here.
    QFont font = currentFont;
    font.setPointSizeF(size);
    return font;
}

// Runs at each slider step. Storing the result in currentFont is harmless to later steps, since
// each one replaces the size and leaves the rest alone.
void TextBoxEditViewController::sizeChanged()
{
    m_sizeLabel->setText(sizeLabelText(sliderSize()));
    currentFont = fontOfSize(sliderSize());
    m_textView->setFont(currentFont);
}

// The font is built afresh from the slider, with the exact size and not the whole number on the
// label. The text goes out as typed, with outer blanks and line breaks kept.
void TextBoxEditViewController::didCommit()
{
    const QFont font = fontOfSize(sliderSize());
    if (onCommit)
        onCommit(m_textView->toPlainText(), font, m_colorWell->color());
}

void TextBoxEditViewController::didCancel()
{
    if (onCancel)
        onCancel();
}

void TextBoxEditViewController::showEvent(QShowEvent *event)
{
    QFrame::showEvent(event);
    // Delayed until the show event is over; the text view keeps the selection or caret that
    // loadView gave it.
    QTimer::singleShot(0, this, [this] {
        if (isVisible())
            m_textView->setFocus(Qt::PopupFocusReason);
    });
}

void TextBoxEditViewController::keyPressEvent(QKeyEvent *event)
{
    // Taken before the base class can close the popup, so the opener hears of it through onCancel.
    if (event->key() == Qt::Key_Escape) {
        didCancel();
        return;
    }
    QFrame::keyPressEvent(event);
}
