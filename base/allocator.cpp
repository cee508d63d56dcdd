#include "base/allocator.h"

#include <cstdlib> // defines __GLIBC__ on a GNU system

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvello {

void ReturnLargeBlocksToSystem()
{
#if defined(__GLIBC__)
    // A fixed bound also turns off the allocator's own raising of it.
    mallopt(M_MMAP_THRESHOLD, 1024 * 1024);
#endif
}

} // namespace tarvello
