/*
 * Keeps one flat list of rows in two runs: the ancestors of the shown folder, then its subfolders.
 * A folder is shown either by listing it on the spot in setPath() or, in requestPath(), by a
 * worker read whose result comes back through the listed signal. Both normalise the folder first,
 * so a result can be matched to path_ by plain comparison. A row is turned into a subfolder
 * position by subtracting ancestorCount().
 */
#include "core/dirlistmodel.h"
#include "core/shownname.h"

#include "fs/directorylisting.h"
#include "fs/nativepath.h"
#include "core/pathjoin.h"

#include <QDir>

QStringList ancestorChain(const QString &path, QChar separator)
{
    QStringList chain;
    const qsizetype rootEnd = path.indexOf(separator);
    // Without a separator there is no root to start from, so the path is its own whole chain.
    if (rootEnd < 0)
        return {path};
    // The root keeps its separator: in "C:\PICS" it is at 2, so left(3) gives "C:\".
    chain.append(path.left(rootEnd + 1));
    for (qsizetype i = path.indexOf(separator, rootEnd + 1); i >= 0; i = path.indexOf(separator, i + 1))
        chain.append(path.left(i));
    // The loop stops at the last separator, so the last folder is added here. A bare root is no
    // longer than rootEnd + 1 and is not added twice.
    if (path.size() > rootEnd + 1 && !path.endsWith(separator))
        chain.append(path);
    return chain;
}

QString normalisedFolder(const QString &path)
{
    return QDir::toNativeSeparators(QDir::cleanPath(QDir::fromNativeSeparators(path)));
}

DirListModel::DirListModel(QObject *parent) : QAbstractListModel(parent)
{
    connect(&reader_, &BackgroundListing::listed, this, [this](const QString &folder, const DirectoryListing &listing) {
        // A result for a folder that has been left meanwhile is dropped; a failed read shows no
        // subfolders.
        if (folder == path_)
            showSubfolders(listing.ok ? listing.folders : QStringList());
    });
}

bool DirListModel::setPath(const QString &path, QString *error)
{
    const QString folder = normalisedFolder(path);
    const DirectoryListing listing = listDirectory(folder, PatternList(), ListWhat::Folders);
    if (!listing.ok) {
        if (error)
            *error = listing.error;
        return false;
    }
    reader_.cancel();
    beginResetModel();
    showFolder(folder);
    subfolders_ = listing.folders;
    endResetModel();
    emit changed(path_);
    return true;
}

bool DirListModel::requestPath(const QString &path, QString *error)
{
    const QString folder = normalisedFolder(path);
    if (!canOpenFolder(folder, error))
        return false;
    // For the folder already shown, the rows and the highlight stay until the new names arrive.
    if (folder != path_) {
        beginResetModel();
        showFolder(folder);
        subfolders_.clear();  // the old ones are not this folder's
        endResetModel();
    }
    reader_.read(path_, PatternList(), ListWhat::Folders);
    emit changed(path_);
    return true;
}

void DirListModel::showFolder(const QString &folder)
{
    path_ = folder;
    ancestors_ = ancestorChain(folder, nativeSeparator());
    // The highlight starts on the shown folder, the last ancestor: row 2 for "/a/b".
    highlightedRow_ = ancestorCount() - 1;
}

void DirListModel::showSubfolders(const QStringList &names)
{
    // Two empty lists are equal, so the insertion below has at least one row: 3 ancestors and 2
    // names insert rows 3 to 4.
    if (names == subfolders_)
        return;
    if (subfolders_.isEmpty()) {
        // Below the ancestors, in one insertion: the highlight stays where it is.
        beginInsertRows({}, ancestorCount(), ancestorCount() + static_cast<int>(names.size()) - 1);
        subfolders_ = names;
        endInsertRows();
        return;
    }
    beginResetModel();
    subfolders_ = names;
    // rowCount() already counts the new names here; a highlight past their end goes back to the
    // shown folder.
    if (highlightedRow_ >= rowCount())
        highlightedRow_ = ancestorCount() - 1;
    endResetModel();
}

QString DirListModel::subfolder(int position) const
{
    if (position < 0 || position >= subfolderCount())
        return {};
    return joinPath(path_, subfolders_.at(position));
}

void DirListModel::setHighlightedRow(int row)
{
    if (row >= 0 && row < rowCount())
        highlightedRow_ = row;
}

QString DirListModel::pathAt(int row) const
{
    if (row < 0)
        return {};
    if (row < ancestorCount())
        return ancestors_.at(row);
    return subfolder(row - ancestorCount());
}

int DirListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : ancestorCount() + subfolderCount();
}

QVariant DirListModel::data(const QModelIndex &index, int role) const
{
    const int row = index.row();
    if (!index.isValid() || row >= rowCount())
        return {};
    switch (role) {
    case Qt::DisplayRole: {
        if (row >= ancestorCount())
            return shownName(subfolders_.at(row - ancestorCount()));
        const QString &p = ancestors_.at(row);
        // The root is shown whole, as cutting "/" after its last separator would leave nothing.
        if (row == 0)
            return shownName(p);
        return shownName(p.mid(p.lastIndexOf(nativeSeparator()) + 1));
    }
    case PathRole:
        return pathAt(row);
    case DepthRole:
        // Ancestors are as deep as their row; the subfolders share the next depth, 3 below "/a/b".
        return row < ancestorCount() ? row : ancestorCount();
    default:
        return {};
    }
}
