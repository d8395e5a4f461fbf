#include "ui/controls/dirlist.h"

#include "ui/controls/svgicon.h"

#include <QApplication>
#include <QKeyEvent>
#include <QStyle>
#include <QStyledItemDelegate>

namespace {

// Indents each entry by its depth below the root and gives it a folder icon.
class FolderDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;

protected:
    void initStyleOption(QStyleOptionViewItem *option, const QModelIndex &index) const override
    {
        QStyledItemDelegate::initStyleOption(option, index);
        option->features |= QStyleOptionViewItem::HasDecoration;
        // The program's own folder picture: the style's asks the icon theme,
        // whose lookup took 3.5 to 5 ms of the window's thread while its
        // lists waited to be filled at start.
        static const QIcon folder =
            svgIcon(QStringLiteral(":/icons/folder.svg"), QApplication::style()->pixelMetric(QStyle::PM_SmallIconSize));
        option->icon = folder;
        option->rect.adjust(index.data(DirListModel::DepthRole).toInt() * 8, 0, 0, 0);
    }
};

}  // namespace

DirList::DirList(QWidget *parent) : QListView(parent)
{
    QListView::setModel(&model_);
    setUniformItemSizes(true);
    setItemDelegate(new FolderDelegate(this));
    setEditTriggers(NoEditTriggers);
    connect(&model_, &DirListModel::changed, this, &DirList::changed);
    // Connected after setModel(), whose own reset slot clears the current index. Slots run in the
    // order they were connected, so the highlight is put back last.
    connect(&model_, &QAbstractItemModel::modelReset, this, &DirList::showHighlight);
    connect(this, &QAbstractItemView::doubleClicked, this, &DirList::open);
    connect(this, &QAbstractItemView::clicked, this,
            [this](const QModelIndex &index) { model_.setHighlightedRow(index.row()); });
}

bool DirList::setPath(const QString &path, QString *error) { return model_.requestPath(path, error); }

void DirList::keyPressEvent(QKeyEvent *event)
{
    if (event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) {
        open(currentIndex());
        return;
    }
    QListView::keyPressEvent(event);
    // The base class has moved the current row by now, so the model follows the arrow keys and
    // type-ahead too.
    if (currentIndex().isValid())
        model_.setHighlightedRow(currentIndex().row());
}

void DirList::open(const QModelIndex &index)
{
    if (index.isValid())
        model_.requestPath(model_.pathAt(index.row()));
}

void DirList::showHighlight()
{
    const QModelIndex index = model_.index(model_.highlightedRow());
    setCurrentIndex(index);
    scrollTo(index);
}
