#include "platform/pictures/helperprocess.h"

#include <cstdio>
#include <fcntl.h>
#include <io.h>

void prepareHelperProcess(long long)
{
    // Standard streams start in text mode here, which would alter the bytes.
    _setmode(_fileno(stdin), _O_BINARY);
    _setmode(_fileno(stdout), _O_BINARY);
}

void limitNextJob(int) {}
