// Memory for the run's large tables, present from the start.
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

namespace etcross {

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
      ::munmap(p, bytes);
    }
  }
  template <typename U>
  bool operator==(const PrefaultedAllocator<U>&) const {
    return true;
  }
};

}  // namespace etcross
