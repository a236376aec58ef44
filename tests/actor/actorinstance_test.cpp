// Actor instances: node instances in depth-first order with their rings and
// first-clip poses, the motion node, the node setters, the draw walk, the
// geometry query and who frees what.
#include <algorithm>
#include <cstring>
#include <vector>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/animtree.h"
#include "kernel/bereader.h"
#include "kernel/heap.h"
#include "kernel/maths/quaternion.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace actorfix;

// Keeps the instances made by a test and frees them before the base tear-down deletes the actors
// they point to.
struct ActorInstanceTest : ActorTest {
  std::vector<_TBActorInstance*> instances;
  void TearDown() override {
    for (_TBActorInstance* i : instances) baFreeActorInstance(i);
    ActorTest::TearDown();
  }
  // With own null the engine allocates the record. A record passed in must outlive the test body,
  // because it is freed at tear-down; the tests that use a local record call bInitActorInstance
  // themselves for that reason.
  _TBActorInstance* instanceOf(_TBActor* a, _TBActorInstance* own = nullptr, int queueSize = 4, unsigned flags = 0) {
    _TBActorInstance* i = bInitActorInstance(own, a, queueSize, flags, __FILE__, __LINE__);
    if (i) instances.push_back(i);
    return i;
  }
};

// hips ─ spine ─ head
//      └ motion (when asked)
// arm (a second top-level node)
tools::ActrActor skeleton(bool withMotion) {
  // Built from the leaves upward, as push_back copies: the head must be in the spine before the
  // spine goes into the hips.
  tools::ActrActor a;
  tools::ActrNode hips = node("hips", 0, 0x7);
  tools::ActrNode spine = node("spine", 0, 0x7);
  spine.children.push_back(node("head"));
  hips.children.push_back(spine);
  if (withMotion) hips.children.push_back(node("motion", 0, 0x3));
  a.roots.push_back(hips);
  a.roots.push_back(node("arm"));
  return a;
}

// Checks the array order, the sibling rings and the parent links of one skeleton, with and without
// the motion node, whose presence shifts the arm from index 3 to 4.
TEST_F(ActorInstanceTest, NodeInstancesLieDepthFirstWithTheirRings) {
  for (bool withMotion : {false, true}) {
    _TBActor* a = load(skeleton(withMotion));
    ASSERT_NE(a, nullptr) << log;
    _TBActorInstance* inst = instanceOf(a);
    ASSERT_NE(inst, nullptr);
    const int count = withMotion ? 5 : 4;
    ASSERT_EQ(inst->nodeCount, count);
    _TBActorNodeInstance* n = inst->nodes;
    const char* order[] = {"hips", "spine", "head", "motion", "arm"};
    // i counts instances and o counts names. Without the motion node o steps over entry 3, so
    // instance 3 is compared with "arm".
    for (int i = 0, o = 0; i < count; ++i, ++o) {
      if (!withMotion && o == 3) ++o;
      EXPECT_EQ(n[i].nameCRC, tools::nameCrc(order[o])) << i;
      EXPECT_EQ(n[i].index, i);
      // This chain runs straight through the array and ends in null, unlike next and prev, which
      // form rings.
      EXPECT_EQ(n[i].nextInArray, i + 1 < count ? &n[i + 1] : nullptr);
    }
    // The size includes the node itself: hips, spine and head make 3, and the motion node makes 4.
    EXPECT_EQ(n[0].subtreeSize, withMotion ? 4 : 3);
    EXPECT_EQ(n[0].next, &n[count - 1]);  // hips and arm form the top ring
    EXPECT_EQ(n[count - 1].next, &n[0]);
    EXPECT_EQ(n[0].prev, &n[count - 1]);
    EXPECT_EQ(n[2].parent, &n[1]);
    EXPECT_EQ(n[2].parentIndex, 1);
    EXPECT_EQ(n[2].next, &n[2]);  // an only child rings to itself
    // The motion node is the spine's only sibling. Without it n[3] is the arm, which belongs to
    // the top ring, so the spine must point to itself.
    EXPECT_EQ(n[1].next, withMotion ? &n[3] : &n[1]);
    EXPECT_EQ(n[0].flags & 0x7u, 0x7u);  // the node's key bits
    EXPECT_EQ(inst->flags, BACTORINST_DYNAMIC | BACTORINST_NOADDITIONAL);
    EXPECT_EQ(inst->renderModes[0], 1);
    EXPECT_EQ(inst->previousSlot, 0xFF);
    EXPECT_NE(inst->queue, nullptr);
    if (withMotion) {
      ASSERT_EQ(inst->motionNode, &n[3]);
      // The node's own bits 0x3 are kept and the motion bit is added; the comparison is exact, so
      // no other flag may appear.
      EXPECT_EQ(n[3].flags, 0x3u | BNODEINST_MOTION);
    } else {
      EXPECT_EQ(inst->motionNode, nullptr);
    }
  }
}

// Gives the nodes different sets of keys in the earliest clip and compares each pose part with the
// decoded first key or with the default.
TEST_F(ActorInstanceTest, TheFirstClipGivesTheInitialPose) {
  tools::ActrActor recipe = skeleton(false);
  tools::ActrNode& hips = recipe.roots[0];
  // A key decodes as minimum + raw * scale. The raw 4 at the clip's start gives -1 + 4 * 0.5 = 1,
  // whereas the later clip's 100 would give 49, so a wrong choice of clip shows at once.
  hips.positionMin[0] = -1;
  hips.positionScale[0] = 0.5f;
  hips.orientationMin[3] = 0;
  // Maps the largest 16-bit value to one: the raw 65535 decodes to an orientation w of 1.
  hips.orientationScale[3] = 1.0f / 65535;
  // The later clip starts first: it is the first clip.
  tools::ActrSegment late, early;
  late.start = 10 * 1024;
  late.end = 20 * 1024;
  late.tracks.resize(4);
  late.tracks[0].position = std::vector<tools::ActrKey3>{{10, {100, 0, 0}}, {20, {200, 0, 0}}};
  early.start = 0;
  early.end = 8 * 1024;
  // A clip may have fewer tracks than the actor has nodes. Nodes 2 and 3 have none here and must
  // keep the default pose, even though the other clip has tracks for them.
  early.tracks.resize(2);  // no tracks for head and arm
  early.tracks[0].position = std::vector<tools::ActrKey3>{{0, {4, 0, 0}}, {8, {40, 0, 0}}};
  early.tracks[0].orientation = std::vector<tools::ActrKey4>{{6, {0, 0, 0, 65535}}};  // one key, later than the start
  early.tracks[0].scale = std::vector<tools::ActrKey3>{};                             // a key array without keys
  // The only key lies at frame 3, after the clip's start, and is used as it is, without blending
  // from the default.
  early.tracks[1].position = std::vector<tools::ActrKey3>{{3, {6, 0, 0}}};
  recipe.segments = {late, early};
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  const _TBActorNodeInstance* n = inst->nodes;
  EXPECT_FLOAT_EQ(n[0].position[0], -1 + 4 * 0.5f);  // first key at the clip's start
  EXPECT_FLOAT_EQ(n[0].orientation[3], 1.0f);        // the single key
  EXPECT_FLOAT_EQ(n[0].scale[0], 1.0f);              // left at the default
  EXPECT_FLOAT_EQ(n[1].position[0], 6.0f);           // single key, unit quantisation
  // The rows are the default position, scale and orientation. The comparisons below take 12 bytes,
  // three floats, for the first two and 16 for the quaternion.
  const float none[3][4] = {{0, 0, 0, 1}, {1, 1, 1, 1}, {0, 0, 0, 1}};
  for (int i : {2, 3}) {
    EXPECT_EQ(std::memcmp(n[i].position, none[0], 12), 0) << i;
    EXPECT_EQ(std::memcmp(n[i].scale, none[1], 12), 0) << i;
    EXPECT_EQ(std::memcmp(n[i].orientation, none[2], 16), 0) << i;
  }

  // No clips at all: every node has the default pose.
  _TBActor* bare = load(skeleton(true));
  ASSERT_NE(bare, nullptr);
  _TBActorInstance* b = instanceOf(bare);
  ASSERT_NE(b, nullptr);
  for (int i = 0; i < b->nodeCount; ++i) {
    EXPECT_EQ(std::memcmp(b->nodes[i].position, none[0], 12), 0) << i;
    EXPECT_EQ(std::memcmp(b->nodes[i].scale, none[1], 12), 0) << i;
    EXPECT_EQ(std::memcmp(b->nodes[i].orientation, none[2], 16), 0) << i;
  }
}

// Applies each change to a new instance and compares every node, so a change that spreads too far
// is caught as well as one that is missing.
TEST_F(ActorInstanceTest, NodeFlagsSetAfterClear) {
  _TBActor* a = load(skeleton(true));
  ASSERT_NE(a, nullptr) << log;
  struct Case {
    // changed lists the indices that must gain 0x100. A null node means the top ring, hips and
    // arm, at 0 and 4. The recursive flag adds the nodes below but not the siblings of a given
    // node: the subtree of the spine is 1 and 2, without the motion node at 3. When a bit is both
    // set and cleared it ends up set, because clearing comes first.
    const char* name;
    int node;  // -1: every top-level node
    unsigned set, clear;
    int recursive;
    std::vector<int> changed;
  } cases[] = {
      {"one node", 1, 0x100, 0, 0, {1}},
      {"one subtree", 1, 0x100, 0, 1, {1, 2}},
      {"the top level", -1, 0x100, 0, 0, {0, 4}},
      {"every node", -1, 0x100, 0, 1, {0, 1, 2, 3, 4}},
      {"set and clear one bit", 0, 0x100, 0x100, 0, {0}},
  };
  for (const Case& c : cases) {
    // A new instance for each row, so that bits set by earlier rows are not already there. Many
    // instances can share the one actor.
    _TBActorInstance* inst = instanceOf(a);
    ASSERT_NE(inst, nullptr);
    std::vector<uint32_t> before;
    for (int i = 0; i < inst->nodeCount; ++i) before.push_back(inst->nodes[i].flags);
    baSetActorNodeFlags(inst, c.node < 0 ? nullptr : &inst->nodes[c.node], c.set, c.clear, c.recursive);
    for (int i = 0; i < inst->nodeCount; ++i) {
      const bool changed = std::find(c.changed.begin(), c.changed.end(), i) != c.changed.end();
      EXPECT_EQ(inst->nodes[i].flags, changed ? before[i] | 0x100 : before[i]) << c.name << " node " << i;
    }
  }
  _TBActorInstance* inst = instanceOf(a);
  baSetActorNodeFlags(inst, &inst->nodes[0], 0, 0x7, 0);
  EXPECT_EQ(inst->nodes[0].flags & 0x7u, 0u);
}

// Calls the three setters in turn on one node and follows what each leaves of the matrix written
// before it.
TEST_F(ActorInstanceTest, AdditionalTransforms) {
  _TBActor* a = load(skeleton(false));
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  _TBActorNodeInstance* n = &inst->nodes[1];
  const float position[4] = {1, 2, 3, 1};
  const float turn[4] = {0, 0, 0.70710678f, 0.70710678f};  // a quarter turn about z
  baSetAdditionalNodePosition(n, position, nullptr);
  EXPECT_NE(inst->flags & BACTORINST_NOADDITIONAL, 0);  // no instance given
  // Passing the instance clears its NOADDITIONAL flag; the call above, with null, changed the node
  // but left that flag standing.
  baSetAdditionalNodeOrientation(n, turn, inst);
  EXPECT_EQ(inst->flags & BACTORINST_NOADDITIONAL, 0);
  // The y of the position set earlier is still in the translation row, so setting the orientation
  // replaces only the rotation part.
  EXPECT_FLOAT_EQ(n->additionalTransform[3][1], 2.0f);
  float rotation[4][4];
  bmVanillaQuatToMatrix(rotation, turn);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(n->additionalTransform[r][c], rotation[r][c], 1e-6) << r << "," << c;
  const float scale[4] = {2, 3, 4, 1};
  // Setting the scale rewrites the whole matrix. The expected result has neither the turn nor the
  // translation, so a caller who wants them together has to set the scale first.
  baSetActorNodeScale(n, scale, inst);
  const float want[4][4] = {{2, 0, 0, 0}, {0, 3, 0, 0}, {0, 0, 4, 0}, {0, 0, 0, 1}};
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c) EXPECT_FLOAT_EQ(n->additionalTransform[r][c], want[r][c]) << r << "," << c;
}

// Gives the node axes that exchange x and z and expects a quarter turn about z to come out as the
// same turn about x.
TEST_F(ActorInstanceTest, AnOddKindTurnsItsAdditionalOrientationByItsAxes) {
  tools::ActrActor recipe;
  tools::ActrNode n = node("joint", 1);
  n.axes = std::array<float, 9>{0, 0, 1, 0, 1, 0, 1, 0, 0};  // z becomes x
  recipe.roots.push_back(n);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  const float aboutZ[4] = {0, 0, 0.70710678f, 0.70710678f}, aboutX[4] = {0.70710678f, 0, 0, 0.70710678f};
  baSetAdditionalNodeOrientation(inst->nodes, aboutZ, inst);
  float want[4][4];
  bmVanillaQuatToMatrix(want, aboutX);
  for (int r = 0; r < 3; ++r)
    for (int c = 0; c < 3; ++c) EXPECT_NEAR(inst->nodes->additionalTransform[r][c], want[r][c], 1e-5) << r << "," << c;
}

// Counts the nodes the draw walk collects as flags are changed on the root.
TEST_F(ActorInstanceTest, TheDrawWalkSkipsHiddenNodesButNotTheirChildren) {
  tools::ActrActor recipe;
  tools::ActrNode root = node("root", BACTORNODE_MESH);
  root.mesh = triangleMesh({{1, {0, 0}}}, {prim()});
  tools::ActrNode child = node("child", BACTORNODE_MESH);
  child.mesh = triangleMesh({{1, {0, 0}}}, {prim()});
  root.children.push_back(child);
  root.children.push_back(node("bone"));  // draws nothing
  recipe.roots.push_back(root);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  // Three nodes but a count of 2, because the bone has no mesh to draw.
  EXPECT_EQ(bSetupActorNodeList(inst->nodes, inst, 0), 2);
  for (unsigned hide : {0x1000u, 0x3000u}) {  // some of the bits do not hide
    // Clearing comes before setting, so this removes what the previous round left and then sets
    // just the bits of this one. The node has to carry the full hidden mask to be skipped.
    baSetActorNodeFlags(inst, &inst->nodes[0], hide, BNODEINST_HIDDEN, 0);
    EXPECT_EQ(bSetupActorNodeList(inst->nodes, inst, 0), 2) << hide;
  }
  // Only the root is hidden, and the child is still collected. Hiding a whole branch takes the
  // recursive call below.
  baSetActorNodeFlags(inst, &inst->nodes[0], BNODEINST_HIDDEN, 0, 0);
  EXPECT_EQ(bSetupActorNodeList(inst->nodes, inst, 0), 1);
  baSetActorNodeFlags(inst, &inst->nodes[0], BNODEINST_HIDDEN, 0, 1);
  EXPECT_EQ(bSetupActorNodeList(inst->nodes, inst, 0), 0);
}

// Gives each node known x values for its own set of descriptors, then reads back the output, the
// returned end pointer and the running vertex count.
TEST_F(ActorInstanceTest, GeometryComesFromThePresentDescriptorsOnly) {
  // Two records of a position (x, y, z at 0, 4, 8), written as x, y, z at 0, 4, 8.
  const auto descriptor = [](float x0, float x1) {
    tools::ActrDescriptor d;
    d.stride = 12;
    d.elements = {{1, 0}, {2, 4}, {3, 8}};
    d.simple = {0, 4, 8, 0xFF, 0xFF, 0xFF};
    d.records.assign(24, 0);
    // The float goes through its bit pattern because the records are stored big-endian. Only x is
    // written, at 0 and 12; y and z stay zero.
    uint32_t bits;
    std::memcpy(&bits, &x0, 4);
    bePut32(&d.records[0], bits);
    std::memcpy(&bits, &x1, 4);
    bePut32(&d.records[12], bits);
    return d;
  };
  tools::ActrActor recipe;
  tools::ActrNode root = node("root", BACTORNODE_MESH);
  root.mesh = triangleMesh({{1, {0, 0}}}, {prim()});
  root.mesh->geometryVertexCount = 2;
  root.mesh->descriptors[0] = descriptor(1, 2);
  tools::ActrNode child = node("child", BACTORNODE_MESH);
  child.mesh = triangleMesh({{1, {0, 0}}}, {prim()});
  child.mesh->geometryVertexCount = 2;
  child.mesh->descriptors[0] = descriptor(5, 6);
  child.mesh->descriptors[1] = descriptor(7, 8);
  root.children.push_back(child);
  recipe.roots.push_back(root);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  // The instance is not prepared in this test, so the matrix is set by hand. Row 3 is the
  // translation: the child's x values 5 and 6 come out as 15 and 16, while the root's 1 and 2 stay
  // as they are.
  inst->nodes[1].objectMatrix[3][0] = 10;  // the child's records move by its matrix

  // Room for exactly four vertices of three floats, two from each node. The x values are therefore
  // at 0, 3, 6 and 9.
  float out[12];
  std::memset(out, 0xAB, sizeof out);
  int vertices = 0;
  char* end = GetActorGeometry(inst, inst->nodes, 0, reinterpret_cast<char*>(out), sizeof out, &vertices, 0);
  EXPECT_EQ(end, reinterpret_cast<char*>(out + 12));
  EXPECT_EQ(vertices, 4);
  EXPECT_FLOAT_EQ(out[0], 1);
  EXPECT_FLOAT_EQ(out[3], 2);
  EXPECT_FLOAT_EQ(out[6], 15);
  EXPECT_FLOAT_EQ(out[9], 16);

  // Descriptor 1: only the child has one.
  std::memset(out, 0xAB, sizeof out);
  // Starts at 7 to show that the call adds to the count and does not set it: 7 + 2 = 9.
  vertices = 7;
  end = GetActorGeometry(inst, inst->nodes, 1, reinterpret_cast<char*>(out), sizeof out, &vertices, 0);
  EXPECT_EQ(end, reinterpret_cast<char*>(out + 6));
  EXPECT_EQ(vertices, 9);
  // The child's second descriptor begins with 7, and its matrix adds 10.
  EXPECT_FLOAT_EQ(out[0], 17);
  // Descriptor 2: nobody has one; nothing written, count unchanged.
  std::vector<uint8_t> untouched(sizeof out, 0xCD);
  std::memcpy(out, untouched.data(), sizeof out);
  end = GetActorGeometry(inst, inst->nodes, 2, reinterpret_cast<char*>(out), sizeof out, &vertices, 0);
  EXPECT_EQ(end, reinterpret_cast<char*>(out));
  EXPECT_EQ(vertices, 9);
  EXPECT_EQ(std::memcmp(out, untouched.data(), sizeof out), 0);
  // Hidden nodes only (0x4 | 0x8) with the child hidden, then without them.
  baSetActorNodeFlags(inst, &inst->nodes[1], BNODEINST_HIDDEN, 0, 0);
  vertices = 0;
  end = GetActorGeometry(inst, inst->nodes, 0, reinterpret_cast<char*>(out), sizeof out, &vertices, 0xC);
  EXPECT_EQ(end, reinterpret_cast<char*>(out + 6));
  EXPECT_FLOAT_EQ(out[0], 15);
  end = GetActorGeometry(inst, inst->nodes, 0, reinterpret_cast<char*>(out), sizeof out, &vertices, 0x4);
  EXPECT_EQ(end, reinterpret_cast<char*>(out + 6));
  EXPECT_FLOAT_EQ(out[0], 1);
  // Too little room: a node whose records do not fit writes nothing.
  vertices = 0;
  // The two records of a node need 24 bytes. With 20 the first record would fit, but a node is
  // written whole or not at all.
  end = GetActorGeometry(inst, inst->nodes, 0, reinterpret_cast<char*>(out), 20, &vertices, 0);
  EXPECT_EQ(end, reinterpret_cast<char*>(out));
  EXPECT_EQ(vertices, 0);
}

// Compares heap space after freeing a caller's record, with the dynamic flag clear and set, and
// then a record that the engine allocated.
TEST_F(ActorInstanceTest, FreeingReleasesOnlyWhatTheEngineAllocated) {
  tools::ActrActor recipe = skeleton(true);
  recipe.skinMatrixCount = 3;
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  int largest = 0;
  const int before = bkHeapFreeSpace(&largest);
  for (bool marked : {false, true}) {
    _TBActorInstance own;
    // Filled with a nonzero pattern so that a field which initialisation failed to write would not
    // pass for zero or null.
    std::memset(&own, 0x5A, sizeof own);
    ASSERT_EQ(bInitActorInstance(&own, a, 2, 0, __FILE__, __LINE__), &own);
    EXPECT_EQ(own.flags & BACTORINST_DYNAMIC, 0);
    EXPECT_NE(own.skinMatrices, nullptr);
    if (marked) own.flags |= BACTORINST_DYNAMIC;  // as preparation marks it
    baFreeActorInstance(&own);
    EXPECT_EQ(own.nodes, nullptr);
    EXPECT_EQ(own.skinMatrices, nullptr);
    EXPECT_EQ(own.actor, a);  // the record itself is still the caller's
    // The same space must return in both rounds, so the flag set by hand must not change how a
    // caller's record is released.
    EXPECT_EQ(bkHeapFreeSpace(&largest), before) << marked;
  }
  _TBActorInstance* dynamic = bInitActorInstance(nullptr, a, 2, 0, __FILE__, __LINE__);
  ASSERT_NE(dynamic, nullptr);
  // For a record the engine allocates, the skin matrices lie directly behind it in the same block
  // and are not a separate allocation.
  EXPECT_EQ(static_cast<uint8_t*>(dynamic->skinMatrices), reinterpret_cast<uint8_t*>(dynamic + 1));
  baFreeActorInstance(dynamic);
  EXPECT_EQ(bkHeapFreeSpace(&largest), before);
}

// Fills the heap until the node instances cannot be allocated, then checks that a failed
// initialisation returns null and gives back what it had taken by then.
TEST_F(ActorInstanceTest, AFailedNodeBlockFailsTheInstance) {
  tools::ActrActor recipe = skeleton(true);
  recipe.skinMatrixCount = 1;
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  int largest = 0;
  const int before = bkHeapFreeSpace(&largest);
  // Leave room for the instance record and skin area, not for five node instances.
  std::vector<void*> fill;
  const int room = int(sizeof(_TBActorInstance) + 196 + 256);
  for (;;) {
    bkHeapFreeSpace(&largest);
    if (largest <= room) break;
    // Takes all but the wanted room from a large block: with 100000 free and a room of 1000 it
    // asks for 99000. When the excess is 4096 or less it takes the block except for 64 bytes. The
    // largest block is measured again each round, as the heap may be in several pieces.
    void* p = bkMalloc(largest - room > 4096 ? largest - room : largest - 64, 1);
    if (!p) break;
    fill.push_back(p);
  }
  const int left = bkHeapFreeSpace(&largest);
  for (bool owned : {true, false}) {
    _TBActorInstance own;
    EXPECT_EQ(bInitActorInstance(owned ? nullptr : &own, a, 2, 0, __FILE__, __LINE__), nullptr) << owned;
    // With a null record the engine may already have allocated its own before the node block
    // fails, and that must be released too.
    EXPECT_EQ(bkHeapFreeSpace(&largest), left) << owned;
  }
  for (void* p : fill) bkHeapFree(p);
  EXPECT_EQ(bkHeapFreeSpace(&largest), before);
}

// Places morphs of different sizes on a parent and its child to tell a maximum from a sum.
TEST_F(ActorInstanceTest, MorphTargetsAreCountedOverASubtree) {
  tools::ActrActor recipe = skeleton(false);
  tools::ActrMorph few, many;
  few.targetCount = 2;
  many.targetCount = 5;
  many.flags = 0x2;
  recipe.roots[0].children[0].morph = few;               // spine
  recipe.roots[0].children[0].children[0].morph = many;  // head
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  _TBActorInstance* inst = instanceOf(a);
  ASSERT_NE(inst, nullptr);
  // The result is 5, the larger of 2 and 5, and not their sum 7. A null node means the whole
  // instance.
  EXPECT_EQ(baCountMorphTargets(inst, nullptr), 5);
  EXPECT_EQ(baCountMorphTargets(inst, &inst->nodes[1]), 5);
  EXPECT_EQ(baCountMorphTargets(inst, &inst->nodes[3]), 0);  // arm
  // A weight track marks its node for morph keys and normals.
  EXPECT_EQ(inst->nodes[2].flags & 0xA00u, 0xA00u);
  EXPECT_EQ(inst->nodes[1].flags & 0xA00u, 0u);

  tools::ActrActor skinned = skeleton(false);
  skinned.flags = BACTORFLAG_SOFTSKIN;
  tools::ActrSoftSkin skin;
  skin.morph = few;
  skinned.skin = skin;
  // The larger morph on the hips is there to be passed over: with a soft skin, the answer for the
  // whole instance is the skin's 2 and not 5.
  skinned.roots[0].morph = many;
  _TBActor* s = load(skinned);
  ASSERT_NE(s, nullptr) << log;
  EXPECT_EQ(baCountMorphTargets(instanceOf(s), nullptr), 2);  // the skin's own
}

// Creates instances with an animation tree in place of the queue, with and without scale in the
// poses, and checks the pool they start with.
TEST_F(ActorInstanceTest, TreeModeStorage) {
  _TBActor* a = load(skeleton(false));
  ASSERT_NE(a, nullptr) << log;
  for (unsigned flags : {0x40u, 0x40u | 0x1000u}) {
    // The size that gives the queue length elsewhere gives the number of tree nodes here, three in
    // this case.
    _TBActorInstance* inst = instanceOf(a, nullptr, 3, flags);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->queue, nullptr);
    ASSERT_NE(inst->treeRoot, nullptr);
    EXPECT_EQ(inst->treeRoot, inst->treePool);
    EXPECT_EQ(inst->flags & (BACTORINST_ANIMTREE | BACTORINST_NOSCALE), flags);
    EXPECT_EQ(reinterpret_cast<uintptr_t>(inst->treePool) % 32, 0u);
    EXPECT_EQ(inst->treeRoot->type, BANIMTREENODE_STATE);
    EXPECT_EQ(inst->treeRoot->flags, 0x8u);
    for (int t = 0; t < 3; ++t) {
      const _TBAnimTreeNode& tn = inst->treePool[t];
      EXPECT_EQ(uint8_t(tn.priority), 0xFF);
      EXPECT_EQ(tn.firstChild, nullptr);
      // A tree node without siblings rings to itself, as skeleton nodes do, including those still
      // free in the pool.
      EXPECT_EQ(tn.next, &tn);
      EXPECT_EQ(reinterpret_cast<uintptr_t>(tn.weights) % 32, 0u);
      EXPECT_EQ(tn.weights[0], 0xFF);
      // A pose takes 12 floats per skeleton node, or 8 when scale is left out. The second node
      // therefore starts at 12 or 8, and the w of its orientation, the last float, is at 11 or 7
      // from there.
      const float* pose = tn.poses + (flags & 0x1000 ? 8 : 12);  // the second node's pose
      EXPECT_FLOAT_EQ(pose[flags & 0x1000 ? 7 : 11], 1.0f);   // orientation w
    }
    EXPECT_EQ(inst->treePool[1].type, BANIMTREENODE_FREE);
  }
}

// Initialises instances of an actor with no nodes, in queue mode and in tree mode, and checks that
// nodes still points to a record that can be read.
TEST_F(ActorInstanceTest, AnActorWithoutNodesHasAnEmptyNodeRecordBeforeItsQueueOrTree) {
  _TBActor* a = load(tools::ActrActor{});
  ASSERT_NE(a, nullptr) << log;
  for (unsigned flags : {0u, 0x40u}) {
    SCOPED_TRACE(flags);
    _TBActorInstance* inst = instanceOf(a, nullptr, 3, flags);
    ASSERT_NE(inst, nullptr);
    EXPECT_EQ(inst->nodeCount, 0);
    ASSERT_NE(inst->nodes, nullptr);
    // Null and not a ring to itself, which tells this empty record from a real node without
    // siblings.
    EXPECT_EQ(inst->nodes[0].next, nullptr);
    EXPECT_EQ(inst->nodes[0].subtreeSize, 0);
    const void* storage = flags ? static_cast<const void*>(inst->treePool) : static_cast<const void*>(inst->queue);
    // The queue or the tree must begin after one full node record. Otherwise the empty record and
    // that storage would overlap, and writing one would change the other.
    EXPECT_GE(static_cast<const uint8_t*>(storage), reinterpret_cast<const uint8_t*>(inst->nodes + 1));
    baPrepActorInstance(inst, 1);  // walks nothing
  }
}

}  // namespace
