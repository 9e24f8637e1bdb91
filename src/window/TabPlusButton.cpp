#include "window/TabPlusButton.h"

#include "document/AppState.h"
#include "widgets/SystemSymbol.h"
#include "window/TabStripPainting.h"

#include <QPainter>

TabPlusButton::TabPlusButton(AppState &appState, int iconSize, int side, QWidget *parent)
    : QAbstractButton(parent), m_iconSize(iconSize), m_side(side)
{
    setFixedSize(sizeHint());
    setFocusPolicy(Qt::NoFocus);
    setToolTip(tr("Öppna PDF…"));
    connect(this, &QAbstractButton::clicked, &appState,
            [&appState] { appState.setFileImporterPresented(true); });
}

void TabPlusButton::paintEvent(QPaintEvent *)
{
    QPainter painter(this);
    const QPixmap plus = tintedSystemSymbol(QStringLiteral("plus"), m_iconSize,
                                            tabstrip::secondary(palette()), devicePixelRatioF());
    painter.drawPixmap(QRect((width() - m_iconSize) / 2, (height() - m_iconSize) / 2, m_iconSize, m_iconSize),
                       plus);
}
