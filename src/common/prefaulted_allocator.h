// Memory for the run's large tables and buffers, made present ahead of use.
//
// A block of 16 KiB or more is mapped with its pages already present
// (MAP_POPULATE): the kernel fills them in one call instead of taking a
// page fault at each first write. On the virtual machines this program
// often runs on, a fault costs over ten microseconds and populating about
// half of that a page. The tables it serves are written through anyway
// (a vector's elements start as zeros), so no page is made present that
// would not have been touched.
#pragma once

#include <sys/mman.h>

#include <atomic>
#include <cstddef>
#include <memory>
#include <new>

#include "common/run_arena.h"

namespace etcross {

namespace mapping_detail {
inline std::atomic<bool> process_ends_with_run{false};
inline std::atomic<bool> run_over{false};

inline void Unmap(void* p, std::size_t bytes) {
  if (InRunArena(p)) return;  // never given back
  if (process_ends_with_run.load(std::memory_order_relaxed) &&
      run_over.load(std::memory_order_relaxed)) {
    return;  // the exit returns it
  }
  ::munmap(p, bytes);
}
}  // namespace mapping_detail

// For a process that ends when its run ends: the mappings below that are
// still there when the run is over are left for the exit, which returns
// them all at once. Unmapping them one by one at the run's end cost about
// 0.8 ms of a 25-year station's 19 (each unmap of written pages of a
// process that ran two threads has both processors drop their address
// caches). During the run, a mapping given back (a table that grew) is
// unmapped as always.
inline void KeepMappingsToExit() {
  mapping_detail::process_ends_with_run.store(true,
                                              std::memory_order_relaxed);
}
// Whether KeepMappingsToExit() was called.
inline bool ProcessEndsWithRun() {
  return mapping_detail::process_ends_with_run.load(std::memory_order_relaxed);
}
// The run's outputs are done; what remains is releasing its memory.
inline void MarkRunOver() {
  mapping_detail::run_over.store(true, std::memory_order_relaxed);
}

// A buffer written from its start, whose pages are made present ahead of
// the writing in chunks that double (one page, two, four...) up to its
// size: a few calls instead of a fault per page, and no page made present
// that the writing does not reach first.
class PrefaultedBuffer {
 public:
  static constexpr std::size_t kPage = 4096;
  explicit PrefaultedBuffer(std::size_t size) : size_(size) {
    void* p = ::mmap(nullptr, size, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    data_ = static_cast<char*>(p);
  }
  // A buffer in the run's arena, all present already.
  PrefaultedBuffer(char* arena_piece, std::size_t size)
      : data_(arena_piece), size_(size), ready_(size) {}
  // `in_arena` bytes from the run's arena, leaving it `keep` bytes; where
  // it has not that much room, `elsewhere` bytes mapped as above.
  static std::unique_ptr<PrefaultedBuffer> InArenaOr(std::size_t in_arena,
                                                     std::size_t keep,
                                                     std::size_t elsewhere) {
    if (void* piece = TakeFromRunArena(in_arena, keep)) {
      return std::make_unique<PrefaultedBuffer>(static_cast<char*>(piece),
                                                in_arena);
    }
    return std::make_unique<PrefaultedBuffer>(elsewhere);
  }
  PrefaultedBuffer(const PrefaultedBuffer&) = delete;
  PrefaultedBuffer& operator=(const PrefaultedBuffer&) = delete;
  ~PrefaultedBuffer() { mapping_detail::Unmap(data_, size_); }

  char* data() { return data_; }
  std::size_t size() const { return size_; }
  // Bytes from the start that are present.
  std::size_t ready() const { return ready_; }
  // Makes all of it present.
  void ExtendAll() {
    while (ready_ < size_) Extend();
  }
  // Makes the next chunk present. Where the kernel cannot, its pages
  // fault in as they are written, as anywhere else.
  void Extend() {
    const std::size_t chunk = ready_ > kPage ? ready_ : kPage;
    const std::size_t end = ready_ + chunk < size_ ? ready_ + chunk : size_;
#ifdef MADV_POPULATE_WRITE
    ::madvise(data_ + ready_, end - ready_, MADV_POPULATE_WRITE);
#endif
    ready_ = end;
  }

 private:
  char* data_;
  std::size_t size_;
  std::size_t ready_ = 0;
};

template <typename T>
struct PrefaultedAllocator {
  using value_type = T;
  static constexpr std::size_t kMappedFrom = 16 * 1024;

  PrefaultedAllocator() = default;
  template <typename U>
  PrefaultedAllocator(const PrefaultedAllocator<U>&) {}  // NOLINT

  T* allocate(std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMappedFrom) return std::allocator<T>{}.allocate(n);
    if (void* piece = TakeFromRunArena(bytes)) return static_cast<T*>(piece);
    void* p = ::mmap(nullptr, bytes, PROT_READ | PROT_WRITE,
                     MAP_PRIVATE | MAP_ANONYMOUS | MAP_POPULATE, -1, 0);
    if (p == MAP_FAILED) throw std::bad_alloc();
    return static_cast<T*>(p);
  }
  void deallocate(T* p, std::size_t n) {
    const std::size_t bytes = n * sizeof(T);
    if (bytes < kMappedFrom) {
      std::allocator<T>{}.deallocate(p, n);
    } else {
      mapping_detail::Unmap(p, bytes);
    }
  }
  template <typename U>
  bool operator==(const PrefaultedAllocator<U>&) const {
    return true;
  }
};

}  // namespace etcross
