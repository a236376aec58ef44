// The prop base and its two root classes: the classes' family, references,
// copies and defaults; the last fix-up's layers and opacity; the render
// passes a class asks for; the outline by apparent size; the per-frame
// scroll, colour blend, alpha-edge pulse and fades; teleports; the costume a
// class selects from the main character's loader table; and the environment
// texture, shared between classes and deployed where a later value says; the
// environment matrix of each kind, and the draw putting back what it changed.
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <string>

#include "actor/actorinstance.h"
#include "actor/lights.h"
#include "actor/rendermodes.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"

#include "framework/CFActorResource.h"
#include "framework/CFCamera.h"
#include "framework/CFRenderParms.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTextureResource.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/MainCharacterLoaderInfo.h"
#include "game/core/SectorSettings.h"
#include "game/entityclasses/props/CECPropBase.h"
#include "game/props/CFadePropMesh.h"
#include "game/props/CPropBase.h"
#include "game/script/fWorldTables.h"
#include "kernel/maths/gcmatrix.h"
#include "nodes/CFWorldNodeLight.h"
#include "platform/gx/gx_record.h"
#include "tests/world/world_fixture.h"
#include "tools/world_writer_classes.h"
#include "tools/world_writer_verbs.h"

namespace {

struct PropBaseTest : WorldTest {
  void SetUp() override {
    WorldTest::SetUp();
    frSetEntityClassTable(&fGameEntityClassTable());
    LogOf([] { frInitRuntimeEx(fGameEntityClassTable().count); });
    CFSystem::deltaTSeconds = 1.0f / 60.0f;
    sector = addSector("Hall");
  }
  void TearDown() override {
    for (CPropBase* p : props) delete p;
    for (CFEntityClass* c : classes) frReleaseEntityClass(c);
    if (camera) delete camera;
    fCurrentCamera = nullptr;
    frShutdownRuntime();
    frSetEntityClassTable(nullptr);
    WorldTest::TearDown();
  }
  CFEntityClass* privateClass(EFEntityClassId id = FENTCLASS_PROPBASE) {
    CFEntityClass* c = frGetEntityClass(fGlobalEntityClasses[id]->nameCrc, 1);
    classes.push_back(c);
    return c;
  }
  /// A prop of a private prop-base class (or none; the node releases it), with a static actor when asked.
  CPropBase* prop(bool withClass, bool withActor) {
    CPropBase* p = GAME_NEW CPropBase();
    props.push_back(p);
    if (withClass) p->CFWorldNode::entityClass = frGetEntityClass(fGlobalEntityClasses[FENTCLASS_PROPBASE]->nameCrc, 1);
    if (withActor) p->actorResource = bkNew(0x100D) CFActorResource(0u, "crate", 0, FPROP_STATICACTORFLAGS);
    return p;
  }
  static TECPropBaseParameters& settings(CPropBase* p) { return *p->PropSettings(); }
  void placeCamera(float x, float y, float z) {
    if (!camera) camera = bkNew(0x100D) CFCamera();
    camera->transform->position[0] = x;
    camera->transform->position[1] = y;
    camera->transform->position[2] = z;
    fCurrentCamera = camera;
  }
  CFWorldNode* named(uint32_t crc) {
    auto* n = bkNew(0x100D) CFWorldNode(FNODETYPE_NODE, 0);
    n->nameCrc = crc;
    sector->AttachSiblingNode(n, nullptr);
    return n;
  }
  CFWorldSector* sector = nullptr;
  CFCamera* camera = nullptr;
  std::vector<CPropBase*> props;
  std::vector<CFEntityClass*> classes;
};

}  // namespace

TEST_F(PropBaseTest, TheTwoRootClassesFamilyReferencesCopiesAndDefaults) {
  CFEntityClass* object = fGlobalEntityClasses[FENTCLASS_GAMEOBJECT];
  CFEntityClass* base = fGlobalEntityClasses[FENTCLASS_PROPBASE];
  EXPECT_TRUE(object->HasParentClass(FENTCLASS_PROPBASE));
  EXPECT_FALSE(object->HasParentClass(FENTCLASS_GAMEOBJECT));
  EXPECT_FALSE(base->HasParentClass(FENTCLASS_PROPBASE));
  EXPECT_EQ(base->nodeClassCrc, 0x7B6EEA8Bu);  // "CPropBase"
  EXPECT_EQ(fPropBaseSettings(object), reinterpret_cast<TECPropBaseParameters*>(
                                           static_cast<CECDescribedEntityClass*>(object)->Parameters()));
  EXPECT_EQ(fPropBaseSettings(fGlobalEntityClasses[80]), nullptr);

  // The factory's instance holds the defaults.
  const TECGameObjectParameters& d =
      *reinterpret_cast<const TECGameObjectParameters*>(static_cast<CECDescribedEntityClass*>(object)->Parameters());
  EXPECT_EQ(d.prop.renderLayerSet, -1);
  EXPECT_EQ(d.prop.outlineScalesWithDistance, 1);
  EXPECT_EQ(d.prop.envMapRotationScale, 1.0f);
  EXPECT_EQ(d.prop.ambientColour[0], 127);
  EXPECT_EQ(d.prop.ambientColour[3], 255);
  EXPECT_EQ(d.prop.envMapTextureDeploy, 4);
  EXPECT_EQ(d.prop.bounceBoost, 50.0f);
  EXPECT_EQ(d.prop.maxBounceSpeed, 1000.0f);
  EXPECT_EQ(d.prop.cameraFadeDistance, 100.0f);
  EXPECT_EQ(d.prop.opacity, 1.0f);
  EXPECT_EQ(d.prop.facingAlpha, 127);
  EXPECT_EQ(d.prop.facingAlphaPulse, 127);
  EXPECT_EQ(d.prop.costume, 0);
  EXPECT_EQ(d.shadowScale, 1.0f);
  EXPECT_EQ(d.shadowRayLength, 400.0f);
  EXPECT_EQ(d.progressType, 0);

  // A 46-value record: pass 1 leaves both node references null, pass 0 finds them.
  const TFEntityClassDescriptor& game = *fGameEntityClassTable().factories[FENTCLASS_GAMEOBJECT];
  const std::vector<TFValueDescriptor> rows = tools::worldEntityClassRows(game);
  ASSERT_EQ(rows.size(), 46u);
  tools::WorldScriptWriter w;
  tools::writeEntityClassRecord(w, game, 1, 3);
  ScriptParser s(w.text());
  CFEntityClass* mine = nullptr;
  LogOf([&] { mine = s.parser.fGetNextEntityClass(1); });
  ASSERT_NE(mine, nullptr);
  classes.push_back(mine);
  auto* values = reinterpret_cast<TECGameObjectParameters*>(static_cast<CECDescribedEntityClass*>(mine)->Parameters());
  CFWorldNode* n38 = named(values->prop.nodeValue38.crc);
  CFWorldNode* n44 = named(values->decalSystemNode.crc);
  world->BalanceBinarySearchTree();
  mine->PostLoadFixup(world, 1);
  EXPECT_EQ(values->prop.nodeValue38.node, nullptr);
  EXPECT_EQ(values->decalSystemNode.node, nullptr);
  mine->PostLoadFixup(world, 0);
  EXPECT_EQ(values->prop.nodeValue38.node, n38);
  EXPECT_EQ(values->decalSystemNode.node, n44);

  // A record under another signature: one error, the instance reset to its defaults, then its values read.
  tools::WorldScriptWriter wrong;
  const TFValueLayout layout{rows.data(), int(rows.size()), game.blockSize};
  wrong.entityClass(game.name, 1, game.nodeClassCrc, 0x12345678u, tools::worldVerbTokenCount(layout));
  wrong.verbValues(layout, 9).integer(0x7EADBEEF);
  ScriptParser t(wrong.text());
  CFEntityClass* other = nullptr;
  LogOf([&] { other = t.parser.fGetNextEntityClass(1); });
  ASSERT_NE(other, nullptr);
  classes.push_back(other);
  EXPECT_EQ(t.parser.errors, 1);
  EXPECT_EQ(t.parser.fGetNextInt(), 0x7EADBEEF);  // exactly the record's tokens read
  EXPECT_EQ(fPropBaseSettings(other)->renderLayerSet, int32_t(tools::worldVerbWord(9, 0)));

  // A copy keeps the resolved node and the client as they are, and never releases the client it took no
  // reference on.
  CFTextureResource* texture = bkNew(0x100D) CFTextureResource(0u, 0x1234u);
  values->prop.envMapTexture.client = texture;
  mine->flags |= FENTCLASS_CLIENTSREGISTERED;
  CFEntityClass* copy = mine->ReplicateEntityClass();
  ASSERT_NE(copy, nullptr);
  classes.push_back(copy);
  copy->CopyEntityClass(mine);
  const auto* copied = fPropBaseSettings(copy);
  EXPECT_EQ(copied->nodeValue38.node, n38);
  EXPECT_EQ(copied->envMapTexture.client, texture);
  EXPECT_EQ(copy->flags & FENTCLASS_CLIENTSREGISTERED, 0u);
  EXPECT_EQ(texture->refCount, 1);
  copy->UnregisterResourceClients();
  EXPECT_EQ(texture->refCount, 1);
  mine->UnregisterResourceClients();  // the registered one lets its reference go
  EXPECT_EQ(values->prop.envMapTexture.client, nullptr);
}

TEST_F(PropBaseTest, TheLastFixupSetsLayersAndOpacity) {
  struct Case {
    bool withClass;
    int32_t layerSet;
    int8_t middle, front;
  } layers[] = {
      {true, -1, -20, 16}, {true, 2, -20, 16}, {true, 100, -20, 16},
      {true, 0, -54, -54}, {true, 1, -52, -52}, {false, 0, -20, 16},  // no class counts as -1
  };
  for (const Case& c : layers) {
    SCOPED_TRACE(std::to_string(c.layerSet) + (c.withClass ? "" : " without a class"));
    CPropBase* p = prop(c.withClass, false);
    if (c.withClass) settings(p).renderLayerSet = c.layerSet;
    p->PostLoadFixup(nullptr, 0);
    p->PostLoadFixup(nullptr, 1);
    EXPECT_EQ(p->drawLayers[FRENDERPASS_MIDGROUND], c.middle);
    EXPECT_EQ(p->drawLayers[FRENDERPASS_FOREGROUND], c.front);
    EXPECT_EQ(p->drawLayers[FRENDERPASS_EXTRA], -16);
    EXPECT_EQ(p->drawLayers[FRENDERPASS_BACKGROUND], -64);
    EXPECT_EQ(p->fade->enabled, 0);  // no actor
  }
  struct Opacity {
    float opacity, atFixup, afterUpdate;
  } opacities[] = {{1.0f, 1.0f, 1.0f}, {0.999f, 0.999f, 0.999f}, {0.9995f, 0.9995f, 1.0f}, {0.5f, 0.5f, 0.5f}};
  for (const Opacity& o : opacities) {
    SCOPED_TRACE(o.opacity);
    CPropBase* p = prop(true, true);
    settings(p).opacity = o.opacity;
    p->PostLoadFixup(nullptr, 0);
    p->PostLoadFixup(nullptr, 1);
    EXPECT_EQ(p->actorResource->alpha, o.atFixup);
    EXPECT_EQ(p->fade->enabled, 1);
    EXPECT_EQ(p->fade->cameraFactor, 1.0f);
    p->Update();
    EXPECT_NEAR(p->actorResource->alpha, o.afterUpdate, 1e-6f);
    EXPECT_EQ(p->actorResource->alpha < 1.0f, o.afterUpdate < 1.0f);
  }
}

TEST_F(PropBaseTest, RenderPassesForEdgeDepthEnvironmentAndOutline) {
  CFTextureResource* own = bkNew(0x100D) CFTextureResource(0u, 0x77u);
  struct Case {
    bool alphaEdge, depthOnly, env, outline;
    int modes[3];
    int edgeSlot, outlineSlot;
  } cases[] = {
      {false, false, false, false, {FRENDERMODE_NORMAL, FRENDERMODE_NONE, FRENDERMODE_NONE}, 0, 1},  // no set made
      {true, false, false, false, {FRENDERMODE_ALPHAEDGE, FRENDERMODE_NONE, FRENDERMODE_NONE}, 0, 1},
      {true, true, false, false, {FRENDERMODE_ZONLY, FRENDERMODE_ALPHAEDGE, FRENDERMODE_NONE}, 1, 1},
      {false, false, false, true, {FRENDERMODE_NORMAL, FRENDERMODE_OUTLINED, FRENDERMODE_NONE}, 0, 1},
      {false, true, false, true, {FRENDERMODE_ZONLY, FRENDERMODE_OUTLINED, FRENDERMODE_NONE}, 0, 1},
      {true, true, false, true, {FRENDERMODE_ZONLY, FRENDERMODE_ALPHAEDGE, FRENDERMODE_OUTLINED}, 1, 2},
      // The display folds an environment pass after a normal pass 0 into it; the outline keeps its slot.
      {false, false, true, true, {FRENDERMODE_ENVIRONMENTMAP, FRENDERMODE_NONE, FRENDERMODE_OUTLINED}, 0, 2},
      {true, false, true, true, {FRENDERMODE_ALPHAEDGE, FRENDERMODE_ENVIRONMENTMAP, FRENDERMODE_OUTLINED}, 0, 2},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.alphaEdge ? "edge " : "") + (c.depthOnly ? "depth " : "") + (c.env ? "env " : "") +
                 (c.outline ? "outline" : ""));
    CPropBase* p = prop(true, true);
    TECPropBaseParameters& s = settings(p);
    s.alphaEdge = c.alphaEdge;
    s.edgeAlpha = 10;
    s.facingAlpha = 90;
    s.depthOnlyFirstPass = c.depthOnly;
    s.envMapEnabled = c.env ? 1 : 0;
    s.envMapTexture.client = own;  // as its registration would leave it: one reference of its own
    own->AddRef();
    s.outlineThickness = c.outline ? 2.5f : 0.0f;
    p->RegisterResourceClients(world, 0, 0);
    CFRenderParms* parms = p->actorResource->renderParms;
    if (!c.alphaEdge && !c.env && !c.outline) {
      EXPECT_EQ(parms, nullptr);
      continue;
    }
    ASSERT_NE(parms, nullptr);
    for (int pass = 0; pass < 3; ++pass)
      EXPECT_EQ(parms->renderMode[pass], c.modes[pass]) << "pass " << pass;
    EXPECT_EQ(p->alphaEdgeSlot, c.edgeSlot);
    EXPECT_EQ(p->outlineSlot, c.outlineSlot);
    EXPECT_EQ(p->outlineOn, c.outline ? 1 : 0);
    if (c.outline) {
      EXPECT_EQ(parms->parms[c.outlineSlot][0].f, 2.5f);
    }
    if (c.alphaEdge) {
      EXPECT_EQ(parms->parms[c.edgeSlot][1].i, 90);
    }
    EXPECT_EQ(p->envTexture, c.env ? own : nullptr);
  }
  // Without a texture of its own the class takes the global sector's; with none there, no pass.
  for (bool global : {true, false}) {
    SCOPED_TRACE(global ? "global texture" : "no texture");
    CFEntityClass* sectorClass = privateClass(80);
    TECNormalSectorParameters* sectorValues = fNormalSectorSettings(sectorClass);
    CFTextureResource* shared = bkNew(0x100D) CFTextureResource(0u, 0x99u);
    sectorValues->texture.client = global ? shared : nullptr;
    CFWorldSector* globalSector = bkNew(0x100D) CFWorldSector("World", nullptr, world);
    globalSector->entityClass = sectorClass;
    world->globalSector = globalSector;
    CPropBase* p = prop(true, true);
    settings(p).envMapEnabled = 1;
    p->world = world;
    p->RegisterResourceClients(world, 0, 0);
    ASSERT_NE(p->actorResource->renderParms, nullptr);
    EXPECT_EQ(p->actorResource->renderParms->renderMode[0], global ? FRENDERMODE_ENVIRONMENTMAP : FRENDERMODE_NORMAL);
    EXPECT_EQ(p->envTexture, global ? shared : nullptr);
    delete props.back();
    props.pop_back();
    world->globalSector = nullptr;
    globalSector->entityClass = nullptr;
    globalSector->Release();
    shared->Release();
  }
  own->Release();
}

TEST_F(PropBaseTest, TheOutlineFollowsTheApparentSizeEveryQuarterSecond) {
  CPropBase* p = prop(true, true);
  settings(p).outlineThickness = 2.0f;
  p->boundingRadius = 10.0f;  // no body: the object size
  p->currentTransform = bkNew(0x100D) CFTransform(0u);
  p->currentTransform->AddRef(FREF_STRONG);
  std::memset(p->currentTransform->position, 0, sizeof p->currentTransform->position);
  p->RegisterResourceClients(world, 0, 0);
  EXPECT_EQ(p->outlineLod.objectSize, 10.0f);
  CFRenderParms* parms = p->actorResource->renderParms;
  ASSERT_NE(parms, nullptr);
  const int slot = p->outlineSlot;
  // A view whose distance scale (the sine of half its width) is 0.5: apparent size 10 / (d / 2) against 0.02
  // to 0.14, factor 4 + (1 - 4) t.
  struct SavedScale {
    float scale = bViewInfo.sinHalfH;
    ~SavedScale() { bViewInfo.sinHalfH = scale; }
  } saved;
  bViewInfo.sinHalfH = 0.5f;
  struct Step {
    float distance;
    bool on;
    float width;
  } steps[] = {
      {100.0f, true, 2.0f * 1.0f},                                   // 0.2: large, factor 1
      {250.0f, true, 2.0f * (4.0f - 3.0f * ((0.08f - 0.02f) / 0.12f))},  // 0.08: half way
      {2000.0f, false, 0.0f},                                        // 0.01: no outline
      {200.0f, true, 2.0f * (4.0f - 3.0f * ((0.1f - 0.02f) / 0.12f))},   // back at width × factor
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.distance);
    placeCamera(step.distance, 0.0f, 0.0f);
    p->forceLodUpdate = 1;
    p->Update();
    EXPECT_EQ(p->outlineOn, step.on ? 1 : 0);
    EXPECT_EQ(parms->renderMode[slot], step.on ? FRENDERMODE_OUTLINED : FRENDERMODE_NONE);
    if (step.on) {
      EXPECT_NEAR(parms->parms[slot][0].f, step.width, 1e-4f);
    }
  }
  // Unforced, the distance is measured again only once the timer passes the quarter second.
  placeCamera(100.0f, 0.0f, 0.0f);
  int frames = 0;
  const float before = p->outlineLod.apparentSize;
  while (p->outlineLod.apparentSize == before && frames < 60) {
    p->Update();
    ++frames;
  }
  EXPECT_GE(frames, 1);
  EXPECT_LE(frames, 17);  // 0.25 s at 60 frames a second, and one more
  EXPECT_NEAR(parms->parms[slot][0].f, 2.0f, 1e-4f);
  // In a cutscene the outline keeps its full width however far the camera is.
  placeCamera(2000.0f, 0.0f, 0.0f);
  p->PrepareForCutscene();
  p->forceLodUpdate = 1;
  p->Update();
  EXPECT_EQ(parms->renderMode[slot], FRENDERMODE_OUTLINED);
  EXPECT_EQ(parms->parms[slot][0].f, 2.0f);
  p->ExitCutscene();
  p->forceLodUpdate = 1;
  p->Update();
  EXPECT_EQ(parms->renderMode[slot], FRENDERMODE_NONE);
}

TEST_F(PropBaseTest, ScrollColourBlendPulseAndFades) {
  CPropBase* p = prop(true, true);
  TECPropBaseParameters& s = settings(p);
  s.textureScrollSpeedU = 30.0f;   // half a unit a frame
  s.textureScrollSpeedV = -42.0f;
  s.ambientColour[3] = 40;
  p->PostLoadFixup(nullptr, 0);
  p->PostLoadFixup(nullptr, 1);
  for (int f = 0; f < 5; ++f) {
    p->Update();
    EXPECT_LE(p->scrollU, 1.0f);
    EXPECT_GE(p->scrollV, -1.0f);
  }
  EXPECT_NEAR(p->scrollU, 0.5f, 1e-5f);  // 2.5 wrapped twice
  // A 0.5 s blend ends on its target exactly, alpha included.
  const uint8_t to[4] = {10, 200, 55, 99};
  std::memcpy(p->colourTo, to, sizeof to);
  p->colourBlendRate = 1.0f / 0.5f;
  for (int f = 0; f < 29; ++f) p->Update();
  EXPECT_NE(p->colourBlendRate, 0.0f);
  EXPECT_NE(std::memcmp(p->colour, to, 4), 0);
  p->Update();
  p->Update();
  EXPECT_EQ(p->colourBlendRate, 0.0f);
  EXPECT_EQ(std::memcmp(p->colour, to, 4), 0);

  // The alpha-edge pulse between (edge, facing) and their peaks; the facing one never below the edge one.
  CPropBase* ghost = prop(true, true);
  TECPropBaseParameters& g = settings(ghost);
  g.alphaEdge = 1;
  g.edgeAlpha = 20;
  g.edgeAlphaPulse = 100;
  g.facingAlpha = 60;
  g.facingAlphaPulse = 40;
  g.alphaEdgePulseTime = 1.0f;
  ghost->RegisterResourceClients(world, 0, 0);
  CFSystem::deltaTSeconds = 0.25f;
  ghost->alphaEdgePhase = 0.25f;  // the next frame is the peak
  ghost->Update();
  CFRenderParms* parms = ghost->actorResource->renderParms;
  ASSERT_NE(parms, nullptr);
  EXPECT_EQ(parms->parms[0][0].i, 100);
  EXPECT_EQ(parms->parms[0][1].i, 100);  // 40 raised to the edge's 100
  ghost->alphaEdgePhase = 1.25f;  // the trough
  ghost->Update();
  EXPECT_EQ(parms->parms[0][0].i, 20);
  EXPECT_EQ(parms->parms[0][1].i, 60);
  CFSystem::deltaTSeconds = 1.0f / 60.0f;

  // The distance fade in both senses; a camera fade alone never goes below 0.15.
  for (bool far : {true, false}) {
    SCOPED_TRACE(far ? "fades when far" : "fades when near");
    CPropBase* f = prop(true, true);
    TECPropBaseParameters& v = settings(f);
    v.fadeByCameraDistance = 1;
    v.fadeWhenCameraFar = far;
    v.cameraFadeDistance = 100.0f;
    f->PostLoadFixup(nullptr, 0);
    f->PostLoadFixup(nullptr, 1);
    f->cameraDistanceSquared = far ? 200.0f * 200.0f : 50.0f * 50.0f;
    for (int i = 0; i < 30; ++i) f->Update();
    EXPECT_EQ(f->fade->cameraFadeState, FADECAMERA_FADED);
    EXPECT_NEAR(f->actorResource->alpha, 0.15f, 1e-6f);
    f->cameraDistanceSquared = far ? 50.0f * 50.0f : 200.0f * 200.0f;
    for (int i = 0; i < 30 + 15; ++i) f->Update();  // the hold, then the fade in
    EXPECT_EQ(f->actorResource->alpha, 1.0f);
  }
  // An actor fade can go below it.
  CPropBase* a = prop(true, true);
  a->PostLoadFixup(nullptr, 0);
  a->PostLoadFixup(nullptr, 1);
  a->fade->actorAlpha = 0.1f;
  a->fade->cameraFactor = 0.0f;
  a->Update();
  EXPECT_EQ(a->actorResource->alpha, 0.1f);
}

// The class's fade switches are bytes: any value but 0 turns them on, the high ones too. A prop's fade is its own
// record until another is put in its place.
TEST_F(PropBaseTest, AnyNonZeroFadeSwitchOfTheClassTurnsItsFadeOn) {
  struct Case {
    uint8_t byDistance, whenBlocking;
    bool fades;
  } cases[] = {{0, 0, false}, {1, 0, true}, {2, 0, true}, {255, 0, true}, {1, 255, false}, {128, 1, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.byDistance) + " by distance, " + std::to_string(c.whenBlocking) + " when blocking");
    CPropBase* f = prop(true, true);
    EXPECT_EQ(f->fade, &f->fadeRecord);
    TECPropBaseParameters& v = settings(f);
    v.fadeByCameraDistance = c.byDistance;
    v.fadeWhenBlockingCamera = c.whenBlocking;
    v.fadeWhenCameraFar = 1;
    v.cameraFadeDistance = 100.0f;
    f->PostLoadFixup(nullptr, 0);
    f->PostLoadFixup(nullptr, 1);
    EXPECT_EQ(f->distanceFadeEnabled != 0, c.byDistance != 0);
    EXPECT_EQ(f->blockFadeEnabled != 0, c.whenBlocking != 0);
    f->cameraDistanceSquared = 200.0f * 200.0f;
    for (int i = 0; i < 30; ++i) f->Update();
    EXPECT_EQ(f->fade->cameraFadeState, c.fades ? FADECAMERA_FADED : FADECAMERA_VISIBLE);
    EXPECT_NEAR(f->actorResource->alpha, c.fades ? 0.15f : 1.0f, 1e-6f);
  }
}

TEST_F(PropBaseTest, TeleportsStopAndKeepWhatTheyShould) {
  CPropBase* p = prop(true, false);
  auto* moving = bkNew(0x100D) CFMovingTransform(0u);
  moving->AddRef(FREF_STRONG);
  p->currentTransform = moving;
  moving->flags |= FTRANSFORM_MOVING;
  moving->motion[0][0] = 3.0f;
  p->forceLodUpdate = 0;
  p->TeleportToNode(nullptr, true, true);
  EXPECT_EQ(p->forceLodUpdate, 0);  // nothing at all
  EXPECT_EQ(moving->motion[0][0], 3.0f);
  const float place[4] = {5.0f, 6.0f, 7.0f, 1.0f};
  for (bool keep : {true, false}) {
    SCOPED_TRACE(keep ? "keeps its velocity" : "stops");
    moving->motion[0][0] = 3.0f;
    p->nodeFlags = keep ? 0x00100000u : 0u;
    p->TeleportToPoint(place, nullptr, nullptr);
    EXPECT_EQ(p->forceLodUpdate, 1);
    EXPECT_EQ(moving->motion[0][0], keep ? 3.0f : 0.0f);
    EXPECT_EQ(moving->motion[0][3], 1.0f);
    EXPECT_EQ(moving->position[0], 5.0f);
  }
  EXPECT_EQ(p->SetAnimFrame(0x1234u, 1.7f), 1);  // no animating actor: nothing to pose, all the same
}

TEST_F(PropBaseTest, CostumesByTheLoaderTableAndTheirFaults) {
  static const TMainCharacterCostume kFoot[] = {{"p_foot0", "foot0"}, {"p_foot1", "foot1"}, {"p_foot2", "foot2"},
                                                {"", ""}};
  static const TMainCharacterCostume kCars[] = {{"p_car0", "car0"}, {"p_car1", "car1"}, {"", ""}};
  g_pxMainCharacterLoaderInfo[1] = {kFoot, 2, 0};
  g_pxMainCharacterLoaderInfo[2] = {kCars, 2, 1};
  g_pxMainCharacterLoaderInfo[3] = {kFoot, 4, 0};
  CGameProgress progress{};
  TBONUSSELECTION& group2 = progress.m_axBonusSelection[2];
  struct Case {
    int32_t row;
    int32_t chosen, vehicle, forced;
    const char* actor;  // null: no costume
    const char* log;    // the fault's line, or null for none
  } cases[] = {
      {0, 1, 0, 0, nullptr, nullptr},
      {1, 1, 0, 0, "foot1", nullptr},
      {1, 1, 0, 1, "foot2", nullptr},   // group 2's forced costume
      {2, 0, 1, 1, "car1", nullptr},    // the vehicle costume, forced or not
      {3, 1, 0, 1, "foot0", nullptr},   // another group: its own choice (0), no forcing
      {1, 3, 0, 0, nullptr, "costume 3 of row 1 is past its 3 costumes"},
      {1, -1, 0, 0, nullptr, "costume -1 of row 1 is past its 3 costumes"},
      {2, 0, 2, 0, nullptr, "costume 2 of row 2 is past its 2 costumes"},
      {4, 0, 0, 0, nullptr, "costume row 4 has no costumes"},
      {19, 0, 0, 0, nullptr, "costume row 19 is outside 1 to 18"},
      {-3, 0, 0, 0, nullptr, "costume row -3 is outside 1 to 18"},
  };
  g_globalData.m_pxGameProgress = &progress;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::to_string(c.row) + "/" + std::to_string(c.chosen));
    group2.anChoice[0] = c.chosen;
    group2.anChoice[2] = c.vehicle;
    group2.anChoice[3] = c.forced;
    CPropBase* p = prop(true, false);
    settings(p).costume = c.row;
    const TMainCharacterCostume* got = nullptr;
    std::string log = LogOf([&] {
      got = p->Costume();
      p->PostLoadFixup(nullptr, 1);
      p->PreShutdown(0);
    });
    EXPECT_STREQ(got ? got->actorName : nullptr, c.actor);
    if (c.log) {
      EXPECT_NE(log.find(c.log), std::string::npos) << log;
      const size_t first = log.find("gSelectCostume");
      EXPECT_EQ(log.find("gSelectCostume", first + 1), std::string::npos) << "logged once: " << log;
    } else {
      EXPECT_EQ(log.find("gSelectCostume"), std::string::npos) << log;
    }
  }
  g_globalData.m_pxGameProgress = nullptr;
  for (int row = 1; row <= 3; ++row) g_pxMainCharacterLoaderInfo[row] = {};
}

TEST_F(PropBaseTest, TheEnvironmentTextureIsSharedAndDeployedWhereItsLaterValueSays) {
  CFResourceHandler* saved = feResourceHandler;
  feResourceHandler = bkNew(0x100D) CFResourceHandler();
  constexpr unsigned kGlobalPackage = 0x111u, kSectorPackage = 0x222u;
  struct Case {
    int32_t deploy;
    uint32_t package;
  } cases[] = {{1, kSectorPackage}, {2, kGlobalPackage}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.deploy);
    CFEntityClass* a = privateClass();
    CFEntityClass* b = privateClass();
    for (CFEntityClass* k : {a, b}) {
      fPropBaseSettings(k)->envMapTexture.nameCrc = 0xABCD0000u + uint32_t(c.deploy);
      fPropBaseSettings(k)->envMapTextureDeploy = c.deploy;
      k->RegisterResourceClients(world, kGlobalPackage, kSectorPackage);
    }
    CFResourceClient* first = fPropBaseSettings(a)->envMapTexture.client;
    ASSERT_NE(first, nullptr);
    EXPECT_NE(dynamic_cast<CFTextureResource*>(first), nullptr);
    EXPECT_EQ(fPropBaseSettings(b)->envMapTexture.client, first);  // shared, with a reference of its own
    EXPECT_EQ(first->refCount, 2);
    EXPECT_EQ(first->packageCRC, c.package);
    a->UnregisterResourceClients();
    EXPECT_EQ(first->refCount, 1);
    EXPECT_EQ(fPropBaseSettings(a)->envMapTexture.client, nullptr);
    b->UnregisterResourceClients();
  }
  delete feResourceHandler;
  feResourceHandler = saved;
}

namespace {
bool sameMatrix(const float a[4][4], const float b[4][4], float tolerance = 1e-5f) {
  for (int r = 0; r < 4; ++r)
    for (int c = 0; c < 4; ++c)
      if (std::fabs(a[r][c] - b[r][c]) > tolerance) return false;
  return true;
}
// The engine's environment matrix as the draw leaves it.
void resetEnvMatrix() { std::memcpy(bEnvTextureMatrix, bDefaultEnvTextureMatrix, sizeof bEnvTextureMatrix); }
}  // namespace

TEST_F(PropBaseTest, TheEnvironmentMatrixOfEachKind) {
  bInitShaderSelector();
  const float c = std::cos(0.5f), sn = std::sin(0.5f);
  const float view[4][4] = {{c, 0, -sn, 0}, {0, 1, 0, 0}, {sn, 0, c, 0}, {0, 0, 0, 1}};
  std::memcpy(bViewInfo.viewMatrix, view, sizeof view);
  CPropBase* p = prop(true, true);
  p->currentTransform = bkNew(0x100D) CFTransform(0);
  p->currentTransform->AddRef(FREF_STRONG);
  p->world = world;
  placeCamera(0.0f, 0.0f, -100.0f);
  TECPropBaseParameters& s = settings(p);
  auto kind = [&](int k) {
    s.envMapKind = k;
    resetEnvMatrix();
    return p->CalculateEnvMapMatrix();
  };
  // No matrix of its own: the default stays.
  for (int k : {0, 5, 9, -1}) {
    EXPECT_EQ(kind(k), 0) << k;
    EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, bDefaultEnvTextureMatrix)) << k;
  }
  // Camera space.
  float expected[4][4];
  bmGCMatMultiply44(expected, bDefaultEnvTextureMatrix, view);
  EXPECT_EQ(kind(2), 1);
  EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, expected));

  // Specular from the first directional or spot light, only while the world manages its lights.
  auto* point = bkNew(0x100D) CFWorldNodeLight();
  point->lightType = 2;
  auto* sun = bkNew(0x100D) CFWorldNodeLight();
  sun->lightType = 1;
  sun->direction[0] = 0.6f;
  sun->direction[1] = -0.8f;
  TFLightingRig rig{};
  rig.slots[0].light = point;
  rig.used = 1;
  TFLightingRig* savedRig = world->lightingRig;
  const int32_t savedLights = world->manageLights;
  world->lightingRig = &rig;
  world->manageLights = 2;
  EXPECT_EQ(kind(1), 0);  // a point light alone
  rig.slots[1].light = sun;
  rig.used = 2;
  world->manageLights = 1;
  EXPECT_EQ(kind(1), 0);
  world->manageLights = 2;
  p->currentTransform->position[0] = 40.0f;
  baSetEnvTextureMatrixForSpecular(sun->direction, p->currentTransform->position, 0.1f);
  std::memcpy(expected, bEnvTextureMatrix, sizeof expected);
  EXPECT_EQ(kind(1), 1);
  EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, expected));
  EXPECT_FALSE(sameMatrix(bEnvTextureMatrix, bDefaultEnvTextureMatrix));
  p->currentTransform->position[0] = 0.0f;
  world->lightingRig = savedRig;
  world->manageLights = savedLights;
  delete point;
  delete sun;

  // Turning with the camera's travel, whole turns dropped, the class's scale applied.
  CGameDisplay motion{};
  CGameDisplay* savedMotion = g_globalData.m_pxCameraMotion;
  g_globalData.m_pxCameraMotion = &motion;
  const float still[4] = {0.0f, -0.70710678f, 0.70710678f, 0.0f};
  float basis[4][4];
  baEnvTextureBasis(basis, still);
  bmGCMatMultiply44(expected, bDefaultEnvTextureMatrix, basis);
  EXPECT_EQ(kind(3), 1);
  EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, expected));
  motion.m_fTravel = 100.0f;
  kind(3);
  float turned[4][4];
  std::memcpy(turned, bEnvTextureMatrix, sizeof turned);
  EXPECT_FALSE(sameMatrix(turned, expected, 1e-3f));
  motion.m_fTravel = 100.0f + 2.0f * 3.14159265f / 0.0025f;  // one more whole turn
  kind(3);
  EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, turned, 1e-3f));
  motion.m_fTravel = 50.0f;
  s.envMapRotationScale = 2.0f;
  kind(3);
  EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, turned, 1e-4f));
  s.envMapRotationScale = 1.0f;
  g_globalData.m_pxCameraMotion = savedMotion;

  // Towards the camera, in camera space; half way through a shimmer about Y it has turned half a turn.
  auto facing = [&](const float* v) {
    float b[4][4], t[4][4];
    baEnvTextureBasis(b, v);
    bmGCMatTranspose(t, b);
    bmGCMatMultiply44(expected, bDefaultEnvTextureMatrix, t);
  };
  float toCamera[4] = {0.0f, 0.0f, -1.0f, 0.0f}, inView[4] = {};
  bmGCMatMultiply33Vector2(inView, view, toCamera);
  facing(inView);
  p->cameraDirectionValid = 0;
  EXPECT_EQ(kind(4), 1);
  EXPECT_EQ(p->cameraDirectionValid, 1);
  EXPECT_NEAR(p->cameraDirection[2], -1.0f, 1e-6f);
  EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, expected));
  p->shimmerRate = 1.0f;
  p->shimmerProgress = 0.5f;
  p->shimmerAxis = 1;
  const float halfTurn[4] = {-inView[0], inView[1], -inView[2], 0.0f};
  facing(halfTurn);
  kind(4);
  EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, expected, 1e-4f));
  resetEnvMatrix();
}

TEST_F(PropBaseTest, DrawingPutsBackEveryStateItLocksOrChanges) {
  bInitShaderSelector();
  std::memcpy(bViewInfo.viewMatrix, bDefaultEnvTextureMatrix, sizeof bViewInfo.viewMatrix);  // not the identity
  _TBTexture frames{};
  int32_t durations[2] = {100, 100};
  frames.frameCount = 2;
  frames.frameDurations = durations;
  frames.totalDuration = 200;
  CFTextureResource* env = bkNew(0x100D) CFTextureResource(0u, 0x55u);
  env->texture = &frames;
  CPropBase* p = prop(true, true);
  TECPropBaseParameters& s = settings(p);
  s.envMapEnabled = 1;
  s.envMapKind = 2;
  s.envMapTexture.client = env;
  env->AddRef();
  s.alphaOnly = 1;
  p->world = world;
  p->RegisterResourceClients(world, 0, 0);
  ASSERT_EQ(p->envTexture, env);
  p->actorResource->alpha = 0.5f;
  p->envAnimTime = 0.15f;  // 150 ms: the second frame
  const uint8_t tint[4] = {90, 10, 20, 0};
  std::memcpy(p->colour, tint, sizeof tint);
  const int32_t savedLights = world->manageLights;
  world->manageLights = 2;
  auto unlocked = [] {
    for (int id = 0; id < BDRENDERSTATE_COUNT; ++id)
      if (bRenderState.lock[id] != 0) return false;
    return true;
  };
  ASSERT_TRUE(unlocked());

  // The texture callback lights the pass with the prop's colour alone; the draw puts the ambient back.
  baSetAmbientLight(30, 40, 50);
  world->worldFlags |= FWORLD_RIGLOADED;
  EXPECT_EQ(CPropBase::EnvMapTextureSetCallback(&frames, 0, p), 1);
  EXPECT_EQ(bAmbientLight[0], 90);
  EXPECT_EQ(bAmbientLight[2], 20);
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_LIGHTING, nullptr), 1u);
  EXPECT_EQ(world->worldFlags & FWORLD_RIGLOADED, 0u);
  EXPECT_EQ(CPropBase::EnvMapTextureSetCallback(&frames, 0, p), 1);  // a second bind keeps the first ambient
  p->Render_Midground(nullptr);
  EXPECT_EQ(bAmbientLight[0], 30);
  EXPECT_EQ(bAmbientLight[1], 40);
  EXPECT_EQ(bAmbientLight[2], 50);
  EXPECT_EQ(frames.currentFrame, 1);
  EXPECT_EQ(frames.bindCallback, nullptr);  // the shared texture keeps no callback of this prop
  EXPECT_TRUE(sameMatrix(bEnvTextureMatrix, bDefaultEnvTextureMatrix));
  EXPECT_TRUE(unlocked());
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_COLOURWRITE, nullptr), 1u);
  unsigned int enable = 0;
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_TEXTURESTAGE, &enable), 1u);
  EXPECT_EQ(enable, 1u);
  // Nothing replaced this time: the ambient stays as it is.
  baSetAmbientLight(1, 2, 3);
  p->Render_Midground(nullptr);
  EXPECT_EQ(bAmbientLight[0], 1);

  // The foreground of an unlit prop draws its environment at full ambient; the translucent depth lock goes too.
  p->Render_Foreground(nullptr);
  EXPECT_EQ(bAmbientLight[0], 127);
  EXPECT_TRUE(unlocked());
  EXPECT_EQ(bdGetRenderState(BDRENDERSTATE_TEXTUREWRAP, nullptr), 3u);

  // A scrolled texture takes the place of the environment map, and the wrap lock that all props share is let go.
  p->scrollU = 0.25f;
  p->envAnimTime = 0.0f;
  p->Render_Foreground(nullptr);
  EXPECT_EQ(frames.currentFrame, 1);  // no environment frame chosen
  EXPECT_EQ(bRenderState.stageTexMatrix[0], 0u);
  EXPECT_TRUE(unlocked());
  CPropBase* other = prop(true, true);
  other->scrollV = 0.5f;
  other->Render_Midground(nullptr);
  EXPECT_TRUE(unlocked());

  // Without a world that manages its lights the callback changes nothing.
  world->manageLights = 0;
  baSetAmbientLight(5, 6, 7);
  CPropBase::EnvMapTextureSetCallback(&frames, 0, p);
  EXPECT_EQ(bAmbientLight[0], 5);
  p->Render_Midground(nullptr);
  EXPECT_EQ(bAmbientLight[0], 5);
  world->manageLights = savedLights;
  env->texture = nullptr;
  env->Release();
}

// A draw that sets up nothing but its scroll sends the scroll's set-up, the node's own draw and the scroll's end,
// and holds the shared wrap lock only when no outer draw holds it.
TEST_F(PropBaseTest, AScrollOnlyDrawIsTheScrollAroundTheNodesDrawWhenThePassHasPartsToDraw) {
  struct Case {
    bool foreground;
    float u, v;
    bool nested;     // an outer scrolling draw holds the wrap lock
    bool alphaEdge;  // asks for nothing in the middle pass
    bool parts;      // the actor has parts in the pass
  };
  const Case cases[] = {
      {false, 0.25f, 0.0f, false, false, true},  {true, 0.25f, 0.0f, false, false, true},
      {false, 0.0f, -0.5f, false, false, true},  {true, 0.125f, 0.75f, false, false, true},
      {false, 0.5f, 0.5f, true, false, true},    {true, 0.5f, 0.0f, true, false, true},
      {false, 0.0f, 0.0f, false, false, true},   {true, 0.0f, 0.0f, false, false, true},
      {false, 0.25f, 0.25f, false, true, true},  {false, 0.25f, 0.0f, false, false, false},
      {true, 0.25f, 0.0f, false, false, false},  {true, 0.5f, 0.0f, true, false, false},
  };
  CPropBase* p = prop(true, true);
  // An instance out of view: the node's pass runs through to its actor, which draws nothing.
  _TBActorInstance instance{};
  p->actorResource->instance = &instance;
  const auto hooks = feActorHooks;
  feActorHooks.instanceVisibility = [](const _TBActorInstance*) { return 0; };
  for (const Case& c : cases) {
    SCOPED_TRACE(testing::Message() << c.foreground << " " << c.u << " " << c.v << " " << c.nested << " "
                                    << c.alphaEdge << " " << c.parts);
    settings(p).alphaEdge = c.alphaEdge ? 1 : 0;
    const uint32_t passes = FACTOR_PASS_SOLID | FACTOR_PASS_CKEY | FACTOR_PASS_ALPHA;
    p->actorResource->actorFlags = c.parts ? p->actorResource->actorFlags | passes : p->actorResource->actorFlags & ~passes;
    p->scrollU = c.u;
    p->scrollV = c.v;
    bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
    if (c.nested) {
      bdLockRenderState(BDRENDERSTATE_TEXTUREWRAP);
      gs_boTextureScrollMatrixSet = true;
    }
    const bool around = (c.u != 0.0f || c.v != 0.0f) && c.parts;
    auto nodesPass = [&] {
      if (c.foreground)
        p->CFWorldNodeSimulationObject::Render_Foreground(nullptr);
      else
        p->CFWorldNodeSimulationObject::Render_Midground(nullptr);
    };
    // Once unrecorded first: both recorded runs then start from the render states the pass leaves.
    nodesPass();
    hostGxRecord(true);
    if (around) bdEnableTextureScroll(0, c.u, c.v);
    nodesPass();
    if (around) bdDisableTextureMatrix(0);
    const std::vector<std::string> expected = hostGxRecordedCalls();
    hostGxRecord(true);
    if (c.foreground)
      p->Render_Foreground(nullptr);
    else
      p->Render_Midground(nullptr);
    const std::vector<std::string> calls = hostGxRecordedCalls();
    EXPECT_EQ(hostGxCountCalls("GXLoadTexMtxImm("), around ? 1 : 0);
    hostGxRecord(false);
    EXPECT_EQ(calls, expected);
    EXPECT_EQ(gs_boTextureScrollMatrixSet, c.nested);
    EXPECT_EQ(bRenderState.lock[BDRENDERSTATE_TEXTUREWRAP], c.nested ? 1 : 0);
    EXPECT_EQ(bRenderState.stageTexGenType[0], 0u);
    if (c.nested) {
      bdUnlockRenderState(BDRENDERSTATE_TEXTUREWRAP);
      gs_boTextureScrollMatrixSet = false;
    }
  }
  feActorHooks = hooks;
  p->actorResource->instance = nullptr;
}
