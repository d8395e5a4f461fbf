#pragma once

#include "core/backgroundlisting.h"

#include <QAbstractListModel>
#include <QStringList>

// A directory list: the shown folder's ancestors from the root down to the
// folder itself, then its subfolders. Subfolders are addressed by 0-based
// position; the highlighted entry (a single click) is distinct from the
// shown folder (which changes on opening an entry or setting the path).
class DirListModel : public QAbstractListModel {
    Q_OBJECT
public:
    enum Roles { PathRole = Qt::UserRole + 1, DepthRole };

    explicit DirListModel(QObject *parent = nullptr);

    QString path() const { return path_; }
    // Shows a folder; false, and nothing changes, when it cannot be listed.
    // Raises changed() whenever a new path is set.
    bool setPath(const QString &path, QString *error = nullptr);
    // The same with the subfolders read on a worker: the folder and its
    // ancestors show now, changed() is raised now, and the subfolders follow
    // in one insertion. False, and nothing changes, when it cannot be opened.
    bool requestPath(const QString &path, QString *error = nullptr);
    // The subfolders are being read.
    bool loading() const { return reader_.busy(); }

    int ancestorCount() const { return static_cast<int>(ancestors_.size()); }
    int subfolderCount() const { return static_cast<int>(subfolders_.size()); }
    QString subfolder(int position) const;

    int highlightedRow() const { return highlightedRow_; }
    QString highlightedPath() const { return pathAt(highlightedRow_); }
    void setHighlightedRow(int row);
    QString pathAt(int row) const;

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

signals:
    void changed(const QString &path);

private:
    void showFolder(const QString &folder);
    void showSubfolders(const QStringList &names);

    QString path_;
    QStringList ancestors_;   // full paths, root first, the shown folder last
    QStringList subfolders_;  // names
    int highlightedRow_ = -1;
    BackgroundListing reader_;
};

// The chain of folders from the root of a path down to the path itself:
// "/a/b" gives "/", "/a", "/a/b"; "C:\PICS" gives "C:\", "C:\PICS".
QStringList ancestorChain(const QString &path, QChar separator);

// A folder path in the lists' form: native separators, nothing redundant,
// no trailing separator except at a root.
QString normalisedFolder(const QString &path);
