// Soft skinning: the graphics processor's per-bone matrices and the
// processor's skinning of display-list skins (one and two weights) and
// blended vertices; which passes skin on the processor, what is skinned once
// a frame, restored and extruded; primitives the outlines leave out; the two
// paths drawing alike; and the draw-sync wait that ends a hung frame.
#include <csignal>
#include <cmath>
#include <cstring>
#include <string>
#include <unistd.h>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/meshdraw.h"
#include "actor/rendermodes.h"
#include "display/texture_handle.h"
#include "actor/softskin.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "platform/gx/gx_host.h"
#include "platform/gx/gx_record.h"
#include "platform/vi/vi_host.h"
#include "tests/actor/actor_fixture.h"
#include "tests/support/golden.h"
#include "tools/actr_skin.h"

namespace {

using namespace actorfix;

// A column of `bones` bones, each 10 units above the last, with a box of two quads around each.
tools::SkinMesh column(int bones, int weights) {
  // Vertices go eight to a bone, at index 8 * bone + 4 * ring + side, and both the triangles below
  // and the tests' own indices count on that order. Vertex 20, say, is bone 2, upper ring, side 0.
  tools::SkinMesh m;
  m.weights = weights;
  for (int b = 0; b < bones; ++b)
    for (int ring = 0; ring < 2; ++ring)
      for (int side = 0; side < 4; ++side) {
        tools::SkinVertex v;
        const float a = float(side) * 1.5707963f;
        v.position[0] = 4.0f * std::cos(a);
        v.position[1] = float(b) * 10.0f + float(ring) * 9.0f;
        v.position[2] = 4.0f * std::sin(a);
        v.normal[0] = std::cos(a);
        v.normal[1] = 0;
        v.normal[2] = std::sin(a);
        v.bone[0] = uint8_t(b);
        // The top bone has none above it, so it names itself twice and its two weights still add
        // up to one whole bone.
        v.bone[1] = uint8_t(b + 1 < bones ? b + 1 : b);
        // With two weights the lower ring takes 0.75 and 0.25 and the upper ring 0.25 and 0.75, so
        // the share moves toward the next bone. With one weight the second is 0.
        v.weight[0] = weights == 1 ? 1.0f : 0.75f - 0.5f * float(ring);
        v.weight[1] = 1.0f - v.weight[0];
        v.colour[0] = uint8_t(60 + 40 * b);
        m.vertices.push_back(v);
      }
  for (int b = 0; b < bones; ++b)
    for (int side = 0; side < 4; ++side) {
      const uint32_t base = uint32_t(8 * b);
      const uint32_t a0 = base + uint32_t(side), a1 = base + uint32_t((side + 1) % 4);
      // Two triangles for one of the four sides. The remainder joins side 3 back to side 0, and
      // the tube has no top or bottom.
      m.triangles.insert(m.triangles.end(), {a0, a1, a0 + 4, a1, a1 + 4, a0 + 4});
    }
  return m;
}

tools::ActrActor skinned(int bones, int weights, bool blended = false) {
  tools::ActrActor a;
  a.flags = BACTORFLAG_SOFTSKIN;
  a.skinMatrixCount = uint8_t(bones);
  a.vertexType = uint8_t(blended ? BVERTTYPE_BLENDEDSINGLE : tools::actrDLSkinVertexType(weights));
  tools::ActrNode root = node("root");
  std::vector<tools::ActrNode> chain;
  for (int b = 0; b < bones; ++b) {
    tools::ActrNode n = node(("bone" + std::to_string(b)).c_str(), BACTORNODE_BONE);
    // The bind matrix takes a vertex from the model into its bone's space by undoing the rest
    // height: for bone 2, y = 29 becomes 9.
    n.bind = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, -10.0f * float(b), 0, 1};
    n.skinIndex = b;
    chain.push_back(n);
  }
  // Each bone the child of the one below, 10 units up.
  for (int b = bones - 1; b > 0; --b) chain[size_t(b - 1)].children.push_back(chain[size_t(b)]);
  // Nodes are copied into their parents, which is why the loop runs from the top bone down: a bone
  // must hold its own children before it is copied. By now chain[0] carries the whole column.
  root.children.push_back(chain[0]);
  a.roots.push_back(root);
  const tools::SkinMesh mesh = column(bones, weights);
  a.skin = blended ? tools::actrBlendedSkin(mesh) : tools::actrDLSkin(mesh);
  a.boxMin[0] = a.boxMin[2] = -5;
  a.boxMax[0] = a.boxMax[2] = 5;
  a.boxMax[1] = 10.0f * float(bones);
  return a;
}

// Two pictures alike within the golden tolerance, but for a few pixels along edges where the two
// paths' rounding moves coverage by a pixel.
void expectMatchesImage(const std::vector<uint8_t>& a, const std::vector<uint8_t>& b, int width, int height,
                        const char* what) {
  ASSERT_EQ(a.size(), b.size());
  int bad = 0;
  for (size_t p = 0; p < size_t(width) * size_t(height); ++p)
    for (int c = 0; c < 3; ++c)
      if (std::abs(int(a[4 * p + size_t(c)]) - int(b[4 * p + size_t(c)])) > 2) {
        ++bad;
        break;
      }
  // A pixel counts once however many of its colours differ, and alpha is not compared.
  EXPECT_LE(bad, 16) << what;
}

// A loaded machine can take longer than the first alarm to reach the fatal screen: look again
// each second for a while before giving up.
volatile std::sig_atomic_t alarmsLeft = 20;

// Runs in the death test's child. Both ways out use exit code 3, so the printed line is what tells
// success: if the picture never goes black, nothing is printed and the expected output does not
// match. With 20 alarms, the first after 3 seconds and the rest a second apart, it gives up after
// about 22 seconds.
void reportBlackAndLeave(int) {
  if (hostViIsBlack()) {
    std::fputs("video black\n", stderr);
    std::_Exit(3);
  }
  alarmsLeft = alarmsLeft - 1;
  if (alarmsLeft > 0) {
    alarm(1);
    return;
  }
  std::_Exit(3);
}

struct SoftSkinTest : ActorTest {
  std::vector<_TBActorInstance*> instances;
  void SetUp() override {
    ActorTest::SetUp();
    baRegisterHooks();
    const float eye[4] = {0, 20, -60, 1}, at[4] = {0, 20, 0, 1};
    bdSetViewLookAt(eye, at, 0);
    bdSetupView();
  }
  // Instances are freed while the actors they were made from are still there, so this comes before
  // the base class's part. Recording, the withheld sync and forced skinning outlive a test object,
  // so they are reset here even when a test stops halfway.
  void TearDown() override {
    for (_TBActorInstance* i : instances) baFreeActorInstance(i);
    hostGxRecord(false);
    hostGxWithholdDrawSync(false);
    bForceCPUSkinning = 0;
    ActorTest::TearDown();
  }
  _TBActorInstance* posed(_TBActor* a, float bend = 0.4f) {
    _TBActorInstance* i = bInitActorInstance(nullptr, a, 1, BACTORINST_NOSCALE, __FILE__, __LINE__);
    EXPECT_NE(i, nullptr);
    if (!i) return nullptr;
    instances.push_back(i);
    for (int n = 1; n < i->nodeCount; ++n) {
      _TBActorNodeInstance* b = &i->nodes[n];
      b->position[1] = n == 1 ? 0.0f : 10.0f;
      // Each bone turns by bend relative to its parent, so the turns add up along the chain: three
      // bones at 0.4 leave the last turned by 1.2.
      bmVanillaQuatZRotation(b->orientation, bend);
    }
    // Preparing comes after the pose is set, as drawing and naive() use the matrices made from it.
    baPrepActorInstance(i, 1);
    return i;
  }
  // Calls recorded while drawing.
  static std::vector<std::string> drawn(_TBActorInstance* i, int mask = BDRAWMASK_SOLID) {
    hostGxRecord(true);
    baDrawActorInstance(i, mask);
    std::vector<std::string> calls = hostGxRecordedCalls();
    hostGxRecord(false);
    return calls;
  }
  static int count(const std::vector<std::string>& calls, const char* prefix) {
    int n = 0;
    for (const std::string& c : calls) n += c.rfind(prefix, 0) == 0 ? 1 : 0;
    return n;
  }
  // Where the naive product of each weighted bone puts source vertex v.
  static void naive(const _TBActorInstance* i, const tools::SkinVertex& v, int weights, float* out) {
    out[0] = out[1] = out[2] = 0;
    for (int k = 0; k < weights; ++k) {
      // Node 0 is the root, so bone b is node 1 + b. The result is worked out apart from the
      // skinning code: bind matrix first, then the bone's posed matrix, summed by weight.
      const _TBActorNodeInstance* bone = &i->nodes[1 + v.bone[k]];
      float m[4][4], p[4];
      bmGCMatMultiply44(m, bone->objectMatrix, bone->actorNode->bindMatrix);
      const float at[4] = {v.position[0], v.position[1], v.position[2], 1};
      bmGCMatMultiplyVector2(p, m, at);
      for (int c = 0; c < 3; ++c) out[c] += v.weight[k] * p[c];
    }
  }
};

TEST_F(SoftSkinTest, TheDecoderRefusesBadSkins) {
  struct Row {
    const char* what;
    void (*damage)(tools::ActrActor&);
    const char* expected;
  };
  // Each row breaks one thing in a good three-bone actor and gives a piece of the log line it
  // should cause. Palette index 9, for one, is past bones 0 to 2.
  const Row rows[] = {
      {"eleven bones in a primitive", [](tools::ActrActor& a) { a.skin->prims[0].bones.resize(11, 0); },
       "more than ten bones"},
      {"a palette index past the bones", [](tools::ActrActor& a) { a.skin->prims[0].bones[0] = 9; },
       "not below its bone count"},
      {"a source record past the bones", [](tools::ActrActor& a) { a.skin->sourcePositions[12] = 200; },
       "not below its bone count"},
      {"171 bones", [](tools::ActrActor& a) { a.skinMatrixCount = 171; }, "more bones than"},
      {"fewer segments than primitives", [](tools::ActrActor& a) { a.skin->segments.clear(); },
       "fewer display-list segments"},
      {"four weights", [](tools::ActrActor& a) { a.skin->maxWeights = 4; }, "three weights"},
      {"a list reading past its arrays", [](tools::ActrActor& a) { a.skin->positionCount = 3; },
       "past its skinned arrays"},
      {"a vertex type that is not an indexed list", [](tools::ActrActor& a) { a.vertexType = 154; },
       "vertex type without arrays"},
      {"a list reading colours it does not store", [](tools::ActrActor& a) { a.skin->arrays.colours.clear(); },
       "reading an array it does not store"},
      {"a list reading texture coordinates it does not store",
       [](tools::ActrActor& a) { a.skin->arrays.texCoords.clear(); }, "reading an array it does not store"},
  };
  for (const Row& r : rows) {
    tools::ActrActor a = skinned(3, 1);
    r.damage(a);
    EXPECT_EQ(load(a), nullptr) << r.what;
    EXPECT_NE(log.find(r.expected), std::string::npos) << r.what << ": " << log;
  }
  // The undamaged actor loads, so the refusals above come from the damage and not from the recipe.
  EXPECT_NE(load(skinned(3, 1)), nullptr) << log;
}

TEST_F(SoftSkinTest, OneWeightInTheNormalModeTakesTheHardwarePath) {
  _TBActor* a = load(skinned(3, 1));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = posed(a);
  const std::vector<std::string> calls = drawn(i);
  EXPECT_EQ(count(calls, "GXSetArray(21, 132)"), 1);
  EXPECT_EQ(count(calls, "GXLoadPosMtxIndx("), 3);
  EXPECT_EQ(count(calls, "GXCallDisplayList("), 1);
  EXPECT_FALSE(a->skin.flags & BSOFTSKINFLAG_POSITIONSSKINNED);
  EXPECT_EQ(count(calls, "GXSetDrawSync("), 1);
}

TEST_F(SoftSkinTest, AnOutlinePassSkinsOnTheProcessorAndTheNextHardwareDrawRestoresTheArrays) {
  _TBActor* a = load(skinned(3, 1));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = posed(a);
  _TBActRenderMode_Outline outline = {0.5f, 0, 0, 0, 255, 0};
  baSetActorRenderMode(i, 1, BACTRENDERMODE_OUTLINE, &outline);
  std::vector<std::string> calls = drawn(i);
  EXPECT_TRUE(a->skin.flags & BSOFTSKINFLAG_CPUDATA);
  EXPECT_TRUE(a->skin.flags & BSOFTSKINFLAG_EXTRUDED);
  EXPECT_EQ(count(calls, "GXCallDisplayList("), 2);
  const float* p = reinterpret_cast<const float*>(a->skin.dl.positions);
  const float* source = static_cast<const float*>(a->skin.vertexData);
  // Vertex 20 is on the bent top bone, so its y must have moved. Skinned positions are packed
  // three floats to a vertex, the source four.
  EXPECT_NE(p[1 + 3 * 20], source[1 + 4 * 20]);
  baSetActorRenderMode(i, 1, BACTRENDERMODE_NONE, nullptr);
  // Makes the next draw belong to a new frame.
  ++bFlipCount;
  calls = drawn(i);
  // Both paths draw from the same positions array, so the hardware draw needs it back at exactly
  // its source values, or the bones would be applied twice.
  EXPECT_FALSE(a->skin.flags & BSOFTSKINFLAG_CPUDATA);
  for (int v = 0; v < a->skin.positionCount; ++v)
    for (int c = 0; c < 3; ++c) ASSERT_EQ(p[3 * v + c], source[4 * v + c]) << v;
}

TEST_F(SoftSkinTest, TheEnvironmentModeOnAOneWeightSkinForcesTheProcessorOnlyForTheCall) {
  _TBActor* a = load(skinned(3, 1));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = posed(a);
  _TBTexture* env = addTexture("env");
  _TBActRenderMode_EnvironmentMap data = {bdTextureHandle(env), 1, 64, 1, BENVMAP_ONEPASS};
  baSetActorRenderMode(i, 0, BACTRENDERMODE_ENVIRONMENT, &data);
  const std::vector<std::string> calls = drawn(i);
  EXPECT_TRUE(a->skin.flags & BSOFTSKINFLAG_POSITIONSSKINNED);
  // No matrix is loaded for the hardware, though a one-weight skin in the normal mode would take
  // that path.
  EXPECT_EQ(count(calls, "GXLoadPosMtxIndx("), 0);
  EXPECT_EQ(bForceCPUSkinning, 0);
}

TEST_F(SoftSkinTest, NormalsAreSkinnedOnceAFrameAndAnExtrudedPassIsSkinnedAgainAfter) {
  _TBActor* a = load(skinned(3, 2));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = posed(a);
  _TBActRenderMode_NormalVector lines = {3.0f};
  baSetActorRenderMode(i, 0, BACTRENDERMODE_NORMALVECTOR, &lines);
  baSetActorRenderMode(i, 1, BACTRENDERMODE_NORMALVECTOR, &lines);
  EXPECT_EQ(count(drawn(i), "GXInvalidateVtxCache("), 1);  // positions and normals once, in the first pass
  _TBActRenderMode_Outline outline = {0.5f, 0, 0, 0, 255, 0};
  baSetActorRenderMode(i, 0, BACTRENDERMODE_OUTLINE, &outline);
  baSetActorRenderMode(i, 1, BACTRENDERMODE_NORMAL, nullptr);
  EXPECT_EQ(count(drawn(i), "GXInvalidateVtxCache("), 2);  // extruded, then skinned again
  EXPECT_FALSE(a->skin.flags & BSOFTSKINFLAG_EXTRUDED);
  // Two outlines in a frame push the positions out once.
  baSetActorRenderMode(i, 1, BACTRENDERMODE_OUTLINE, &outline);
  drawn(i);
  const std::vector<tools::SkinVertex> v = column(3, 2).vertices;
  const float* p = reinterpret_cast<const float*>(a->skin.dl.positions);
  float at[3];
  // Vertex 5 is bone 0, upper ring, side 1, weighted 0.25 to bone 0 and 0.75 to bone 1; its floats
  // begin at 3 * 5 = 15.
  naive(i, v[5], 2, at);
  // Normals are signed bytes with 64 standing for 1. The expected place is the naive one plus a
  // single outline width of 0.5 along the normal; a second push would land another 0.5 out.
  const auto* n = reinterpret_cast<const int8_t*>(a->skin.dl.normals);
  for (int c = 0; c < 3; ++c) EXPECT_NEAR(p[15 + c], at[c] + n[15 + c] / 64.0f * 0.5f, 1e-4f) << c;
}

TEST_F(SoftSkinTest, ProcessorPositionsMatchTheNaiveProduct) {
  for (int weights : {1, 2}) {
    _TBActor* a = load(skinned(4, weights));
    ASSERT_NE(a, nullptr) << log;
    _TBActorInstance* i = posed(a, 0.7f);
    // A one-weight skin would otherwise go to the hardware and leave this array unskinned, so the
    // processor is forced for this draw.
    bForceCPUSkinning = 1;
    drawn(i);
    bForceCPUSkinning = 0;
    const std::vector<tools::SkinVertex> v = column(4, weights).vertices;
    const float* p = reinterpret_cast<const float*>(a->skin.dl.positions);
    for (size_t k = 0; k < v.size(); ++k) {
      float expected[3];
      // The error allowed grows with the number: 1e-5 up to a size of 1, and 3e-4 at 30.
      naive(i, v[k], weights, expected);
      for (int c = 0; c < 3; ++c)
        EXPECT_NEAR(p[3 * k + c], expected[c], 1e-5f * std::fmax(1.0f, std::fabs(expected[c]))) << weights << " " << k;
    }
  }
}

TEST_F(SoftSkinTest, OutlinesLeaveFlaggedPrimitivesOutButTheSegmentsStillAdvance) {
  // Twelve bones are more than the ten a primitive may use, so the skin has to split.
  tools::ActrActor r = skinned(12, 1);
  ASSERT_GE(r.skin->prims.size(), 2u);
  r.skin->prims[0].wrap |= 4;
  // Picks out the second primitive's list in the recorded calls. If the left-out primitive did not
  // move the segment on, the second would be drawn with the first one's segment.
  const uint32_t second = r.skin->segments[1][1];
  _TBActor* a = load(r);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = posed(a, 0.1f);
  _TBActRenderMode_Outline outline = {0.5f, 0, 0, 0, 255, 0};
  baSetActorRenderMode(i, 0, BACTRENDERMODE_OUTLINE, &outline);
  std::vector<std::string> calls = drawn(i);
  EXPECT_EQ(count(calls, "GXCallDisplayList("), int(r.skin->prims.size()) - 1);
  EXPECT_EQ(count(calls, ("GXCallDisplayList(" + std::to_string(second) + ")").c_str()), 1);
  baSetActorRenderMode(i, 0, BACTRENDERMODE_NORMAL, nullptr);
  EXPECT_EQ(count(drawn(i), "GXCallDisplayList("), int(r.skin->prims.size()));
}

TEST_F(SoftSkinTest, BothPathsDrawOneSkinAlike) {
  for (bool blended : {false, true}) {
    _TBActor* a = load(skinned(3, 1, blended));
    ASSERT_NE(a, nullptr) << log;
    _TBActorInstance* i = posed(a, 0.5f);
    std::vector<uint8_t> pictures[2];
    // The same posed instance is drawn by the hardware and then by the processor, with a clear
    // before each so that nothing of the first picture is left in the second.
    for (int cpu = 0; cpu < 2; ++cpu) {
      bdSetProjectionMode(BDPROJECTION_PERSPECTIVE, 1);
      bdClear(0, 0, 0, 127, 1.0f, 0, 0x1F);
      bForceCPUSkinning = cpu;
      baDrawActorInstance(i, BDRAWMASK_SOLID);
      bForceCPUSkinning = 0;
      GXDrawDone();
      pictures[cpu] = hostGxReadEfb(0, 0, 640, 480);
    }
    int lit = 0, lit1 = 0;  // drawn pixels
    for (size_t p = 0; p < pictures[0].size(); p += 4) lit += pictures[0][p] > 20 ? 1 : 0;
    for (size_t p = 0; p < pictures[1].size(); p += 4) lit1 += pictures[1][p] > 20 ? 1 : 0;
    EXPECT_EQ(lit, lit1) << blended;
    // Two empty pictures would match each other, so a fair number of drawn pixels is required.
    EXPECT_GT(lit, 500) << blended;
    expectMatchesImage(pictures[1], pictures[0], 640, 480, blended ? "blended" : "display list");
  }
}

TEST_F(SoftSkinTest, ADrawSyncNeverReachedEndsTheFrameWithAMessage) {
  // The raster workers run beside the test: the child starts afresh rather than from a fork of them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // In this style the child runs the test again from its start, so the actor is loaded and posed
  // there too.
  _TBActor* a = load(skinned(3, 1));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = posed(a);
  // Stdout is sent to stderr, the stream the death test matches, and left unbuffered because _Exit
  // need not flush it. If the draw comes back, the child prints "returned" and exits with 0, which
  // fails the test. The pattern also wants the error message ahead of the black picture.
  EXPECT_EXIT(
      {
        dup2(2, 1);
        setvbuf(stdout, nullptr, _IONBF, 0);
        bdFlip(0, 0, 0, 0, 0);  // the picture that follows the display's opening is shown
        hostGxWithholdDrawSync(true);
        std::signal(SIGALRM, reportBlackAndLeave);
        alarm(3);  // the fatal-error screen shows for ever
        baDrawActorInstance(i, BDRAWMASK_SOLID);
        std::fputs("returned\n", stderr);
        std::_Exit(0);
      },
      testing::ExitedWithCode(3), "bWaitGXDrawSync: Failed waiting for sync id: [0-9]+(.|\n)*video black");
}

}  // namespace
