// A label in one of the interface's text tones: primary, secondary (dimmed) or tertiary (faint),
// derived from the application's palette and kept up to date when the appearance changes. On a
// dark background the dimmed tones are never fainter than what keeps 4.5:1 (with some room to
// spare) against the window's background, so that they stay readable.
#pragma once

#include <QLabel>

enum class TextTone { primary, secondary, tertiary };

// The colour of a tone under the application's current palette.
QColor textToneColor(TextTone tone);

class ToneLabel : public QLabel {
    Q_OBJECT

public:
    explicit ToneLabel(const QString &text, TextTone tone = TextTone::secondary, QWidget *parent = nullptr);

    TextTone tone() const { return m_tone; }
    void setTone(TextTone tone);
    // Scales the font relative to the application's (1 = body text) and sets its weight.
    void setRelativeFont(double factor, QFont::Weight weight = QFont::Normal);

protected:
    void changeEvent(QEvent *event) override;

private:
    void applyTone();

    TextTone m_tone;
};
