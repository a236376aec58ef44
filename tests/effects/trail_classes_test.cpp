// The trail, skid-mark, hot-rod smoke and spline-tube classes: heads, value
// counts, every field read back, which textures register, and blending
// (bytes unsigned, 16-bit values signed, CRCs and locations kept).
#include <gtest/gtest.h>

#include <vector>

#include "framework/CFResourceClient.h"
#include "game/entityclasses/effects/CECTrailEffectClasses.h"
#include "game/script/fWorldTables.h"
#include "tests/game/game_class_table_fixture.h"
#include "tests/game/value_fields.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {

// Checks four effect classes through their parameter blocks, without running an effect. A test
// makes a class with fresh and takes a typed reference into its block with values. It then reads
// or writes fields through that reference around calls to the class's register, unregister and
// blend methods. The reference stays bound to the block, so whatever those methods change can be
// read from it at once. Classes taken from fresh are given back with frReleaseEntityClass at the
// end of the test.
struct TrailClassesTest : DescribedClassTest {};
}  // namespace

TEST_F(TrailClassesTest, HeadsCountsAndEveryFieldReadBack) {
  // The trail's count of 6 agrees with the fields read in the next test: red, green, blue, alpha,
  // length and width. A value added to a class has to be counted here as well.
  const THead classes[] = {
      {269, "Projectile Trail Effect", "CFxProjectileTrail", 0xF8A2761Du, 6},
      {158, "HotRod Smoke Effect", "CFxHotRodSmoke", 0xD86C667Bu, 36},
      {204, "Spline Tube Effect", "CFxSplineTube", 0x59B6D545u, 25},
      {297, "Skidmark Effect", "CFxSkidMarks", 0x8E454C48u, 3},
  };
  for (const THead& c : classes) expectDescribedClass(c, {0, 195});
}

TEST_F(TrailClassesTest, DefaultsAreTheClassesOwn) {
  CFEntityClass* trail = fresh(FENTCLASS_PROJECTILETRAILEFFECT);
  const auto& t = values<TECProjectileTrailEffectParameters>(trail);
  EXPECT_EQ(t.red, 84);
  EXPECT_EQ(t.green, 239);
  EXPECT_EQ(t.blue, 75);
  EXPECT_EQ(t.alpha, 100);
  EXPECT_EQ(t.length, 500.0f);
  EXPECT_EQ(t.width, 30.0f);
  CFEntityClass* smoke = fresh(FENTCLASS_HOTRODSMOKEEFFECT);
  const auto& s = values<TECHotRodSmokeEffectParameters>(smoke);
  EXPECT_EQ(s.particleTexture.nameCrc, 0x155D6A71u);
  // A CRC of 0 names no texture, so a default smoke has no ribbon and registering it leaves this
  // client null.
  EXPECT_EQ(s.ribbonTexture.nameCrc, 0u);
  EXPECT_EQ(s.particleFrames, 1);
  EXPECT_FLOAT_EQ(s.stopLife, 0.6f);
  EXPECT_EQ(s.colours[0][0], 255);
  EXPECT_EQ(s.colours[1][1], 96);
  EXPECT_EQ(s.colours[3][2], 220);
  CFEntityClass* tube = fresh(FENTCLASS_SPLINETUBEEFFECT);
  const auto& u = values<TECSplineTubeEffectParameters>(tube);
  EXPECT_EQ(u.sides, 20);
  EXPECT_EQ(u.sections, 20);
  EXPECT_EQ(u.wisps, 5);
  EXPECT_EQ(u.vScale, 6000.0f);
  EXPECT_EQ(u.spinRate2, -1.0f);
  CFEntityClass* skid = fresh(FENTCLASS_SKIDMARKEFFECT);
  EXPECT_EQ(values<TECSkidmarkEffectParameters>(skid).texture.nameCrc, 0xBFD4B3DAu);
  EXPECT_EQ(values<TECSkidmarkEffectParameters>(skid).width, 25.0f);
  // The checks above are EXPECTs, which carry on after a failure, so this release is reached even
  // when a default is wrong.
  for (CFEntityClass* c : {trail, smoke, tube, skid}) frReleaseEntityClass(c);
}

TEST_F(TrailClassesTest, OnlyNamedTexturesRegister) {
  // Smoke without a ribbon: the particle texture alone.
  CFEntityClass* smoke = fresh(FENTCLASS_HOTRODSMOKEEFFECT);
  smoke->RegisterResourceClients(world, 0x6100u, 0x6200u);
  auto& s = values<TECHotRodSmokeEffectParameters>(smoke);
  EXPECT_NE(s.particleTexture.client, nullptr);
  EXPECT_EQ(s.ribbonTexture.client, nullptr);
  smoke->UnregisterResourceClients();
  // Unregistering must clear the pointer as well as let the client go, since the block outlives
  // the registration.
  EXPECT_EQ(s.particleTexture.client, nullptr);
  // A tube of no textures registers nothing, and letting go changes nothing.
  CFEntityClass* tube = fresh(FENTCLASS_SPLINETUBEEFFECT);
  tube->RegisterResourceClients(world, 0x6100u, 0x6200u);
  auto& u = values<TECSplineTubeEffectParameters>(tube);
  for (const TFResourceValue& r : u.textures) EXPECT_EQ(r.client, nullptr);
  EXPECT_EQ(u.flashTexture.client, nullptr);
  tube->UnregisterResourceClients();
  for (const TFResourceValue& r : u.textures) EXPECT_EQ(r.client, nullptr);
  // Naming the third and the flash registers those two.
  u.textures[2].nameCrc = 0x3333u, u.flashTexture.nameCrc = 0x4444u;
  // The same tube is registered a second time, after an unregister. The CRCs written through u are
  // in its own block, so this call finds them.
  tube->RegisterResourceClients(world, 0x6100u, 0x6200u);
  // Slot 0 is still unnamed, so an empty slot must be passed over and not end the search before
  // slot 2.
  EXPECT_EQ(u.textures[0].client, nullptr);
  EXPECT_NE(u.textures[2].client, nullptr);
  EXPECT_NE(u.flashTexture.client, nullptr);
  tube->UnregisterResourceClients();
  EXPECT_EQ(u.textures[2].client, nullptr);
  EXPECT_EQ(u.flashTexture.client, nullptr);
  for (CFEntityClass* c : {smoke, tube}) frReleaseEntityClass(c);
}

TEST_F(TrailClassesTest, BlendsTruncateSignedShortsAndUnsignedBytesAndKeepReferences) {
  CFEntityClass* a = fresh(FENTCLASS_SPLINETUBEEFFECT);
  CFEntityClass* b = fresh(FENTCLASS_SPLINETUBEEFFECT);
  CFEntityClass* out = fresh(FENTCLASS_SPLINETUBEEFFECT);
  auto& x = values<TECSplineTubeEffectParameters>(a);
  auto& y = values<TECSplineTubeEffectParameters>(b);
  auto& z = values<TECSplineTubeEffectParameters>(out);
  // The mean is 20.5, which must come out as 20: the fraction is dropped, not rounded up.
  x.sides = 20, y.sides = 21;
  x.wisps = -10, y.wisps = 3;  // signed: -3.5 truncates to -3
  x.radius = 100.0f, y.radius = 300.0f;
  // The output starts with 7, a value neither input holds, so a copy from a or b, or a mean of the
  // two, would show. The spline's CRC is set up the same way with 9.
  x.textures[0].nameCrc = 1u, y.textures[0].nameCrc = 2u, z.textures[0].nameCrc = 7u;
  x.spline.crc = 1u, y.spline.crc = 2u, z.spline.crc = 9u;
  out->BlendValues(a, b, 0.5f);
  EXPECT_EQ(z.sides, 20);
  // Only truncation towards zero gives -3, as rounding down would give -4. Read as unsigned, -10
  // would be 65526 and the result would be far above zero.
  EXPECT_EQ(z.wisps, -3);
  EXPECT_EQ(z.radius, 200.0f);
  EXPECT_EQ(z.textures[0].nameCrc, 7u);
  EXPECT_EQ(z.spline.crc, 9u);
  for (CFEntityClass* c : {a, b, out}) frReleaseEntityClass(c);

  CFEntityClass* p = fresh(FENTCLASS_HOTRODSMOKEEFFECT);
  CFEntityClass* q = fresh(FENTCLASS_HOTRODSMOKEEFFECT);
  CFEntityClass* r = fresh(FENTCLASS_HOTRODSMOKEEFFECT);
  auto& u = values<TECHotRodSmokeEffectParameters>(p);
  auto& v = values<TECHotRodSmokeEffectParameters>(q);
  auto& w = values<TECHotRodSmokeEffectParameters>(r);
  u.colours[0][0] = 255, v.colours[0][0] = 200;  // unsigned: 227, not a negative mean
  // The mean of 3.5 must truncate to 3, as the tube's sides do.
  u.particleCount = 3, v.particleCount = 4;
  // The location is a whole number too, but it refers to something and is no quantity to mix. The
  // output's own 3 has to survive.
  u.particleTexture.location = 1, v.particleTexture.location = 2, w.particleTexture.location = 3;
  r->BlendValues(p, q, 0.5f);
  EXPECT_EQ(w.colours[0][0], 227);
  EXPECT_EQ(w.particleCount, 3);
  EXPECT_EQ(w.particleTexture.location, 3);
  for (CFEntityClass* c : {p, q, r}) frReleaseEntityClass(c);
}
