// A warning box about the user's files, in plain text (file names are never markup): a title, a
// main line and a detail line, attached to the document window (window-modal once opened). The
// standard buttons have no Swedish text here, so buttons are added with ours.
#pragma once

#include <QMessageBox>

class NoticeBox : public QMessageBox {
    Q_OBJECT

public:
    NoticeBox(const QString &title, const QString &text, const QString &detail, QWidget *parent);

    // The one button "OK", default and Escape.
    QPushButton *addOkButton();
};
