#pragma once

#include "core/backgroundlisting.h"
#include "fs/patternlist.h"

#include <QAbstractListModel>
#include <QStringList>

// A file list: the files of one folder that match its patterns, sorted.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject *parent = nullptr);

    QString path() const { return path_; }
    // Lists a folder at once; false when it cannot be read, and the list keeps what it showed.
    bool setPath(const QString &folder, QString *error = nullptr);
    // The same with the folder read on a worker: the path changes now and the
    // list empties, unless it already showed this folder; the names follow in
    // one insertion. False, and nothing changes, when the folder cannot be opened.
    bool requestPath(const QString &folder, QString *error = nullptr);
    // Reads the shown folder again on the worker; the names stay until then.
    void requestRefresh();
    // A folder is being read.
    bool loading() const { return reader_.busy(); }
    QString pattern() const { return patterns_.text(); }
    // New patterns; a shown folder is read again on the worker.
    void setPattern(const QString &patterns);

    int count() const { return static_cast<int>(names_.size()); }
    QString fileName(int row) const { return names_.value(row); }
    int rowOf(const QString &name) const { return static_cast<int>(names_.indexOf(name)); }  // -1 when not listed

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    void show(const QStringList &names);

    QString path_;
    PatternList patterns_;
    QStringList names_;
    BackgroundListing reader_;
};
