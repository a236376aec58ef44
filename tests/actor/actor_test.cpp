// Actor loading: what the fix-up computes (textures, clamp words, mesh and
// actor flags, clips marked as having events), what deletion releases, the
// async display-list patches, and the refusal of damaged blocks.
#include <cstring>
#include <functional>

#include "display/patch.h"
#include "kernel/bereader.h"
#include "kernel/heap.h"
#include "platform/gx/gd.h"
#include "tests/actor/actor_fixture.h"

namespace {

using namespace actorfix;

// A root mesh node and a patch child, one clip of two frames with keys on the root.
tools::ActrActor meshAndPatch() {
  // Nodes and clips are copied by push_back, so the patch must be complete before it joins the
  // root, and the root before it joins the actor. Changes made to the locals afterwards would not
  // reach the recipe.
  tools::ActrActor a;
  tools::ActrNode root = node("root", BACTORNODE_MESH, 0x1);
  // The mesh batch and the patch below name the same texture CRC. A test that registers "skin"
  // first sees both resolved, and one that does not still gets an actor.
  root.mesh = triangleMesh({{1, {tools::nameCrc("skin"), 0}}}, {prim()});
  tools::ActrNode patch = node("lid", BACTORNODE_PATCHES);
  patch.mesh = tools::ActrMesh{};
  tools::ActrPatch p;
  // Sixteen controls of 36 bytes each, 576 in all, with the same record size that triangleMesh
  // uses for a vertex.
  p.controls.assign(16 * 36, 0);
  p.texture = tools::nameCrc("skin");
  patch.patches = std::vector<tools::ActrPatch>{p};
  root.children.push_back(patch);
  a.roots.push_back(root);
  tools::ActrSegment clip;
  clip.crc = tools::nameCrc("idle");
  // Clip times run at 1024 units to a frame, so 2048 is frame 2, the frame of the last key below.
  clip.end = 2048;
  // One track for each of the two nodes. The second stays without keys, and a third would be
  // refused, as the damage table shows.
  clip.tracks.resize(2);
  clip.tracks[0].position = std::vector<tools::ActrKey3>{{0, {0, 0, 0}}, {2, {10, 0, 0}}};
  a.segments.push_back(clip);
  return a;
}

// Measures the heap, the vertex buffer list and the image bytes before the load and compares them
// after deletion. The actor is loaded directly and not through load(), so it is not in the
// tear-down list and the bDeleteActor below is its only deletion.
TEST_F(ActorTest, AnActorInAnImageLeavesTheImageAndFreesWhatLoadingMade) {
  // The texture has to be registered before the load, because the loader resolves CRCs to textures
  // while it fixes the actor up.
  addTexture("skin");
  const std::vector<uint8_t> bytes = tools::writeActor(meshAndPatch());
  _TBPackageIndex* p = imageOf(bytes);
  ASSERT_NE(p, nullptr);
  const std::vector<uint8_t> imageBefore = *images.back();
  int largestBefore = 0;
  // The baseline is taken once the texture and the package exist, so the difference at the end
  // comes from the actor alone. The largest-block value is only an output the call needs and is
  // not compared.
  const int freeBefore = bkHeapFreeSpace(&largestBefore);
  const int buffersBefore = vertexBufferCount();

  _TBActor* a = bLoadActorByCRC(p, tools::nameCrc("actor"));
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->info.package & 1u, 1u);  // inside the image
  EXPECT_EQ(a->nodeCount, 2);
  EXPECT_EQ(a->nodes[0]->crc, tools::nameCrc("root"));
  EXPECT_EQ(a->nodes[1]->crc, tools::nameCrc("lid"));
  // A node without siblings is its own next: the rings are circular and do not end in null.
  EXPECT_EQ(a->root->next, a->root);
  EXPECT_EQ(a->root->children, a->nodes[1]);
  EXPECT_EQ(a->segments[0]->actor, a);
  // The key still holds the raw 10 of the recipe. Scaling to a float happens when a pose is made,
  // not at load.
  EXPECT_EQ(a->segments[0]->tracks[0].positionKeys[1].value[0], 10);
  ASSERT_NE(a->root->mesh.vertexBuffer, nullptr);
  // One buffer for two nodes: the patch node's mesh has no vertices and makes none.
  EXPECT_EQ(vertexBufferCount(), buffersBefore + 1);
  const _TBPatch& patch = a->nodes[1]->patches->patches[0];
  EXPECT_NE(patch.grid, nullptr);
  EXPECT_NE(patch.texture, nullptr);
  EXPECT_NE(a->flags & BACTORFLAG_SOLIDPRIMS, 0u);
  EXPECT_EQ(*images.back(), imageBefore);  // decoded, not fixed up in place

  bDeleteActor(a);
  EXPECT_EQ(vertexBufferCount(), buffersBefore);
  EXPECT_EQ(*images.back(), imageBefore);
  int largestAfter = 0;
  EXPECT_EQ(bkHeapFreeSpace(&largestAfter), freeBefore);
}

// Decodes the same recipe from a plain byte vector without a package. No texture is registered
// here, so the lookups for "skin" find nothing, and the actor must load and be released all the
// same.
TEST_F(ActorTest, AnActorOutsideAnImageIsFreedWholeToo) {
  const std::vector<uint8_t> bytes = tools::writeActor(meshAndPatch());
  int largest = 0;
  const int freeBefore = bkHeapFreeSpace(&largest);
  // The package word is 9 << 1 = 18, with its low bit clear, whereas the test above finds that bit
  // set for an actor inside an image. The word must come back unchanged in info.package.
  _TBActor* a = bDecodeActor(bytes.data(), static_cast<int>(bytes.size()), 9u << 1, 1);
  ASSERT_NE(a, nullptr);
  EXPECT_EQ(a->info.package, 9u << 1);
  bDeleteActor(a);
  EXPECT_EQ(bkHeapFreeSpace(&largest), freeBefore);
}

// Loads one actor per row, with a single event on the root and a single clip, and checks whether
// the load set the clip's event flag.
TEST_F(ActorTest, EventsMarkTheClipsWhoseFramesHoldThem) {
  // A clip is marked when floor(start / 1024) <= frame <= floor(end / 1024), both ends included.
  // The end 2047 lies in frame 1, so frame 2 is outside. The start -1 lies in frame -1 and -1025
  // in frame -2. Rounding toward zero would put them in frames 0 and -1 and lose the events there.
  // The start 3 * 1024 + 5 still counts the whole of frame 3.
  struct Case {
    int32_t start, end, frame;
    bool marked;
  } cases[] = {
      {0, 2047, 0, true},          {0, 2047, 1, true},       {0, 2047, 2, false},
      {0, 2047, -1, false},        {-1, 1024, -1, true},     {-1, 1024, -2, false},
      {-1025, 0, -2, true},        {-1025, 0, -3, false},    {3 * 1024 + 5, 5 * 1024, 3, true},
      {3 * 1024 + 5, 5 * 1024, 5, true}, {3 * 1024 + 5, 5 * 1024, 6, false}, {3 * 1024 + 5, 5 * 1024, 2, false},
  };
  for (const Case& c : cases) {
    tools::ActrActor recipe;
    tools::ActrNode n = node("root");
    n.events.push_back({c.frame, "step", "left", 0});
    recipe.roots.push_back(n);
    tools::ActrSegment s;
    s.start = c.start;
    s.end = c.end;
    recipe.segments.push_back(s);
    _TBActor* a = load(recipe);
    ASSERT_NE(a, nullptr) << log;
    EXPECT_EQ((a->segments[0]->flags & BSEGMENTFLAG_EVENTS) != 0, c.marked)
        << c.start << ".." << c.end << " frame " << c.frame;
    EXPECT_STREQ(a->root->events[0].name, "step");
    EXPECT_STREQ(a->root->events[0].parameters, "left");
    // drop() also takes the actor out of the fixture's list, without which tear-down would delete
    // it a second time.
    drop(a);
  }
  // No clips: nothing to mark, the events still load.
  tools::ActrActor none;
  none.roots.push_back(node("root"));
  none.roots[0].events.push_back({0, "a", "", 0});
  _TBActor* a = load(none);
  ASSERT_NE(a, nullptr) << log;
  EXPECT_EQ(a->segmentCount, 0u);
  EXPECT_EQ(a->root->eventCount, 1);
}

// Loads a one-node mesh for each row and compares the low three mesh flags and each batch's clamp
// word with values worked out from the wraps and the textures found.
TEST_F(ActorTest, ClampWordsAndMeshTextureFlags) {
  _TBTexture* skin = addTexture("skin");
  _TBTexture* detail = addTexture("detail");
  // No texture is registered under "missing", so its CRC stands for a reference that is set but
  // cannot be resolved.
  const uint32_t s = tools::nameCrc("skin"), d = tools::nameCrc("detail"), missing = tools::nameCrc("missing");
  // Batches take primitives in order. In the first row batch 0 takes wraps 0 and 1 and gets clamp
  // 0 because one of them is not zero, while batch 1 takes the last wrap 0 and gets clamp 1. Among
  // the flags, 0x1 goes with a nonzero wrap, 0x2 with textures found at stage 0 only, and 0x4 with
  // none found. An unresolved CRC counts like a zero one.
  struct Case {
    const char* name;
    std::vector<tools::ActrBatch> batches;
    std::vector<tools::ActrPrim> prims;
    uint32_t flags;
    std::vector<int> clamp;
  } cases[] = {
      {"tiling then clamped", {{2, {s, 0}}, {1, {s, 0}}}, {prim(0), prim(1), prim(0)}, 0x1 | 0x2, {0, 1}},
      {"no textures", {{1, {0, 0}}, {1, {missing, missing}}}, {prim(), prim()}, 0x4, {1, 1}},
      {"stage 0 only", {{1, {s, missing}}}, {prim()}, 0x2, {1}},
      {"both stages", {{1, {s, d}}}, {prim(2)}, 0x1, {0}},
  };
  for (const Case& c : cases) {
    tools::ActrActor recipe;
    tools::ActrNode n = node("root", BACTORNODE_MESH);
    n.mesh = triangleMesh(c.batches, c.prims);
    recipe.roots.push_back(n);
    _TBActor* a = load(recipe);
    ASSERT_NE(a, nullptr) << c.name << log;
    const _TBMesh& m = a->root->mesh;
    EXPECT_EQ(m.flags & 0x7, c.flags) << c.name;
    for (size_t b = 0; b < c.clamp.size(); ++b) EXPECT_EQ(m.batches[b].clamp, c.clamp[b]) << c.name << " batch " << b;
    drop(a);
  }
  tools::ActrActor recipe;
  tools::ActrNode n = node("root", BACTORNODE_MESH);
  n.mesh = triangleMesh({{1, {s, d}}}, {prim()});
  recipe.roots.push_back(n);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr);
  // The batch holds the registered texture objects themselves, in stage order: swapping the two
  // CRCs would swap the pointers.
  EXPECT_EQ(a->root->mesh.batches[0].texture[0], skin);
  EXPECT_EQ(a->root->mesh.batches[0].texture[1], detail);
}

// Checks the flags that the soft skin's batches raise on the actor, along with the clamp flag that
// stays on the skin itself.
TEST_F(ActorTest, SoftSkinTextureFlags) {
  addTexture("skin");
  addTexture("detail");
  addTexture("other");
  const uint32_t s = tools::nameCrc("skin"), d = tools::nameCrc("detail"), o = tools::nameCrc("other");
  // Bits in want must all be set and bits in notWant all clear; a bit in neither is not checked.
  // Two batches with different stage 0 textures have no fixed texture, while a single batch with
  // both stages found has one for each stage. One nonzero wrap is enough to set tiling and to
  // leave the skin's clamped flag clear.
  struct Case {
    const char* name;
    std::vector<tools::ActrBatch> batches;
    std::vector<tools::ActrPrim> prims;
    uint32_t want, notWant;
    uint16_t skinFlags;
  } cases[] = {
      {"two stage-0 textures", {{1, {s, 0}}, {1, {o, 0}}}, {prim(), prim()}, BACTORFLAG_SINGLESTAGETEX,
       BACTORFLAG_FIXEDTEXTURE1 | BACTORFLAG_FIXEDTEXTURE2 | BACTORFLAG_TILING, BSOFTSKINFLAG_CLAMPED},
      {"one batch, both found", {{1, {s, d}}}, {prim()}, BACTORFLAG_FIXEDTEXTURE1 | BACTORFLAG_FIXEDTEXTURE2,
       BACTORFLAG_SINGLESTAGETEX | BACTORFLAG_NOTEXTURE, BSOFTSKINFLAG_CLAMPED},
      {"tiling, no textures", {{1, {0, 0}}, {1, {0, 0}}}, {prim(), prim(1)}, BACTORFLAG_TILING | BACTORFLAG_NOTEXTURE,
       BACTORFLAG_FIXEDTEXTURE1 | BACTORFLAG_FIXEDTEXTURE2, 0},
  };
  for (const Case& c : cases) {
    tools::ActrActor recipe;
    recipe.flags = BACTORFLAG_SOFTSKIN;
    recipe.roots.push_back(node("root"));
    tools::ActrSoftSkin skin;
    skin.vertexCount = 3;
    skin.vertices.assign(3 * 36, 0);
    skin.batches = c.batches;
    skin.prims = c.prims;
    // One solid batch is declared even in the rows with two batches. The class counts may fall
    // short of the batch count but not exceed it.
    skin.solidCount = 1;
    recipe.skin = skin;
    _TBActor* a = load(recipe);
    ASSERT_NE(a, nullptr) << c.name << log;
    EXPECT_EQ(a->flags & c.want, c.want) << c.name;
    EXPECT_EQ(a->flags & c.notWant, 0u) << c.name;
    EXPECT_EQ(a->skin.flags & BSOFTSKINFLAG_CLAMPED, c.skinFlags) << c.name;
    EXPECT_NE(a->skin.vertexBuffer, nullptr);
    EXPECT_NE(a->flags & BACTORFLAG_SOLIDPRIMS, 0u);
    drop(a);
  }
}

// The root has no solid batches in any of these rows, so the solid flag can only come from its
// patches. Heap space is compared for each kind to see that the patch grids are freed whatever the
// node is.
TEST_F(ActorTest, PatchesOnAnyNodeKindSetSolidPrimsAndAreReleased) {
  int largest = 0;
  for (uint8_t kind : {0, 1, 2, 3, 5, 6, 9}) {
    tools::ActrActor recipe;
    tools::ActrNode n = node("root", kind);
    // These three kinds get an empty mesh record, and the others go without one.
    if (kind == 2 || kind == 5 || kind == 6) n.mesh = tools::ActrMesh{};
    tools::ActrPatch p;
    p.controls.assign(16 * 36, 0);
    // Two patches, so that the check on patches[1] shows the fix-up going past the first.
    n.patches = std::vector<tools::ActrPatch>{p, p};
    recipe.roots.push_back(n);
    _TBPackageIndex* package = imageOf(tools::writeActor(recipe));
    // Taken after imageOf, since the package stays open until tear-down and must not count as
    // space the actor failed to give back.
    const int freeBefore = bkHeapFreeSpace(&largest);
    _TBActor* a = bLoadActorByCRC(package, tools::nameCrc("actor"));
    ASSERT_NE(a, nullptr) << int(kind);
    EXPECT_NE(a->flags & BACTORFLAG_SOLIDPRIMS, 0u) << int(kind);
    EXPECT_NE(a->root->patches->patches[1].grid, nullptr);
    bDeleteActor(a);
    EXPECT_EQ(bkHeapFreeSpace(&largest), freeBefore) << "kind " << int(kind);
  }
}

// Loads a mesh that is drawn from a display list and asks the host's record of patched images
// which texture sits at each offset.
TEST_F(ActorTest, AnAsyncMeshPatchesItsDisplayListTextures) {
  _TBTexture* skin = addTexture("skin");
  _TBTexture* detail = addTexture("detail");
  tools::ActrActor recipe;
  tools::ActrNode n = node("root", BACTORNODE_ASYNCMESH);
  tools::ActrMesh m;
  m.flags = BMESHFLAG_DISPLAYLIST;
  m.batches = {{1, {tools::nameCrc("skin"), 0}}, {1, {tools::nameCrc("detail"), tools::nameCrc("skin")}}};
  m.prims = {prim(), prim()};
  m.displayList.assign(64, 0);
  // There is one pair of byte offsets per batch, one offset per stage: batch 0 patches byte 5, and
  // batch 1 patches bytes 21 and 37. The 0 of batch 0 belongs to a stage without a texture and is
  // not patched, which the check at offset 0 confirms.
  m.textureOffsets = {{5, 0}, {21, 37}};
  m.solidCount = 2;
  n.mesh = m;
  recipe.roots.push_back(n);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  // The logged number is 2 although three places are patched, so it is not a count of patches.
  EXPECT_NE(log.find("Fixup 2 textures\n"), std::string::npos) << log;
  const _TBMesh& mesh = a->root->mesh;
  ASSERT_NE(mesh.displayList, nullptr);
  EXPECT_EQ(hostGDPatchedImage(mesh.displayList, 5), skin);
  EXPECT_EQ(hostGDPatchedImage(mesh.displayList, 21), detail);
  EXPECT_EQ(hostGDPatchedImage(mesh.displayList, 37), skin);
  EXPECT_EQ(hostGDPatchedImage(mesh.displayList, 0), nullptr);
  EXPECT_EQ(mesh.vertexBuffer, nullptr);  // drawn from the list
  // Copied out first, because mesh refers into the actor and cannot be read once drop() has
  // deleted it.
  const uint8_t* list = mesh.displayList;
  drop(a);
  EXPECT_EQ(hostGDPatchedImage(list, 5), nullptr);  // forgotten with the actor
}

// Loads two meshes while the display is marked as not started. The actor still loads, but without
// buffers neither mesh contributes its solid or alpha flag.
TEST_F(ActorTest, AFailedVertexBufferLeavesThatMeshsClassFlagsUnset) {
  tools::ActrActor recipe;
  tools::ActrNode n = node("root", BACTORNODE_MESH);
  n.mesh = triangleMesh({{1, {0, 0}}}, {prim()});
  tools::ActrNode second = node("arm", BACTORNODE_MESH);
  second.mesh = triangleMesh({{1, {0, 0}}}, {prim()});
  // triangleMesh counts its batches as solid. Moving this one to the alpha class gives each of the
  // two flags checked below a mesh that would otherwise set it.
  second.mesh->solidCount = 0;
  second.mesh->alphaCount = 1;
  n.children.push_back(second);
  recipe.roots.push_back(n);
  bDisplayInfo.started = 0;  // vertex buffers cannot be made
  _TBActor* a = load(recipe);
  // Restored before the assertion, since ASSERT_NE returns from the test on failure and tear-down
  // would then run with the display marked as stopped.
  bDisplayInfo.started = 1;
  ASSERT_NE(a, nullptr) << log;
  EXPECT_EQ(a->root->mesh.vertexBuffer, nullptr);
  EXPECT_EQ(a->flags & (BACTORFLAG_SOLIDPRIMS | BACTORFLAG_ALPHAPRIMS), 0u);
  EXPECT_EQ(a->nodes[1]->mesh.flags & BMESHFLAG_NOTEXTURE, BMESHFLAG_NOTEXTURE);  // the next mesh was still fixed up
}

// Records the calls of both hooks as text, in order, and compares the list after the load and
// again after deletion.
TEST_F(ActorTest, TheFrameworksHooksSeeKindOneEvents) {
  // Static because the lambdas capture nothing and could not reach a local variable. It outlives
  // the test body, so it is cleared for the case where the test runs again in one process.
  static std::vector<std::string> seen;
  seen.clear();
  fixupAnimationEventCallback = [](_TBActor*, _TBActorNode* n, _TBActorAnimEvent* e) {
    seen.push_back(std::string("fixup ") + e->name + (n->crc == tools::nameCrc("root") ? " root" : " ?"));
    // Written into the event at load and read back by the free hook, so "free script 3" shows that
    // both hooks see the same event record.
    e->user[0] = 3;
  };
  freeAnimationEventCallback = [](_TBActor*, _TBActorNode*, _TBActorAnimEvent* e) {
    seen.push_back(std::string("free ") + e->name + " " + std::to_string(e->user[0]));
  };
  tools::ActrActor recipe;
  tools::ActrNode n = node("root");
  // Kinds 0, 1 and 7: only "script", of kind 1, may reach the hooks.
  n.events = {{0, "engine", "", 0}, {1, "script", "go", 1}, {2, "other", "", 7}};
  recipe.roots.push_back(n);
  _TBActor* a = load(recipe);
  ASSERT_NE(a, nullptr) << log;
  EXPECT_EQ(seen, std::vector<std::string>{"fixup script root"});
  drop(a);
  EXPECT_EQ(seen, (std::vector<std::string>{"fixup script root", "free script 3"}));
}

// One row per fault: the writer's block, damaged; the load is refused with a log line.
TEST_F(ActorTest, DamagedBlocksAreRefused) {
  // The recipe holds at least one of each part that the rows damage: events, a descriptor, keys, a
  // patch and a clip group.
  tools::ActrActor recipe = meshAndPatch();
  recipe.roots[0].events = {{0, "step", "left", 0}};
  recipe.roots[0].mesh->descriptors[0] = tools::ActrDescriptor{};
  // A stride of 8 exactly holds two 4-byte values at 0 and 4. The rows that set an offset to 5 or
  // 6 therefore reach past the record, as 5 + 4 = 9.
  recipe.roots[0].mesh->descriptors[0]->stride = 8;
  recipe.roots[0].mesh->descriptors[0]->elements = {{1, 0}, {2, 4}};
  tools::ActrSegment walk;
  walk.crc = tools::nameCrc("walk");
  walk.start = 0;
  walk.end = 1024;
  walk.groupCrc = tools::nameCrc("moves");
  walk.groupSize = 2;
  // Copied after the group fields are set, so the two clips share group CRC and size and differ in
  // name and position. They are clips 1 and 2 of three, which is why a group size of 3 starting at
  // clip 1 runs past the table.
  tools::ActrSegment run = walk;
  run.crc = tools::nameCrc("run");
  run.groupPosition = 1;
  recipe.segments.push_back(walk);
  recipe.segments.push_back(run);
  tools::ActrLayout at;
  const std::vector<uint8_t> good = tools::writeActor(recipe, &at);
  // The undamaged block has to load, or the rows below could be refused for a reason other than
  // their damage.
  ASSERT_NE(load(good), nullptr) << log;

  // A second block for the display-list rows, as the first has none. Its list is 32 bytes long, so
  // the patch offset 4 is accepted, while 30 would leave only two bytes and is refused.
  tools::ActrActor async;
  tools::ActrNode an = node("root", BACTORNODE_ASYNCMESH);
  an.mesh = tools::ActrMesh{};
  an.mesh->flags = BMESHFLAG_DISPLAYLIST;
  an.mesh->batches = {{0, {0, 0}}};
  an.mesh->displayList.assign(32, 0);
  an.mesh->textureOffsets = {{4, 0}};
  async.roots.push_back(an);
  tools::ActrLayout asyncAt;
  const std::vector<uint8_t> asyncGood = tools::writeActor(async, &asyncAt);
  ASSERT_NE(load(asyncGood), nullptr) << log;

  using Bytes = std::vector<uint8_t>;
  // Writes big-endian, the byte order of the block. The parameter named at is a byte offset and
  // hides the layout of the same name.
  const auto put32 = [](Bytes& b, size_t at, uint32_t v) { bePut32(&b[at], v); };
  const uint32_t root = at.nodeAt[0], child = at.nodeAt[1];
  const uint32_t seg0 = at.segmentAt[0], walkAt = at.segmentAt[1], runAt = at.segmentAt[2];
  const uint32_t track = at.trackAt[0][0];
  // Each row edits a few bytes at offsets the writer reported or at fixed header positions. The
  // node count must match exactly: with two nodes, both 1 and 3 are refused. Key times must
  // strictly rise: the row for key order changes the second key's time from 2 to 0, equal to the
  // first. The row for an unterminated string relies on the string table ending the block, so that
  // its last byte is a terminator.
  struct Case {
    const char* name;
    bool async;
    std::function<void(Bytes&)> damage;
  } cases[] = {
      {"shorter than its header", false, [](Bytes& b) { b.resize(0x80); }},
      {"root outside", false, [&](Bytes& b) { put32(b, 0xA0, uint32_t(b.size())); }},
      {"node index past the count", false, [&](Bytes& b) { put32(b, child + 0x74, 2); }},
      {"negative node index", false, [&](Bytes& b) { put32(b, child + 0x74, 0xFFFFFFFFu); }},
      {"two nodes, one index", false, [&](Bytes& b) { put32(b, child + 0x74, 0); }},
      {"fewer nodes counted", false, [&](Bytes& b) { b[0xF1] = 1; }},
      {"more nodes counted", false, [&](Bytes& b) { b[0xF1] = 3; }},
      {"open ring", false, [&](Bytes& b) { put32(b, child + 0x110, 0); }},
      {"ring into the parent", false, [&](Bytes& b) { put32(b, child + 0x110, root); }},
      {"child is its own parent", false, [&](Bytes& b) { put32(b, child + 0x11C, root); }},
      {"segment table outside", false, [&](Bytes& b) { put32(b, 0xB8, 0x10000000u); }},
      {"segment outside", false, [&](Bytes& b) { put32(b, beGet32(&b[0xB4]), uint32_t(b.size() - 4)); }},
      {"segment ends before it starts", false, [&](Bytes& b) { put32(b, seg0 + 8, 0xFFFFFFFFu); }},
      {"more tracks than nodes", false, [&](Bytes& b) { put32(b, seg0 + 0x20, 3); }},
      {"track entry missing", false, [&](Bytes& b) { put32(b, beGet32(&b[seg0 + 0x28]), 0); }},
      {"key count past the block", false, [&](Bytes& b) { bePut16(&b[track], 0xFFFF); }},
      {"keys without an array", false, [&](Bytes& b) { put32(b, track + 8, 0); }},
      {"keys out of order", false, [&](Bytes& b) { bePut16(&b[beGet32(&b[track + 8]) + 8], 0); }},
      {"group of size 0", false, [&](Bytes& b) { b[walkAt + 0x1D] = 0; }},
      {"group past the table", false, [&](Bytes& b) { b[walkAt + 0x1D] = 3; b[runAt + 0x1D] = 3; }},
      {"group members apart", false, [&](Bytes& b) { put32(b, runAt + 0x18, 5); }},
      {"group position wrong", false, [&](Bytes& b) { b[runAt + 0x1C] = 0; }},
      {"event string outside", false, [&](Bytes& b) { put32(b, at.eventsAt[0] + 4, 0x7FFFFFF0u); }},
      {"event string unterminated", false, [&](Bytes& b) { b.back() = 'x'; }},
      {"negative event count", false, [&](Bytes& b) { put32(b, root + 0x7C, 0xFFFFFFFFu); }},
      {"event table outside", false, [&](Bytes& b) { put32(b, root + 0x7C, 0x01000000u); }},
      {"events without strings", false, [&](Bytes& b) { put32(b, 0xDC, 0); }},
      {"vertices past the block", false, [&](Bytes& b) { put32(b, at.meshAt[0], 0x00100000u); }},
      {"vertices without a layout", false, [&](Bytes& b) { b[0xD9] = BVERTTYPE_DISPLAYLIST; }},
      {"primitives past the block", false, [&](Bytes& b) { put32(b, at.batchesAt[0], 0x00100000u); }},
      {"negative primitive count", false, [&](Bytes& b) { put32(b, at.batchesAt[0], 0xFFFFFFFFu); }},
      {"class counts past the batches", false, [&](Bytes& b) { put32(b, at.meshAt[0] + 0x14, 2); }},
      {"descriptor of 25 elements", false, [&](Bytes& b) { b[at.descriptorAt[0]] = 25; }},
      {"descriptor element past its record", false, [&](Bytes& b) { b[at.descriptorAt[0] + 29] = 5; }},
      {"descriptor source past its record", false, [&](Bytes& b) { b[at.descriptorAt[0] + 53] = 6; }},
      {"descriptor records past the block", false, [&](Bytes& b) { put32(b, at.meshAt[0] + 0x70, 0x01000000u); }},
      {"patch count past the block", false, [&](Bytes& b) { put32(b, at.patchesAt[1], 0x00100000u); }},
      {"patch too large", false, [&](Bytes& b) { put32(b, at.patchesAt[1] + 16 + 8, 65); }},
      {"patch controls past the block", false, [&](Bytes& b) { put32(b, at.patchesAt[1] + 16 + 0x1C, 0x00100000u); }},
      {"patch without a control layout", false, [&](Bytes& b) { put32(b, at.patchesAt[1] + 16 + 0x10, 1); }},
      {"texture patch past the list", true, [&](Bytes& b) { put32(b, beGet32(&b[asyncAt.meshAt[0] + 0x68]), 30); }},
      {"display list past the block", true, [&](Bytes& b) { put32(b, asyncAt.meshAt[0] + 0x64, 0x00100000u); }},
  };
  for (const Case& c : cases) {
    // A fresh copy for each row keeps the damage from adding up. load() wraps the bytes in a newly
    // written package, so the package is intact and only the actor inside it is damaged.
    Bytes bytes = c.async ? asyncGood : good;
    c.damage(bytes);
    EXPECT_EQ(load(bytes), nullptr) << c.name;
    // Only the common start of the message is compared; what follows may differ from row to row.
    EXPECT_NE(log.find("bLoadActorByCRC: ERROR - actor 0x"), std::string::npos) << c.name << ": " << log;
  }
}

}  // namespace
