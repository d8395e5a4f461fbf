#pragma once

#include <QIcon>
#include <QString>

// An icon drawn from one of the program's SVG resources at the given size.
// Drawing it here, rather than through QIcon's file loading, keeps Qt from
// loading every image-format plugin at start-up.
QIcon svgIcon(const QString &resource, int size);
