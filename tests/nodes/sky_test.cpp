// The sky box (faces drawn as they are loaded and face the viewer, the turn,
// the fog state, the sun, glare and lens reflections and where they vanish),
// the splash screen's replica, and sprite batches (quads, blend states,
// shared texture clients, bounds), checked on the graphics calls.
#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

#include "display/primitive.h"
#include "display/renderstate.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTextureResource.h"
#include "nodes/CFWorldNodeSkyBox.h"
#include "nodes/CFWorldNodeSplashScreen.h"
#include "nodes/CFWorldNodeSpriteBatches.h"
#include "nodes/fNodeDrawing.h"
#include "tests/nodes/drawn_world_fixture.h"
#include "tools/world_writer_sky.h"
#include "world/fNodeFactories.h"

namespace {

// Parses, loads and renders sky box, splash screen and sprite batch nodes, then judges them by the
// graphics calls they issue. Sky and splash records are written as world script text and read back
// by a node from the factory table; a render pass then runs inside callsOf, whose list countOf
// searches by prefix. The sprite batch tests skip the script and hand their arrays straight to a
// factory. Render states and the projection carry over from one pass to the next, so several tests
// set them again before a measured pass. The order of these face names is the bit order of the
// masks given to faces().
const char* const kFaceNames[FSKYBOX_FACES] = {"top", "bottom", "west", "east", "north", "south"};

/// Calls recorded while fn ran.
template <class Fn>
std::vector<std::string> callsOf(Fn fn) {
  hostGxRecord(true);
  fn();
  std::vector<std::string> calls = hostGxRecordedCalls();
  hostGxRecord(false);
  return calls;
}

int countOf(const std::vector<std::string>& calls, const std::string& prefix) {
  int n = 0;
  // rfind with start 0 can only match at the front of the call, so this is a prefix test.
  // "GXBegin(" keeps its bracket so that a longer call name cannot match.
  for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
  return n;
}

struct SkyTest : DrawnWorldTest {
  void SetUp() override {
    DrawnWorldTest::SetUp();
    for (const char* name : kFaceNames) AddRegisteredTexture(name);
    AddRegisteredTexture("sun");
    AddRegisteredTexture("lens");
    bdSetProjectionMode(1, 1);
  }
  CFWorldNodeSkyBox* parse(const tools::WorldSkyBoxRecord& r) {
    tools::WorldScriptWriter w;
    w.node(tools::WorldNodeRecord{}).advanced(tools::WorldAdvancedRecord{});
    // The 99 after the record is a sentinel: reading it back next shows that ParseNode took
    // exactly its own values, neither fewer nor more.
    tools::writeSkyBox(w, r).integer(99);
    script(w.text());
    auto* sky = static_cast<CFWorldNodeSkyBox*>(fNodeFactories[FNODETYPE_SKYBOX][0]());
    sector->AttachSiblingNode(sky, nullptr);
    sky->ParseNode(world);
    EXPECT_EQ(world->fGetNextInt(), 99);
    sky->Load(nullptr);
    return sky;
  }
  static tools::WorldSkyBoxRecord faces(unsigned mask) {
    tools::WorldSkyBoxRecord r;
    // Bit i selects face i, and a face left out gets checksum 0, meaning no texture. 0x10 is bit
    // 4, north alone; 0x3F sets all six.
    for (int i = 0; i < FSKYBOX_FACES; ++i) r.faces[i] = (mask >> i) & 1 ? tools::nameCrc(kFaceNames[i]) : 0u;
    return r;
  }
};

TEST_F(SkyTest, FacesAreDrawnWhenLoadedAndNotBehindTheViewer) {
  // The view looks along -z from the origin: the +z face (4) is behind, the four sides beside at exactly 0.
  struct Case {
    const char* what;
    unsigned mask;
    int draws;
  };
  const Case cases[] = {
      {"every face but the one behind", 0x3F, 5}, {"no face at all", 0x00, 0},  {"only the face behind", 0x10, 0},
      {"a face at dot product 0", 0x08, 1},       {"the face ahead", 0x20, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CFWorldNodeSkyBox* sky = parse(faces(c.mask));
    EXPECT_TRUE(sky->pollingFlags & FPOLL_BACKGROUND);
    EXPECT_FALSE(sky->pollingFlags & (FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY));
    // Fog starts on so that the two outcomes differ: a pass that draws ends with 0, a pass that
    // draws nothing leaves the 1.
    bdSetRenderState(BDRENDERSTATE_FOG, 1, 0);
    const auto calls = callsOf([&] { sky->Render_Background(nullptr); });
    EXPECT_EQ(countOf(calls, "GXBegin("), c.draws);
    // Fog is left as the world's display context has it (none here: off), and untouched when nothing is drawn.
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_FOG, nullptr), c.draws ? 0u : 1u);
    sky->Delete();
  }
}

TEST_F(SkyTest, ABoxWithoutItsVertexBufferDrawsNoFaces) {
  CFWorldNodeSkyBox* sky = parse(faces(0x3F));
  ASSERT_NE(sky->vertexBuffer, nullptr);
  // Corners are stored four to a face in face order, so face f starts at vertex 4 × f: east, face
  // 3, at 12 and bottom, face 1, at 4.
  const auto* v = static_cast<const _TBPrimVertex*>(sky->vertexBuffer->data);
  EXPECT_FLOAT_EQ(v[4 * 3 + 0].x, SKYBOX_SCALE);  // +x face, first corner (1, 1, 1)
  EXPECT_FLOAT_EQ(v[4 * 1 + 0].v, 1.0f);          // bottom face's first corner at v 1
  bdVertexBufferDestroy(sky->vertexBuffer);
  // Cleared because the pointer to the destroyed buffer would dangle, and both the render below
  // and Delete still run on this node.
  sky->vertexBuffer = nullptr;
  EXPECT_EQ(countOf(callsOf([&] { sky->Render_Background(nullptr); }), "GXBegin("), 0);
  sky->Delete();
}

TEST_F(SkyTest, ARotationPeriodOf60TurnsOnceIn3600Sixtieths) {
  tools::WorldSkyBoxRecord r = faces(0x20);
  r.rotationPeriod = 60.0f;
  CFWorldNodeSkyBox* sky = parse(r);
  moveCamera(5.0f, 6.0f, 7.0f);
  for (float t : {0.0f, 900.0f, 1800.0f, 3600.0f}) {
    SCOPED_TRACE(t);
    world->timeInMode = t;
    sky->Render_Background(nullptr);
    // The clock counts sixtieths of a second, so a period of 60 seconds is 3600 ticks. At 900 the
    // angle is a quarter turn: cosine 0, sine 1 in size.
    const float a = 2.0f * 3.14159265f * t / 3600.0f;
    EXPECT_NEAR(bViewInfo.objectMatrix[0][0], std::cos(a), 1e-5f);
    // Only the size of the sine is compared, so the test leaves the direction of the turn open.
    EXPECT_NEAR(std::fabs(bViewInfo.objectMatrix[0][2]), std::fabs(std::sin(a)), 1e-5f);
    EXPECT_FLOAT_EQ(bViewInfo.objectMatrix[3][0], 5.0f);  // about the camera
  }
  sky->Delete();
}

struct SunTest : SkyTest {
  /// A sky box with those sun flags, the sun straight ahead (yaw 0, along -z) turned off it by degrees.
  CFWorldNodeSkyBox* sun(uint32_t flags, float degrees = 0.0f) {
    tools::WorldSkyBoxRecord r;
    r.sun = (flags & FSKY_SUN) != 0;
    r.glare = (flags & FSKY_GLARE) != 0;
    r.lens = (flags & FSKY_LENS) != 0;
    r.sunYawFollowsNode = (flags & FSKY_SUNYAWFOLLOWSNODE) != 0;
    r.sunYaw = degrees;
    r.sunPitch = 0.0f;
    // The parts of the foreground pass are told apart by vertex colour alone: glare by 11, 22, 33,
    // sun by 255 at alpha 127, lens by 127. A glare colour equal to one of the others would spoil
    // the counts.
    r.glareColour[0] = 11, r.glareColour[1] = 22, r.glareColour[2] = 33, r.glareColour[3] = 100;
    r.sunTexture = tools::nameCrc("sun");
    r.lensTexture = tools::nameCrc("lens");
    return parse(r);
  }
  /// The sun's screen distance from the centre (pixels) at that turn, as the pass projects it.
  static float offset(float degrees) {
    const float yaw = degrees * 0.017453292f;
    // A point 100 units out, swung from -z towards -x: 0 degrees gives (0, 0, -100), 90 degrees
    // would give (-100, 0, 0).
    const float q[4] = {-100.0f * std::sin(yaw), 0.0f, -100.0f * std::cos(yaw), 1.0f};
    float out[4];
    bdSetIdentityObjectMatrix();
    // The result depends on the projection in force, so the 3D one must be set first; after a
    // foreground pass that means calling bdSetProjectionMode again.
    bdProjectVertices(out, q, 1);
    return std::sqrt(out[0] * out[0] + out[1] * out[1]);
  }
  /// The turn at which the sun sits target pixels from the centre.
  static float turnFor(float target) {
    // Bisection over 0 to 40 degrees, relying on the distance growing with the turn. A target
    // beyond the distance at 40 would end at 40, which the caller catches by projecting the result
    // again. Sixty halvings run past the precision of a float, so the loop needs no tolerance.
    float lo = 0.0f, hi = 40.0f;
    for (int i = 0; i < 60; ++i) {
      const float mid = 0.5f * (lo + hi);
      (offset(mid) < target ? lo : hi) = mid;
    }
    return 0.5f * (lo + hi);
  }
  // A quad sets its colour four times, once a vertex. Alpha is left out of the prefix because the
  // glare weakens away from the centre.
  static int glareDraws(const std::vector<std::string>& calls) { return countOf(calls, "GXColor4u8(11, 22, 33,") / 4; }
  static int sunDraws(const std::vector<std::string>& calls) {
    // Here the alpha is part of the prefix, so a sun drawn at another strength would not count.
    return countOf(calls, "GXColor4u8(255, 255, 255, 127)") / 4;
  }
  // This counts vertices rather than quads: seven elements give 4 × 7 = 28.
  static int lensVertices(const std::vector<std::string>& calls) { return countOf(calls, "GXColor4u8(127, 127, 127,"); }
};

TEST_F(SunTest, ForegroundPassOnlyWithFlagsAndTheFollowFlagAloneDrawsNothing) {
  CFWorldNodeSkyBox* none = sun(0);
  EXPECT_FALSE(none->pollingFlags & FPOLL_FOREGROUND);
  // The follow flag is enough to enter the foreground pass, but with sun, glare and lens all off
  // there is no quad to draw.
  CFWorldNodeSkyBox* follows = sun(FSKY_SUNYAWFOLLOWSNODE);
  EXPECT_TRUE(follows->pollingFlags & FPOLL_FOREGROUND);
  EXPECT_EQ(countOf(callsOf([&] { follows->Render_Foreground(nullptr); }), "GXBegin("), 0);
  none->Delete();
  follows->Delete();
}

TEST_F(SunTest, AtTheCentreGlareAndLensAreFullStrength) {
  CFWorldNodeSkyBox* sky = sun(FSKY_SUN | FSKY_GLARE | FSKY_LENS);
  const auto calls = callsOf([&] { sky->Render_Foreground(nullptr); });
  EXPECT_EQ(countOf(calls, "GXColor4u8(11, 22, 33, 100)"), 4);  // g = 1: the glare's alpha is its colour's
  EXPECT_EQ(sunDraws(calls), 1);
  EXPECT_EQ(countOf(calls, "GXColor4u8(127, 127, 127, 63)"), 4 * sky->lensElementCount);  // k = 1: 127 div 2
  sky->Delete();
}

TEST_F(SunTest, GlareAndLensVanishAtTheirRadiiWhileTheSunStays) {
  const float X = 640.0f, Y = 480.0f;
  struct Case {
    const char* what;
    float pixels;
    int glare, lensVertices;
  };
  // For 640 by 480 the glare ends at 1120 / 3 = 373.3 pixels and the lens at √(640000 / 5) =
  // 357.8. The 15 pixels between leave room for the middle case at 359.8; the assertion below
  // guards that order.
  const float glareEdge = (X + Y) / 3.0f, lensEdge = std::sqrt((X * X + Y * Y) / 5.0f);
  ASSERT_LT(lensEdge, glareEdge);
  const Case cases[] = {
      {"inside both", lensEdge - 2.0f, 1, 28},
      {"past the lens, inside the glare", lensEdge + 2.0f, 1, 0},
      {"past both", glareEdge + 2.0f, 0, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    bdSetProjectionMode(1, 0);  // the pass leaves the 2D projection set
    const float turn = turnFor(c.pixels);
    // Confirms that the bisection hit its target before the case relies on it; this too needs the
    // 3D projection set above.
    ASSERT_NEAR(offset(turn), c.pixels, 0.01f);
    CFWorldNodeSkyBox* sky = sun(FSKY_SUN | FSKY_GLARE | FSKY_LENS, turn);
    const auto calls = callsOf([&] { sky->Render_Foreground(nullptr); });
    EXPECT_EQ(glareDraws(calls), c.glare);
    EXPECT_EQ(sunDraws(calls), 1);
    EXPECT_EQ(lensVertices(calls), c.lensVertices);
    sky->Delete();
  }
}

TEST_F(SunTest, ASunBehindTheCameraOrOffScreenDrawsNothing) {
  // At 180 degrees the sun lies behind the camera, at 75 in front of it but outside the picture.
  // Both must drop the glare and the lens along with the sun.
  for (float degrees : {180.0f, 75.0f}) {
    SCOPED_TRACE(degrees);
    bdSetProjectionMode(1, 0);
    CFWorldNodeSkyBox* sky = sun(FSKY_SUN | FSKY_GLARE | FSKY_LENS, degrees);
    EXPECT_EQ(countOf(callsOf([&] { sky->Render_Foreground(nullptr); }), "GXBegin("), 0);
    sky->Delete();
  }
}

TEST_F(SkyTest, AReplicatedSplashLooksForTheSplashNamedLikeItsSource) {
  tools::WorldScriptWriter w;
  w.node(tools::WorldNodeRecord{}).advanced(tools::WorldAdvancedRecord{});
  tools::writeSplash(w, tools::WorldSplashRecord{tools::nameCrc("picture"), 1}).integer(99);
  script(w.text());
  auto* splash = static_cast<CFWorldNodeSplashScreen*>(fNodeFactories[FNODETYPE_SKYBOX][1]());
  sector->AttachSiblingNode(splash, nullptr);
  // Two fields differ only in case: nameCrc is the node's own name, nameCRC the splash it looks
  // for. They get different words here, so the copy's "title" can only have come from the source's
  // nameCrc.
  splash->nameCrc = tools::nameCrc("title");
  splash->ParseNode(world);
  EXPECT_EQ(world->fGetNextInt(), 99);
  EXPECT_EQ(splash->nameCRC, tools::nameCrc("picture"));
  EXPECT_EQ(splash->deployLocation, FDEPLOY_FIRST);
  auto* copy = static_cast<CFWorldNodeSplashScreen*>(fNodeFactories[FNODETYPE_SKYBOX][1]());
  sector->AttachSiblingNode(copy, nullptr);
  splash->fReplicateNodeData(copy);
  EXPECT_EQ(copy->nameCRC, tools::nameCrc("title"));
  EXPECT_EQ(copy->deployLocation, FDEPLOY_FIRST);
  EXPECT_EQ(countOf(callsOf([&] { splash->Render_Background(nullptr); }), "GXBegin("), 0);  // not loaded
}

struct SpriteBatchTest : DrawnWorldTest {
  void SetUp() override {
    DrawnWorldTest::SetUp();
    world->spriteScratchQuads = 8;
    // Room for 8 quads at 6 vertices each. The test owns this block: TearDown frees it and clears
    // the pointer before the base TearDown runs.
    world->spriteMemory = bkHeapCalloc(8 * 6 * sizeof(_TBPrimVertex2D), 0, "test", __LINE__, 0x2001);
    bdSetProjectionMode(1, 1);
  }
  void TearDown() override {
    bkHeapFree(world->spriteMemory);
    world->spriteMemory = nullptr;
    DrawnWorldTest::TearDown();
  }
  static TFSprite at(float x, float y, float z) {
    TFSprite s{};
    s.position[0] = x, s.position[1] = y, s.position[2] = z, s.position[3] = 1.0f;
    s.width = 4.0f, s.height = 2.0f;
    s.colour[0] = s.colour[1] = s.colour[2] = s.colour[3] = 100;
    return s;
  }
  CFWorldNodeSpriteBatches* node(std::vector<TFSpriteBatch>& batches) {
    // The node works on the caller's array rather than a copy, as the texture client test shows by
    // reading clients back from it. The batches must therefore outlive the node, and the vector
    // must not grow meanwhile.
    auto* n = static_cast<CFWorldNodeSpriteBatches*>(fSpriteBatchesFactory()(batches.data(), int32_t(batches.size())));
    sector->AttachSiblingNode(n, nullptr);
    return n;
  }
};

TEST_F(SpriteBatchTest, PlacedSpritesDrawAsOneQuadListABatch) {
  std::vector<TFSprite> sprites = {at(0, 0, -100), at(5, 0, 100), at(-5, 0, -100), at(0, 5, -100)};
  // A batch lists its sprite count, sprites, texture client, texture checksum, deploy location and
  // blend mode. The second batch holds just the sprite at z = 100, behind the camera.
  std::vector<TFSpriteBatch> batches = {{4, sprites.data(), nullptr, 0, 0, 0},
                                        {1, sprites.data() + 1, nullptr, 0, 0, 0}};
  CFWorldNodeSpriteBatches* n = node(batches);
  const auto calls = callsOf([&] { n->Render_Foreground(nullptr); });
  // The sprite behind the camera leaves no gap: three quads in one draw; the batch of it alone draws nothing.
  ASSERT_EQ(countOf(calls, "GXBegin("), 1);
  EXPECT_EQ(countOf(calls, "GXColor4u8(100, 100, 100, 100)"), 12);
  n->Delete();
}

TEST_F(SpriteBatchTest, BlendStatesChangeOnlyBetweenBatchesThatDiffer) {
  std::vector<TFSprite> sprites = {at(0, 0, -100)};
  struct Case {
    const char* what;
    std::vector<int> modes;
    bool keep;
    unsigned blending;  // after the last batch
  };
  const Case cases[] = {
      {"opaque after blended", {0, FSPRITEBATCH_OPAQUE}, false, 0},
      {"equal modes", {1, 1, 1}, false, 1},
      {"keep render states", {0, FSPRITEBATCH_OPAQUE}, true, 7},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::vector<TFSpriteBatch> batches;
    for (int mode : c.modes) batches.push_back({1, sprites.data(), nullptr, 0, 0, mode});
    CFWorldNodeSpriteBatches* n = node(batches);
    if (c.keep) n->nodeFlags |= FNODE_KEEPRENDERSTATES;
    // No batch here sets blending to 7, so finding it afterwards shows that a node keeping render
    // states left blending alone. Otherwise the last batch decides: opaque leaves 0, mode 1 leaves
    // 1.
    bdSetRenderState(BDRENDERSTATE_BLENDING, 7, 0);
    const auto calls = callsOf([&] { n->Render_Foreground(nullptr); });
    EXPECT_EQ(countOf(calls, "GXBegin("), int(c.modes.size()));
    EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_BLENDING, nullptr), c.blending);
    if (!c.keep) {
      // Depth writing goes opposite to blending: after an opaque batch it is on, after a blended
      // one off.
      EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_DEPTHWRITE, nullptr), c.blending ? 0u : 1u);
    }
    n->Delete();
  }
}

TEST_F(SpriteBatchTest, BatchesOfOneTextureShareAClient) {
  std::vector<TFSprite> sprites = {at(0, 0, -100)};
  const uint32_t crc = tools::nameCrc("leaf");
  // The first two batches differ in blend mode only, which does not stop them sharing a client.
  // Checksum 0 in the third means no texture, hence no client.
  std::vector<TFSpriteBatch> batches = {{1, sprites.data(), nullptr, crc, FDEPLOY_ANY, 0},
                                        {1, sprites.data(), nullptr, crc, FDEPLOY_ANY, 1},
                                        {1, sprites.data(), nullptr, 0, 0, 0}};
  feResourceHandler = new CFResourceHandler();
  CFWorldNodeSpriteBatches* n = node(batches);
  n->RegisterResourceClients(world, 0, 0);
  ASSERT_NE(batches[0].textureClient, nullptr);
  EXPECT_EQ(batches[0].textureClient, batches[1].textureClient);
  EXPECT_EQ(batches[2].textureClient, nullptr);
  n->UnregisterResourceClients();
  EXPECT_EQ(batches[0].textureClient, nullptr);
  n->Delete();
  delete feResourceHandler;
  // Cleared after the delete so that later tests do not find a dangling handler.
  feResourceHandler = nullptr;
}

TEST_F(SpriteBatchTest, BoundsReachTheFullSizeEachWay) {
  std::vector<TFSprite> sprites = {at(10, 0, 0), at(-3, 7, 2)};
  std::vector<TFSpriteBatch> batches = {{2, sprites.data(), nullptr, 0, 0, 0}};
  CFWorldNodeSpriteBatches* n = node(batches);
  ASSERT_EQ(n->CalculateBounds(), 1);
  // Sprites are 4 by 2 and the box takes the full size on both sides: x from -3 - 4 = -7 to 10 + 4
  // = 14, y up to 7 + 2 = 9, z up to 2 + 4 = 6.
  EXPECT_FLOAT_EQ(n->boundsMin[0], -7.0f);
  EXPECT_FLOAT_EQ(n->boundsMax[0], 14.0f);
  EXPECT_FLOAT_EQ(n->boundsMax[1], 9.0f);
  EXPECT_FLOAT_EQ(n->boundsMax[2], 6.0f);
  // The radius is measured from the origin, not from the centre of the box, using the farther side
  // on each axis: √313, about 17.7.
  EXPECT_FLOAT_EQ(n->boundingRadius, std::sqrt(14.0f * 14.0f + 9.0f * 9.0f + 6.0f * 6.0f));
  // Made from the keyword: no batches, nothing drawn, the starting box and an infinite radius.
  auto* bare = static_cast<CFWorldNodeSpriteBatches*>(fNodeFactories[FNODETYPE_SPRITEBATCHES][0]());
  sector->AttachSiblingNode(bare, nullptr);
  EXPECT_EQ(bare->CalculateBounds(), 1);
  // With nothing to add, the box stays inside out, its minimum above its maximum. Squaring FLT_MAX
  // overflows a float, which makes the radius infinite.
  EXPECT_EQ(bare->boundsMin[0], FLT_MAX);
  EXPECT_EQ(bare->boundsMax[2], -FLT_MAX);
  EXPECT_TRUE(std::isinf(bare->boundingRadius));
  EXPECT_EQ(countOf(callsOf([&] { bare->Render_Foreground(nullptr); }), "GXBegin("), 0);
  n->Delete();
}

}  // namespace
