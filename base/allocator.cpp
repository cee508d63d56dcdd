#include "base/allocator.h"

#include <cstdlib> // defines __GLIBC__ on a GNU system

#if defined(__GLIBC__)
#include <malloc.h>
#endif

namespace tarvello {

namespace {

void setBounds([[maybe_unused]] int mapFrom, [[maybe_unused]] int trimFrom)
{
#if defined(__GLIBC__)
    // A fixed bound also turns off the allocator's own raising of it, and of the trim bound with it.
    mallopt(M_MMAP_THRESHOLD, mapFrom);
    mallopt(M_TRIM_THRESHOLD, trimFrom);
#endif
}

} // namespace

void ReturnLargeBlocksToSystem()
{
    // Fixing the first bound leaves the heap's free top given back at 128 KB, so a buffer of a few hundred
    // KB freed and made again for every block of a long EDL came back as new pages each time: up to 4 MB of
    // free top stay, below any peak that matters.
    setBounds(1024 * 1024, 4 * 1024 * 1024);
}

void ReuseFreedBlocks()
{
    setBounds(32 * 1024 * 1024, 4 * 1024 * 1024);
}

} // namespace tarvello
