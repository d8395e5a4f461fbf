#include "core/listboxmodel.h"

#include "core/nativepath.h"

ListBoxModel::ListBoxModel(int capacity, QObject *parent) : QAbstractListModel(parent), capacity_(capacity) {}

bool ListBoxModel::addItem(const QString &text)
{
    if (count() >= capacity_)
        return false;
    const int row = count();
    beginInsertRows({}, row, row);
    items_.append(text);
    endInsertRows();
    return true;
}

void ListBoxModel::clear()
{
    beginResetModel();
    items_.clear();
    endResetModel();
}

int ListBoxModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant ListBoxModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole || role == Qt::ToolTipRole)
        return nativepath::displayName(items_.at(index.row()));
    if (role == Qt::EditRole)
        return items_.at(index.row());
    return {};
}
