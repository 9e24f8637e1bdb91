// The dashed accent frame over the thumbnail list while PDF files hover it, 6 inside the list's
// edges. Takes no pointer input; its owner shows and hides it.
#pragma once

#include <QWidget>

class FileDropFrame : public QWidget {
    Q_OBJECT

public:
    explicit FileDropFrame(QWidget *parent = nullptr);

protected:
    void paintEvent(QPaintEvent *event) override;
};
