// Counts heap allocations over whole runs: a run of many records must
// allocate exactly what a run of fewer does. (A run sizes its tables once
// for its input's length, so a one-record run, whose tables need no more
// than they start with, allocates less.)
#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>
#include <new>
#include <string>

#include "tests/run/run_fixture.h"

namespace {
std::atomic<long> allocations{0};
}

void* operator new(std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete(void* p) noexcept { std::free(p); }
void operator delete(void* p, std::size_t) noexcept { std::free(p); }
void* operator new[](std::size_t n) {
  allocations.fetch_add(1, std::memory_order_relaxed);
  if (void* p = std::malloc(n == 0 ? 1 : n)) return p;
  throw std::bad_alloc();
}
void operator delete[](void* p) noexcept { std::free(p); }
void operator delete[](void* p, std::size_t) noexcept { std::free(p); }

namespace etcross {
namespace {

std::string Station(int years) {
  std::string text = "'Alloc'\n2001 42.55 -114.35 1195 2 3\n";
  for (int y = 0; y < years; ++y) {
    for (int doy = 1; doy <= 365; ++doy) {
      const int m = (doy - 1) / 31 + 1;
      text += std::to_string(2001 + y) + " " + std::to_string(m) + " " +
              std::to_string((doy - 1) % 31 + 1) + " " + std::to_string(doy) +
              " 25.5 " + std::to_string(doy % 17 - 3) + " 0.9 " +
              std::to_string(10 + doy % 20) + " 2.5 0 50 20\n";
    }
  }
  return text;
}

long AllocationsOfARun(const std::string& input) {
  testing::ScratchFolder dir;
  dir.Write("in.dat", input);
  LineSource console;
  console.AttachText("in.dat rep.txt\n");
  OutputFile console_out;
  std::FILE* err = std::tmpfile();
  const long before = allocations.load();
  const int status = RunDialogue(console, console_out, err);
  const long used = allocations.load() - before;
  std::fclose(err);
  EXPECT_EQ(status, kExitNormal);
  return used;
}

TEST(AllocationTest, NothingIsAllocatedPerRecordOrPerYear) {
  // Both runs find something in the data (on most of their records: their
  // months have 31 days), so both print the one summary line; each sizes
  // its tables once, the larger run for twice the years.
  const long small = AllocationsOfARun(Station(2));
  const long large = AllocationsOfARun(Station(4));
  EXPECT_EQ(small, large);
}

}  // namespace
}  // namespace etcross
