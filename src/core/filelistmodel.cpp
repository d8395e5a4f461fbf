#include "core/filelistmodel.h"

#include "fs/directorylisting.h"
#include "core/dirlistmodel.h"
#include "fs/nativepath.h"

FileListModel::FileListModel(QObject *parent) : QAbstractListModel(parent) {}

bool FileListModel::setPath(const QString &folder, QString *error)
{
    const QString normalised = normalisedFolder(folder);
    const DirectoryListing listing = listDirectory(normalised, patterns_, ListWhat::Files);
    if (!listing.ok) {
        if (error)
            *error = listing.error;
        return false;
    }
    beginResetModel();
    path_ = normalised;
    names_ = listing.files;
    endResetModel();
    return true;
}

void FileListModel::setPattern(const QString &patterns)
{
    patterns_ = PatternList(patterns);
    refresh();
}

bool FileListModel::refresh(QString *error)
{
    if (path_.isEmpty())
        return false;
    return setPath(path_, error);
}

int FileListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return nativepath::displayName(names_.at(index.row()));
    if (role == Qt::EditRole)
        return names_.at(index.row());
    return {};
}
