/*
 * Checks a reference-counted set of three render passes through its setters, its pass and texture
 * counts and Replicate. Setters give a pass its mode and parameter words and draw a new validation
 * handle, by which a change can be noticed. Textures and pass objects are shared by reference
 * count, so the tests read those counts to see who holds what. The fixture owns one set per test
 * and expects its own release to be the last.
 */
#include "framework/CFRenderParms.h"

#include <gtest/gtest.h>

#include "framework/CFTextureResource.h"

namespace {

// A texture that reports its deletion.
struct TrackedTexture : CFTextureResource {
  explicit TrackedTexture(bool* deleted) : deleted(deleted) {}
  ~TrackedTexture() override { *deleted = true; }
  bool* deleted;
};

struct TrackedObject : CFRenderPassObject {
  explicit TrackedObject(bool* deleted) : deleted(deleted) {}
  ~TrackedObject() override { *deleted = true; }
  bool* deleted;
};

struct RenderParms : ::testing::Test {
  void SetUp() override { parms = new CFRenderParms(); }
  void TearDown() override {
    if (parms) {
      // Release returns the number of references left, so 0 shows that the test kept no extra hold
      // on the set.
      EXPECT_EQ(parms->Release(), 0);
    }
  }
  CFRenderParms* parms = nullptr;
};

TEST_F(RenderParms, NewSetHasOneNormalPass) {
  EXPECT_EQ(parms->refCount, 1);
  EXPECT_EQ(parms->passCount, 1);
  EXPECT_EQ(parms->textureCount, 0);
  EXPECT_EQ(parms->renderMode[0], FRENDERMODE_NORMAL);
  EXPECT_EQ(parms->renderMode[1], FRENDERMODE_NONE);
  EXPECT_EQ(parms->renderMode[2], FRENDERMODE_NONE);
  EXPECT_EQ(parms->reserved, 0);
  CFRenderParms* other = new CFRenderParms();
  // Two new sets are equal in content but not in handle, so a handle also tells one set from
  // another.
  EXPECT_NE(other->validation.value, parms->validation.value);
  other->AddRef();
  EXPECT_EQ(other->Release(), 1);
  EXPECT_EQ(other->Release(), 0);
}

TEST_F(RenderParms, EveryChangeDrawsANewHandle) {
  const float dir[4] = {0, 1, 0, 0};
  uint32_t last = parms->validation.value;
  // Compares and then moves last forward, so each check covers just the calls made since the
  // previous check.
  auto changed = [&] {
    const bool c = parms->validation.value != last;
    last = parms->validation.value;
    return c;
  };
  parms->SetRenderMode_Normal(0);
  EXPECT_TRUE(changed());
  parms->SetRenderMode_ZOnly(1);
  EXPECT_TRUE(changed());
  parms->SetRenderMode_Outlined(1, 2.5f, 1, 2, 3, 4, 7u);
  EXPECT_TRUE(changed());
  parms->SetRenderMode_Shell(2, 0.5f, 5, 6, 7, 8);
  EXPECT_TRUE(changed());
  parms->SetRenderMode_AlphaEdge(2, 1, 2, 3, dir);
  EXPECT_TRUE(changed());
  parms->SetRenderMode_None(2);
  EXPECT_TRUE(changed());
  EXPECT_EQ(parms->passCount, 2);
  // Each word can be read as float, int or unsigned. The outline setter puts its float in word 0,
  // the four ints in words 1 to 4 and the unsigned value in word 5.
  EXPECT_EQ(parms->parms[1][0].f, 2.5f);
  EXPECT_EQ(parms->parms[1][4].i, 4);
  EXPECT_EQ(parms->parms[1][5].u, 7u);
}

// The count is the last pass in use plus one, not the number of passes in use. Clearing pass 1 of
// (Normal, Outlined, Shell) leaves a gap but still gives 3, while clearing pass 2 gives 2.
TEST_F(RenderParms, PassCountAfterClearingAPass) {
  struct Case {
    const char* name;
    bool shellOnPass2;
    int clear;
    int want;
  };
  const Case cases[] = {
      {"(Normal, Outlined, None) clearing 1", false, 1, 1},
      {"(Normal, Outlined, Shell) clearing 1", true, 1, 3},
      {"(Normal, Outlined, Shell) clearing 2", true, 2, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFRenderParms* p = new CFRenderParms();
    p->SetRenderMode_Outlined(1, 1.0f, 0, 0, 0, 0, 0u);
    if (c.shellOnPass2) p->SetRenderMode_Shell(2, 1.0f, 0, 0, 0, 0);
    p->SetRenderMode_None(c.clear);
    EXPECT_EQ(p->passCount, c.want);
    EXPECT_EQ(p->Release(), 0);
  }
  parms->SetRenderMode_None(0);
  EXPECT_EQ(parms->passCount, 0);
}

TEST_F(RenderParms, EnvironmentMapFoldsIntoPassZero) {
  bool deleted = false;
  auto* tex = new TrackedTexture(&deleted);
  // Asked for on pass 1, but pass 0 is Normal, pass 2 is empty and no flag objects, so the map
  // takes over pass 0 and a single pass remains.
  parms->SetRenderMode_EnvironmentMap(1, tex, 3, 4, 0, 0);
  EXPECT_EQ(parms->passCount, 1);
  EXPECT_EQ(parms->textureCount, 1);
  EXPECT_EQ(parms->renderMode[0], FRENDERMODE_ENVIRONMENTMAP);
  EXPECT_EQ(parms->renderMode[1], FRENDERMODE_NONE);
  EXPECT_EQ(parms->texture[0], tex);
  EXPECT_EQ(parms->texture[1], nullptr);
  EXPECT_EQ(parms->parms[0][1].i, 3);
  EXPECT_EQ(parms->parms[0][2].i, 4);
  EXPECT_EQ(parms->parms[0][3].i, 1);
  EXPECT_EQ(parms->parms[0][4].i, FENVMAP_FOLDED);
  // One reference belongs to this test and one to the set. Clearing the pass drops the set's,
  // which leaves the test's Release to delete the texture.
  EXPECT_EQ(tex->refCount, 2);
  parms->SetRenderMode_None(0);
  EXPECT_EQ(parms->textureCount, 0);
  EXPECT_EQ(tex->refCount, 1);
  EXPECT_EQ(tex->Release(), 0);
  EXPECT_TRUE(deleted);
}

TEST_F(RenderParms, EnvironmentMapCases) {
  // Conditions under which the map stays on pass 1, with the mode this leaves on pass 0. A first
  // int of 2 already prevents the fold; a combine flag then only changes the mode of pass 0.
  struct Case {
    const char* name;
    int first;
    int flags;
    int wantPasses;
    int wantMode0;
    // The third int passed is 0 in all cases, yet word 3 reads 1 wherever the first int is 2.
    int wantWord3;
  };
  const Case cases[] = {
      {"kept apart by flag 0x20", 3, FENVMAP_KEEP_PASSES, 2, FRENDERMODE_NORMAL, 0},
      {"combined A", 2, FENVMAP_COMBINE_A, 2, FRENDERMODE_NORMAL_ENVIRONMENT_A, 1},
      {"combined B", 2, FENVMAP_COMBINE_B, 2, FRENDERMODE_NORMAL_ENVIRONMENT_B, 1},
      {"combined, A over B", 2, FENVMAP_COMBINE_A | FENVMAP_COMBINE_B, 2, FRENDERMODE_NORMAL_ENVIRONMENT_A, 1},
      {"first int 2 without a combine flag", 2, 0, 2, FRENDERMODE_NORMAL, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    bool deleted = false;
    auto* tex = new TrackedTexture(&deleted);
    CFRenderParms* p = new CFRenderParms();
    p->SetRenderMode_EnvironmentMap(1, tex, c.first, 5, 0, c.flags);
    EXPECT_EQ(p->passCount, c.wantPasses);
    EXPECT_EQ(p->renderMode[0], c.wantMode0);
    EXPECT_EQ(p->renderMode[1], FRENDERMODE_ENVIRONMENTMAP);
    EXPECT_EQ(p->texture[1], tex);
    EXPECT_EQ(p->textureCount, 1);
    EXPECT_EQ(p->parms[1][3].i, c.wantWord3);
    // The test gives up its own reference first, so the set is the sole holder when it is
    // released.
    EXPECT_EQ(tex->Release(), 1);
    EXPECT_EQ(p->Release(), 0);  // the last release drops the texture too
    EXPECT_TRUE(deleted);
  }
  // No fold when pass 2 is in use or pass 0 is not Normal.
  bool deleted = false;
  auto* tex = new TrackedTexture(&deleted);
  // The shell on pass 2 keeps the map from folding into pass 0, so three passes remain.
  parms->SetRenderMode_Shell(2, 1.0f, 0, 0, 0, 0);
  parms->SetRenderMode_EnvironmentMap(1, tex, 0, 0, 0, 0);
  EXPECT_EQ(parms->passCount, 3);
  EXPECT_EQ(parms->renderMode[0], FRENDERMODE_NORMAL);
  parms->SetRenderMode_EnvironmentMap(1, tex, 0, 0, 0, 0);  // the same texture again
  EXPECT_EQ(parms->textureCount, 1);
  // Setting the same texture again replaces the pass's reference instead of adding one: still one
  // for the test and one for the pass.
  EXPECT_EQ(tex->refCount, 2);
  tex->Release();
}

TEST_F(RenderParms, Replicate) {
  bool texDeleted = false, objDeleted = false;
  auto* tex = new TrackedTexture(&texDeleted);
  auto* obj = new TrackedObject(&objDeleted);
  parms->SetRenderMode_ZOnly(1);
  parms->SetRenderMode_Outlined(2, 3.0f, 1, 2, 3, 4, 9u);
  // A textured pass with an object exists only through code outside this class.
  CFRenderParms* src = new CFRenderParms();
  src->SetRenderMode_ZOnly(1);
  src->renderMode[2] = FRENDERMODE_TEXTUREDOBJECT;
  src->passCount = 3;
  // Stored directly, without AddRef, so src takes over the reference made at creation, and
  // likewise for the object below. The test must not release either of them itself. Direct writes
  // also bypass the setters, which is why both counts are set by hand.
  src->texture[2] = tex;
  src->textureCount = 1;
  src->passObject[2] = obj;
  src->parms[2][0].i = 77;
  src->parms[2][1].i = 88;
  src->parms[2][2].u = 0x10003u;  // what the object stands for, by handle

  CFRenderParms* dst = new CFRenderParms();
  // A shell on pass 1 makes it visible whether the depth-only pass of src was skipped or copied
  // over it.
  dst->SetRenderMode_Shell(1, 0.25f, 9, 9, 9, 9);
  const uint32_t before = dst->validation.value;
  EXPECT_EQ(src->Replicate(dst), dst);
  EXPECT_NE(dst->validation.value, before);
  EXPECT_EQ(dst->renderMode[1], FRENDERMODE_SHELL);  // depth-only passes are not copied
  EXPECT_EQ(dst->parms[1][0].f, 0.25f);
  EXPECT_EQ(dst->renderMode[2], FRENDERMODE_TEXTUREDOBJECT);
  EXPECT_EQ(dst->texture[2], tex);
  EXPECT_EQ(dst->passObject[2], obj);
  EXPECT_EQ(dst->textureCount, 1);
  EXPECT_EQ(dst->parms[2][0].i, 77);
  EXPECT_EQ(dst->parms[2][1].i, 88);
  EXPECT_EQ(dst->parms[2][2].u, 0x10003u);
  EXPECT_EQ(dst->passCount, 3);
  // The copy took its own reference to the texture and to the object: one for src and one for dst.
  EXPECT_EQ(tex->refCount, 2);
  EXPECT_EQ(obj->refCount, 2);

  // Into a new set.
  CFRenderParms* copy = parms->Replicate(nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->refCount, 1);
  EXPECT_EQ(copy->renderMode[0], FRENDERMODE_NORMAL);
  EXPECT_EQ(copy->renderMode[1], FRENDERMODE_NONE);  // the depth-only pass stays as new
  EXPECT_EQ(copy->renderMode[2], FRENDERMODE_OUTLINED);
  EXPECT_EQ(copy->parms[2][0].f, 3.0f);
  EXPECT_EQ(copy->parms[2][5].u, 9u);
  // Pass 1 is empty in the copy, but pass 2 is in use, so the count is still 3.
  EXPECT_EQ(copy->passCount, 3);
  EXPECT_EQ(copy->Release(), 0);

  // Releasing dst first takes both shared counts from 2 to 1, so the texture and the object live
  // on until src goes.
  EXPECT_EQ(dst->Release(), 0);
  EXPECT_FALSE(texDeleted);
  EXPECT_FALSE(objDeleted);
  EXPECT_EQ(src->Release(), 0);
  EXPECT_TRUE(texDeleted);
  EXPECT_TRUE(objDeleted);
}

TEST_F(RenderParms, ReplicatedEnvironmentMapShareTheTexture) {
  bool deleted = false;
  auto* tex = new TrackedTexture(&deleted);
  // The keep flag is needed here: without it the map would fold into pass 0 and pass 1 would have
  // nothing to copy.
  parms->SetRenderMode_EnvironmentMap(1, tex, 3, 0, 0, FENVMAP_KEEP_PASSES);
  // Leaves the texture to the set, so the count of 2 further down stands for the two sets alone.
  tex->Release();
  CFRenderParms* copy = parms->Replicate(nullptr);
  ASSERT_NE(copy, nullptr);
  EXPECT_EQ(copy->renderMode[1], FRENDERMODE_ENVIRONMENTMAP);
  EXPECT_EQ(copy->texture[1], tex);
  EXPECT_EQ(copy->textureCount, 1);
  EXPECT_EQ(tex->refCount, 2);
  EXPECT_EQ(copy->Release(), 0);
  EXPECT_FALSE(deleted);
}

TEST_F(RenderParms, PassesOutOfRangeAreRefused) {
  const uint32_t before = parms->validation.value;
  // Valid passes are 0 to 2, so 3 is the first one past the end. A refused call leaves even the
  // handle alone, so nobody watching it sees a change.
  parms->SetRenderMode_Normal(3);
  parms->SetRenderMode_None(-1);
  parms->SetRenderMode_EnvironmentMap(5, nullptr, 0, 0, 0, 0);
  EXPECT_EQ(parms->validation.value, before);
  EXPECT_EQ(parms->passCount, 1);
}

}  // namespace
