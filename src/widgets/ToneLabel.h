// A label in one of the interface's text tones: primary, secondary (dimmed), tertiary (faint), the
// accent (the selection's colour, for text that marks what is chosen), or the colour of an error, a
// success or a warning. Each is derived from the application's palette
// and kept up to date when the appearance changes, and each keeps 4.5:1 (with some room to spare)
// against the window's and the lists' backgrounds, light or dark: the dimmed tones are never
// fainter, the coloured ones take their hue darker or lighter as far as that needs.
#pragma once

#include <QLabel>
#include <QPalette>

enum class TextTone { primary, secondary, tertiary, accent, error, success, warning };

// The colour of a tone under the palette (by default the application's).
QColor textToneColor(TextTone tone);
QColor textToneColor(TextTone tone, const QPalette &palette);

// Colours the widget's role in the tone, now and whenever the appearance changes (for widgets
// other than labels: a button's text, say).
void followTextTone(QWidget &widget, TextTone tone, QPalette::ColorRole role = QPalette::WindowText);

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
    TextTone m_tone;
};
