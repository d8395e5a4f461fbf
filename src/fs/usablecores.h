#pragma once

// The cores this process may run on (its affinity, which `taskset` and
// container limits narrow), at least one.
int usableCores();
