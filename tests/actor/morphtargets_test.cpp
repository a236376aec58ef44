// Morph-target blending: one table over the four vertex stores (mesh
// vertices, blended skin vertices, display-list arrays, the source records of
// a multi-weight display-list skin); weight lists as the setter trims them;
// the "verts are morphed" flag; the outline pass of a one-weight skin; new
// weights between a skin's draws of two frames; and the decoder's checks of
// morph records against their vertex store.
#include <unistd.h>

#include <cmath>
#include <csignal>
#include <cstdio>
#include <cstring>
#include <string>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/meshdraw.h"
#include "actor/morphtargets.h"
#include "actor/rendermodes.h"
#include "actor/softskin.h"
#include "display/gcDisplay.h"
#include "display/view.h"
#include "kernel/bereader.h"
#include "tests/actor/actor_fixture.h"
#include "tools/actr_skin.h"

namespace {

using namespace actorfix;

enum class Store { Mesh, BlendedSkin, DLArrays, SourceRecords };
const char* nameOf(Store s) {
  switch (s) {
    case Store::Mesh: return "mesh vertices";
    case Store::BlendedSkin: return "blended skin vertices";
    case Store::DLArrays: return "display-list arrays";
    default: return "skin source records";
  }
}

// Three vertices: base (v, 0, 0) with normal (0, 2, 0) (not unit length); target 1 moves y by 4 and turns the
// normal towards x, target 2 moves z by 8 and turns it towards z.
tools::ActrMorph morphOfThree() {
  tools::ActrMorph m;
  m.targetCount = 2;
  m.targets.resize(2);
  for (int v = 0; v < 3; ++v) {
    tools::ActrMorphRecord base, t1, t2;
    base.position[0] = float(v);
    base.normal[1] = 2.0f;
    base.vertex = v;
    t1.position[1] = 4.0f;
    t1.normal[0] = 2.0f;
    t2.position[2] = 8.0f;
    t2.normal[2] = 2.0f;
    m.base.push_back(base);
    m.targets[0].push_back(t1);
    m.targets[1].push_back(t2);
  }
  return m;
}

tools::SkinMesh triangle(int weights) {
  tools::SkinMesh m;
  m.weights = weights;
  for (int v = 0; v < 3; ++v) {
    tools::SkinVertex s;
    s.position[0] = 100.0f + float(v);  // far from the base shape: a blend is seen
    s.weight[0] = 1.0f;
    s.weight[1] = 0.0f;
    m.vertices.push_back(s);
  }
  m.triangles = {0, 1, 2};
  return m;
}

tools::ActrActor actorFor(Store store) {
  tools::ActrActor a;
  tools::ActrNode root = node("root", store == Store::Mesh ? BACTORNODE_MESH : 0);
  if (store == Store::Mesh) {
    a.vertexType = BVERTTYPE_SINGLE;
    root.mesh = triangleMesh({{1, {0, 0}}}, {prim()});
    root.morph = morphOfThree();
    a.roots.push_back(root);
    return a;
  }
  a.flags = BACTORFLAG_SOFTSKIN;
  a.skinMatrixCount = 1;
  tools::ActrNode bone = node("bone", BACTORNODE_BONE);
  bone.bind = std::array<float, 16>{1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1, 0, 0, 0, 0, 1};
  root.children.push_back(bone);
  a.roots.push_back(root);
  const int weights = store == Store::SourceRecords ? 2 : 1;
  const bool blended = store == Store::BlendedSkin;
  a.vertexType = uint8_t(blended ? BVERTTYPE_BLENDEDSINGLE : tools::actrDLSkinVertexType(weights));
  a.skin = blended ? tools::actrBlendedSkin(triangle(weights)) : tools::actrDLSkin(triangle(weights));
  a.skin->morph = morphOfThree();
  return a;
}

// Position and normal of vertex v in the store the drawing reads.
void read(const _TBActor* a, Store store, int v, float* p, float* n) {
  const uint8_t* at = nullptr;
  switch (store) {
    case Store::Mesh: {
      const auto* x = static_cast<const _TBPrimVertex*>(a->root->mesh.vertexData) + v;
      p[0] = x->x, p[1] = x->y, p[2] = x->z, n[0] = x->nx, n[1] = x->ny, n[2] = x->nz;
      return;
    }
    case Store::BlendedSkin: {
      const auto* x = static_cast<const _TBBlendedPrimVertex*>(a->skin.vertexData) + v;
      p[0] = x->x, p[1] = x->y, p[2] = x->z, n[0] = x->nx, n[1] = x->ny, n[2] = x->nz;
      return;
    }
    case Store::DLArrays:
      std::memcpy(p, a->skin.dl.positions + 12 * v, 12);
      for (int c = 0; c < 3; ++c) n[c] = float(reinterpret_cast<const int8_t*>(a->skin.dl.normals)[3 * v + c]);
      return;
    case Store::SourceRecords:
      at = static_cast<const uint8_t*>(a->skin.vertexData) + 32 * v;
      std::memcpy(p, at, 12);
      std::memcpy(n, a->skin.sourceNormals + 32 * v, 12);
      return;
  }
}

struct MorphTest : ActorTest {
  std::vector<_TBActorInstance*> instances;
  void TearDown() override {
    for (_TBActorInstance* i : instances) baFreeActorInstance(i);
    ActorTest::TearDown();
  }
  _TBActorInstance* instanceOf(_TBActor* a) {
    _TBActorInstance* i = bInitActorInstance(nullptr, a, 1, 0, __FILE__, __LINE__);
    EXPECT_NE(i, nullptr);
    if (i) instances.push_back(i);
    return i;
  }
};

constexpr Store kStores[] = {Store::Mesh, Store::BlendedSkin, Store::DLArrays, Store::SourceRecords};

TEST_F(MorphTest, EveryStoreBlendsTheWeightedTargetsIntoItsVertices) {
  for (Store store : kStores) {
    SCOPED_TRACE(nameOf(store));
    _TBActor* a = load(actorFor(store));
    ASSERT_NE(a, nullptr) << log;
    _TBActorInstance* i = instanceOf(a);
    ASSERT_NE(i, nullptr);
    const bool dl = store == Store::DLArrays;
    float p[3], n[3];
    // 0.5 of target 1 and 0.25 of target 2, normals too.
    unsigned char targets[6] = {1, 2, 0, 0, 0, 0};
    float weights[6] = {0.5f, 0.25f, 0, 0, 0, 0};
    baSetMorphTargetList(i, &i->nodes[0], 6, targets, weights, BMORPH_NORMALS);
    EXPECT_TRUE(i->nodes[0].flags & BNODEINST_MORPHED);
    const float len = std::sqrt(1.0f + 4.0f + 0.25f);
    const float want[3] = {1.0f / len, 2.0f / len, 0.5f / len};
    for (int v = 0; v < 3; ++v) {
      read(a, store, v, p, n);
      EXPECT_EQ(p[0], float(v));
      EXPECT_EQ(p[1], 2.0f);
      EXPECT_EQ(p[2], 2.0f);
      for (int c = 0; c < 3; ++c) {
        // The display-list normals hold the unit vector × 64, truncated.
        if (dl) {
          EXPECT_EQ(n[c], float(int(want[c] * 64.0f))) << c;
        } else {
          EXPECT_NEAR(n[c], want[c], 1e-6f) << c;
        }
      }
    }
    // Without the normals flag the positions move and the normals stay.
    float before[3];
    read(a, store, 1, p, before);
    weights[0] = 1.0f;
    weights[1] = 0.0f;
    baSetMorphTargetList(i, &i->nodes[0], 6, targets, weights, 0);
    read(a, store, 1, p, n);
    EXPECT_EQ(p[1], 4.0f);
    EXPECT_EQ(p[2], 0.0f);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(n[c], before[c]);
    // All weights zero: exactly the base shape, its normal renormalised, and the node shows no morph.
    float zero[6] = {0, 0, 0, 0, 0, 0};
    baSetMorphTargetList(i, &i->nodes[0], 6, targets, zero, BMORPH_NORMALS);
    EXPECT_FALSE(i->nodes[0].flags & BNODEINST_MORPHED);
    for (int v = 0; v < 3; ++v) {
      read(a, store, v, p, n);
      EXPECT_EQ(p[0], float(v));
      EXPECT_EQ(p[1], 0.0f);
      EXPECT_EQ(p[2], 0.0f);
      EXPECT_EQ(n[0], 0.0f);
      EXPECT_EQ(n[1], dl ? 64.0f : 1.0f);
      EXPECT_EQ(n[2], 0.0f);
    }
  }
}

TEST_F(MorphTest, AnAllZeroListOnAShapeShowingNoMorphLeavesItsVerticesAlone) {
  for (Store store : kStores) {
    SCOPED_TRACE(nameOf(store));
    _TBActor* a = load(actorFor(store));
    ASSERT_NE(a, nullptr) << log;
    _TBActorInstance* i = instanceOf(a);
    ASSERT_NE(i, nullptr);
    float p[3], n[3], before[3];
    read(a, store, 0, before, n);
    unsigned char targets[6] = {1, 0, 0, 0, 0, 0};
    float zero[6] = {};
    baSetMorphTargetList(i, &i->nodes[0], 6, targets, zero, BMORPH_NORMALS);
    read(a, store, 0, p, n);
    for (int c = 0; c < 3; ++c) EXPECT_EQ(p[c], before[c]);
    EXPECT_FALSE(i->nodes[0].flags & BNODEINST_MORPHED);
  }
}

TEST_F(MorphTest, WeightListsAreTrimmedAndTargetsOutsideTheMorphContributeNothing) {
  _TBActor* a = load(actorFor(Store::Mesh));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = instanceOf(a);
  ASSERT_NE(i, nullptr);
  float p[3], n[3];
  struct Case {
    const char* what;
    std::vector<unsigned char> targets;
    std::vector<float> weights;
    float y, z;  // vertex 0's position after the blend
  };
  const Case cases[] = {
      {"{0.5, 0, 0.25, 0, 0, 0} keeps three", {1, 1, 2, 0, 0, 0}, {0.5f, 0, 0.25f, 0, 0, 0}, 2.0f, 2.0f},
      {"target 0 with a weight adds nothing", {0, 2, 0, 0, 0, 0}, {0.9f, 0.5f, 0, 0, 0, 0}, 0.0f, 4.0f},
      {"a target past the morph's count adds nothing", {3, 1, 0, 0, 0, 0}, {1.0f, 0.25f, 0, 0, 0, 0}, 1.0f, 0.0f},
      {"entries past the sixth are cut", {1, 0, 0, 0, 0, 0, 2, 2}, {0.5f, 0, 0, 0, 0, 0, 1.0f, 1.0f}, 2.0f, 0.0f},
  };
  for (const Case& c : cases) {
    std::vector<unsigned char> t = c.targets;
    std::vector<float> w = c.weights;
    baSetMorphTargetList(i, nullptr, unsigned(t.size()), t.data(), w.data(), 0);
    read(a, Store::Mesh, 0, p, n);
    EXPECT_EQ(p[1], c.y) << c.what;
    EXPECT_EQ(p[2], c.z) << c.what;
    for (size_t k = 0; k < 6 && k < t.size(); ++k)
      if (!t[k]) {
        EXPECT_EQ(w[k], 0.0f) << c.what << " entry " << k;
      }
  }
}

TEST_F(MorphTest, ASoftSkinIsRestoredOnceWhenItsWeightsAllFall) {
  _TBActor* a = load(actorFor(Store::BlendedSkin));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = instanceOf(a);
  ASSERT_NE(i, nullptr);
  auto* v = static_cast<_TBBlendedPrimVertex*>(a->skin.vertexData);
  unsigned char targets[6] = {1, 0, 0, 0, 0, 0};
  float zero[6] = {};
  baSetMorphTargetList(i, &i->nodes[0], 6, targets, zero, 0);
  EXPECT_EQ(v[0].x, 100.0f);  // not morphed: nothing written
  float one[6] = {1, 0, 0, 0, 0, 0};
  baSetMorphTargetList(i, &i->nodes[0], 6, targets, one, 0);
  EXPECT_EQ(v[0].y, 4.0f);
  EXPECT_TRUE(i->nodes[0].flags & BNODEINST_MORPHED);
  baSetMorphTargetList(i, &i->nodes[0], 6, targets, zero, 0);
  EXPECT_EQ(v[0].y, 0.0f);
  EXPECT_FALSE(i->nodes[0].flags & BNODEINST_MORPHED);
  v[0].y = 7.0f;  // restored once: a second all-zero list writes nothing
  baSetMorphTargetList(i, &i->nodes[0], 6, targets, zero, 0);
  EXPECT_EQ(v[0].y, 7.0f);
}

TEST_F(MorphTest, AnOutlinePassOfAOneWeightSkinRebuildsItsPositionsFromTheUnmorphedRecords) {
  baRegisterHooks();
  _TBActor* a = load(actorFor(Store::DLArrays));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* i = bInitActorInstance(nullptr, a, 1, BACTORINST_NOSCALE, __FILE__, __LINE__);
  ASSERT_NE(i, nullptr);
  instances.push_back(i);
  baPrepActorInstance(i, 1);
  const auto* p = reinterpret_cast<const float*>(a->skin.dl.positions);
  skinDLIndexed1CPUVerts(i);
  const std::vector<float> unmorphed(p, p + 9);
  unsigned char targets[6] = {1, 0, 0, 0, 0, 0};
  float one[6] = {1, 0, 0, 0, 0, 0};
  baSetMorphTargetList(i, &i->nodes[0], 6, targets, one, 0);
  EXPECT_EQ(p[1], 4.0f);  // the morph lives in the display-list arrays
  EXPECT_EQ(static_cast<const float*>(a->skin.vertexData)[0], 100.0f);  // and not in the source records
  skinDLIndexed1CPUVerts(i);
  for (int k = 0; k < 9; ++k) EXPECT_EQ(p[k], unmorphed[size_t(k)]) << k;
}

TEST_F(MorphTest, ASkinDrawnInTheLastFrameTakesNewWeightsBeforeItsNextDraw) {
  // A lip-synced face: drawn, the frame flipped, then the mouth's weight set before this frame's draw. The
  // last frame's draw token is behind; waiting for it would stall for ever (the alarm ends such a child).
  // The raster workers run beside the test: the child starts afresh rather than from a fork of them.
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  baRegisterHooks();
  const float eye[4] = {0, 0, -60, 1}, at[4] = {0, 0, 0, 1};
  bdSetViewLookAt(eye, at, 0);
  bdSetupView();
  for (Store store : {Store::BlendedSkin, Store::DLArrays, Store::SourceRecords}) {
    SCOPED_TRACE(nameOf(store));
    _TBActor* a = load(actorFor(store));
    ASSERT_NE(a, nullptr) << log;
    _TBActorInstance* i = bInitActorInstance(nullptr, a, 1, BACTORINST_NOSCALE, __FILE__, __LINE__);
    ASSERT_NE(i, nullptr);
    instances.push_back(i);
    baPrepActorInstance(i, 1);
    const auto child = [&] {
      std::signal(SIGALRM, [](int) { std::_Exit(4); });
      alarm(10);
      bdFlip(0, 0, 0, 0, 0);
      baDrawActorInstance(i, BDRAWMASK_SOLID);
      const uint16_t token = a->skinDrawWord;
      bdFlip(0, 0, 0, 0, 0);
      unsigned char targets[6] = {1, 0, 0, 0, 0, 0};
      float one[6] = {1, 0, 0, 0, 0, 0};
      baSetMorphTargetList(i, &i->nodes[0], 6, targets, one, 0);
      float p[3], n[3];
      read(a, store, 0, p, n);
      std::fprintf(stderr, "token %d, blended to %g\n", token, double(p[1]));
      std::_Exit(token != 0 && p[1] == 4.0f ? 0 : 5);
    };
    EXPECT_EXIT(child(), testing::ExitedWithCode(0), "blended to 4");
  }
}

TEST_F(MorphTest, TheDecoderRefusesMorphRecordsOutsideTheirStore) {
  struct Case {
    const char* what;
    Store store;
    int first, last, vertex;  // the range written, and vertex 2's index
    const char* log;
  };
  const Case cases[] = {
      {"a vertex index past the range", Store::Mesh, 0, 2, 2, "has a morph vertex outside its range"},
      {"a range past the vertices", Store::Mesh, 0, 4, 2, "has a morph range outside its vertex store"},
      {"a negative first vertex", Store::BlendedSkin, -1, 3, 2, "has a morph range outside its vertex store"},
      {"a range past the display-list arrays", Store::DLArrays, 0, 4, 3, "has a morph range outside its vertex store"},
      {"a range past the source records", Store::SourceRecords, 1, 9, 2, "has a morph range outside its vertex store"},
  };
  for (const Case& c : cases) {
    tools::ActrActor recipe = actorFor(c.store);
    tools::ActrMorph& m = c.store == Store::Mesh ? *recipe.roots[0].morph : *recipe.skin->morph;
    m.firstVertex = c.first;
    m.lastVertex = c.last;
    m.base[2].vertex = c.vertex;
    EXPECT_EQ(load(recipe), nullptr) << c.what;
    EXPECT_NE(log.find(c.log), std::string::npos) << c.what << ": " << log;
  }
  // Blocks longer than the entry: the stored record count raised.
  tools::ActrLayout layout;
  std::vector<uint8_t> bytes = tools::writeActor(actorFor(Store::Mesh), &layout);
  const uint32_t morphAt = beGet32(&bytes[layout.nodeAt[0] + 0x124]);
  bePut32(&bytes[morphAt + 4], 0x10000000u);
  EXPECT_EQ(load(bytes), nullptr);
  EXPECT_NE(log.find("has morph blocks outside its block"), std::string::npos) << log;
  // A mesh whose vertices are not of the type the blend writes.
  tools::ActrActor dual = actorFor(Store::Mesh);
  dual.vertexType = BVERTTYPE_DUAL;
  dual.roots[0].mesh->vertices.assign(3 * 44, 0);
  EXPECT_EQ(load(dual), nullptr);
  EXPECT_NE(log.find("has morph data on vertices it cannot blend"), std::string::npos) << log;
}

}  // namespace
