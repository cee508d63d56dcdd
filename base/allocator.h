#pragma once

namespace tarvello {

/// Makes the C library's allocator hand every block of 1 MB or more straight back to the system when it
/// is freed. By default it raises that bound to the size of each large block freed (up to 32 MB), so after
/// a long EDL's file buffer is let go of, the lists made later come from the heap and leave holes in it
/// that the process keeps: a peak a third above what it holds. Call once, first thing in main.
void ReturnLargeBlocksToSystem();

} // namespace tarvello
