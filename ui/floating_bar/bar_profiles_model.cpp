/*
 * Leaves out the source rows whose BarHiddenRole is true, and reports the proxy's own row changes
 * as countChanged so that bindings to count follow.
 */
#include "ui/floating_bar/bar_profiles_model.h"

#include "ui/profiles/profile_list_model.h"

BarProfilesModel::BarProfilesModel(QObject *parent)
    : QSortFilterProxyModel(parent)
{
    // Filters again when a source row's data changes, so hiding a profile removes its row here.
    setDynamicSortFilter(true);
    connect(this, &QAbstractItemModel::rowsInserted, this, &BarProfilesModel::countChanged);
    connect(this, &QAbstractItemModel::rowsRemoved, this, &BarProfilesModel::countChanged);
    connect(this, &QAbstractItemModel::modelReset, this, &BarProfilesModel::countChanged);
    connect(this, &QAbstractItemModel::layoutChanged, this, &BarProfilesModel::countChanged);
}

bool BarProfilesModel::filterAcceptsRow(int sourceRow, const QModelIndex &sourceParent) const
{
    const QModelIndex index = sourceModel()->index(sourceRow, 0, sourceParent);
    return !index.data(ProfileListModel::BarHiddenRole).toBool();
}
