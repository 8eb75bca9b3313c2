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

#include <cstddef>
#include <memory>
#include <new>

#include "platform/run_arena.h"

namespace etcross {

namespace mapping_detail {
inline void Unmap(void* p, std::size_t bytes) {
  if (InRunArena(p)) return;  // the arena is given back whole
  ::munmap(p, bytes);
}
}  // namespace mapping_detail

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
