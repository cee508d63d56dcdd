#pragma once

namespace tarvello {

/// Makes the C library's allocator hand every block of 1 MB or more straight back to the system when it
/// is freed. By default it raises that bound to the size of each large block freed (up to 32 MB), so after
/// a long EDL's file buffer is let go of, the lists made later come from the heap and leave holes in it
/// that the process keeps: a peak a third above what it holds. Keeps up to 4 MB of free memory at the
/// heap's top, so buffers freed and made again do not come back as new pages each time. Call once, first
/// thing in main.
void ReturnLargeBlocksToSystem();

} // namespace tarvello
