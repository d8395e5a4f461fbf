/*
 * Serves a capped, flat list of texts to Qt views. Entries are stored as given and go through
 * shownName only when displayed, so callers can still get the exact text back.
 */
#include "core/listboxmodel.h"
#include "core/shownname.h"

#include "fs/nativepath.h"

#include <algorithm>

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

qsizetype ListBoxModel::addItems(const QStringList &texts)
{
    // setCapacity may have gone below the number held: with 12 entries and a capacity of 10 the
    // room is -2, taken as 0.
    const qsizetype room = std::max<qsizetype>(0, capacity_ - count());
    const qsizetype n = std::min(room, texts.size());
    // Qt's row insertion needs a last row not before the first, which an empty batch would break.
    if (n == 0)
        return 0;
    // One insertion for the lot: a view lays itself out once, not per entry.
    beginInsertRows({}, count(), count() + static_cast<int>(n) - 1);
    items_.append(texts.mid(0, n));
    endInsertRows();
    return n;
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
        return shownName(items_.at(index.row()));
    // The stored text, unchanged.
    if (role == Qt::EditRole)
        return items_.at(index.row());
    return {};
}
