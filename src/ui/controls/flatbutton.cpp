/*
 * Sets up an icon button whose tool tip doubles as its accessible name.
 */
#include "ui/controls/flatbutton.h"

FlatButton::FlatButton(const QIcon &icon, const QString &toolTip, QWidget *parent) : QToolButton(parent)
{
    setAutoRaise(true);
    setIcon(icon);
    setIconSize(QSize(24, 24));
    setToolTip(toolTip);
    setAccessibleName(toolTip);
    // A click leaves the keyboard focus where it was.
    setFocusPolicy(Qt::NoFocus);
}
