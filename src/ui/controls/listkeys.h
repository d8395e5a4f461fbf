#pragma once

class QAbstractItemView;
class QKeyEvent;

// The focus that Tab brings into a list stands on a row without choosing it
// (the list's first). Before the list's own handling of a key: an arrow key
// there chooses that row where it stands, instead of moving past it to the
// next; true when it did (the key is then handled).
bool chooseFocusedRow(QAbstractItemView &list, const QKeyEvent &event);

// After the list's own handling of a key that moves through it (Home, End,
// Page Up and Down, arrows), selects the row it stands on if that row is not
// selected yet: the list only selects a row it moves to, and in a list of
// one row no key moved anywhere, so no key could choose the only file.
void selectWhereMoved(QAbstractItemView &list, const QKeyEvent &event);
