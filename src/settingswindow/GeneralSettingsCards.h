// The clickable preview cards of the general settings pane: one per appearance and one per tab
// placement, an 88 × 60 preview over its label. A click anywhere on the card (its label included)
// chooses it, also when it is chosen already.
#pragma once

#include "settings/AppearanceMode.h"
#include "settings/TabBarStyle.h"

#include <QAbstractButton>

class SettingsPreviewCard : public QAbstractButton {
    Q_OBJECT

public:
    SettingsPreviewCard(const QString &label, QWidget *parent = nullptr);

    bool isSelected() const { return m_selected; }
    void setSelected(bool selected);

    QSize sizeHint() const override;

    // The colour that marks the chosen card (its frame and the check badge at its corner): the
    // accent, as far as it must go to keep 3:1 on what the card stands on.
    QColor chosenColor() const;
    // The check mark on that badge: white or black, whichever reads better on it.
    QColor checkColor() const;

protected:
    void paintEvent(QPaintEvent *event) override;
    // The preview's middle layer inside frame; the frame is already filled with frameBackground().
    virtual void paintContent(QPainter &painter, const QRectF &frame) = 0;
    virtual QColor frameBackground() const = 0;

    static QColor accent();
    static QColor grey(double alpha);

private:
    QRectF previewRect() const;

    bool m_selected = false;
};

class AppearanceCard : public SettingsPreviewCard {
    Q_OBJECT

public:
    explicit AppearanceCard(AppearanceMode mode, QWidget *parent = nullptr);
    AppearanceMode mode() const { return m_mode; }

protected:
    void paintContent(QPainter &painter, const QRectF &frame) override;
    QColor frameBackground() const override;

private:
    AppearanceMode m_mode;
};

class TabBarStyleCard : public SettingsPreviewCard {
    Q_OBJECT

public:
    explicit TabBarStyleCard(TabBarStyle style, QWidget *parent = nullptr);
    TabBarStyle style() const { return m_style; }

protected:
    void paintContent(QPainter &painter, const QRectF &frame) override;
    QColor frameBackground() const override;

private:
    TabBarStyle m_style;
};
