// The window-modal progress of a running export over the document window: the page being read
// out of the document's pages, or a busy bar for an export without pages to count, and
// "Avbryt" (also Escape and closing the window). Shows itself only once the export has taken
// longer than a moment; never runs a nested event loop.
#pragma once

#include <QDialog>

class QLabel;
class QProgressBar;

class ExportProgressDialog : public QDialog {
    Q_OBJECT

public:
    // pageCount 0: a busy bar with the text of the protected copy.
    ExportProgressDialog(int pageCount, QWidget *parent);

    void setPagesDone(int pages);
    // Shows the dialog after a moment unless the export ended before.
    void showSoon();

    QString labelText() const;
    int value() const;
    int maximum() const;

signals:
    void canceled();

public slots:
    void reject() override;

private:
    int m_pageCount;
    QLabel *m_label;
    QProgressBar *m_bar;
};
