// The one-field editor laid over a line of page text while it is edited in place: frameless and
// transparent, in the line's font and colour. Every edit is reported at once; Return or Tab
// commits, Escape cancels (also on several lines: those only wrap). It takes the keyboard once,
// when first shown, with its whole text selected. It knows nothing of pages: the host places it,
// draws what lies behind it and scales the font to the zoom.
#pragma once

#include <QColor>
#include <QFont>
#include <QPlainTextEdit>

class InlineTextEditorOverlay : public QPlainTextEdit {
    Q_OBJECT

public:
    explicit InlineTextEditorOverlay(QWidget *parent = nullptr);

    QString text() const { return toPlainText(); }
    // The host's text; the field changes only when it differs, so typing is never reset.
    void setText(const QString &text);
    // fontSize in view points; fontName a PostScript name, perhaps with a subset prefix.
    void setLook(double fontSize, const QString &fontName, const QColor &textColor, bool isMultiLine);
    bool isMultiLine() const { return m_multiLine; }

    // The font shown: the name without its subset prefix ("ABCDEF+Helvetica" is Helvetica) at no
    // less than 8 points, or the system font at that size when no installed font has the name.
    static QFont effectiveFont(const QString &fontName, double fontSize);
    // The colour shown: a colour lighter than 75 % grey would vanish on the editor's white, so it
    // shows in the text colour of a light appearance instead.
    static QColor effectiveTextColor(const QColor &color);

signals:
    void textEdited(const QString &text);
    void committed();
    void cancelled();

protected:
    bool event(QEvent *event) override;
    void keyPressEvent(QKeyEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void resizeEvent(QResizeEvent *event) override;

private:
    void focusField();
    // A single line sits in the middle of the field's height.
    void centreLine();

    bool m_multiLine = false;
    bool m_hasFocused = false;
};
