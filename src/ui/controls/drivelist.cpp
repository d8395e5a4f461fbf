#include "ui/controls/drivelist.h"

#include "core/shownname.h"
#include "fs/nativepath.h"

#include <QKeyEvent>

DriveList::DriveList(QWidget *parent) : QComboBox(parent)
{
    connect(this, &QComboBox::activated, this, [this](int) { emit changed(drive()); });
}

void DriveList::setDrives(const QList<Drive> &drives)
{
    const QSignalBlocker blocker(this);
    clear();
    for (const Drive &d : drives) {
        const QString shown = d.label.isEmpty() ? d.root : QStringLiteral("%1  [%2]").arg(d.root, d.label);
        addItem(shownName(shown), d.root);
    }
}

QString DriveList::drive() const { return currentData().toString(); }

void DriveList::setDrive(const QString &root)
{
    int index = findData(root);
    // A root not listed yet is added, not refused.
    if (index < 0) {
        addItem(shownName(root), root);
        index = count() - 1;
    }
    // activated comes from user choices only, so a change made here has to announce itself.
    if (index != currentIndex()) {
        setCurrentIndex(index);
        emit changed(root);
    }
}

void DriveList::keyPressEvent(QKeyEvent *event)
{
    // Ctrl+Tab goes on to the tabs: the drop-down took its tab character for
    // the start of a drive's name, and Ctrl+Tab went nowhere from it.
    if (event->key() == Qt::Key_Tab && (event->modifiers() & Qt::ControlModifier)) {
        event->ignore();
        return;
    }
    QComboBox::keyPressEvent(event);
}
