#include "pagetools/PageOrganizerListModel.h"

#include "pagetools/PageOrganizerViewModel.h"

PageOrganizerListModel::PageOrganizerListModel(PageOrganizerViewModel &model, QObject *parent)
    : QAbstractListModel(parent), m_model(model), m_rows(int(model.pages().size()))
{
    connect(&model, &PageOrganizerViewModel::pagesChanged, this, &PageOrganizerListModel::pagesChanged);
    connect(&model, &PageOrganizerViewModel::selectedIndicesChanged, this,
            [this] { allRowsChanged({SelectedRole}); });
    connect(&model, &PageOrganizerViewModel::refreshTokenChanged, this,
            [this] { allRowsChanged({Qt::DecorationRole}); });
}

int PageOrganizerListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : m_rows;
}

QVariant PageOrganizerListModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row < 0 || row >= m_rows || row >= m_model.pages().size())
        return {};
    switch (role) {
    case Qt::DisplayRole:
        return tr("Sida %1").arg(row + 1);
    case SelectedRole:
        return m_model.selectedIndices().contains(row);
    case DropTargetRole:
        return m_dropTarget == row;
    case PageObjectRole:
        return m_model.pages()[row];
    default:
        return {};
    }
}

void PageOrganizerListModel::setDropTarget(const std::optional<int> &row)
{
    if (row == m_dropTarget)
        return;
    const std::optional<int> old = m_dropTarget;
    m_dropTarget = row;
    for (const std::optional<int> &changed : {old, row})
        if (changed && *changed >= 0 && *changed < m_rows)
            emit dataChanged(index(*changed), index(*changed), {DropTargetRole});
}

void PageOrganizerListModel::pagesChanged()
{
    const int rows = int(m_model.pages().size());
    if (rows == m_rows) {
        // Cells are rows: after a move the same rows show other pages.
        allRowsChanged({Qt::DisplayRole, PageObjectRole});
        return;
    }
    beginResetModel();
    m_rows = rows;
    if (m_dropTarget && *m_dropTarget >= rows)
        m_dropTarget.reset();
    endResetModel();
}

void PageOrganizerListModel::allRowsChanged(const QList<int> &roles)
{
    if (m_rows > 0)
        emit dataChanged(index(0), index(m_rows - 1), roles);
}
