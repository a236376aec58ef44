// The tint volume's, the sphere light's and the speed streaks' classes: their
// heads, parents and value counts, every field read back in both encodings,
// the sphere's mesh defaults and its guide sphere, and blending.
#include <gtest/gtest.h>

#include <vector>

#include "game/entityclasses/effects/CECTintVolumeSpeedStreakClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {

// Makes blocks of the tint volume, sphere light and speed streak classes through their descriptors
// and checks their heads, their default values and how two blocks blend into a third. A sphere
// light's block holds a whole tint volume block, tint, so the tint values are checked through it
// too. The guide sphere is static and shared by the sphere blocks, so the test that changes it has
// to put it back. The factory and blending tests release the blocks they make.
struct TintStreakClassesTest : DescribedClassTest {};
}  // namespace

TEST_F(TintStreakClassesTest, HeadsParentsCountsAndEveryFieldReadBack) {
  // The sphere's last number is its parent, 264, the tint volume. Its 11 values are the parent's
  // 10 and one of its own, so a value added to the tint volume raises both counts.
  const THead classes[] = {
      {264, "Tint Volume Effect", "CFxTintVolume", 0x5CD60D5Du, 10},
      {65, "Sphere Light Effect", "CFxSphereTintVolume", 0x90DC0453u, 11, 264},
      {210, "Speed Streak Area Effect", "CFxSpeedStreakArea", 0xE74F80CAu, 27},
  };
  for (const THead& c : classes) expectDescribedClass(c, {0, 264, 65});
}

TEST_F(TintStreakClassesTest, FactoriesGiveTheirMeshesAndTheGuideSphereIsSetOnce) {
  CFEntityClass* tint = descriptor(FENTCLASS_TINTVOLUMEEFFECT).factory();
  ASSERT_NE(tint, nullptr);
  const TECTintVolumeEffectParameters* t = fTintVolumeEffectParameters(tint);
  ASSERT_NE(t, nullptr);
  EXPECT_EQ(t->frontMesh.nameCrc, 0u);
  EXPECT_EQ(t->backMesh.nameCrc, 0u);
  EXPECT_EQ(t->frontMesh.location, FDEPLOY_ANY);
  EXPECT_EQ(t->colour[0], 255);
  EXPECT_EQ(t->colour[3], 58);
  EXPECT_EQ(t->tintMode, 1);
  EXPECT_EQ(t->checkCamera, 0);
  frReleaseEntityClass(tint);

  CFEntityClass* sphere = descriptor(FENTCLASS_SPHERELIGHTEFFECT).factory();
  ASSERT_NE(sphere, nullptr);
  // This holds only after a sphere block has been made, and while nothing has changed the static
  // since.
  EXPECT_EQ(CECSphereLightEffect::guideSphere, 500.0f);
  const TECSphereLightEffectParameters& s = values<TECSphereLightEffectParameters>(sphere);
  EXPECT_EQ(s.tint.frontMesh.nameCrc, 0x2A3EBFE7u);
  EXPECT_EQ(s.tint.backMesh.nameCrc, 0x6782CE75u);
  EXPECT_EQ(s.tint.backMesh.location, FDEPLOY_ANY);
  EXPECT_EQ(s.tint.colour[1], 255);
  EXPECT_EQ(s.tint.colour[3], 58);
  EXPECT_EQ(s.tint.tintMode, 1);
  EXPECT_EQ(s.unused11, 0.0f);
  frReleaseEntityClass(sphere);
  // A later change stands: further sphere blocks do not set it again.
  CECSphereLightEffect::guideSphere = 250.0f;
  CFEntityClass* again = descriptor(FENTCLASS_SPHERELIGHTEFFECT).factory();
  EXPECT_EQ(CECSphereLightEffect::guideSphere, 250.0f);
  frReleaseEntityClass(again);
  // The factory does not set the value a second time, so without this line later tests in the same
  // process would find 250.
  CECSphereLightEffect::guideSphere = 500.0f;

  CFEntityClass* streaks = fresh(FENTCLASS_SPEEDSTREAKAREAEFFECT);
  const TECSpeedStreakAreaEffectParameters& a = *fSpeedStreakAreaEffectParameters(streaks);
  EXPECT_EQ(a.streakCount, 100);
  EXPECT_FLOAT_EQ(a.tailTime, 0.15f);
  EXPECT_EQ(a.width, 4.0f);
  EXPECT_EQ(a.blendMode, 1);
  EXPECT_EQ(a.tailColour[2], 0);
  EXPECT_EQ(a.radius, 1500.0f);
  EXPECT_EQ(a.followCamera, 1);
  EXPECT_EQ(a.aheadDistance, 500.0f);
  EXPECT_EQ(a.fogColour[3], 127);
  EXPECT_EQ(a.flags, SPEEDSTREAK_FADEALPHA);  // the script's bit 0
  // A streak block is no tint volume, so asking it for tint values gives null; a sphere's block,
  // by its parent, does give them.
  EXPECT_EQ(fTintVolumeEffectParameters(streaks), nullptr);
  frReleaseEntityClass(streaks);
}

TEST_F(TintStreakClassesTest, BlendsTruncateCountsAndColoursAndKeepModesSwitchesAndFlags) {
  CFEntityClass* a = fresh(FENTCLASS_SPEEDSTREAKAREAEFFECT);
  CFEntityClass* b = fresh(FENTCLASS_SPEEDSTREAKAREAEFFECT);
  CFEntityClass* out = fresh(FENTCLASS_SPEEDSTREAKAREAEFFECT);
  auto& x = values<TECSpeedStreakAreaEffectParameters>(a);
  auto& y = values<TECSpeedStreakAreaEffectParameters>(b);
  auto& z = values<TECSpeedStreakAreaEffectParameters>(out);
  x.streakCount = 100, y.streakCount = 51;
  // The result starts with flags, a mode and a switch that neither input has, so a copy from
  // either would show. Even the two inputs' flags joined would give 0x3, not 0x40000000.
  x.flags = 0x1u, y.flags = 0x2u, z.flags = 0x40000000u;
  x.blendMode = 2, y.blendMode = 3, z.blendMode = 7;
  x.followCamera = 0, y.followCamera = 0, z.followCamera = 1;
  x.radius = 1000.0f, y.radius = 2000.0f;
  x.drift[1] = 2.0f, y.drift[1] = 4.0f;
  x.headColour[0] = 255, y.headColour[0] = 0;
  out->BlendValues(a, b, 0.5f);
  // 100 and 51 meet at 75.5 and the fraction is dropped. The head colour likewise goes from 127.5
  // to 127, while floats such as the radius keep the exact middle.
  EXPECT_EQ(z.streakCount, 75);
  EXPECT_EQ(z.flags, 0x40000000u);
  EXPECT_EQ(z.blendMode, 7);
  EXPECT_EQ(z.followCamera, 1);
  EXPECT_EQ(z.radius, 1500.0f);
  EXPECT_EQ(z.drift[1], 3.0f);
  EXPECT_EQ(z.headColour[0], 127);
  for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);

  CFEntityClass* p = fresh(FENTCLASS_SPHERELIGHTEFFECT);
  CFEntityClass* q = fresh(FENTCLASS_SPHERELIGHTEFFECT);
  CFEntityClass* r = fresh(FENTCLASS_SPHERELIGHTEFFECT);
  auto& u = values<TECSphereLightEffectParameters>(p);
  auto& v = values<TECSphereLightEffectParameters>(q);
  auto& w = values<TECSphereLightEffectParameters>(r);
  u.tint.colour[3] = 58, v.tint.colour[3] = 127;
  u.tint.tintMode = 0, v.tint.tintMode = 2, w.tint.tintMode = 3;
  u.unused11 = 1.0f, v.unused11 = 3.0f;
  r->BlendValues(p, q, 0.5f);
  // 58 and 127 meet at 92.5, cut to 92, so the tint values inside a sphere blend by the same rule
  // as a streak's colours.
  EXPECT_EQ(w.tint.colour[3], 92);
  EXPECT_EQ(w.tint.tintMode, 3);
  EXPECT_EQ(w.unused11, 2.0f);
  EXPECT_EQ(w.tint.frontMesh.nameCrc, 0x2A3EBFE7u);
  for (CFEntityClass* c : {p, q, r}) frReleaseEntityClass(c);
}
