/*
 * Maps a span aligned to huge pages, populates it, and serves pieces by advancing one atomic
 * offset. Setup publishes the base last, and a null base makes takers fall back to their own
 * mappings. Only the offset is atomic, so setup and release must not run concurrently with the
 * other calls.
 */
#include "platform/run_arena.h"

#include <sys/mman.h>

#include <atomic>
#include <cstdint>
#include <string_view>

#include "platform/system_text.h"

namespace etcross {
namespace {

char* arena_base = nullptr;
std::size_t arena_bytes = 0;
std::atomic<std::size_t> arena_used{0};

constexpr std::size_t kPage = 4096;

// Whether the system gives transparent huge pages to a mapping that asks
// for them ("always" or "madvise", not "never").
bool HugePagesOnRequest() {
  char text[128];
  // The file lists all choices and brackets the active one, as in "always [madvise] never", so the
  // brackets must be part of the search.
  const std::string_view setting =
      ReadSystemText("/sys/kernel/mm/transparent_hugepage/enabled", text);
  return setting.find("[always]") != std::string_view::npos ||
         setting.find("[madvise]") != std::string_view::npos;
}

}  // namespace

bool SetUpRunArena(int huge_pages) {
  if (arena_base != nullptr) return true;
#if defined(MADV_HUGEPAGE) && defined(MADV_POPULATE_WRITE)
  if (huge_pages < 1 || !HugePagesOnRequest()) return false;
  const std::size_t bytes =
      kRunArenaBytes * static_cast<std::size_t>(huge_pages);
  // One huge page more, so that the huge pages' aligned span lies within;
  // the rest is given back.
  const std::size_t mapped = bytes + kRunArenaBytes;
  void* raw = ::mmap(nullptr, mapped, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (raw == MAP_FAILED) return false;
  char* const start = static_cast<char*>(raw);
  const auto address = reinterpret_cast<std::uintptr_t>(raw);
  // For a mapping at 5 MiB the remainder is 1 MiB, so the span starts at 6 MiB; the outer modulo
  // keeps an aligned address in place.
  char* const aligned =
      start + ((kRunArenaBytes - address % kRunArenaBytes) % kRunArenaBytes);
  if (aligned > start)
    ::munmap(start, static_cast<std::size_t>(aligned - start));
  char* const end = aligned + bytes;
  const std::size_t tail = static_cast<std::size_t>(start + mapped - end);
  if (tail > 0) ::munmap(end, tail);
  // The huge page request must precede populating, or the span could be filled with small pages.
  if (::madvise(aligned, bytes, MADV_HUGEPAGE) != 0 ||
      ::madvise(aligned, bytes, MADV_POPULATE_WRITE) != 0) {
    ::munmap(aligned, bytes);
    return false;
  }
  arena_base = aligned;
  arena_bytes = bytes;
  arena_used.store(0, std::memory_order_relaxed);
  return true;
#else
  return false;
#endif
}

void ReleaseRunArena() {
  if (arena_base == nullptr) return;
  ::munmap(arena_base, arena_bytes);
  arena_base = nullptr;
  arena_bytes = 0;
}

void* TakeFromRunArena(std::size_t bytes, std::size_t keep) {
  if (arena_base == nullptr || bytes > arena_bytes) return nullptr;
  // Rounding up keeps each piece page-aligned: 5000 bytes take 8192.
  const std::size_t size = (bytes + kPage - 1) / kPage * kPage;
  std::size_t used = arena_used.load(std::memory_order_relaxed);
  do {
    // The offset never passes the arena's size, so this subtraction cannot wrap; a failed exchange
    // reloads it and the room is checked again.
    if (size + keep > arena_bytes - used) return nullptr;
  } while (!arena_used.compare_exchange_weak(used, used + size,
                                             std::memory_order_relaxed));
  return arena_base + used;
}

bool InRunArena(const void* p) {
  const auto* c = static_cast<const char*>(p);
  return arena_base != nullptr && c >= arena_base &&
         c < arena_base + arena_bytes;
}

std::size_t RunArenaUsed() {
  return arena_used.load(std::memory_order_relaxed);
}

}  // namespace etcross
