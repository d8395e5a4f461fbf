#pragma once

#include "core/listboxmodel.h"

#include <QListView>

// Shows an unsorted list of texts with a capacity (see ListBoxModel), kept
// by whoever fills it.
class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(ListBoxModel &model, QWidget *parent = nullptr);

    // The selected entry's text; empty when none is selected.
    QString text() const;

signals:
    void entrySelected();
    void entryDoubleClicked();
    void enterPressed();

protected:
    void keyPressEvent(QKeyEvent *event) override;
    void rowsInserted(const QModelIndex &parent, int start, int end) override;

private:
    ListBoxModel &model_;
};
