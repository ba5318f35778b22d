#include "Platform/Core/MemoryUse.h"

#include <malloc.h>

void ReturnLargeBlocksToSystem() {
    // A fixed threshold also turns off the C library's raising of it after each free of a
    // mapped block; blocks from 256 KB up are mapped on their own and unmapped when freed.
    mallopt(M_MMAP_THRESHOLD, 256 * 1024);
}
