#include "widgets/InfoBar.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QPainter>

#include <algorithm>

InfoBar::InfoBar(QWidget *parent) : QWidget(parent), m_row(new QHBoxLayout(this))
{
    setObjectName(QStringLiteral("infoBar"));
    m_row->setContentsMargins(8, 6, 8, 6);
    m_row->setSpacing(8);
    m_row->addStretch(1);
    m_row->addStretch(1);
    setBackgroundRole(QPalette::Window);
    setAutoFillBackground(true);
    // As high as its notices ask at the width it has (a wrapped notice takes more lines); the view
    // above it takes the rest.
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    hide();
}

void InfoBar::addNotice(QWidget *notice)
{
    // Between the two stretches, after the notices before it.
    m_row->insertWidget(m_row->count() - 1, notice);
    notice->installEventFilter(this);
    connect(notice, &QObject::destroyed, this, &InfoBar::follow, Qt::QueuedConnection);
    m_notices.append(notice);
    follow();
}

bool InfoBar::eventFilter(QObject *watched, QEvent *event)
{
    // A notice of a hidden bar is only told that it was shown or hidden to its parent.
    if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
        follow();
    return QWidget::eventFilter(watched, event);
}

void InfoBar::follow()
{
    m_notices.removeAll(nullptr);
    setVisible(std::any_of(m_notices.begin(), m_notices.end(),
                           [](const QPointer<QWidget> &notice) { return !notice->isHidden(); }));
}

void InfoBar::paintEvent(QPaintEvent *event)
{
    QWidget::paintEvent(event);
    QPainter painter(this);
    QColor line = palette().color(QPalette::WindowText);
    line.setAlphaF(0.15);
    painter.fillRect(QRect(0, 0, width(), 1), line);
}
