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
    // Fixing that bound leaves the heap's free top given back at 128 KB, so a buffer of a few hundred KB
    // freed and made again for every block of a long EDL came back as new pages each time. Up to 4 MB of
    // free top stay, below any peak that matters.
    mallopt(M_TRIM_THRESHOLD, 4 * 1024 * 1024);
#endif
}

} // namespace tarvello
