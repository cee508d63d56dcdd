#pragma once

namespace tarvello {

/// For the window, which stays open over many EDLs: makes the C library's allocator hand every block of
/// 1 MB or more straight back to the system when it is freed. By default it raises that bound to the size
/// of each large block freed (up to 32 MB), so after a long EDL's file buffer is let go of, the lists made
/// later come from the heap and leave holes in it that the process keeps: a peak a third above what it
/// holds. Keeps up to 4 MB of free memory at the heap's top, so buffers freed and made again do not come
/// back as new pages each time. Call once, first thing in main.
void ReturnLargeBlocksToSystem();

/// For a command-line run, which does one job and ends: blocks of up to 32 MB come from the heap and are
/// used again once freed, instead of being mapped anew, as new pages the kernel clears, each time a list
/// grows or a buffer is made again. On a long EDL that is a fifth less processor time for the check and
/// the cue sheet, for a peak about 2 MB higher. Call once, first thing in main.
void ReuseFreedBlocks();

} // namespace tarvello
