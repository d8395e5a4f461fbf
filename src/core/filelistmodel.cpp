/*
 * Holds the names of one folder's files that match the patterns, one per row. setPath() reads on
 * the calling thread, while requestPath() and requestRefresh() leave the read to the worker, whose
 * listed signal brings the names to show(). path_ is kept normalised, and a result for another
 * folder is dropped.
 */
#include "core/filelistmodel.h"
#include "core/shownname.h"

#include "fs/directorylisting.h"
#include "core/dirlistmodel.h"
#include "fs/nativepath.h"

FileListModel::FileListModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&reader_, &BackgroundListing::listed, this, [this](const QString &folder, const DirectoryListing &listing) {
        if (folder == path_)
            show(listing.ok ? listing.files : QStringList());  // a folder gone meanwhile shows nothing
    });
}

bool FileListModel::setPath(const QString &folder, QString *error)
{
    const QString normalised = normalisedFolder(folder);
    const DirectoryListing listing = listDirectory(normalised, patterns_, ListWhat::Files);
    if (!listing.ok) {
        if (error)
            *error = listing.error;
        return false;
    }
    // Reached only when the listing succeeded, so a failure leaves a worker read going on as it
    // was.
    reader_.cancel();
    beginResetModel();
    path_ = normalised;
    names_ = listing.files;
    endResetModel();
    return true;
}

bool FileListModel::requestPath(const QString &folder, QString *error)
{
    const QString normalised = normalisedFolder(folder);
    if (!canOpenFolder(normalised, error))
        return false;
    if (normalised != path_) {
        // The old names must not be taken for the new folder's.
        beginResetModel();
        path_ = normalised;
        names_.clear();
        endResetModel();
    }
    reader_.read(path_, patterns_, ListWhat::Files);
    return true;
}

void FileListModel::requestRefresh()
{
    // Before a first folder is set there is nothing to read; setPattern() then only stores the
    // patterns.
    if (!path_.isEmpty())
        reader_.read(path_, patterns_, ListWhat::Files);
}

void FileListModel::show(const QStringList &names)
{
    // An unchanged folder leaves the view undisturbed. This also catches two empty lists, so the
    // insertion below has a valid range: 3 names insert rows 0 to 2.
    if (names == names_)
        return;
    if (names_.isEmpty()) {
        // Into an empty list: one insertion, which the view lays out in batches.
        beginInsertRows({}, 0, static_cast<int>(names.size()) - 1);
        names_ = names;
        endInsertRows();
        return;
    }
    beginResetModel();
    names_ = names;
    endResetModel();
}

void FileListModel::setPattern(const QString &patterns)
{
    patterns_ = PatternList(patterns);
    requestRefresh();
}

int FileListModel::rowCount(const QModelIndex &parent) const { return parent.isValid() ? 0 : count(); }

QVariant FileListModel::data(const QModelIndex &index, int role) const
{
    if (!index.isValid() || index.row() >= count())
        return {};
    if (role == Qt::DisplayRole)
        return shownName(names_.at(index.row()));
    // The edit role gives the name as listed, without the change shownName() may make for display.
    if (role == Qt::EditRole)
        return names_.at(index.row());
    return {};
}
