// One huge page of memory, made present at once, for a long station's
// tables, day ring and output buffers.
//
// On the virtual machines this program often runs on, the first write to
// each 4 KiB page of a mapping costs about 4 us even when the page was made
// present beforehand (10 us when it faults in): a 25-year station touches
// some 150 such pages of tables and buffers. A 2 MiB huge page is made
// present in about 0.15 ms, after which its 512 pages cost nothing more to
// touch. The arena hands out pieces of it in order and never takes them
// back; the run gives it back whole at its end. What does not fit, and
// everything when the system gives no huge pages, is mapped as before.
#pragma once

#include <cstddef>

namespace etcross {

// One huge page: the arena's size unless asked for more.
inline constexpr std::size_t kRunArenaBytes = std::size_t{2} << 20;

// Sets up the arena of `huge_pages` huge pages: false (and nothing is set
// up) where the system has no transparent huge pages for it or cannot make
// it present. True at once when an arena is set up already.
bool SetUpRunArena(int huge_pages = 1);

// Gives the arena back to the system; no piece of it may be in use any
// more. Nothing when there is none.
void ReleaseRunArena();

// A piece of at least `bytes` bytes, page-aligned and zeroed as the system
// gave it, leaving at least `keep` bytes of the arena for later pieces;
// nullptr when there is no arena or not that much room.
void* TakeFromRunArena(std::size_t bytes, std::size_t keep = 0);

// Whether p points into the arena (its pieces are never given back).
bool InRunArena(const void* p);

// Bytes handed out of the arena set up last, also after its release.
std::size_t RunArenaUsed();

}  // namespace etcross
