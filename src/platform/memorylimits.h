#pragma once

#include "core/picturebudget.h"

// The limits on this process's memory as they are now: the machine's
// physical memory, the room its control groups leave it and the room left
// under its own limits on address space and data.
picturebudget::Limits memoryLimitsNow();
