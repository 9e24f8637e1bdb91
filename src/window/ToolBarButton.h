// A button of the tool rows: a symbol, a title beside it or only in the tooltip, and a selected
// look (a faint rounded fill, the symbol in the text colour instead of the secondary one). The
// whole rounded rectangle takes clicks. A click only runs the action: the selected look is the
// caller's, set from its own state, and assistive technologies read it as checked.
#pragma once

#include <QAbstractButton>

class ToolBarButton : public QAbstractButton {
    Q_OBJECT

public:
    ToolBarButton(const QString &title, const QString &systemImage, bool showsTitle,
                  QWidget *parent = nullptr);

    QString title() const { return m_title; }
    bool showsTitle() const { return m_showsTitle; }
    bool isSelected() const { return isChecked(); }
    void setSelected(bool selected) { setChecked(selected); }

    QSize sizeHint() const override;
    QSize minimumSizeHint() const override { return sizeHint(); }

protected:
    void paintEvent(QPaintEvent *event) override;
    bool hitButton(const QPoint &pos) const override;
    void nextCheckState() override {}

private:
    QString m_title;
    QString m_systemImage;
    bool m_showsTitle;
};
