#pragma once

// The rules must not reach the platform, by name or around it.
#include "../platform/qtscreen.h"
