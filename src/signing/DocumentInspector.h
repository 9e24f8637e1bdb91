// The inspector column of one tab: the pane the tab has chosen (parties, signatures or the
// assistant). Built for one tab and never rebound to another.
#pragma once

#include <QPointer>
#include <QWidget>

class DocumentTab;

class DocumentInspector : public QWidget {
    Q_OBJECT

public:
    explicit DocumentInspector(DocumentTab &tab, QWidget *parent = nullptr);

    DocumentTab *tab() const;

private:
    QPointer<DocumentTab> m_tab;
};
