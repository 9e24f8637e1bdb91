// The page overview's pages as a list for its grid view: one row per page, in order, with the
// caption "Sida n", whether the page is selected and whether a page drag hovers over it. Follows
// the organiser's model; holds nothing of the document itself. GUI thread only.
#pragma once

#include <QAbstractListModel>

#include <optional>

class PageOrganizerViewModel;

class PageOrganizerListModel : public QAbstractListModel {
    Q_OBJECT

public:
    enum Role {
        SelectedRole = Qt::UserRole + 1,
        DropTargetRole,
        PageObjectRole, // the page object number: the page's identity in the document
    };

    explicit PageOrganizerListModel(PageOrganizerViewModel &model, QObject *parent = nullptr);

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;

    const std::optional<int> &dropTarget() const { return m_dropTarget; }
    void setDropTarget(const std::optional<int> &row);

private:
    void pagesChanged();
    void allRowsChanged(const QList<int> &roles);

    PageOrganizerViewModel &m_model;
    int m_rows = 0;
    std::optional<int> m_dropTarget;
};
