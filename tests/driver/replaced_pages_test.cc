// The writer thread's idle work: the cached pages of the files a run will
// replace are dropped ahead of the rename, and nothing else of them.
#include "driver/replaced_pages.h"

#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mman.h>
#include <sys/vfs.h>
#include <unistd.h>

#include <string>

#include "tests/driver/run_fixture.h"

namespace etcross {
namespace {

constexpr long kTmpfsMagic = 0x01021994;

// Pages of the file that are in memory, or -1 where the file system
// keeps every page (tmpfs) and dropping cannot be seen.
long ResidentPages(const std::string& name) {
  const int fd = ::open(name.c_str(), O_RDONLY);
  struct statfs fs {};
  if (fd < 0 || ::fstatfs(fd, &fs) != 0 || fs.f_type == kTmpfsMagic) {
    if (fd >= 0) ::close(fd);
    return -1;
  }
  const off_t size = ::lseek(fd, 0, SEEK_END);
  void* map = ::mmap(nullptr, static_cast<std::size_t>(size), PROT_READ,
                     MAP_SHARED, fd, 0);
  ::close(fd);
  const long page = ::sysconf(_SC_PAGESIZE);
  const auto pages = static_cast<std::size_t>((size + page - 1) / page);
  std::string in_core(pages, '\0');
  long resident = 0;
  if (map != MAP_FAILED &&
      ::mincore(map, static_cast<std::size_t>(size),
                reinterpret_cast<unsigned char*>(in_core.data())) == 0) {
    for (const char c : in_core) resident += c & 1;
  }
  if (map != MAP_FAILED) ::munmap(map, static_cast<std::size_t>(size));
  return resident;
}

// Written, on the disk (clean pages can be dropped), and read: cached.
void WriteCached(const testing::ScratchFolder& dir, const std::string& name,
                 const std::string& text) {
  dir.Write(name, text);
  const int fd = ::open(name.c_str(), O_RDONLY);
  ASSERT_GE(fd, 0);
  ::fsync(fd);
  ::close(fd);
  EXPECT_EQ(dir.Read(name), text);
}

TEST(ReplacedPagesTest, DropsThePagesOfTheReplacedFilesInPieces) {
  testing::ScratchFolder dir;
  // Two pieces and a bit; one piece exactly; an empty file.
  const std::string big(2 * ReplacedPages::kPiece + 1000, 'b');
  const std::string one(ReplacedPages::kPiece, 'o');
  WriteCached(dir, "BIG", big);
  WriteCached(dir, "ONE", one);
  WriteCached(dir, "EMPTY", "");
  OutputFile replacing_big, replacing_one, replacing_empty, new_name, direct,
      never_opened;
  ASSERT_TRUE(replacing_big.OpenReplacing("BIG"));
  ASSERT_TRUE(replacing_one.OpenReplacing("ONE"));
  ASSERT_TRUE(replacing_empty.OpenReplacing("EMPTY"));
  ASSERT_TRUE(new_name.OpenReplacing("NEW"));
  ASSERT_TRUE(direct.OpenReplacing("/dev/null"));
  const long before = ResidentPages("BIG");

  ReplacedPages pages({&replacing_big, &new_name, &direct, &never_opened,
                       &replacing_one, &replacing_empty});
  int pieces = 0;
  while (pages.DropSome()) ASSERT_LE(++pieces, 10);
  EXPECT_EQ(pieces, 3 + 1 + 1);  // the empty file is one call too
  EXPECT_FALSE(pages.DropSome());

  // The old files are as they were, and no longer in memory.
  if (before >= 0) {
    EXPECT_GT(before, 0);
    EXPECT_EQ(ResidentPages("BIG"), 0);
    EXPECT_EQ(ResidentPages("ONE"), 0);
  }
  EXPECT_EQ(dir.Read("BIG"), big);
  EXPECT_EQ(dir.Read("ONE"), one);
  EXPECT_EQ(dir.Read("EMPTY"), "");
  EXPECT_FALSE(dir.Exists("NEW"));

  // The replacement itself goes on as before.
  replacing_big.WriteLine("new");
  ASSERT_TRUE(replacing_big.Finish());
  ASSERT_TRUE(replacing_big.Commit());
  EXPECT_EQ(dir.Read("BIG"), "new\n");
}

}  // namespace
}  // namespace etcross
