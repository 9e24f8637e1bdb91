// A one-line label that, given less width than its text needs, shows the text cut with "…" rather
// than clipped (the whole text in its tooltip): at the end, or where its elide mode says. It asks
// for its whole text's width and accepts any narrower one. Drawn in its palette's foreground or in
// a text tone.
#pragma once

#include "widgets/ToneLabel.h"

#include <QWidget>

#include <optional>

class ElidedLabel : public QWidget {
    Q_OBJECT

public:
    explicit ElidedLabel(const QString &text = {}, QWidget *parent = nullptr);

    QString text() const { return m_text; }
    void setText(const QString &text);
    // The text as drawn at the current width.
    QString shownText() const;
    bool isElided() const { return shownText() != m_text; }
    // Drawn in the tone's colour under the current palette, none for the palette's foreground.
    void setTone(std::optional<TextTone> tone);
    // Where the text is cut; Qt::ElideRight unless set.
    void setElideMode(Qt::TextElideMode mode);

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override;

protected:
    void paintEvent(QPaintEvent *event) override;

private:
    QString m_text;
    std::optional<TextTone> m_tone;
    Qt::TextElideMode m_elideMode = Qt::ElideRight;
};
