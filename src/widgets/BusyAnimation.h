// The clock of a busy indicator: while running it steps its phase through the twelve spokes of
// paintBusyIndicator (widgets/BusyIndicator.h) and asks its owner to repaint; stopped, it costs nothing.
#pragma once

#include <QObject>
#include <QTimer>

class BusyAnimation : public QObject {
    Q_OBJECT

public:
    explicit BusyAnimation(QObject *parent = nullptr);

    void setRunning(bool running);
    int phase() const { return m_phase; }

signals:
    void advanced();

private:
    QTimer m_timer;
    int m_phase = 0;
};
