#pragma once

#include <QtGlobal>

// The memory budget of one picture on this machine (see core/picturebudget.h),
// read once.
qint64 pictureMemoryBudget();
