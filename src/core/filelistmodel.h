#pragma once

#include "fs/patternlist.h"

#include <QAbstractListModel>
#include <QStringList>

// A file list: the files of one folder that match its patterns, sorted.
class FileListModel : public QAbstractListModel {
    Q_OBJECT
public:
    explicit FileListModel(QObject *parent = nullptr);

    QString path() const { return path_; }
    // Lists a folder; false when it cannot be read, and the list keeps what it showed.
    bool setPath(const QString &folder, QString *error = nullptr);
    QString pattern() const { return patterns_.text(); }
    void setPattern(const QString &patterns);
    bool refresh(QString *error = nullptr);

    int count() const { return static_cast<int>(names_.size()); }
    QString fileName(int row) const { return names_.value(row); }

    int rowCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;

private:
    QString path_;
    PatternList patterns_;
    QStringList names_;
};
