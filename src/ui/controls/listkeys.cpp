#include "ui/controls/listkeys.h"

#include <QAbstractItemView>
#include <QKeyEvent>

void selectWhereMoved(QAbstractItemView &list, const QKeyEvent &event)
{
    switch (event.key()) {
    case Qt::Key_Up:
    case Qt::Key_Down:
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown: break;
    default: return;
    }
    // Ctrl with a move key moves the focus alone, by the list's own rule.
    if (event.modifiers() & Qt::ControlModifier)
        return;
    const QModelIndex current = list.currentIndex();
    if (current.isValid() && !list.selectionModel()->isSelected(current))
        list.selectionModel()->select(current, QItemSelectionModel::ClearAndSelect);
}
