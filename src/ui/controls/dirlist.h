#pragma once

#include "core/dirlistmodel.h"

#include <QListView>

// A folder list: a single click highlights a folder, a double click or Enter
// opens it. Setting the path raises changed().
class DirList : public QListView {
    Q_OBJECT
public:
    explicit DirList(QWidget *parent = nullptr);

    DirListModel &model() { return model_; }
    const DirListModel &model() const { return model_; }
    QString path() const { return model_.path(); }
    // Shows a folder at once; its subfolders are read on a worker and follow
    // (see DirListModel::requestPath). False when it cannot be opened.
    bool setPath(const QString &path, QString *error = nullptr);

signals:
    void changed(const QString &path);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    void open(const QModelIndex &index);
    void showHighlight();

    DirListModel model_;
};
