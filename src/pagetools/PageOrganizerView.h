// The page grid of one tab's page overview. Built for one tab and never rebound to another; the
// window builds a fresh one whenever the overview is shown again or another tab becomes current.
#pragma once

#include <QPointer>
#include <QWidget>

class DocumentTab;

class PageOrganizerView : public QWidget {
    Q_OBJECT

public:
    explicit PageOrganizerView(DocumentTab &tab, QWidget *parent = nullptr);

    DocumentTab *tab() const;

private:
    QPointer<DocumentTab> m_tab;
};
