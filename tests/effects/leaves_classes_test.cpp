// The wind-cone and falling-leaves classes: heads and value counts, every
// field read back, blends (the group size as a signed byte), and textures:
// the leaves' never shared, the cone's three shared.
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECFallingLeavesEffect.h"
#include "game/entityclasses/effects/CECWindConeEffect.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_leaves.h"

namespace {
// Checks how instances of the two effect classes are described, blended and given textures. A test
// fills a parameter struct and turns it into an instance through the fixture's read, or takes an
// instance from frGetEntityClass and writes into its block directly. Results are read through
// references into the instance's own block, so the checks on them must come before
// frReleaseEntityClass. Texture clients are unregistered before their instances are released.
struct LeavesClassesTest : DescribedClassTest {};
}  // namespace

TEST_F(LeavesClassesTest, HeadsCountsAndEveryFieldReadBackInBothEncodings) {
  const THead classes[] = {
      {85, "Wind Cone Effect", "CFxWindCone", 0xEEFE7019u, 12},
      {177, "Falling Leaves Effect", "CFallingLeaves", 0x9220DAECu, 30},
  };
  for (const THead& c : classes) expectDescribedClass(c, {0, 64});
}

TEST_F(LeavesClassesTest, Defaults) {
  // The defaults come straight from the writer's helpers, with no script read in between. Floats
  // are compared exactly, so a default must be the same float as the literal here.
  const TECFallingLeavesEffectParameters l = tools::fallingLeavesDefaults();
  EXPECT_EQ(l.leafCount, 50);
  EXPECT_EQ(l.groupSize, 1);
  EXPECT_EQ(l.gravity, 0.025f);
  EXPECT_EQ(l.texture.nameCrc, 0xF8A52F82u);
  EXPECT_EQ(l.texture.location, 4);
  EXPECT_EQ(l.frames, 4);
  EXPECT_EQ(l.baseColour[0], 100);
  EXPECT_EQ(l.baseColour[3], 255);
  EXPECT_EQ(l.colourRange[2], 155);
  EXPECT_EQ(l.leafSize, 60.0f);
  EXPECT_EQ(l.foldDepth, 15.0f);
  EXPECT_EQ(l.respawn, 1);
  EXPECT_EQ(l.kickChance, 1.0f);
  const TECWindConeEffectParameters c = tools::windConeDefaults();
  EXPECT_EQ(c.layers[0].texture.location, 4);
  EXPECT_EQ(c.layers[0].blendMode, 1);
  EXPECT_EQ(c.layers[0].scrollV, -0.02f);
  EXPECT_EQ(c.layers[1].scrollU, -0.01f);
  EXPECT_EQ(c.layers[1].scrollV, -0.04f);
  EXPECT_EQ(c.unusedTexture.location, 4);
}

TEST_F(LeavesClassesTest, BlendsTruncateAndReadTheGroupSizeSigned) {
  struct Case {
    int8_t groupA, groupB;
    int expected;
  };
  // At the midpoint, 1 and 2 give 1.5, which truncates to 1. The pair -3 and 0 gives -1.5 and must
  // end as -1: flooring would give -2, and reading -3 as an unsigned 253 would give 126.
  const Case cases[] = {{1, 2, 1}, {-3, 0, -1}, {4, 5, 4}};
  for (const Case& k : cases) {
    // Both blocks start as the same defaults, so the blend ends differ just in the fields set
    // below.
    TECFallingLeavesEffectParameters a = tools::fallingLeavesDefaults(), b = a;
    a.groupSize = k.groupA, b.groupSize = k.groupB;
    // The midpoints are 15.5 leaves here and 150.5 for the colour below. Both lose their fraction,
    // so rounding up would show as 16 or 151.
    a.leafCount = 10, b.leafCount = 21;
    a.baseColour[0] = 200, b.baseColour[0] = 101;
    a.ground = 0, b.ground = 1;
    // The expected pile type is 0, not the midpoint 1, so an averaged type fails the check.
    a.pileType = 0, b.pileType = 2;
    CFEntityClass* x = read(fFallingLeavesEffectDescriptor, a);
    CFEntityClass* y = read(fFallingLeavesEffectDescriptor, b);
    CFEntityClass* out = frGetEntityClass(fFallingLeavesEffectDescriptor.nameCrc, 1);
    // A null instance ends the test here, before BlendValues is called on it or given it.
    ASSERT_TRUE(x && y && out);
    out->BlendValues(x, y, 0.5f);
    const TECFallingLeavesEffectParameters& z = *fFallingLeavesEffectParameters(out);
    EXPECT_EQ(z.groupSize, k.expected);
    EXPECT_EQ(z.leafCount, 15);
    EXPECT_EQ(z.baseColour[0], 150);
    EXPECT_EQ(z.ground, 0);
    EXPECT_EQ(z.pileType, 0);
    for (CFEntityClass* c : {x, y, out}) frReleaseEntityClass(c);
  }
  TECWindConeEffectParameters a = tools::windConeDefaults(), b = a;
  // With t at 0.25 the scroll runs from 0 to 1 and lands on exactly 0.25, which a float holds
  // without rounding. Swapped ends would give 0.75.
  a.layers[0].scrollU = 0.0f, b.layers[0].scrollU = 1.0f;
  a.layers[1].blendMode = 1, b.layers[1].blendMode = 3;
  CFEntityClass* x = read(fWindConeEffectDescriptor, a);
  CFEntityClass* y = read(fWindConeEffectDescriptor, b);
  CFEntityClass* out = frGetEntityClass(fWindConeEffectDescriptor.nameCrc, 1);
  ASSERT_TRUE(x && y && out);
  out->BlendValues(x, y, 0.25f);
  const TECWindConeEffectParameters& z = fWindConeEffectParameters(out);
  EXPECT_EQ(z.layers[0].scrollU, 0.25f);
  EXPECT_EQ(z.layers[1].blendMode, 1);
  for (CFEntityClass* c : {x, y, out}) frReleaseEntityClass(c);
}

TEST_F(LeavesClassesTest, LeafTexturesAreNeverSharedAndConeTexturesAre) {
  CFEntityClass* first = frGetEntityClass(fFallingLeavesEffectDescriptor.nameCrc, 1);
  CFEntityClass* second = frGetEntityClass(fFallingLeavesEffectDescriptor.nameCrc, 1);
  CFEntityClass* none = frGetEntityClass(fFallingLeavesEffectDescriptor.nameCrc, 1);
  ASSERT_TRUE(first && second && none);
  auto& a = *fFallingLeavesEffectParameters(first);
  auto& b = *fFallingLeavesEffectParameters(second);
  auto& c = *fFallingLeavesEffectParameters(none);
  // Two instances ask for the same texture name, the one condition under which a shared client
  // could appear. The third has a name of 0 and must end up with no client.
  a.texture.nameCrc = b.texture.nameCrc = 0x62000001u;
  c.texture.nameCrc = 0;
  for (CFEntityClass* k : {first, second, none}) k->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(a.texture.client, nullptr);
  ASSERT_NE(b.texture.client, nullptr);
  EXPECT_NE(a.texture.client, b.texture.client);
  EXPECT_EQ(a.texture.client->type, FRESCLIENT_TEXTURE);
  // A count of 1 shows that this client has a single holder, although a second instance registered
  // the same name.
  EXPECT_EQ(a.texture.client->refCount, 1);
  EXPECT_EQ(c.texture.client, nullptr);

  CFEntityClass* cone = frGetEntityClass(fWindConeEffectDescriptor.nameCrc, 1);
  CFEntityClass* cone2 = frGetEntityClass(fWindConeEffectDescriptor.nameCrc, 1);
  ASSERT_TRUE(cone && cone2);
  auto& w = *reinterpret_cast<TECWindConeEffectParameters*>(block(cone));
  auto& w2 = *reinterpret_cast<TECWindConeEffectParameters*>(block(cone2));
  // Both cones name the same texture in layer 0, so they must end with one client between them.
  // Layer 1 is named in the first cone alone, and the second cone's layer 1 must stay without a
  // client.
  w.layers[0].texture.nameCrc = w2.layers[0].texture.nameCrc = 0x62000002u;
  w.layers[1].texture.nameCrc = 0x62000003u;
  w.unusedTexture.nameCrc = 0x62000004u;
  cone->RegisterResourceClients(world, 0x6100u, 0x6200u);
  cone2->RegisterResourceClients(world, 0x6100u, 0x6200u);
  ASSERT_NE(w.layers[0].texture.client, nullptr);
  EXPECT_EQ(w.layers[0].texture.client, w2.layers[0].texture.client);
  EXPECT_NE(w.layers[1].texture.client, nullptr);
  EXPECT_NE(w.unusedTexture.client, nullptr);
  EXPECT_EQ(w2.layers[1].texture.client, nullptr);
  // Unregistering has to clear the client pointers in the blocks. The two checks after it read
  // those blocks, so the release waits until the end.
  for (CFEntityClass* k : {first, second, none, cone, cone2}) k->UnregisterResourceClients();
  EXPECT_EQ(a.texture.client, nullptr);
  EXPECT_EQ(w.layers[0].texture.client, nullptr);
  for (CFEntityClass* k : {first, second, none, cone, cone2}) frReleaseEntityClass(k);
}
