// A row under a view for what it has to tell, as an information bar: its notices side by side and
// centred, on the window's background with a hairline above. It takes a height of its own, so
// nothing it shows covers the view or takes the view's clicks, and it shows only while one of its
// notices does.
#pragma once

#include <QList>
#include <QPointer>
#include <QWidget>

class QHBoxLayout;

class InfoBar : public QWidget {
    Q_OBJECT

public:
    explicit InfoBar(QWidget *parent = nullptr);

    // Takes notice into the bar (owned from now on); the bar follows its showing and hiding.
    void addNotice(QWidget *notice);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void paintEvent(QPaintEvent *event) override;

private:
    void follow();

    QHBoxLayout *m_row;
    QList<QPointer<QWidget>> m_notices;
};
