#pragma once

class QAbstractItemView;
class QKeyEvent;

// After a list's own handling of a key that moves through it (arrows, Home,
// End, Page Up and Down), selects the row it stands on if that row is not
// selected yet. The list only selects a row it moves to: the focus that Tab
// brings into a list stands on its first row unselected, and in a list of
// one row no key moved anywhere, so no key could choose the only file.
void selectWhereMoved(QAbstractItemView &list, const QKeyEvent &event);
