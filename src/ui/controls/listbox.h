#pragma once

#include "core/listboxmodel.h"

#include <QListView>

// An unsorted list of texts with a capacity (see ListBoxModel).
class ListBox : public QListView {
    Q_OBJECT
public:
    explicit ListBox(int capacity, QWidget *parent = nullptr);

    ListBoxModel &model() { return model_; }
    // The selected entry's text; empty when none is selected.
    QString text() const;

signals:
    void click();
    void dblClick();
    void keyPress(int characterCode);

protected:
    void keyPressEvent(QKeyEvent *event) override;

private:
    ListBoxModel model_;
};
