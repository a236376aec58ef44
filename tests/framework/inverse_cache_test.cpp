// A kept inverse is the transform's inverse after every kind of edit, flags
// set or not, and is made anew only when the placement differs.
#include "framework/TFInverseCache.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstring>

#include "framework/CFTransform.h"

namespace {
void expectSameMatrix(const float (*kept)[4], const CFTransform& t) {
  float now[4][4];
  t.GetInverseMatrix(now);
  EXPECT_EQ(std::memcmp(kept, now, sizeof now), 0);
}

TEST(InverseCache, FollowsEveryEditOfThePlacement) {
  CFTransform t(FTRANSFORM_HAS_ROTATION);
  t.position[0] = 4.0f, t.position[1] = -2.0f, t.position[2] = 1.0f;
  const float half = 0.3f;
  t.rotation[1] = std::sin(half), t.rotation[3] = std::cos(half);
  struct Edit {
    const char* name;
    void (*apply)(CFTransform&);
  };
  const Edit edits[] = {
      {"nothing", [](CFTransform&) {}},
      {"x moved", [](CFTransform& m) { m.position[0] += 1.0f; }},
      {"z moved", [](CFTransform& m) { m.position[2] = -7.5f; }},
      {"turned", [](CFTransform& m) { m.rotation[0] = 0.6f, m.rotation[1] = 0.0f, m.rotation[3] = 0.8f; }},
      {"scaled, flag set", [](CFTransform& m) { m.scale[1] = 2.0f, m.flags |= FTRANSFORM_HAS_SCALE; }},
      {"scale changed", [](CFTransform& m) { m.scale[2] = 0.5f; }},
      {"scale flag cleared", [](CFTransform& m) { m.flags &= ~FTRANSFORM_HAS_SCALE; }},
      {"rotation flag cleared", [](CFTransform& m) { m.flags &= ~FTRANSFORM_HAS_ROTATION; }},
      {"moved without rotation", [](CFTransform& m) { m.position[1] = 9.0f; }},
      {"negative zero", [](CFTransform& m) { m.position[0] = -0.0f; }},
      {"zero", [](CFTransform& m) { m.position[0] = 0.0f; }},
  };
  TFInverseCache cache;
  for (const Edit& e : edits) {
    SCOPED_TRACE(e.name);
    e.apply(t);
    expectSameMatrix(cache.Of(t), t);
  }
}

TEST(InverseCache, KeptWhileThePlacementStays) {
  CFTransform t(0u);
  t.position[0] = 3.0f;
  TFInverseCache cache;
  cache.Of(t);
  // Only a new placement remakes it: a value written into the kept matrix survives until then.
  cache.inverse[0][1] = 42.0f;
  t.flags |= FTRANSFORM_CHANGED | FTRANSFORM_MOVING;
  EXPECT_EQ(cache.Of(t)[0][1], 42.0f);
  t.position[0] = 3.5f;
  EXPECT_EQ(cache.Of(t)[0][1], 0.0f);
  expectSameMatrix(cache.Of(t), t);
}
}  // namespace
