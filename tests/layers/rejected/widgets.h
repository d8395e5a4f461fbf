#pragma once

// The rules must not use widgets.
#include <QtWidgets/QWidget>
