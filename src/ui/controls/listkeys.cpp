#include "ui/controls/listkeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

namespace {

bool isArrow(int key) { return key == Qt::Key_Up || key == Qt::Key_Down || key == Qt::Key_Left || key == Qt::Key_Right; }

bool movesThrough(int key)
{
    return isArrow(key) || key == Qt::Key_Home || key == Qt::Key_End || key == Qt::Key_PageUp || key == Qt::Key_PageDown;
}

// The row the list stands on, when it is not chosen; invalid otherwise.
QModelIndex unchosenCurrent(const QAbstractItemView &list)
{
    const QModelIndex current = list.currentIndex();
    return current.isValid() && !list.selectionModel()->isSelected(current) ? current : QModelIndex();
}

}  // namespace

bool chooseFocusedRow(QAbstractItemView &list, const QKeyEvent &event)
{
    // Ctrl with a move key moves the focus alone, by the list's own rule.
    if (!isArrow(event.key()) || (event.modifiers() & Qt::ControlModifier))
        return false;
    const QModelIndex current = unchosenCurrent(list);
    if (!current.isValid())
        return false;
    list.selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
    return true;
}

void selectWhereMoved(QAbstractItemView &list, const QKeyEvent &event)
{
    if (!movesThrough(event.key()) || (event.modifiers() & Qt::ControlModifier))
        return;
    const QModelIndex current = unchosenCurrent(list);
    if (current.isValid())
        list.selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}
