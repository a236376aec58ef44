// Filename tables over a heap that is emptied under them: a package closed
// without releasing its table (flags 1) leaves the table registered when the
// heap is shut down and brought up again; the next package with that ID must
// not walk the old table, and its own load and unload must work, twice.
#include <cstring>
#include <string>
#include <vector>

#include "tests/kernel/package_test_util.h"
#include "tests/support/log_capture.h"

namespace {
using namespace packagetest;

std::vector<uint8_t> namedPackage() {
  tools::PackageSpec recipe;
  recipe.id = 9;
  recipe.entries = {entry("first", {}, std::vector<uint8_t>(16, 1)), entry("second", {}, std::vector<uint8_t>(16, 2))};
  return tools::writePackage(recipe);
}

struct FilenameTablesOverAHeap : DiscFixture {
  std::vector<uint8_t> image = namedPackage();

  void bringUpHeap() {
    int ok = 0;
    LogOf([&] { ok = bInitHeap(nullptr, 1u << 20); });
    ASSERT_EQ(ok, 1);
    // Whatever the heap's new owners write lands where the old tables were.
    const int free = bkHeapFreeSpace(nullptr) - 256;
    void* filler = bkMalloc(unsigned(free), 0x2001);
    ASSERT_NE(filler, nullptr);
    std::memset(filler, 0xA5, size_t(free));
    bkHeapFree(filler);
  }
  _TBPackageIndex* fixUp() {
    return bFixupPackage("named.rev", BFIXUP_NOTOWNED, image.data(), unsigned(image.size()));
  }
};

TEST_F(FilenameTablesOverAHeap, ATableLeftInAnEmptiedHeapIsForgottenAndLoadsAndUnloadsWorkAfter) {
  bringUpHeap();
  _TBPackageIndex* p = fixUp();
  ASSERT_NE(p, nullptr);
  EXPECT_STREQ(bkFilenameFromCRC(p->id, tools::nameCrc("first")), "first");
  bClosePackage(p, 1);  // the table stays registered
  LogOf(bShutdownHeap);

  for (int round = 0; round < 2; ++round) {
    SCOPED_TRACE(round);
    bringUpHeap();
    p = fixUp();
    ASSERT_NE(p, nullptr);
    EXPECT_STREQ(bkFilenameFromCRC(p->id, tools::nameCrc("second")), "second");
    _TBPackageIndex* again = fixUp();  // shares the table
    ASSERT_NE(again, nullptr);
    bkClosePackage(again);
    EXPECT_STREQ(bkFilenameFromCRC(p->id, tools::nameCrc("first")), "first");
    const _TBPackageID id = p->id;
    bkClosePackage(p);
    EXPECT_EQ(bkFilenameFromCRC(id, tools::nameCrc("first")), nullptr);
    EXPECT_EQ(bkDeleteFilenameTable(0), 0);
    LogOf(bShutdownHeap);
  }
}

}  // namespace
