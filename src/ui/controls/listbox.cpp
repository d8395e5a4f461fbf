#include "ui/controls/listbox.h"

#include <QKeyEvent>

ListBox::ListBox(ListBoxModel &model, QWidget *parent) : QListView(parent), model_(model)
{
    QListView::setModel(&model_);
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    connect(selectionModel(), &QItemSelectionModel::currentChanged, this, [this](const QModelIndex &current) {
        if (current.isValid())
            emit click();
    });
    connect(this, &QAbstractItemView::doubleClicked, this, &ListBox::dblClick);
}

QString ListBox::text() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() ? model_.item(index.row()) : QString();
}

void ListBox::keyPressEvent(QKeyEvent *event)
{
    QListView::keyPressEvent(event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit keyPress(13);
    else if (!event->text().isEmpty())
        emit keyPress(event->text().at(0).unicode());
}
