#pragma once

#include "core/filelistmodel.h"

#include <QListView>
#include <QPersistentModelIndex>

// A file list. Raises entrySelected() at every change of the selected entry,
// by mouse or keyboard; entryDoubleClicked(); enterPressed(); mousePressed()
// with the button pressed and where.
class FileList : public QListView {
    Q_OBJECT
public:
    explicit FileList(QWidget *parent = nullptr);

    FileListModel &model() { return model_; }
    QString path() const { return model_.path(); }
    // Shows a folder; its names are read on a worker and follow (see
    // FileListModel::requestPath). False when it cannot be opened.
    bool setPath(const QString &folder, QString *error = nullptr);
    void setPattern(const QString &patterns) { model_.setPattern(patterns); }
    // The selected entry's name; empty when none is selected.
    QString fileName() const;
    void setListIndex(int row);

signals:
    void entrySelected();
    void entryDoubleClicked();
    void enterPressed();
    void mousePressed(Qt::MouseButton button, const QPoint &globalPos);
    void menuRequested(const QPoint &globalPos);

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void mousePressEvent(QMouseEvent *event) override;
    void mouseDoubleClickEvent(QMouseEvent *event) override;
    void contextMenuEvent(QContextMenuEvent *event) override;
    void updateGeometries() override;

private:
    QPoint menuPlace() const;

    FileListModel model_;
    QString chosenBeforeReading_;  // across a reading of the folder again
    // The chosen row, to keep in sight while a reading's rows are laid out.
    QPersistentModelIndex keptInSight_;
};
