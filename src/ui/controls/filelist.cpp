#include "ui/controls/filelist.h"

#include "ui/controls/listkeys.h"

#include <QContextMenuEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <utility>

FileList::FileList(QWidget *parent) : QListView(parent)
{
    QListView::setModel(&model_);
    setUniformItemSizes(true);
    setEditTriggers(NoEditTriggers);
    setSelectionMode(SingleSelection);
    // A folder of a hundred thousand files is laid out a batch at a time,
    // between events. A batch of uniform rows costs about 30 ns a row; each
    // batch also repaints the list and its scroll bar, and batches of 500
    // put a folder's 7,255 pictures on the screen in 15 frames, 5 ms after
    // the names came.
    setLayoutMode(Batched);
    setBatchSize(20000);
    // Click follows the selection, not the current row: a mouse press makes a
    // row current before it selects it, and a handler must find the name in place.
    connect(selectionModel(), &QItemSelectionModel::selectionChanged, this,
            [this](const QItemSelection &selected) {
                if (!selected.isEmpty())
                    emit entrySelected();
            });
    // Read again (F5, with files added or removed meanwhile), the list keeps
    // the chosen file chosen where it now stands. The reset lost it: no file
    // showed chosen while Enter still opened the one chosen before, and the
    // first arrow key went to no row.
    connect(&model_, &QAbstractItemModel::modelAboutToBeReset, this, [this] { chosenBeforeReading_ = fileName(); });
    // It stays in sight too (see updateGeometries).
    connect(&model_, &QAbstractItemModel::modelReset, this, [this] {
        const int row = model_.rowOf(std::exchange(chosenBeforeReading_, QString()));
        if (row < 0)
            return;
        selectionModel()->setCurrentIndex(model_.index(row), QItemSelectionModel::ClearAndSelect);
        keptInSight_ = model_.index(row);
        scrollTo(keptInSight_);
    });
}

bool FileList::setPath(const QString &folder, QString *error) { return model_.requestPath(folder, error); }

QString FileList::fileName() const
{
    const QModelIndex index = currentIndex();
    return index.isValid() && selectionModel()->isSelected(index) ? model_.fileName(index.row()) : QString();
}

void FileList::setListIndex(int row)
{
    setCurrentIndex(model_.index(row));
}

QPoint FileList::menuPlace() const
{
    // Below the selected entry's name, as if the pointer had clicked it.
    const QRect row = visualRect(currentIndex()).intersected(viewport()->rect());
    const QPoint at = row.isValid() ? QPoint(row.left() + row.height(), row.bottom())
                                    : QPoint(viewport()->width() / 4, viewport()->height() / 4);
    return viewport()->mapToGlobal(at);
}

// The rows of a large folder are laid out a batch at a time after a reading,
// and the list's scroll range grows with each: a chosen row beyond the first
// batch is brought into sight again as each lands, until it is in sight or
// the person presses a key or a button in the list.
void FileList::updateGeometries()
{
    QListView::updateGeometries();
    if (!keptInSight_.isValid())
        return;
    scrollTo(keptInSight_);
    if (viewport()->rect().contains(visualRect(keptInSight_)))
        keptInSight_ = QPersistentModelIndex();
}

void FileList::contextMenuEvent(QContextMenuEvent *event)
{
    // The pointer's right button raises mousePressed; the Menu key comes here.
    if (event->reason() == QContextMenuEvent::Mouse) {
        event->ignore();
        return;
    }
    event->accept();
    emit menuRequested(menuPlace());
}

void FileList::keyPressEvent(QKeyEvent *event)
{
    keptInSight_ = QPersistentModelIndex();  // the person moves on
    if (event->key() == Qt::Key_F10 && event->modifiers() == Qt::ShiftModifier) {
        event->accept();
        emit menuRequested(menuPlace());
        return;
    }
    if (chooseFocusedRow(*this, *event)) {
        event->accept();
        return;
    }
    QListView::keyPressEvent(event);
    selectWhereMoved(*this, *event);
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter)
        emit enterPressed();
}

void FileList::mousePressEvent(QMouseEvent *event)
{
    keptInSight_ = QPersistentModelIndex();
    QListView::mousePressEvent(event);
    emit mousePressed(event->button(), event->globalPosition().toPoint());
}

void FileList::mouseDoubleClickEvent(QMouseEvent *event)
{
    QListView::mouseDoubleClickEvent(event);
    if (event->button() == Qt::LeftButton && indexAt(event->position().toPoint()).isValid())
        emit entryDoubleClicked();
}
