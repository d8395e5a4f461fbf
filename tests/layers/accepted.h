#pragma once

// What the rules may include: Qt Core and Gui, by module or not, and the
// layers they see by name.
#include "core/twips.h"
#include <QtCore/QString>
#include <QtGui/QImage>
#include <QtGlobal>
#include <QImage>
