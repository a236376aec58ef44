// A sample read through the package layer from a package image.
#include <gtest/gtest.h>

#include <cstring>

#include "kernel/heap.h"
#include "kernel/package.h"
#include "tests/sound/sound_fixture.h"
#include "tools/name_crc.h"
#include "tools/package_writer.h"

namespace {

struct SamplePackage : SoundTest {};

TEST_F(SamplePackage, LoadsByNameCrcFromAnImage) {
  tools::SampleSpec recipe;
  recipe.rate = 24000;
  recipe.group = 3;
  recipe.pcm.assign(500, 1000);
  tools::PackageSpec pkg;
  pkg.id = 5;
  // The entry name is given only here, and the loader finds the sample by that name's CRC. The
  // group comes from the sample record.
  pkg.entries.push_back({"beep", std::nullopt, {tools::fourCC("SAMP")}, tools::writeSample(recipe)});
  std::string error;
  std::vector<uint8_t> image = tools::writePackage(pkg, &error);
  ASSERT_FALSE(image.empty()) << error;
  _TBPackageIndex* package = bFixupPackage("sounds", BFIXUP_NOTOWNED, image.data(), uint32_t(image.size()));
  ASSERT_NE(package, nullptr);

  // A name that is not in the package gives null, and the package stays usable for the load that
  // follows.
  EXPECT_EQ(bLoadSampleByCRC(package, tools::nameCrc("missing")), nullptr);
  _TBSample* s = bLoadSampleByCRC(package, tools::nameCrc("beep"));
  ASSERT_NE(s, nullptr);
  samples.push_back(s);
  EXPECT_EQ(s->resource.package, package->id);
  EXPECT_EQ(s->resource.crc, tools::nameCrc("beep"));
  EXPECT_EQ(s->resource.group, 3);
  EXPECT_EQ(s->rate, 24000);
  EXPECT_EQ(s->ready, 1);
  // The data was copied: the image may go.
  std::memset(image.data(), 0, image.size());
  const uint8_t* data = bARAMPointer(s->block->address, 2);
  // Sample data is big-endian: 1000 is 0x03E8, stored as 3 then 232, and 3 << 8 | 232 gives 1000
  // again.
  EXPECT_EQ(data[0] << 8 | data[1], 1000);
  // Closed while image still exists, since the package does not own those bytes.
  bClosePackage(package, 1);
}

}  // namespace
