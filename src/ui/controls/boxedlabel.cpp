/*
 * Sets up the caption's place, frame and fill once, at construction.
 */
#include "ui/controls/boxedlabel.h"

BoxedLabel::BoxedLabel(const QString &text, const QRect &geometry, QWidget *parent) : QLabel(text, parent)
{
    setGeometry(geometry);
    setAlignment(Qt::AlignCenter);
    setFrameStyle(QFrame::Panel | QFrame::Sunken);
    // Without this the label would not fill its background with the role below.
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Base);
}
