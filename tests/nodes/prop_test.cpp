// The prop node: its record (levels of detail, lightmap layers, the clients'
// kinds), its shadow actor, the bounds taken from the actor, showing, the
// render states and matrices of its passes, records it refuses, the frame's
// actor-prepare list and a deleted prop's actors leaving it.
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "actor/actor.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/view.h"
#include "framework/CFModeStack.h"
#include "framework/CFTransform.h"
#include "nodes/CFWorldNodeProp.h"
#include "platform/vi/vi_host.h"
#include "tests/framework/actor_resource_fixture.h"
#include "tests/support/log_capture.h"
#include "tools/world_writer.h"
#include "tools/world_writer_simulation.h"
#include "world/CFMode_World.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

namespace {

using actres::actor;

// The parts of the test meshes: solid, alpha.
constexpr uint32_t kSolid = BACTORFLAG_SOLIDPRIMS, kAlpha = BACTORFLAG_ALPHAPRIMS;
// Actor-resource flags the framework adds of itself: first preparation, animation data, tree.
constexpr uint32_t kOwnFlags = FACTOR_FIRST_PREP | FACTOR_ANIM_DATA | FACTOR_ANIM_TREE;

/// What a draw saw: the parts, the render states the passes set, the depth bias and the matrix's x offset.
struct Drawn {
  // The client is read from the instance's user pointer, so a test can tell which of a prop's
  // actors was drawn.
  const CFActorResource* actor;
  int parts;
  unsigned depthWrite, depthCompare, blending, blendMode, lighting, cull;
  float bias;
  float x;
};

// Each test gets a world with one sector and a mode stack whose current mode is that world. Draws
// land in the drawn list through a hook, so a test gives a prop its actors and parts, calls a
// render pass and then reads what reached the draw. The display is opened only by tests that ask
// for it.
struct PropTest : ActorResourceTest {
  // The draw hook captures nothing, so this static pointer is its only way to the running test's
  // list. It is set in SetUp and cleared in TearDown.
  static inline PropTest* self = nullptr;
  std::vector<Drawn> drawn;

  void SetUp() override {
    ActorResourceTest::SetUp();
    bkHeapEnablePooling(1);
    self = this;
    // The states, bias and matrix are copied at the moment of the draw, because a pass may put
    // them back before it returns.
    feActorHooks.drawInstance = [](_TBActorInstance* i, int parts) {
      const auto* client = static_cast<const CFActorResource*>(i->user);
      auto state = [](int id) { return bRenderState.current[id].value; };
      self->drawn.push_back({client, parts, state(BDRENDERSTATE_DEPTHWRITE), state(BDRENDERSTATE_DEPTHCOMPARE),
                             state(BDRENDERSTATE_BLENDING), state(BDRENDERSTATE_BLENDMODE),
                             state(BDRENDERSTATE_LIGHTING), state(BDRENDERSTATE_CULL), bViewInfo.depthBias,
                             i->worldMatrix[3][0]});
    };
    world = bkNew(0x100D) CFMode_World();
    ASSERT_NE(world, nullptr);
    sector = bkNew(0x100D) CFWorldSector("one", nullptr, world);
    // The table is the fixture's own member, a table of one entry, and not memory that belongs to
    // the world.
    world->sectorTable = &sector;
    world->sectorCount = 1;
    stack = new CFModeStack();
    feModeStack = stack;
    stack->currentMode = world;
  }
  // The order matters: nodes go first while their sector and world still exist, then the mode
  // stack, the sector and the world, and the display last. The base fixture is torn down after all
  // of them.
  void TearDown() override {
    while (sector->topLevelRing) sector->topLevelRing->Delete();
    stack->currentMode = nullptr;
    delete stack;
    feModeStack = nullptr;
    sector->Release();
    // The table pointer leads into this fixture, so the world is detached from it, and from the
    // sector just released, before its own release.
    world->sectorTable = nullptr;
    world->sectorCount = 0;
    world->Release();
    if (displayOpen) {
      // An open that failed leaves the display initialised but not open, so closing depends on the
      // flag while the shutdown runs either way.
      if (bDisplayInfo.flags & BDISPLAYFLAG_OPEN) bdCloseDisplay();
      bShutdownDisplay();
      hostViReset();
    }
    self = nullptr;
    ActorResourceTest::TearDown();
  }
  void openDisplay() {
    hostViReset();
    LogOf([&] {
      ASSERT_EQ(bInitDisplay(), 1);
      ASSERT_EQ(bdOpenDisplay(640, 480, 32, 24, BDISPLAYFLAG_NTSC), 1);
    });
    // A failed assertion above returns only from the lambda, so this line is still reached and
    // TearDown still shuts the display down.
    displayOpen = true;
  }
  /// A prop of the type read from the record (placed at x, scaled), checking the record's end exactly.
  CFWorldNodeProp* parse(const tools::WorldPropRecord& r, EFWorldNodeType type = FNODETYPE_PROP, float x = 0.0f,
                         const float* scale = nullptr) {
    tools::WorldNodeRecord node;
    node.transformKind = 1;
    node.placement.position[0] = x;
    if (scale)
      for (int k = 0; k < 3; ++k) node.placement.scale[k] = scale[k];
    tools::WorldScriptWriter w;
    // The 99 is a marker behind the record. A parse that reads one value too few or too many does
    // not find 99 as its next integer. Only the prop type gets the record's trailing value, as the
    // last argument of prop() says.
    w.node(node).advanced(tools::WorldAdvancedRecord{}).prop(r, type == FNODETYPE_PROP).integer(99);
    // The world reads from this buffer after the call, so the bytes live in a member until the
    // test ends. When the outer list grows, the inner vectors are moved and their storage stays
    // where it is.
    bytes.push_back(w.text());
    world->fBeginScript(bytes.back().data(), bytes.back().size());
    // The script holds a single node and no world header, so the version is supplied by hand
    // before the node is parsed.
    world->version = 124;
    auto* prop = bkNew(0x100D) CFWorldNodeProp(type);
    sector->AttachSiblingNode(prop, nullptr);
    prop->ParseNode(world);
    return prop;
  }
  /// parse() of the record, then its clients registered for the world from the package.
  CFWorldNodeProp* registeredProp(const tools::WorldPropRecord& r, float x = 0.0f, const float* scale = nullptr,
                                  const char* package = "meshes") {
    CFWorldNodeProp* prop = parse(r, FNODETYPE_PROP, x, scale);
    // Taking the marker here also checks the record's end, so callers of this helper must not
    // expect to read 99 again.
    EXPECT_EQ(world->fGetNextInt(), 99);
    prop->RegisterResourceClients(world, crc(package), crc(package));
    return prop;
  }
  /// The test meshes have no primitives: the loaded actor of the client is given the parts to draw.
  static void giveParts(CFActorResource* a, uint32_t parts) {
    // The instance exists only once the client is registered and its package is loaded, in either
    // order. A failure here ends this helper and not the calling test.
    ASSERT_NE(a->instance, nullptr);
    feActorHooks.instanceActor(a->instance)->flags |= parts;
    // The flags were changed behind the client's back, so what it derived from them for the render
    // passes has to be worked out again.
    a->RefreshRenderPassFlags();
  }
  static tools::WorldPropRecord record(std::vector<std::pair<std::string, float>> levels) {
    tools::WorldPropRecord r;
    r.levels = std::move(levels);
    return r;
  }
  CFMode_World* world = nullptr;
  CFWorldSector* sector = nullptr;
  CFModeStack* stack = nullptr;
  std::vector<std::vector<uint8_t>> bytes;
  bool displayOpen = false;
};

uint32_t lwr(const char* name) { return bkStringLwrCRC(name, 0); }

// Each row writes one record, parses it into a prop and compares the clients made by the parse
// alone; no package is loaded and nothing is registered.
TEST_F(PropTest, RecordsNameTheActorTheLightmapLayerAndTheClientKinds) {
  struct Row {
    const char* what;
    tools::WorldPropRecord r;
    EFWorldNodeType type;
    const char* main;  // null: no actor
    // The expected meshes in order of level, without the <nomesh> entries: the record <nomesh>,
    // near, far gives two levels, near and far.
    std::vector<const char*> meshes;
    const char* lightmap;  // null: no layer
    uint32_t flags;
    float distanceSquared;
  };
  // The record comes in by value, so the change is made to a copy and a row can be written as one
  // expression.
  auto with = [](tools::WorldPropRecord r, auto change) {
    change(r);
    return r;
  };
  const Row rows[] = {
      {"no draw distance: the count comes next", record({{"crate", 0.0f}}), FNODETYPE_PROP, "crate", {"crate"},
       nullptr, FPROP_STATICACTORFLAGS, 0.0f},
      {"a draw distance is squared",
       with(record({{"crate", 0.0f}}), [](auto& r) { r.hasDrawDistance = true, r.drawDistance = 30.0f; }),
       FNODETYPE_PROP, "crate", {"crate"}, nullptr, FPROP_STATICACTORFLAGS, 900.0f},
      {"only <nomesh>: no actor", with(record({{"<nomesh>", 0.0f}, {"<nomesh>", 50.0f}}), [](auto& r) {
         // With no actor made, the flags column of this row is never compared; the row checks that
         // both clients stay null and no bounds are pending.
         r.unscaledActor = 1;
       }), FNODETYPE_PROP, nullptr, {}, nullptr, 0, 0.0f},
      {"lightmapped: the layer keeps the name",
       with(record({{"rock.lmp01", 0.0f}}), [](auto& r) { r.lightmapped = 1; }), FNODETYPE_PROP, "rock01",
       {"rock01"}, "rock.lmp01", FPROP_STATICACTORFLAGS, 0.0f},
      {"not lightmapped: the name stays", record({{"rock.lmp01", 0.0f}}), FNODETYPE_PROP, "rock.lmp01",
       {"rock.lmp01"}, nullptr, FPROP_STATICACTORFLAGS, 0.0f},
      {"the first usable entry names the actor", record({{"<nomesh>", 0.0f}, {"near", 0.0f}, {"far", 200.0f}}),
       FNODETYPE_PROP, "near", {"near", "far"}, nullptr, FPROP_STATICACTORFLAGS, 0.0f},
      {"animated", with(record({{"hero", 0.0f}}), [](auto& r) { r.animationSlots = 4; }), FNODETYPE_PROP, "hero",
       {"hero"}, nullptr, FPROP_ANIMATEDACTORFLAGS, 0.0f},
      {"animation tree", with(record({{"hero", 0.0f}}), [](auto& r) { r.animationSlots = 4, r.useAnimTree = 1; }),
       FNODETYPE_PROP, "hero", {"hero"}, nullptr, FPROP_ANIMATEDACTORFLAGS, 0.0f},
      {"another type: no trailing value", record({{"crate", 0.0f}}), FNODETYPE_SIMULATIONOBJECT, "crate",
       {"crate"}, nullptr, FPROP_STATICACTORFLAGS, 0.0f},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    CFWorldNodeProp* prop = parse(row.r, row.type);
    EXPECT_EQ(world->fGetNextInt(), 99);
    EXPECT_FALSE(world->fFailed());
    // A distance of 30 in the record is kept as 30 * 30 = 900, and a record without one gives 0.
    EXPECT_FLOAT_EQ(prop->maxDistanceSquared, row.distanceSquared);
    CFActorResource* a = prop->actorResource;
    // This must stop the test on a mismatch, since the checks below dereference the actor or the
    // row's name.
    ASSERT_EQ(a != nullptr, row.main != nullptr);
    // Bounds wait for an actor's box, so the pending flag goes with having an actor.
    EXPECT_EQ((prop->propFlags & FPROP_BOUNDSPENDING) != 0, row.main != nullptr);
    if (a) {
      EXPECT_EQ(a->nameCRC, lwr(row.main));
      ASSERT_EQ(a->levelCount, int(row.meshes.size()));
      for (size_t l = 0; l < row.meshes.size(); ++l) EXPECT_EQ(a->meshNames[l], lwr(row.meshes[l]));
      // The framework's own flags are masked out so that only those chosen by the prop are
      // compared; the two animation flags among them are checked next, straight from the record.
      EXPECT_EQ(a->actorFlags & ~kOwnFlags, row.flags);
      EXPECT_EQ((a->actorFlags & FACTOR_ANIM_DATA) != 0, row.r.animationSlots != 0);
      EXPECT_EQ((a->actorFlags & FACTOR_ANIM_TREE) != 0, row.r.useAnimTree != 0);
      EXPECT_EQ(a->ownerNode, prop);
      // The pointers are compared and not the values: the actor uses the prop's own transform, so
      // it follows when the prop moves.
      EXPECT_EQ(a->transform, prop->currentTransform);
    }
    CFActorResource* layer = prop->lightmapActorResource;
    ASSERT_EQ(layer != nullptr, row.lightmap != nullptr);
    if (layer) {
      // The layer is looked up under the full name while the main actor loses the ".lmp" part:
      // "rock.lmp01" gives a layer "rock.lmp01" and an actor "rock01".
      EXPECT_EQ(layer->nameCRC, lwr(row.lightmap));
      ASSERT_EQ(layer->levelCount, 1);
      EXPECT_EQ(layer->meshNames[0], lwr(row.lightmap));
    }
    // The rows share one sector, so each prop is removed before the next is attached.
    prop->Delete();
  }
}

TEST_F(PropTest, AShadowMeshIsAnActorOfItsOwnMadeWhenTheClientsRegister) {
  tools::WorldPropRecord r = record({{"crate", 0.0f}});
  r.castsShadow = 1;
  r.shadowMesh = "shade";
  CFWorldNodeProp* prop = registeredProp(r);
  // Casting a shadow makes the prop ask for the extra pass, the one whose Render_Extra draws
  // shadows.
  EXPECT_NE(prop->pollingFlags & FPOLL_EXTRA, 0u);
  ASSERT_NE(prop->shadowResource, nullptr);
  EXPECT_NE(prop->shadowResource, prop->actorResource);
  EXPECT_EQ(prop->shadowResource->nameCRC, lwr("shade"));
  EXPECT_EQ(prop->shadowResource->actorFlags & ~kOwnFlags, FPROP_SHADOWACTORFLAGS);
  // A second prop with the same shadow shares it.
  CFWorldNodeProp* other = registeredProp(r);
  EXPECT_EQ(other->shadowResource, prop->shadowResource);
  // One reference for each of the two props, so deleting either must leave the shadow alive for
  // the other.
  EXPECT_EQ(prop->shadowResource->refCount, 2);
}

TEST_F(PropTest, ACasterWithoutAShadowMeshIsItsOwnShadowDrawnOncePerRigLight) {
  tools::WorldPropRecord r = record({{"crate", 0.0f}});
  r.castsShadow = 1;
  CFWorldNodeProp* prop = registeredProp(r, 3.0f);
  ASSERT_EQ(prop->shadowResource, prop->actorResource);
  // The prop holds the same actor twice, once as its actor and once as its shadow, and each hold
  // has to be given back.
  EXPECT_EQ(prop->actorResource->refCount, 2);
  loadActors("meshes", {{"crate", actor()}});
  giveParts(prop->actorResource, kSolid);
  world->lightingRig = world->CreateLightingRig(4, 10);
  ASSERT_NE(world->lightingRig, nullptr);
  // The rig was created with 4 and only 3 are marked used; the three draws expected below show
  // that the number in use decides.
  world->lightingRig->used = 3;
  // No view is culled in these tests, so the result that lets the prop draw is set by hand.
  prop->frustumResult = 1;
  prop->Render_Extra(nullptr);
  ASSERT_EQ(drawn.size(), 3u);
  for (const Drawn& d : drawn) {
    EXPECT_EQ(d.actor, prop->actorResource);
    EXPECT_EQ(d.parts, 1);
    EXPECT_EQ(d.lighting, 1u);
  }
  EXPECT_FLOAT_EQ(prop->actorResource->transform->position[0], 3.0f);
}

TEST_F(PropTest, BoundsComeFromTheActorsBoxOnceItsInstanceExists) {
  // Only x is scaled, so the expected radii show the factor of 2 while the box itself is expected
  // unscaled.
  const float scale[3] = {2.0f, 1.0f, 1.0f};
  struct Row {
    const char* what;
    float min[3], max[3];
    bool drawDistance;
    // The distance from the origin to the box's farthest corner, times the scale. In the first row
    // that corner is (2, 3, 1), so the radius is 2 * sqrt(4 + 9 + 1), about 7.48.
    float radius;
    // Expected only where a draw distance meets a box lying wholly far to one side. The same box
    // without a draw distance, and a box reaching from -600 to 600, leave the flag clear.
    bool fromBoxCentre;
  };
  const Row rows[] = {
      {"scaled radius", {-1, -1, -1}, {2, 3, 1}, false, 2.0f * std::sqrt(14.0f), false},
      {"far box with a draw distance", {501, 0, 0}, {502, 1, 1}, true, 2.0f * std::sqrt(502.0f * 502 + 2), true},
      {"far box without one", {501, 0, 0}, {502, 1, 1}, false, 2.0f * std::sqrt(502.0f * 502 + 2), false},
      {"box across the cube", {-600, 0, 0}, {600, 1, 1}, true, 2.0f * std::sqrt(600.0f * 600 + 2), false},
  };
  int index = 0;
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // Each row has a mesh and package of its own. A name used again would already be loaded, and
    // the check that there are no bounds without an instance would fail.
    const std::string name = "box" + std::to_string(index++);
    tools::WorldPropRecord r = record({{name, 0.0f}});
    r.hasDrawDistance = row.drawDistance;
    r.drawDistance = 100.0f;
    CFWorldNodeProp* prop = registeredProp(r, 0.0f, scale, name.c_str());
    EXPECT_EQ(prop->CalculateBounds(), 0);  // no instance yet
    tools::ActrActor shape = actor();
    for (int k = 0; k < 3; ++k) shape.boxMin[k] = row.min[k], shape.boxMax[k] = row.max[k];
    loadActors(name, {{name, shape}});
    ASSERT_NE(prop->actorResource->instance, nullptr);
    EXPECT_EQ(prop->CalculateBounds(), 1);
    // The tolerance grows with the radius: about 1 for the far box, whose radius is about 1004.
    EXPECT_NEAR(prop->boundingRadius, row.radius, 1e-3f * row.radius);
    EXPECT_FLOAT_EQ(prop->boundsMin[0], row.min[0]);
    EXPECT_FLOAT_EQ(prop->boundsMax[1], row.max[1]);
    EXPECT_EQ((prop->nodeFlags & FNODE_DISTANCETOBOUNDS) != 0, row.fromBoxCentre);
  }
}

// Counts the actor's updates: showing a hidden prop brings the actor up to date at once.
struct CountingActor : CFActorResource {
  using CFActorResource::CFActorResource;
  // The step is noted before the real update runs, so the actor still behaves as usual.
  int Update(float dt) override {
    steps.push_back(dt);
    return CFActorResource::Update(dt);
  }
  std::vector<float> steps;
};
// Parsing makes the main actor through CreateActorResource, so overriding it is enough to put a
// counting actor into the prop.
struct CountingProp : CFWorldNodeProp {
  CountingProp() : CFWorldNodeProp(FNODETYPE_PROP) {}
  CFActorResource* CreateActorResource(unsigned int packageCrc, char* name) override {
    return bkNew(0x1001) CountingActor(packageCrc, name, 0, FPROP_STATICACTORFLAGS);
  }
};

// The script is built here and not by parse(), because parse() makes a plain prop and this test
// needs the counting one.
TEST_F(PropTest, ShowingAHiddenPropUpdatesItsActorWithNoTimeFirst) {
  tools::WorldScriptWriter w;
  tools::WorldNodeRecord node;
  node.transformKind = 1;
  w.node(node).advanced(tools::WorldAdvancedRecord{}).prop(record({{"crate", 0.0f}}), true);
  bytes.push_back(w.text());
  world->fBeginScript(bytes.back().data(), bytes.back().size());
  world->version = 124;
  auto* prop = bkNew(0x100D) CountingProp();
  sector->AttachSiblingNode(prop, nullptr);
  prop->ParseNode(world);
  // The cast holds because CountingProp makes no other kind of actor.
  auto* a = static_cast<CountingActor*>(prop->actorResource);
  ASSERT_NE(a, nullptr);
  ASSERT_NE(prop->nodeFlags & FNODE_SHOWN, 0u);
  prop->ShowNode(1);  // shown already
  prop->ShowNode(0);
  // Neither showing a prop that is already shown nor hiding it may touch the actor; only the
  // change from hidden to shown does.
  EXPECT_TRUE(a->steps.empty());
  prop->ShowNode(1);
  EXPECT_EQ(a->steps, std::vector<float>{0.0f});
  EXPECT_NE(prop->nodeFlags & FNODE_SHOWN, 0u);
}

TEST_F(PropTest, PassesSetTheirRenderStatesAndTheLightmapLayerRestoresThem) {
  openDisplay();
  struct Row {
    const char* what;
    int lit;
    // With this set the pass must leave alone whatever states it finds, so the row's expected
    // values are the ones set up before the pass.
    bool keep;
    unsigned depthWrite, depthCompare, blending, blendMode, lighting;
  };
  // Before each pass: depth write 0, compare "always", blending on, blend mode 3, lighting on.
  const Row rows[] = {
      {"lit", 1, false, 1, BDCOMPARE_LESSEQUAL, 0, 0, 1},
      {"unlit", 0, false, 1, BDCOMPARE_LESSEQUAL, 0, 0, 0},
      {"keep render states", 0, true, 0, BDCOMPARE_ALWAYS, 1, 3, 1},
  };
  // The package is loaded before the props register here, so their instances exist at once and can
  // be given parts.
  loadActors("meshes", {{"crate", actor()}, {"crate.lmp", actor()}});
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // One name yields both actors: "crate" for the prop and "crate.lmp" for its layer, so the
    // package holds both.
    tools::WorldPropRecord r = record({{"crate.lmp", 0.0f}});
    r.lightmapped = 1;
    r.lit = row.lit;
    CFWorldNodeProp* prop = registeredProp(r);
    giveParts(prop->actorResource, kSolid);
    giveParts(prop->lightmapActorResource, kSolid);
    if (row.keep) prop->nodeFlags |= FNODE_KEEPRENDERSTATES;
    prop->frustumResult = 1;
    // Depth write, compare, blending and blend mode start at values the pass does not want, so the
    // expected ones can come only from the pass itself. Setting them again for each row also
    // removes what the row before left.
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_ALWAYS, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, 3, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
    drawn.clear();
    prop->Render_Midground(nullptr);
    // The order is part of the check: the main actor first, the layer over it second.
    ASSERT_EQ(drawn.size(), 2u);
    const Drawn& main = drawn[0];
    EXPECT_EQ(main.actor, prop->actorResource);
    EXPECT_EQ(main.depthWrite, row.depthWrite);
    EXPECT_EQ(main.depthCompare, row.depthCompare);
    EXPECT_EQ(main.blending, row.blending);
    EXPECT_EQ(main.blendMode, row.blendMode);
    EXPECT_EQ(main.lighting, row.lighting);
    EXPECT_FLOAT_EQ(main.bias, 0.0f);
    const Drawn& layer = drawn[1];
    EXPECT_EQ(layer.actor, prop->lightmapActorResource);
    EXPECT_EQ(layer.parts, 1);
    EXPECT_FLOAT_EQ(layer.bias, -0.02f);
    // The layer's states are the same in every row, even where the node keeps render states,
    // because that setting covers only the main actor's draw.
    EXPECT_EQ(layer.blending, 1u);
    EXPECT_EQ(layer.depthWrite, 0u);
    EXPECT_EQ(layer.depthCompare, unsigned(BDCOMPARE_LESSEQUAL));
    EXPECT_EQ(layer.blendMode, 2u);
    EXPECT_EQ(layer.cull, 1u);
    // Blending and depth writes come back as the main actor had them, unlocked; the bias goes.
    EXPECT_EQ(bRenderState.current[BDRENDERSTATE_BLENDING].value, row.blending);
    // The restored values differ by row: depth write returns to 1 after a lit prop and to 0 where
    // states are kept. Restoring fixed defaults would fail one of them.
    EXPECT_EQ(bRenderState.current[BDRENDERSTATE_DEPTHWRITE].value, row.depthWrite);
    // The render states are global, so a lock left behind would reach past this prop into later
    // draws.
    EXPECT_EQ(bRenderState.lock[BDRENDERSTATE_BLENDING], 0);
    EXPECT_EQ(bRenderState.lock[BDRENDERSTATE_DEPTHWRITE], 0);
    EXPECT_FLOAT_EQ(bViewInfo.depthBias, 0.0f);
    prop->Delete();
  }
}

TEST_F(PropTest, TheForegroundPassDrawsAlphaPartsWithItsOwnStates) {
  openDisplay();
  loadActors("meshes", {{"glass", actor()}});
  tools::WorldPropRecord r = record({{"glass", 0.0f}});
  r.lit = 1;
  CFWorldNodeProp* prop = registeredProp(r);
  giveParts(prop->actorResource, kAlpha);
  // A value other than 1 is used so that the last check can show it being handed on to the
  // instance as its visibility.
  prop->frustumResult = 2;
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 1, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  prop->Render_Midground(nullptr);
  EXPECT_TRUE(drawn.empty());  // no solid or colour-keyed parts
  prop->Render_Foreground(nullptr);
  ASSERT_EQ(drawn.size(), 1u);
  // The draw is asked for the alpha parts, passed as 4, where the solid passes of the other tests
  // get 1.
  EXPECT_EQ(drawn[0].parts, 4);
  EXPECT_EQ(drawn[0].depthWrite, 0u);
  EXPECT_EQ(drawn[0].depthCompare, unsigned(BDCOMPARE_LESSEQUAL));
  EXPECT_EQ(drawn[0].blending, 1u);
  EXPECT_EQ(drawn[0].lighting, 1u);
  EXPECT_EQ(prop->actorResource->instance->visibility, 2);
}

// The view's matrix moves x by 10 and the prop stands at 1, so the draw sees 11 and the instance
// is back at 1 afterwards. Without the undo, a second pass through the same view would draw at 21.
TEST_F(PropTest, ATransformingPortalsMatrixIsAppliedForTheDrawThenUndone) {
  openDisplay();
  loadActors("meshes", {{"crate", actor()}});
  CFWorldNodeProp* prop = registeredProp(record({{"crate", 0.0f}}), 1.0f);
  giveParts(prop->actorResource, kSolid);
  prop->frustumResult = 1;
  TFRoomViewInfo view;
  // The view is a plain local, so it is reset before the two fields this test needs are filled in.
  fResetRoomView(&view);
  view.viewFlags = FROOMVIEW_TRANSFORMED;
  view.returnMatrix[3][0] = 10.0f;
  prop->Render_Midground(&view);
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_FLOAT_EQ(drawn[0].x, 11.0f);
  EXPECT_FLOAT_EQ(prop->actorResource->instance->worldMatrix[3][0], 1.0f);
  drawn.clear();
  prop->Render_Midground(nullptr);  // a plain view leaves the matrix alone
  ASSERT_EQ(drawn.size(), 1u);
  EXPECT_FLOAT_EQ(drawn[0].x, 1.0f);
}

TEST_F(PropTest, AReplicaHoldsClientsAndARigOfItsOwn) {
  loadActors("meshes", {{"crate", actor()}, {"crate.lmp", actor()}});
  tools::WorldPropRecord r = record({{"crate.lmp", 0.0f}});
  r.lightmapped = 1;
  r.castsShadow = 1;
  r.lit = 1;
  r.maxLights = 4;
  r.ownLightingRig = 1;
  CFWorldNodeProp* prop = registeredProp(r);
  ASSERT_EQ(prop->shadowResource, prop->actorResource);
  ASSERT_NE(prop->lightingRig, nullptr);
  // The copy joins the sector before it is filled, just as parse() attaches a prop before reading
  // its record.
  auto* copy = bkNew(0x100D) CFWorldNodeProp(FNODETYPE_PROP);
  sector->AttachSiblingNode(copy, nullptr);
  prop->fReplicateNodeData(copy);
  // A copy has to work out its bounds from its own actor, so they are pending whatever the
  // source's state.
  EXPECT_EQ(copy->propFlags, prop->propFlags | FPROP_BOUNDSPENDING);
  ASSERT_NE(copy->lightingRig, nullptr);
  // The rigs must be separate objects, with the capacity of 4 taken from the record's maxLights.
  EXPECT_NE(copy->lightingRig, prop->lightingRig);
  EXPECT_EQ(copy->lightingRig->capacity, 4);
  for (CFActorResource* CFWorldNodeProp::*client :
       {&CFWorldNodeProp::actorResource, &CFWorldNodeProp::lightmapActorResource, &CFWorldNodeProp::shadowResource}) {
    ASSERT_NE(copy->*client, nullptr);
    EXPECT_NE(copy->*client, prop->*client);
    // Owner and transform must lead to the copy. A client still pointing at the source would move
    // with it and be left dangling when the source is deleted.
    EXPECT_EQ((copy->*client)->ownerNode, copy);
    EXPECT_EQ((copy->*client)->transform, copy->currentTransform);
  }
  EXPECT_NE(copy->shadowResource, copy->actorResource);  // the source's own shadow becomes a replica of its own
  copy->RegisterResourceClients(world, crc("meshes"), crc("meshes"));
  // Replicated clients start out unregistered, so their instances are expected only after the copy
  // registers them itself.
  EXPECT_NE(copy->actorResource->instance, nullptr);
  EXPECT_NE(copy->lightmapActorResource->instance, nullptr);
  EXPECT_NE(copy->shadowResource->instance, nullptr);
}

TEST_F(PropTest, BadRecordsAreRefusedOrCutWithALogLine) {
  const std::string longName(70, 'm');
  struct Row {
    const char* what;
    tools::WorldPropRecord r;
    // True when the parse must fail the whole world script; false when the record is accepted with
    // a shortened name.
    bool refused;
    const char* logged;
  };
  auto with = [](tools::WorldPropRecord r, auto change) {
    change(r);
    return r;
  };
  // The level counts here are set apart from the levels in the record: one level is written while
  // the script claims 1000, or the largest 32-bit integer.
  const Row rows[] = {
      {"long mesh name", record({{longName, 0.0f}}), false, "cut to 63 characters"},
      {"level count past the record", with(record({{"a", 0.0f}}), [](auto& r) { r.levelCount = 1000; }), true,
       "more levels of detail than the script holds"},
      {"huge level count", with(record({{"a", 0.0f}}), [](auto& r) { r.levelCount = 0x7FFFFFFF; }), true,
       "more levels of detail"},
      {"33 lights", with(record({{"a", 0.0f}}), [](auto& r) { r.maxLights = 33; }), true, "lighting rig of 33"},
      {"negative lights", with(record({{"a", 0.0f}}), [](auto& r) { r.maxLights = -1; }), true,
       "lighting rig of -1"},
      {"negative animation slots", with(record({{"a", 0.0f}}), [](auto& r) { r.animationSlots = -2; }), true,
       "animation slot count outside 0 to 127: -2"},
  };
  for (const Row& row : rows) {
    SCOPED_TRACE(row.what);
    // A refused row leaves the world in its failed state, so the state is set again for each row.
    world->state = FWORLDSTATE_PARSINGSCRIPT;
    CFWorldNodeProp* prop = nullptr;
    const std::string log = LogOf([&] { prop = parse(row.r); });
    EXPECT_NE(log.find(row.logged), std::string::npos) << log;
    EXPECT_EQ(world->state == FWORLDSTATE_PARSEFAILED, row.refused);
    // Only an accepted record is read to its end, so the marker and the actor are checked for that
    // case alone. The 70-letter name is cut to 63, and the CRC is that of the cut name.
    if (!row.refused) {
      EXPECT_EQ(world->fGetNextInt(), 99);
      ASSERT_NE(prop->actorResource, nullptr);
      EXPECT_EQ(prop->actorResource->nameCRC, lwr(longName.substr(0, 63).c_str()));
    }
    // Refused props pass through here too, so a half-read prop must be deletable.
    prop->Delete();
  }
}

TEST_F(PropTest, AFramesActorsPastTheListAreNotQueuedAndSaidOnce) {
  loadActors("meshes", {{"crate", actor()}});
  tools::WorldPropRecord r = record({{"crate", 0.0f}});
  r.castsShadow = 1;
  CFWorldNodeProp* prop = registeredProp(r);
  // Null entries are accepted and serve as filler, leaving exactly one free place.
  for (int i = 0; i < FWORLD_ACTORPREPARELISTSIZE - 1; ++i) ASSERT_EQ(world->fQueueActorPreparation(nullptr), 1);
  const std::string log = LogOf([&] {
    prop->Update();  // its actor takes the last entry, its shadow finds the list full
    prop->Update();
  });
  EXPECT_EQ(world->actorPrepareCount, FWORLD_ACTORPREPARELISTSIZE);
  EXPECT_EQ(world->actorPrepareList[FWORLD_ACTORPREPARELISTSIZE - 1], prop->actorResource);
  size_t lines = 0;
  // Counts every occurrence of the phrase; searching on from at + 1 keeps the loop from finding
  // the same one again.
  for (size_t at = log.find("actors to prepare"); at != std::string::npos; at = log.find("actors to prepare", at + 1))
    ++lines;
  EXPECT_EQ(lines, 1u) << log;
  // Empties the list so that the filler entries are gone before TearDown deletes the prop.
  world->actorPrepareCount = 0;
}

// A deleted prop's actors leave the frame's actor-prepare list, its shadow actor too: the world prepares the
// list after the nodes' update, when a shadow left there would already be freed.
TEST_F(PropTest, DeletingAPropTakesAllItsActorsOffThePrepareList) {
  loadActors("meshes", {{"crate", actor()}, {"crate.lmp", actor()}, {"shade", actor()}});
  tools::WorldPropRecord r = record({{"crate.lmp", 0.0f}});
  r.lightmapped = 1;
  r.castsShadow = 1;
  r.shadowMesh = "shade";
  CFWorldNodeProp* keep = registeredProp(record({{"crate", 0.0f}}));
  CFWorldNodeProp* prop = registeredProp(r);
  ASSERT_NE(prop->shadowResource, nullptr);
  ASSERT_EQ(prop->shadowResource->refCount, 1);  // this prop's alone: freed with it
  world->actorPrepareCount = 0;
  keep->Update();
  prop->Update();
  // Kept only to compare addresses: the shadow is freed by the delete below, so this pointer must
  // not be dereferenced after it.
  const CFActorResource* shadow = prop->shadowResource;
  // Without this the checks after the delete could pass simply because the actors were never
  // queued.
  ASSERT_GE(world->actorPrepareCount, 3);
  prop->Delete();
  for (int i = 0; i < world->actorPrepareCount; ++i) {
    EXPECT_NE(world->actorPrepareList[i], shadow);
    world->actorPrepareList[i]->PrepareNodes();  // as the world does after the update
  }
  // Removal closes the gaps: the other prop's actor is the one entry left and stands at the front.
  EXPECT_EQ(world->actorPrepareCount, 1);
  EXPECT_EQ(world->actorPrepareList[0], keep->actorResource);
}

}  // namespace

namespace {
// With the world's packages in, a prop whose actor none of them holds says so once, naming the actor and the
// node; a prop whose actor was found says nothing.
TEST_F(PropTest, AnActorOnNoPackageIsSaidOnceByNameAndNode) {
  // The node's name is taken from the world while the prop is parsed and registered. It is changed
  // and then nulled before the message appears, so the prop cannot depend on it later.
  world->nodeName = "Ghost";
  // The unusable first entry checks that the message names the actor really looked for, "nosuch".
  CFWorldNodeProp* ghost = parse(record({{"<nomesh>", 0.0f}, {"nosuch", 0.0f}}));
  EXPECT_EQ(world->fGetNextInt(), 99);
  ghost->RegisterResourceClients(world, crc("meshes"), crc("meshes"));
  world->nodeName = "Crate";
  CFWorldNodeProp* crate = registeredProp(record({{"crate", 0.0f}}));
  world->nodeName = nullptr;
  loadActors("meshes", {{"crate", actor()}});
  // The silence expected of this prop means something only if its actor was really found.
  ASSERT_TRUE(crate->actorResource->IsLoaded());
  LogCapture log;
  // The notice goes to both props twice, so a message that was not held to once would show up
  // doubled.
  for (int i = 0; i < 2; ++i) {
    ghost->GlobalPackageLoaded();
    crate->GlobalPackageLoaded();
  }
  // The whole log is compared, which also proves that the prop with an actor wrote nothing.
  EXPECT_EQ(log.Text(),
            "CFWorldNodeProp: ERROR - actor \"nosuch\" of node \"Ghost\" is on no package: the prop runs without it\n");
}
}  // namespace
