// The strip above the window's content while files are being opened or merged in the background: a
// busy indicator, which file is being opened (or that files are merged), and "Avbryt", which gives
// up every open and merge still waiting. Hidden while nothing is being read; it follows AppState
// and holds no state of its own.
#pragma once

#include <QWidget>

class AppState;
class QLabel;
class QPushButton;

class OpeningIndicator : public QWidget {
    Q_OBJECT

public:
    explicit OpeningIndicator(AppState &state, QWidget *parent = nullptr);

    QString text() const;
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void refresh();

    AppState &m_state;
    QLabel *m_text;
    QPushButton *m_cancel;
};
