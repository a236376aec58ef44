// Portals: corners and line tests by axis and area, the fade and close by the
// camera's distance, the status test that narrows a room view's rectangle,
// and the portal record read from a script.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <list>
#include <vector>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFCamera.h"
#include "framework/CFFrustum.h"
#include "framework/CFTransform.h"
#include "tests/world/world_fixture.h"
#include "tests/world/room_fixture.h"
#include "world/CECBaseRenderStateBlock.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"

namespace {

// Sets up an identity view and a current camera, and owns the portals its helpers make.
struct PortalTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    sector = addSector("s");
    bInitViewDefaults();
    bdSetViewIdentity();
    bdSetupView();
    camera = bkNew(0x100D) CFCamera();
    ASSERT_NE(camera, nullptr);
    fCurrentCamera = camera;
  }
  void TearDown() override {
    // The global is cleared before the camera is released, so it does not point at a camera that
    // may be gone.
    fCurrentCamera = nullptr;
    // Portals go while the world they are attached to still exists, ahead of the base TearDown.
    for (CFWorldNodePortal* p : made) p->Delete();
    camera->Release();
    WorldTest::TearDown();
  }
  /// A portal at position with area 0 and 1 both (u0, v0)-(u1, v1), placed in the sector.
  CFWorldNodePortal* portalAt(int axis, const float* position, float u0 = -1.0f, float v0 = -1.0f, float u1 = 1.0f,
                              float v1 = 1.0f) {
    CFWorldNodePortal* p = bkNew(0x100D) CFWorldNodePortal(0);
    p->currentTransform = p->nextTransform = bkNew(0x100D) CFTransform(position, FTRANSFORM_HAS_ROTATION);
    // Two pointers hold the one transform, so it needs a second strong reference.
    p->currentTransform->AddRef(FREF_STRONG);
    p->axis = axis;
    // The arguments come corner by corner, but an area is stored as u min, u max, v min, v max.
    // Binding a as a reference to the array makes the writes land in the portal.
    for (float(&a)[4] : p->areas) a[0] = u0, a[1] = u1, a[2] = v0, a[3] = v1;
    // Plane and corners are worked out from the transform, the axis and the areas, so these calls
    // must come after all three are set.
    p->fUpdateWorldPlane();
    p->UpdateWorldCorners();
    sector->AttachSiblingNode(p, nullptr);
    made.push_back(p);
    return p;
  }
  // Writes the position straight into the camera's transform, where the next Update of a portal
  // finds it.
  void placeCamera(float x, float y, float z) {
    camera->transform->position[0] = x, camera->transform->position[1] = y, camera->transform->position[2] = z;
  }
  /// A portal read from its record (behind a node record placed at the origin and a default advanced record).
  CFWorldNodePortal* parsePortal(const tools::WorldPortalRecord& r) {
    tools::WorldScriptWriter w;
    tools::WorldNodeRecord node;
    node.transformKind = 1;
    node.isStatic = true;
    w.node(node);
    writeAdvancedDefaults(w);
    w.portal(r).integer(99);
    // The parser is given a pointer into these bytes, so they are kept for the whole test. A
    // std::list leaves earlier buffers in place when another is added.
    scripts.push_back(w.text());
    world->fBeginScript(scripts.back().data(), scripts.back().size());
    // The script holds records only, so the version is set by hand before anything is parsed.
    world->version = 124;
    CFWorldNodePortal* p = bkNew(0x100D) CFWorldNodePortal(0);
    sector->AttachSiblingNode(p, nullptr);
    made.push_back(p);
    p->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    return p;
  }
  CFWorldSector* sector = nullptr;
  CFCamera* camera = nullptr;
  std::list<std::vector<uint8_t>> scripts;
  // Deleted in TearDown, so a test must not delete a portal itself.
  std::vector<CFWorldNodePortal*> made;
};

const float kOrigin[3] = {0.0f, 0.0f, 0.0f};

// Corners run (u min, v min), (u min, v max), (u max, v max), (u max, v min). For axis 0, u is x
// and v is z; for axis 1, x and y; for axis 2, z and y. The normal follows from the first two
// edges: on axis 0, (0, 0, 2) cross (2, 0, 0) is (0, 4, 0), so +y. An axis outside 0 to 2 gives
// zero corners and a zero normal.
TEST_F(PortalTest, CornersByAxis) {
  struct Case {
    int axis;
    float corners[4][3];
    float normal[3];
  } cases[] = {
      {0, {{-1, 0, -1}, {-1, 0, 1}, {1, 0, 1}, {1, 0, -1}}, {0, 1, 0}},
      {1, {{-1, -1, 0}, {-1, 1, 0}, {1, 1, 0}, {1, -1, 0}}, {0, 0, -1}},
      {2, {{0, -1, -1}, {0, 1, -1}, {0, 1, 1}, {0, -1, 1}}, {1, 0, 0}},
      {7, {{0, 0, 0}, {0, 0, 0}, {0, 0, 0}, {0, 0, 0}}, {0, 0, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.axis);
    CFWorldNodePortal* p = portalAt(c.axis, kOrigin);
    for (int i = 0; i < 4; ++i) {
      for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p->worldCorners[i][k], c.corners[i][k]) << i;
      EXPECT_FLOAT_EQ(p->worldCorners[i][3], 1.0f);
    }
    for (int k = 0; k < 3; ++k) EXPECT_FLOAT_EQ(p->worldPlane[k], c.normal[k]);
    // Expected for axis 7 too: the flag says that the plane was computed, not that the axis is a
    // known one.
    EXPECT_TRUE(p->portalFlags & FPORTAL_PLANEVALID);
  }
}

TEST_F(PortalTest, LineTests) {
  CFWorldNodePortal* p = portalAt(0, kOrigin);
  struct Case {
    float from[3], to[3];
    // When set, only a crossing along the normal counts, which on axis 0 means from negative to
    // positive y; when 0, either way does.
    int directional;
    int expected;
  } cases[] = {
      {{0, -1, 0}, {0, 1, 0}, 1, 1},   // back to front
      {{0, 1, 0}, {0, -1, 0}, 1, 0},   // front to back fails the directional test
      {{0, 1, 0}, {0, -1, 0}, 0, 1},   // and passes the other
      {{1, -1, 1}, {1, 1, 1}, 1, 1},   // the rectangle's corner is inside
      {{1.01f, -1, 0}, {1.01f, 1, 0}, 0, 0},
      {{0, -1, 0}, {0, 0, 0}, 1, 1},   // ending in the plane counts
      {{0, 1, 0}, {0, 2, 0}, 0, 0},    // one side only
      {{-3, -1, 0}, {3, 1, 0}, 0, 1},  // crosses at the centre
  };
  for (const Case& c : cases) {
    float from[3] = {c.from[0], c.from[1], c.from[2]}, to[3] = {c.to[0], c.to[1], c.to[2]};
    EXPECT_EQ(p->CollideLine(from, to, c.directional, FPORTALAREA_COLLISION), c.expected)
        << c.from[0] << "," << c.from[1] << "," << c.from[2] << " -> " << c.to[0] << "," << c.to[1] << "," << c.to[2];
  }
}

TEST_F(PortalTest, LineTestsUseTheirArea) {
  CFWorldNodePortal* p = portalAt(0, kOrigin);
  p->areas[FPORTALAREA_COLLISION][1] = 3.0f;  // u max 3 for moves only
  // Crosses the plane at x = 2, inside the collision area's limit of 3 and outside the view area's
  // limit of 1.
  float from[3] = {2, -1, 0}, to[3] = {2, 1, 0};
  EXPECT_EQ(p->CollideLine(from, to, 1, FPORTALAREA_COLLISION), 1);
  EXPECT_EQ(p->CollideLine(from, to, 1, FPORTALAREA_VIEW), 0);
}

TEST_F(PortalTest, FadeAndCloseByDistance) {
  // The steps of a case run in order on one portal, so a near step after a far one also shows that
  // it opens again and loses its fill.
  struct Step {
    float distance;
    bool closed;
    // Rises from 0 at the fade distance to 127 at the close distance. With 10 and 20, a distance
    // of 15 is halfway: 0.5 * 127 = 63.5, cut to 63.
    int alpha;
    uint32_t passes;  // the render passes the fill asks for
  };
  struct Case {
    const char* name;
    // With a fill, the portal closes at the larger of the two distances: 20 for (20, 10) and 30
    // for (20, 30), so at 25 the latter is still open. Without a fill the close distance alone
    // decides.
    float close, fade;
    std::vector<Step> steps;
  } cases[] = {
      {"fade 10 close 20",
       20,
       10,
       {{5, false, 0, 0}, {15, false, 63, FPOLL_FOREGROUND}, {25, true, 127, FPOLL_MIDGROUND}, {5, false, 0, 0}}},
      {"a fill without a close distance closes at its fade distance",
       0,
       20,
       {{20, false, 0, 0}, {20.01f, true, 127, FPOLL_MIDGROUND}, {19.99f, false, 0, 0}}},
      {"a fade beyond the close distance", 20, 30, {{25, false, 0, 0}, {31, true, 127, FPOLL_MIDGROUND}}},
      {"cut-off without a fill", 20, 0, {{20, false, 0, 0}, {21, true, 0, 0}, {3, false, 0, 0}}},
  };
  // Masks out the other polling bits, such as the update flag, which stays set here.
  constexpr uint32_t kPasses = FPOLL_BACKGROUND | FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_EXTRA;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    tools::WorldPortalRecord r;
    r.closeDistance = c.close;
    r.fadeDistance = c.fade;
    r.fill[0] = 200;
    CFWorldNodePortal* p = parsePortal(r);
    ASSERT_TRUE(p->portalFlags & FPORTAL_CUTOFF);
    EXPECT_TRUE(p->pollingFlags & FPOLL_UPDATE);
    // The quad exists only where there is a fade distance; a plain cut-off has nothing to draw.
    EXPECT_EQ(p->fillQuad != nullptr, c.fade > 0);
    for (const Step& s : c.steps) {
      // The portal lies at the origin, so the camera's y is its distance.
      placeCamera(0, s.distance, 0);
      p->Update();
      EXPECT_EQ((p->portalFlags & FPORTAL_CLOSED) != 0, s.closed) << s.distance;
      EXPECT_EQ(p->fillAlpha, s.alpha) << s.distance;
      EXPECT_EQ(p->pollingFlags & kPasses, s.passes) << s.distance;
      if (p->fillQuad) {
        // Alpha is written to all four corners, while the colour from the record stays as it was.
        for (int i = 0; i < 4; ++i) EXPECT_EQ(p->fillQuad[i].a, s.alpha);
        EXPECT_EQ(p->fillQuad[0].r, 200);
      }
    }
  }
}

constexpr TFEntityClassDescriptor kFillStates = fDescribeRenderStateBlockClass("Fill States", 1, 0);

// Puts the render states to known values, draws once and reads them back, so a difference shows
// what the draw changed. Without a block or the keep bit, the portal sets blending, depth write
// and lighting itself; with either, it leaves those three alone.
TEST_F(PortalTest, TheFillDrawsWithItsRenderStateBlockInPlaceOfItsOwnStates) {
  tools::WorldPortalRecord r;
  r.fadeDistance = 10;
  CFWorldNodePortal* p = parsePortal(r);
  ASSERT_NE(p->fillQuad, nullptr);
  struct Case {
    const char* name;
    bool block, keep, translucent;
    unsigned blending, depthWrite, lighting, cull;
  };
  const Case cases[] = {
      {"own states, translucent", false, false, true, 1, 0, 0, 0},
      {"own states, opaque", false, false, false, 0, 1, 0, 0},
      {"kept states", false, true, true, 0, 1, 1, 0},
      {"the block's states alone", true, false, true, 0, 1, 1, 2},
      {"the block even with kept states", true, true, false, 0, 1, 1, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    frReleaseEntityClass(p->secondEntityClass);
    // Cleared after the release, so a case without a block does not draw with the class of the
    // case before it.
    p->secondEntityClass = nullptr;
    if (c.block) {
      p->secondEntityClass = fCreateEntityClass(&kFillStates);
      CECBaseRenderStateBlock* block = fRenderStateBlockOf(p->secondEntityClass);
      ASSERT_NE(block, nullptr);
      // Only cull is marked as overridden, so the block changes that one state and the rest keep
      // the values set below.
      block->Values()->overrideMask = FRSBLOCK_CULL;
      block->Values()->cull = 2;
    }
    // Cleared as well as set, since the same portal serves each case and would keep the bit.
    p->nodeFlags = c.keep ? (p->nodeFlags | 0x20u) : (p->nodeFlags & ~0x20u);
    // The starting values differ from what the portal's own translucent draw leaves, (1, 0, 0), in
    // blending, depth write and lighting, so an untouched state can be told from a set one.
    bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    // The same split as in the fade test: a partly faded fill belongs to the foreground pass, a
    // full one to the midground pass.
    if (c.translucent)
      p->Render_Foreground(nullptr);
    else
      p->Render_Midground(nullptr);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), c.blending);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr), c.depthWrite);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_LIGHTING, nullptr), c.lighting);
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_CULL, nullptr), c.cull);
  }
}

TEST_F(PortalTest, WithoutCutOffTheUpdateStopsAsking) {
  CFWorldNodePortal* p = parsePortal(tools::WorldPortalRecord{});
  EXPECT_FALSE(p->pollingFlags & FPOLL_UPDATE);
  // Set by hand, because parsing left it clear; the next Update must take it away again.
  p->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
  p->Update();
  EXPECT_FALSE(p->pollingFlags & FPOLL_UPDATE);
  EXPECT_FALSE(p->portalFlags & FPORTAL_CLOSED);
}

TEST_F(PortalTest, RecordFlags) {
  // Flags not named below keep the record's defaults, which is why front transparency, back
  // passability and front chaining are still expected.
  tools::WorldPortalRecord r;
  r.transparentBack = false;
  r.passableFront = false;
  r.chainBack = false;
  r.passing = true;
  r.destination = "there";
  r.stopAfter = true;
  r.viewArea[0] = -2;  // u min, v min, u max, v max
  r.viewArea[1] = -3;
  r.viewArea[2] = 4;
  r.viewArea[3] = 5;
  r.backRoom = "Back";
  r.frontRoom = "front";
  CFWorldNodePortal* p = parsePortal(r);
  // Compared as a whole, so a flag that should be off but is on fails too. The plane flag is left
  // out because it does not come from the record.
  EXPECT_EQ(p->portalFlags & ~(FPORTAL_PLANEVALID),
            FPORTAL_TRANSPARENTFRONT | FPORTAL_PASSABLEBACK | FPORTAL_CHAINFRONT | FPORTAL_PASSING | FPORTAL_STOPAFTER);
  EXPECT_EQ(p->backRoomCrc, bkStringLwrCRC("back", 0));
  EXPECT_EQ(p->frontRoomCrc, bkStringLwrCRC("front", 0));
  EXPECT_EQ(p->destinationCrc, bkStringLwrCRC("there", 0));
  // The record gives (-2, -3, 4, 5) as two corners; the area stores the same numbers grouped by
  // axis, with the minimum before the maximum.
  const float expected[4] = {-2, 4, -3, 5};
  for (int k = 0; k < 4; ++k) EXPECT_FLOAT_EQ(p->areas[0][k], expected[k]);
  EXPECT_TRUE(world->worldFlags & FWORLD_ROOMSINUSE);
  EXPECT_TRUE(world->worldFlags & FWORLD_PORTALCHECKS);
  EXPECT_FALSE(world->fFailed());
}

TEST_F(PortalTest, PassableAndTransparent) {
  CFWorldNodePortal* p = portalAt(0, kOrigin);
  // 7 stands for a non-zero value other than 1: both sides are set together, whatever the number's
  // bits.
  p->MakePassable(7);
  EXPECT_EQ(p->portalFlags & (FPORTAL_PASSABLEFRONT | FPORTAL_PASSABLEBACK),
            FPORTAL_PASSABLEFRONT | FPORTAL_PASSABLEBACK);
  p->MakePassable(0);
  EXPECT_FALSE(p->portalFlags & (FPORTAL_PASSABLEFRONT | FPORTAL_PASSABLEBACK));
  p->MakeTransparent(1);
  EXPECT_EQ(p->portalFlags & (FPORTAL_TRANSPARENTFRONT | FPORTAL_TRANSPARENTBACK),
            FPORTAL_TRANSPARENTFRONT | FPORTAL_TRANSPARENTBACK);
}

// The camera at the origin looks along +z with a 90-degree frustum; the portal lies across z = 10.
struct StatusTest : PortalTest {
  void SetUp() override {
    PortalTest::SetUp();
    viewFrustum.Setup(static_cast<CFCamera*>(nullptr));
    fResetRoomView(&view);
  }
  // UpdateStatus narrows m and M in place, so each call starts again from the view's full
  // rectangle. The result is 0 when the portal can be seen through and 1 when it is refused.
  int status(CFWorldNodePortal* p) {
    std::memcpy(m, view.screenMin, sizeof m);
    std::memcpy(M, view.screenMax, sizeof M);
    return p->UpdateStatus(m, M, &view, &viewFrustum);
  }
  CFFrustum viewFrustum;
  TFRoomViewInfo view;
  float m[4], M[4];
};

TEST_F(StatusTest, NarrowsTheRectangleToTheOpening) {
  const float at[3] = {2, 0, 10};
  CFWorldNodePortal* p = portalAt(1, at);
  // Asserted, because the rectangle and the portal's frustum are only of use after an accepted
  // test.
  ASSERT_EQ(status(p), 0);
  EXPECT_TRUE(p->portalFlags & FPORTAL_EYEINFRONT);
  EXPECT_TRUE(p->portalFlags & FPORTAL_TESTEDTHISFRAME);
  EXPECT_GT(m[0], 0.0f);  // the opening lies right of the centre
  EXPECT_LT(M[0], view.screenMax[0]);
  EXPECT_GT(m[1], view.screenMin[1]);
  EXPECT_LT(M[1], view.screenMax[1]);
  EXPECT_FLOAT_EQ(m[3], 10.0f);  // the nearest depth seen
  // The frustum through the opening holds what lies behind it and not what lies beside it.
  const float behind[3] = {2, 0, 20}, beside[3] = {-6, 0, 20};
  // The opening spans x from 1 to 3 at depth 10, so 2 to 6 at depth 20. The first centre lies on
  // that edge and its radius of 0.1 reaches in; the second, at x = -6, is far outside.
  EXPECT_NE(p->frustum.TestSphere(behind, 0.1f), 0);
  EXPECT_EQ(p->frustum.TestSphere(beside, 0.1f), 0);
}

TEST_F(StatusTest, Refusals) {
  struct Case {
    const char* name;
    // With 90 degrees the view reaches 10 to each side at depth 10, so y = 50 is well outside it.
    float at[3];
    float rotation[4];
    bool closed;
  } cases[] = {
      {"beyond the far clip", {0, 0, 20000}, {0, 0, 0, 1}, false},
      {"outside the view", {0, 50, 10}, {0, 0, 0, 1}, false},
      {"closed", {0, 0, 10}, {0, 0, 0, 1}, true},
      {"behind the eye", {0, 0, -10}, {0, 0, 0, 1}, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    CFWorldNodePortal* p = portalAt(1, c.at);
    // This portal stands at (0, 0, 10), where an open one is accepted, so only the flag can cause
    // the refusal.
    if (c.closed) p->portalFlags |= FPORTAL_CLOSED;
    EXPECT_EQ(status(p), 1);
  }
}

// Axis 1 has its normal along -z, so the front of this portal is the side of smaller z, and an eye
// at z = 20 is behind it.
TEST_F(StatusTest, FacingAway) {
  // The plane z = 10 seen by an eye at z = 20 looking along +z: the view points away from the opening.
  const float at[3] = {0, 0, 10};
  CFWorldNodePortal* p = portalAt(1, at);
  bdSetViewPosition(0, 0, 20);
  bdSetupView();
  EXPECT_EQ(status(p), 1);
  EXPECT_TRUE(p->portalFlags & FPORTAL_FACINGAWAY);
  EXPECT_FALSE(p->portalFlags & FPORTAL_EYEINFRONT);
  // Found facing away once this frame, an untransformed view refuses it at once.
  bdSetViewPosition(0, 0, 0);
  bdSetupView();
  EXPECT_EQ(status(p), 1);
  // Without this mark the stored facing no longer counts and the test runs afresh; from the origin
  // the portal is then accepted.
  p->portalFlags &= ~FPORTAL_TESTEDTHISFRAME;
  EXPECT_EQ(status(p), 0);
}

TEST_F(StatusTest, EyeInThePlaneTakesTheViewDirection) {
  // Axis 0 (normal +y) through the eye: looking along +z the direction lies in the plane too (behind);
  // turned up it is in front, and the portal faces away.
  const float at[3] = {0, 0, 10};
  // On axis 0, v runs along z, so the rectangle covers z from 10 + 5 to 10 + 15 at y = 0, the same
  // height as the eye.
  CFWorldNodePortal* p = portalAt(0, at, -5, 5, 5, 15);
  // The result is left aside; only the side chosen for the eye matters here.
  status(p);
  EXPECT_FALSE(p->portalFlags & FPORTAL_EYEINFRONT);
  float up[4][4] = {{1, 0, 0, 0}, {0, 0, -1, 0}, {0, 1, 0, 0}, {0, 0, 0, 1}};  // the camera's z axis along +y
  float worldToCamera[4][4];
  // up holds the camera's axes as rows. It is a pure rotation, so its transpose is its inverse,
  // and swapping indices gives the other direction without a general matrix inversion.
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) worldToCamera[r][c] = up[c][r];
  bdSetViewMatrix(worldToCamera);
  bdSetupView();
  // Otherwise the facing found by the first call would still count as this frame's answer.
  p->portalFlags &= ~FPORTAL_TESTEDTHISFRAME;
  EXPECT_EQ(status(p), 1);
  EXPECT_TRUE(p->portalFlags & FPORTAL_EYEINFRONT);
  EXPECT_TRUE(p->portalFlags & FPORTAL_FACINGAWAY);
}

}  // namespace
