// Mesh drawing, on the graphics host's recorded calls: the draw mask, the
// three render-mode passes and hidden nodes, the choice of batch routine,
// display-list and async meshes, the alpha pass, texture frames and the
// matrix routines.
#include <cstring>
#include <string>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actormatrix.h"
#include "actor/actorprep.h"
#include "actor/meshdraw.h"
#include "display/renderstate.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/quaternion.h"
#include "platform/gx/gx_record.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace actorfix;

// Loads small hand-built actors, draws them while the host records the GX calls, and checks the
// recorded calls, the render state left behind or the routine chosen. A test builds a recipe,
// loads it, turns it into a prepared instance and hands that to the draw helper, which returns a
// count of primitives and display lists. The fixture owns the instances made through it and frees
// them before the base fixture shuts down. Render state is global, so a test that changes it by
// hand also puts it back.
struct MeshDrawTest : ActorTest {
  std::vector<_TBActorInstance*> instances;
  void SetUp() override {
    ActorTest::SetUp();
    baRegisterHooks();
  }
  void TearDown() override {
    for (_TBActorInstance* i : instances) baFreeActorInstance(i);
    hostGxRecord(false);
    ActorTest::TearDown();
  }
  // Returns null when the instance cannot be made, so callers assert on the result. A new instance
  // is listed before it is prepared, which puts its release in TearDown's hands from then on.
  _TBActorInstance* instanceOf(_TBActor* a) {
    _TBActorInstance* i = bInitActorInstance(nullptr, a, 1, 0, __FILE__, __LINE__);
    if (i) instances.push_back(i);
    if (i) baPrepActorInstance(i, 1);
    return i;
  }
  // Draws and returns how many primitives and lists reached the hardware.
  static int draws(_TBActorInstance* i, int mask) {
    // Switching recording on begins a new count: the render-mode test expects 3, then 2, then 0
    // from successive draws, not running totals.
    hostGxRecord(true);
    baDrawActorInstance(i, mask);
    // Immediate primitives and display lists are added together, so the count means the same for
    // both kinds of mesh. The open bracket in each name matches a call with any arguments.
    const int n = hostGxCountCalls("GXBegin(") + hostGxCountCalls("GXCallDisplayList(");
    hostGxRecord(false);
    return n;
  }
};

// One mesh node "body" with a solid and an alpha batch, one triangle each.
tools::ActrActor twoClasses(uint32_t texture = 0, uint8_t wrap = 0) {
  // The texture CRC and the wrap value go to both batches alike, so a test that varies them sees
  // the same choice in either class. The defaults give an untextured mesh that does not tile.
  tools::ActrActor a;
  tools::ActrNode n = node("body", BACTORNODE_MESH);
  tools::ActrMesh m = triangleMesh({{1, {texture, 0}}, {1, {texture, 0}}}, {prim(wrap), prim(wrap)});
  m.vertexCount = 6;
  // Six vertices of 36 bytes, all zero. The triangles have no area, which is enough here because
  // the tests look at calls and state, not at pixels.
  m.vertices.assign(6 * 36, 0);
  m.solidCount = 1;
  m.alphaCount = 1;
  m.firstAlphaPrim = 1;
  // For a mesh with vertices this is a vertex index: the solid triangle takes vertices 0 to 2, so
  // the alpha class begins at 3. The display-list tests set it to a segment index instead.
  m.alphaStart = 3;
  n.mesh = m;
  a.roots.push_back(n);
  return a;
}

TEST_F(MeshDrawTest, TheMaskPicksClassesTheActorHas) {
  _TBActor* a = load(twoClasses());
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  struct Row {
    int mask, expected;
  };
  // A bit for a class without batches adds no draw: the colour-key mask alone gives 0, and mask 7
  // gives the same 2 as solid with alpha.
  for (Row r : {Row{0, 0}, Row{BDRAWMASK_CKEY, 0}, Row{BDRAWMASK_SOLID, 1}, Row{BDRAWMASK_ALPHA, 1},
                Row{BDRAWMASK_SOLID | BDRAWMASK_ALPHA, 2}, Row{7, 2}})
    EXPECT_EQ(draws(inst, r.mask), r.expected) << r.mask;
}

TEST_F(MeshDrawTest, EachRenderModeSlotIsAPassAndNodesHideFromSome) {
  _TBActor* a = load(twoClasses());
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  // A fresh instance draws its solid triangle once, as the mask test shows. With all three slots
  // filled the same triangle is drawn once a slot, so the count becomes 3.
  for (int s = 0; s < 3; ++s) baSetActorRenderMode(inst, s, BACTRENDERMODE_NORMAL, nullptr);
  EXPECT_EQ(draws(inst, BDRAWMASK_SOLID), 3);
  baSetActorNodeFlags(inst, inst->nodes, 0x2000, 0, 0);  // hidden in pass 1
  EXPECT_EQ(draws(inst, BDRAWMASK_SOLID), 2);
  // The hidden-node flag is still set here, but with no mode in any slot there is no pass left to
  // draw in.
  for (int s = 0; s < 3; ++s) baSetActorRenderMode(inst, s, BACTRENDERMODE_NONE, nullptr);
  EXPECT_EQ(draws(inst, BDRAWMASK_SOLID), 0);
}

TEST_F(MeshDrawTest, TheBatchRoutineFollowsTexturesTilingAndTheWrapLock) {
  // Registered before the actors are loaded, because their batches name the texture by the CRC of
  // this name.
  addTexture("skin");
  const uint32_t tex = tools::nameCrc("skin");
  struct Row {
    const char* what;
    uint32_t texture;
    uint8_t wrap;
    bool stage0, lock;
    TBMeshBatchRoutine expected;
  };
  // The complex routine needs three things at once: a texture, a tiling primitive and an unlocked
  // wrap state. Tiling without a texture does not count, and a disabled stage 0 makes a textured
  // mesh draw as an untextured one.
  const Row rows[] = {
      {"no texture, tiling", 0, 1, true, false, DrawMeshBatches_NoTextureNotComplex},
      {"texture, clamped", tex, 0, true, false, DrawMeshBatches_Texture1NotComplex},
      {"texture, tiling", tex, 1, true, false, DrawMeshBatches_Texture1Complex},
      {"texture, tiling, wrap locked", tex, 1, true, true, DrawMeshBatches_Texture1NotComplex},
      {"stage 0 disabled", tex, 0, false, false, DrawMeshBatches_NoTextureNotComplex},
  };
  for (const Row& r : rows) {
    // Texture and wrap are part of the actor's data, so each row loads its own actor; the stage
    // flag and the lock are global state, set after the load and just before the choice is made.
    _TBActor* a = load(twoClasses(r.texture, r.wrap));
    ASSERT_NE(a, nullptr) << log;
    _TBActorInstance* inst = instanceOf(a);
    ASSERT_NE(inst, nullptr);
    bRenderState.stageEnable[0] = r.stage0 ? 1 : 0;
    if (r.lock) bdLockRenderState(BDRENDERSTATE_TEXTUREWRAP);
    EXPECT_EQ(bPickMeshBatchRoutine(&a->root->mesh, inst->nodes), r.expected) << r.what;
    if (r.lock) {
      // Drawn under the lock, the wrap stays as locked.
      const uint32_t before = bRenderState.current[BDRENDERSTATE_TEXTUREWRAP].value;
      draws(inst, BDRAWMASK_SOLID);
      EXPECT_EQ(bRenderState.current[BDRENDERSTATE_TEXTUREWRAP].value, before);
      bdUnlockRenderState(BDRENDERSTATE_TEXTUREWRAP);
    }
    // Puts the shared flag back, so whatever runs next finds stage 0 on.
    bRenderState.stageEnable[0] = 1;
  }
}

TEST_F(MeshDrawTest, TilingPrimitivesSetTheirOwnWrap) {
  addTexture("skin");
  _TBActor* a = load(twoClasses(tools::nameCrc("skin"), 2));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  draws(inst, BDRAWMASK_SOLID);
  // The primitive's wrap of 2 tiles V alone. The axis it does not name gets its clamp bit, so the
  // state reads 4 + 2 = 6, and it keeps that value after the draw.
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_TEXTUREWRAP].value, 4u | 2u);  // clamp U, repeat V
}

TEST_F(MeshDrawTest, TheAlphaPassBlendsWithoutDepthWritesAndTurnsThemBackOn) {
  _TBActor* a = load(twoClasses());
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  hostGxRecord(true);
  baDrawActorInstance(inst, BDRAWMASK_ALPHA);
  std::vector<std::string> z;
  // Keeps the depth calls in the order they were made; finding the name at position 0 is a
  // starts-with test.
  for (const std::string& c : hostGxRecordedCalls())
    if (c.rfind("GXSetZMode(", 0) == 0) z.push_back(c);
  hostGxRecord(false);
  // Exactly two calls, one to turn depth writes off and one to turn them on. This has to be a
  // fatal check, since the next lines index both entries.
  ASSERT_EQ(z.size(), 2u);
  // The last argument of GXSetZMode is the depth-write enable, so the character before the closing
  // bracket is the digit wanted: 0 in the first call, 1 in the second.
  EXPECT_EQ(z[0].back() == ')' ? z[0][z[0].size() - 2] : 0, '0');
  EXPECT_EQ(z[1][z[1].size() - 2], '1');
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_DEPTHWRITE].value, 1u);
  EXPECT_EQ(bRenderState.current[BDRENDERSTATE_BLENDING].value, 1u);
}

TEST_F(MeshDrawTest, AnAsyncMeshCallsItsWholeListInEveryPassWithBatches) {
  tools::ActrActor r = twoClasses();
  tools::ActrMesh& m = *r.roots[0].mesh;
  r.roots[0].kind = BACTORNODE_ASYNCMESH;
  m.flags = BMESHFLAG_DISPLAYLIST;
  m.vertices.clear();
  // A length of 64 is a multiple of 32, as GX requires of a display list. No segments are given,
  // because an async mesh is not split by primitive.
  m.displayList.assign(64, 0);
  _TBActor* a = load(r);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  hostGxRecord(true);
  baDrawActorInstance(inst, BDRAWMASK_SOLID | BDRAWMASK_ALPHA);
  // The recorded call carries the byte size, so this counts calls of the whole list: one for the
  // solid class and one for the alpha class.
  EXPECT_EQ(hostGxCountCalls("GXCallDisplayList(64)"), 2);
  hostGxRecord(false);
}

TEST_F(MeshDrawTest, ADisplayListMeshCallsOneSegmentAPrimitive) {
  tools::ActrActor r = twoClasses();
  tools::ActrMesh& m = *r.roots[0].mesh;
  m.flags = BMESHFLAG_DISPLAYLIST;
  m.vertices.clear();
  m.displayList.assign(96, 0);
  // Each pair is an offset and a size. Together they fill the 96 bytes, and the sizes differ so
  // that the recorded calls tell which primitive's segment was used.
  m.segments = {{0, 32}, {32, 64}};
  // With a display list the alpha class starts at a segment, here segment 1 for primitive 1, not
  // at vertex 3.
  m.alphaStart = 1;
  _TBActor* a = load(r);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  hostGxRecord(true);
  baDrawActorInstance(inst, BDRAWMASK_SOLID | BDRAWMASK_ALPHA);
  EXPECT_EQ(hostGxCountCalls("GXCallDisplayList(32)"), 1);
  EXPECT_EQ(hostGxCountCalls("GXCallDisplayList(64)"), 1);
  hostGxRecord(false);
  EXPECT_EQ(bDrawPrimitiveActorIndexed, bDrawPrimitiveVBIndexed);
}

TEST_F(MeshDrawTest, BadDisplayListsAreRefused) {
  struct Row {
    const char* what;
    std::vector<std::array<uint32_t, 2>> segments;
    int alphaStart;
  };
  // In order: 32 + 96 ends at 128 in a list of 96 bytes; two primitives share one segment; and the
  // alpha class, whose first primitive is 1, claims to start at segment 0.
  const Row rows[] = {
      {"a segment past its list", {{0, 32}, {32, 96}}, 1},
      {"fewer segments than primitives", {{0, 32}}, 1},
      {"the alpha class at another segment", {{0, 32}, {32, 32}}, 0},
  };
  for (const Row& row : rows) {
    tools::ActrActor r = twoClasses();
    tools::ActrMesh& m = *r.roots[0].mesh;
    m.flags = BMESHFLAG_DISPLAYLIST;
    m.vertices.clear();
    m.displayList.assign(96, 0);
    m.segments = row.segments;
    m.alphaStart = row.alphaStart;
    EXPECT_EQ(load(r), nullptr) << row.what;
    EXPECT_NE(log.find("ERROR"), std::string::npos) << row.what;
  }
}

TEST_F(MeshDrawTest, IndexedListsReadOnlyInsideTheirArrays) {
  tools::ActrActor r;
  r.vertexType = BVERTTYPE_DISPLAYLIST_INDEXED;
  tools::ActrNode n = node("body", BACTORNODE_MESH);
  tools::ActrMesh m;
  m.flags = BMESHFLAG_DISPLAYLIST;
  m.batches = {{1, {0, 0}}};
  m.solidCount = 1;
  m.prims = {prim()};
  // One triangle whose third corner reads entry 2 of every array.
  m.displayList = {0x91, 0, 3};
  for (uint16_t i : {0, 1, 2})
    for (int a = 0; a < 4; ++a) m.displayList.insert(m.displayList.end(), {uint8_t(i >> 8), uint8_t(i)});
  m.displayList.resize(32, 0);
  m.segments = {{0, 32}};
  // Every array has three entries, so index 2 is the last one that may be read: three floats a
  // position, three signed bytes a normal, two floats a texture coordinate and four bytes a
  // colour.
  m.arrays.positions = {0, 0, 0, 1, 0, 0, 0, 1, 0};
  m.arrays.normals = {0, 64, 0, 0, 64, 0, 0, 64, 0};
  m.arrays.texCoords = {0, 0, 1, 0, 0, 1};
  m.arrays.colours = std::vector<uint8_t>(12, 255);
  n.mesh = m;
  r.roots.push_back(n);
  _TBActor* a = load(r);
  ASSERT_NE(a, nullptr) << log;
  // Float 7 is the y of position 2 (2 × 3 + 1), which the recipe set to 1.
  EXPECT_EQ(reinterpret_cast<const float*>(a->root->mesh.dl.positions)[7], 1.0f);  // native floats
  drop(a);
  // A corner that reads far past the block is refused, whatever the list's place.
  std::vector<uint8_t>& list = r.roots[0].mesh->displayList;
  // Corner 2 starts at byte 3 + 2 × 8 = 19, the high byte of its position index. The index changes
  // from 2 to 0x7F02, or 32514.
  list[3 + 2 * 8] = 0x7F;
  EXPECT_EQ(load(r), nullptr);
  EXPECT_NE(log.find("outside its block"), std::string::npos) << log;
}

TEST_F(MeshDrawTest, AnimatedTexturesOfMeshNodesGetTheirFrame) {
  tools::TexrSpec recipe;
  for (int f = 0; f < 3; ++f) recipe.frames.push_back(tools::TexrImage{4, 4, std::vector<uint8_t>(64, uint8_t(f))});
  const std::vector<uint8_t> bytes = tools::writeTexture(recipe);
  _TBTexture* t = bDecodeTexture(bytes.data(), int(bytes.size()), 0, tools::nameCrc("anim"));
  ASSERT_NE(t, nullptr);
  // The actor finds its texture by this CRC, so it is set before the texture is registered and
  // before the actor is loaded.
  t->info.crc = tools::nameCrc("anim");
  bAddGlobalResource(&t->info, nullptr, EBRESTYPE_TEXTURE, 0);
  _TBActor* still = load(twoClasses());
  ASSERT_NE(still, nullptr);
  EXPECT_EQ(baSetActorTextureFrames(still, 1), 0);
  _TBActor* a = load(twoClasses(tools::nameCrc("anim")));
  ASSERT_NE(a, nullptr) << log;
  // Gives 1 although both batches name the texture. The frame is kept on the texture itself, as
  // the next line reads it there.
  EXPECT_EQ(baSetActorTextureFrames(a, 2), 1);
  EXPECT_EQ(t->currentFrame, 2);
}

TEST_F(MeshDrawTest, MatrixRoutines) {
  float a[4][4], b[4][4], p[4][4];
  bmVanillaQuatToMatrix(a, std::array<float, 4>{0.2f, 0.3f, 0.1f, 0.927f}.data());
  // Copied before the translation is added, so b has none. Doubling one element below stops b from
  // being a pure rotation, and an inverse made by mere transposing would not pass.
  std::memcpy(b, a, sizeof b);
  a[3][0] = 1, a[3][1] = 2, a[3][2] = 3;
  b[0][0] *= 2;
  bmGCMatMultiply44(p, a, b);
  float out[16];
  bMatMultiplyTranspose(out, a, b, 4);
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 4; ++j) EXPECT_FLOAT_EQ(out[4 * i + j], p[j][i]);
  float three[16];
  // Fills the array with a huge float that no product here can give, so a row left alone can be
  // told from a written one.
  std::memset(three, 0x7F, sizeof three);
  bMatMultiplyTranspose(three, a, b, 3);
  EXPECT_EQ(std::memcmp(three, out, 12 * sizeof(float)), 0);
  EXPECT_NE(three[12], out[12]);  // the fourth row is not written
  float back[4][4];
  bMatCopyTranspose(back, out);
  // Row 3, the translation, is compared too, but just the first three columns; the corner is
  // checked separately as 1.
  for (int i = 0; i < 4; ++i)
    for (int j = 0; j < 3; ++j) EXPECT_FLOAT_EQ(back[i][j], p[i][j]);
  EXPECT_EQ(back[3][3], 1.0f);

  float inv[3][3], inv4[4][4];
  ASSERT_EQ(bmMatInverseGCNorm(inv, inv4, b), 1);
  for (int i = 0; i < 3; ++i)
    for (int j = 0; j < 3; ++j) {
      float s = 0;
      for (int k = 0; k < 3; ++k) s += b[i][k] * inv[k][j];
      EXPECT_NEAR(s, i == j ? 1.0f : 0.0f, 1e-5f);
      EXPECT_EQ(inv4[i][j], inv[i][j]);
    }
  EXPECT_EQ(inv4[0][3], 0.0f);
  float flat[4][4];
  std::memcpy(flat, b, sizeof flat);
  flat[1][0] = flat[1][1] = flat[1][2] = 0;  // a zero scale
  float untouched[3][3] = {{7, 7, 7}, {7, 7, 7}, {7, 7, 7}};
  // Zeroing a row makes the determinant 0. The routine then returns 0 and leaves the output as it
  // was, so a caller must check the result before using the matrix.
  EXPECT_EQ(bmMatInverseGCNorm(untouched, nullptr, flat), 0);
  EXPECT_EQ(untouched[0][0], 7.0f);
}

}  // namespace
