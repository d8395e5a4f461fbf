#include "ui/controls/listbox.h"

#include "ui/controls/listkeys.h"

#include <QKeyEvent>

ListBox::ListBox(ListBoxModel &model, QWidget *parent) : QListView(parent), model_(model)
{
    QListView::setModel(&model_);
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    // As in the file list: Click once the row is selected, not when it becomes current.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!selected.isEmpty())
                    emit entrySelected();
            });
    connect(this, &QAbstractItemView::doubleClicked, this, &ListBox::entryDoubleClicked);
}

QString ListBox::text() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() && selectionModel()->isSelected(index) ? model_.item(index.row()) : QString();
}

void ListBox::rowsInserted(const QModelIndex &parent, int start, int end)
{
    QListView::rowsInserted(parent, start, end);
    // QListView forgets where every row stands on any insertion and works it
    // out again later; a paint in between shows an empty list. Appending
    // batches while a search runs made the list flash blank: lay out now.
    executeDelayedItemsLayout();
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    if (chooseFocusedRow(*this, *event)) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
    selectWhereMoved(*this, *event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
}
