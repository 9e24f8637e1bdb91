// The text-box editor popover: the text, font size and text colour of an existing text box. The
// size is previewed at once; nothing reaches the annotation until "Spara" hands text, font and
// colour to onCommit. The slider may stop between whole numbers: the label shows the whole part,
// the font keeps the exact size.
#pragma once

#include "widgets/PaddedPushButton.h"

#include <QColor>
#include <QFont>
#include <QFrame>

#include <functional>

class ColorWell;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QSlider;

class TextBoxEditViewController : public QFrame {
    Q_OBJECT

public:
    // Slider steps per point of size.
    static constexpr int sliderScale = 100;

    explicit TextBoxEditViewController(QWidget *parent = nullptr);

    QString currentText;
    QFont currentFont;
    QColor currentColor = Qt::black;
    std::function<void(const QString &text, const QFont &font, const QColor &color)> onCommit;
    std::function<void()> onCancel;

    // Builds the view from the fields above; called once, before showing.
    void loadView();
    void sizeChanged();
    void didCommit();
    void didCancel();

    // The slider's size in points, unrounded, and the label text for it ("23pt" for 23.7).
    double sliderSize() const;
    static QString sizeLabelText(double size);
    // currentFont's family at size.
    QFont fontOfSize(double size) const;

    QPlainTextEdit *textView() const { return m_textView; }
    ColorWell *colorWell() const { return m_colorWell; }
    QSlider *sizeSlider() const { return m_sizeSlider; }
    QLabel *sizeLabel() const { return m_sizeLabel; }
    QPushButton *saveButton() const { return m_saveButton; }
    QPushButton *cancelButton() const { return m_cancelButton; }

protected:
    void showEvent(QShowEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    QPlainTextEdit *m_textView;
    ColorWell *m_colorWell;
    QSlider *m_sizeSlider;
    QLabel *m_sizeLabel;
    PaddedPushButton *m_saveButton = nullptr;
    PaddedPushButton *m_cancelButton = nullptr;
};
