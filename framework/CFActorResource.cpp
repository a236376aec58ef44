/*
 * Takes an actor from package lookup to drawing. Load fills the mesh table and makes the instance,
 * Update advances the animation and chooses the level, PreparePosition writes the transform into
 * the instance and prepares its nodes, and the render passes end in fDraw. These steps talk
 * through bits in actorFlags: PLACED and NODES_PREPARED mark finished work, while the ONCE and
 * ALWAYS bits ask for it again. Work on the instance itself goes through the feActorHooks table,
 * and most state must therefore cope with instance being null between loads.
 */
#include "framework/CFActorResource.h"

#include <cfloat>
#include <cmath>
#include <cstring>

#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/texture_handle.h"
#include "display/view.h"
#include "framework/CFPackage.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFRenderParms.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTextureResource.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "kernel/package.h"
#include "kernel/random.h"
#include "kernel/resource.h"
#include "platform/gx/gx.h"

FEActorHooks feActorHooks = {};
FEActorOwnerHooks feActorOwnerHooks = {};

namespace {

constexpr unsigned short kNewTag = 0x100D;     // "feCore" with the new flag
constexpr unsigned short kMallocTag = 0x200D;  // "feCore" with the malloc flag

// Actor flags read here.
constexpr uint32_t kActorSolid = 0x20, kActorCKey = 0x40, kActorAlpha = 0x80, kActorVertexData = 0x2000,
                   kActorLightMapped = 0x4000;
// Instance flags written here.
constexpr unsigned int kInstAnimTree = 0x40, kInstFullPrep = 0x800, kInstNoScale = 0x1000,
                       kInstOffscreenSkip = 0x2000;

// A null index gives null, so Load sees it as a mesh that was not found.
_TBActor* findActor(unsigned int crc, _TBPackageIndex* index) {
  if (!index) return nullptr;
  return reinterpret_cast<_TBActor*>(bkFindResourceByCRC(EBRESTYPE_ACTOR, crc, index->id, 0, 1));
}

}  // namespace

CFActorResource::CFActorResource(unsigned int packageCrc, const char* name, int queueLen, int f)
    : CFActorResource(packageCrc, name ? bkStringLwrCRC(name, 0) : 0u, queueLen, f) {}

CFActorResource::CFActorResource(unsigned int packageCrc, unsigned int nameCrc, int queueLen, int f) {
  type = FRESCLIENT_ACTOR;
  packageCRC = packageCrc;
  nameCRC = nameCrc;
  renderParmsStamp.Renew();
  actorFlags = static_cast<uint32_t>(f);
  queueLength = static_cast<int16_t>(queueLen);
  // fConstruct tests actorFlags for the moving-transform bit and adds FACTOR_FIRST_PREP to it, so
  // the flags must be stored before this call.
  fConstruct();
}

void CFActorResource::fConstruct() {
  instance = nullptr;
  levelCount = 0;
  currentLevel = 0;
  alpha = 1.0f;
  textureFrame = -1;
  textureTime = 0.0f;
  textureSpeed = 1.0f;
  levelChangeCallback = nullptr;
  levelChangeData = nullptr;
  levelSelector = nullptr;
  levelSelectorData = nullptr;
  renderParms = nullptr;
  nodeHandles = nullptr;
  for (int l = 0; l < FACTOR_MAX_LEVELS; ++l) {
    meshNames[l] = 0;
    meshes[l] = nullptr;
    levelSwitch[l] = 0.0f;
    // The interval is the number of updates skipped between two animated ones: level 0 animates on
    // each update, level 2 on every third.
    updateInterval[l] = static_cast<int8_t>(l);
  }
  // 99 lies above the intervals 0 to 4 set here, so the first update is not skipped; PrepareNodes
  // later replaces it with a small starting value.
  frameCounter = 99;
  skippedTime = 0.0f;
  transform = nullptr;
  if (actorFlags & FACTOR_MOVING_TRANSFORM) transform = bkNew(kNewTag) CFMovingTransform(FTRANSFORM_HAS_ROTATION);
  RefreshRenderPassFlags();
  lastCameraDistance = FLT_MAX;
  actorFlags |= FACTOR_FIRST_PREP;
}

CFActorResource::~CFActorResource() {
  if (renderParms) renderParms->Release();
  renderParms = nullptr;
  SetTransform(nullptr);
  while (_TFNodeInstancePtr* h = nodeHandles) {
    nodeHandles = h->next;
    bkHeapFree(h);
  }
}

uint32_t CFActorResource::fInstanceActorFlags() const {
  if (!instance) return 0;
  return feActorHooks.actorFlags(feActorHooks.instanceActor(instance));
}

// Fills the instance's three mode slots and switches off those left over. With a passCount of 1,
// slot 0 takes the pass's mode and slots 1 and 2 get mode 0. Without render parameters slot 0 gets
// mode 1. Before loading it does nothing, and Load calls it again once the instance exists.
void CFActorResource::fApplyRenderModes() {
  if (!instance) return;
  int slot = 0;
  if (renderParms) {
    for (; slot < renderParms->passCount && slot < CFRenderParms::kPasses; ++slot)
      feActorHooks.setRenderMode(instance, slot, static_cast<EBActRenderMode>(renderParms->renderMode[slot]),
                                 renderParms->parms[slot]);
  } else {
    feActorHooks.setRenderMode(instance, 0, static_cast<EBActRenderMode>(1), nullptr);
    slot = 1;
  }
  for (; slot < 3; ++slot) feActorHooks.setRenderMode(instance, slot, static_cast<EBActRenderMode>(0), nullptr);
}

// Callers must have checked that the instance and meshes[level] exist. The callback runs before
// currentLevel is written, so code reading that field from inside it still sees the old level.
void CFActorResource::fSwitchLevel(int level, int oldLevel) {
  feActorHooks.retargetMesh(meshes[level], instance);
  actorFlags |= FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE;
  if (levelChangeCallback) levelChangeCallback(this, level, oldLevel, levelChangeData);
  currentLevel = static_cast<int8_t>(level);
}

int CFActorResource::Load(_TBPackageIndex* index) {
  validation.Renew();
  bool found = false;
  if (levelCount == 0) {
    meshes[0] = findActor(nameCRC, index);
    currentLevel = 0;
    found = meshes[0] != nullptr;
  } else {
    for (int l = 0; l < levelCount; ++l) {
      meshes[l] = findActor(meshNames[l], index);
      found |= meshes[l] != nullptr;
    }
  }
  if (!found) return 0;
  // The instance is made from level 0's mesh alone. When only a higher level was found, Load still
  // returns 1 and instance stays null.
  if (meshes[0] && feActorHooks.initInstance) {
    unsigned int initFlags = 0;
    if (actorFlags & FACTOR_NO_SCALE) initFlags |= kInstNoScale;
    if (actorFlags & FACTOR_ANIM_TREE) initFlags |= kInstAnimTree;
    instance = feActorHooks.initInstance(meshes[0], queueLength, initFlags, "CFActorResource", 388);
    if (!instance) bkPrintf("CFActorResource::Load: ERROR - no instance could be made\n");
  }
  if (instance) {
    feActorHooks.setInstanceUser(instance, this);
    fApplyRenderModes();
    // A new instance shows meshes[0], so currentLevel must say 0 before the old choice is
    // restored. After a reload at level 2, this switches from 0 to 2; if that mesh is missing, the
    // actor stays at level 0.
    const int wanted = currentLevel;
    currentLevel = 0;
    if (wanted > 0 && wanted < levelCount && meshes[wanted]) fSwitchLevel(wanted, 0);
  }
  for (_TFNodeInstancePtr* h = nodeHandles; h; h = h->next)
    h->node = instance ? feActorHooks.findNodeByCRC(instance, h->nodeCrc) : nullptr;
  RefreshRenderPassFlags();
  // Setting frame 0 doubles as a probe: a nonzero result means the mesh has texture frames, and
  // one such level is enough to set the flag.
  if (instance && (fInstanceActorFlags() & kActorVertexData) && feActorHooks.setActorTextureFrames) {
    const int levels = levelCount > 0 ? levelCount : 1;
    for (int l = 0; l < levels; ++l)
      if (meshes[l] && feActorHooks.setActorTextureFrames(meshes[l], 0)) {
        actorFlags |= FACTOR_TEXTURE_FRAMES;
        break;
      }
  }
  if (instance && feActorHooks.countMorphTargets(instance, nullptr)) actorFlags |= FACTOR_MORPHS;
  else actorFlags &= ~FACTOR_MORPHS;
  // The new instance has neither matrix nor prepared nodes, so the done bits are cleared and both
  // steps are requested for the next PreparePosition.
  actorFlags &= ~(FACTOR_NODES_PREPARED | FACTOR_PLACED);
  actorFlags |= FACTOR_FIRST_PREP | FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE;
  return 1;
}

void CFActorResource::Unload() {
  CFResourceClient::Unload();
  // Nodes go away with the instance, so the handles are emptied first. The handles themselves stay
  // in the list, which keeps pointers held by others valid until Load fills them again.
  for (_TFNodeInstancePtr* h = nodeHandles; h; h = h->next) h->node = nullptr;
  if (instance) feActorHooks.freeInstance(instance);
  instance = nullptr;
  for (_TBActor*& m : meshes) m = nullptr;
  RefreshRenderPassFlags();
  actorFlags &= ~FACTOR_TEXTURE_FRAMES;
}

CFResourceClient* CFActorResource::ReplicateResourceClient(CFResourceClient* target, CFMode* mode) {
  if (!target) target = bkNew(kNewTag) CFActorResource(0, 0u, queueLength, static_cast<int>(actorFlags));
  if (!target) return nullptr;
  auto* t = static_cast<CFActorResource*>(target);
  t->alpha = alpha;
  t->levelCount = levelCount;
  t->currentLevel = currentLevel;
  std::memcpy(t->meshNames, meshNames, sizeof meshNames);
  std::memcpy(t->levelSwitch, levelSwitch, sizeof levelSwitch);
  // The reference is added before the target's old one is released, because the target may already
  // share these same parameters.
  if (renderParms) renderParms->AddRef();
  if (t->renderParms) t->renderParms->Release();
  t->renderParms = renderParms;
  t->fApplyRenderModes();
  // The transform is shared, not copied: moving it moves both actors.
  t->SetTransform(transform);
  t->nameCRC = nameCRC;
  t->packageCRC = packageCRC;
  if (mode && feResourceHandler) feResourceHandler->RegisterClient(t, mode, 0);
  actorFlags |= FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE;
  return t;
}

int CFActorResource::IsAnimPlaying() { return instance ? feActorHooks.isAnimPlaying(instance, nullptr) : 0; }

// Should run before PreparePosition, since it clears the done bits that would make that method
// return early. Without a transform nothing advances and the result is 0.
int CFActorResource::Update(float dt) {
  if (!transform) return 0;
  if (actorFlags & (FACTOR_PLACE_ONCE | FACTOR_PLACE_ALWAYS)) actorFlags &= ~FACTOR_PLACED;
  const bool moving = (transform->flags & FTRANSFORM_MOVING) != 0;
  const bool actorMotion = moving && (transform->flags & FTRANSFORM_ACTOR_MOTION);
  auto* moved = moving ? static_cast<CFMovingTransform*>(transform) : nullptr;
  // On a skipped update the nodes are marked as prepared, so PreparePosition leaves last time's
  // matrices in place.
  if (frameCounter < updateInterval[currentLevel]) {
    actorFlags |= FACTOR_NODES_PREPARED;
  } else {
    if (actorFlags & (FACTOR_PREP_NODES_ONCE | FACTOR_PREP_NODES_ALWAYS)) actorFlags &= ~FACTOR_NODES_PREPARED;
    if (instance && (actorFlags & FACTOR_ANIMATED)) {
      feActorHooks.setInstanceOrientation(instance, transform->rotation);
      // The offscreen skip is held back until the first preparation has happened, as visibility
      // means little before then.
      const bool skip = feActorHooks.instanceVisibility(instance) == 0 && (actorFlags & FACTOR_OFFSCREEN_SKIP) &&
                        !(actorFlags & FACTOR_FIRST_PREP);
      if (skip) feActorHooks.setInstanceFlags(instance, kInstOffscreenSkip, 0);
      else feActorHooks.setInstanceFlags(instance, 0, kInstOffscreenSkip);
      // Time from skipped updates is made up here. At level 2 with a dt of 1, two skipped updates
      // gather 2 and the third advances the animation by 3.
      feActorHooks.updateNodes(instance, dt + skippedTime, actorMotion ? moved->motion[2] : nullptr,
                               actorMotion ? moved->motion[3] : nullptr);
    } else if (instance && actorMotion) {
      feActorHooks.resetRootMotion(instance);
    }
    // One animated update covers the motion of several, so it is spread over them: at level 2, a
    // movement of 3 units becomes 1 unit per update.
    if (actorMotion && currentLevel > 0)
      for (int c = 0; c < 3; ++c) moved->motion[2][c] /= float(currentLevel + 1);
  }
  if (instance && moving && !actorMotion) feActorHooks.resetRootMotion(instance);
  // Turns 60ths of a second into milliseconds: a dt of 2 at speed 1.0 adds 33.332.
  if ((actorFlags & FACTOR_TEXTURE_FRAMES) && (actorFlags & FACTOR_TEXTURE_BY_TIME))
    textureTime += 16.666f * textureSpeed * dt;
  // A selector callback takes precedence over the distance rule. A level out of range or without a
  // mesh is ignored and the current one kept.
  if (instance && levelCount > 1) {
    int wanted = 0;
    if (levelSelector) wanted = levelSelector(this, levelSelectorData);
    else wanted = GetLevelOfDetailByDist(transform->GetCameraSquaredDist());
    if (wanted != currentLevel && wanted >= 0 && wanted < levelCount && meshes[wanted])
      fSwitchLevel(wanted, currentLevel);
  }
  if (actorFlags & FACTOR_POST_UPDATE) PostUpdate(dt);
  if (moving) actorFlags |= FACTOR_PREP_NODES_ALWAYS | FACTOR_PLACE_ALWAYS;
  if (transform->flags & FTRANSFORM_JUMPED) actorFlags |= FACTOR_PREP_NODES_ONCE | FACTOR_PLACE_ONCE;
  int result = 0;
  if (instance) {
    if (frameCounter >= updateInterval[currentLevel]) {
      // Until the first preparation is done, the counter is not reset, so updates keep asking for
      // it by returning 1.
      if (actorFlags & FACTOR_FIRST_PREP) {
        actorFlags &= ~FACTOR_NODES_PREPARED;
        result = 1;
      } else {
        result = (actorFlags & FACTOR_NODES_PREPARED) ? 0 : 1;
        // 5 is above the default intervals, so FACTOR_EVERY_FRAME defeats the thinning at each
        // level; 0 starts a new round of skipping.
        frameCounter = (actorFlags & FACTOR_EVERY_FRAME) ? 5 : 0;
      }
      skippedTime = 0.0f;
    } else {
      skippedTime += dt;
      ++frameCounter;
    }
  }
  return result;
}

void CFActorResource::PostUpdate(float) {}

// Tests from the last level down, so the highest-numbered match wins. With distances 20 and 40 for
// levels 1 and 2, stored as 400 and 1600, a distSq of 900 fails level 2 and returns 1. No match
// gives level 0.
int CFActorResource::GetLevelOfDetailByDist(float distSq) {
  if (distSq == 0.0f) return currentLevel;
  // lastCameraDistance holds a squared distance too. Changes below 50 squared units keep the
  // current level, which stops flicker around a switch point; the FLT_MAX start lets the first
  // real distance through.
  if (std::fabs(lastCameraDistance - distSq) < 50.0f) return currentLevel;
  lastCameraDistance = distSq;
  for (int n = levelCount - 1; n >= 1; --n) {
    const float v = levelSwitch[n];
    // Below 1.0 the value is a screen size, and the level applies once the actor looks smaller. A
    // radius of 2 at distance 40, with a half-angle sine of 0.5, gives 2 / 20 = 0.1, which selects
    // a level set to 0.2.
    if (v < 1.0f) {
      if (!meshes[0]) continue;
      const float s = feActorHooks.actorRadius(meshes[0]) / (std::sin(bViewInfo.hFov * 0.5f) * std::sqrt(distSq));
      if (s < v) return n;
    } else if (distSq > v) {
      return n;
    }
  }
  return 0;
}

void CFActorResource::PreparePosition() {
  // While FACTOR_PLACED is set the whole method returns, node preparation included; Update clears
  // the bit when placement is wanted again.
  if ((actorFlags & FACTOR_PLACED) || !transform) return;
  actorFlags |= FACTOR_PLACED;
  if (instance && (actorFlags & (FACTOR_PLACE_ONCE | FACTOR_PLACE_ALWAYS))) {
    float m[4][4];
    transform->GetMatrix(m);
    feActorHooks.placeInstance(instance, transform->position, transform->scale, transform->rotation, m);
    actorFlags &= ~FACTOR_PLACE_ONCE;
  }
  if (!(actorFlags & FACTOR_NODES_PREPARED)) PrepareNodes();
}

void CFActorResource::PrepareNodes() {
  actorFlags |= FACTOR_NODES_PREPARED;
  if (!instance) return;
  const bool first = (actorFlags & FACTOR_FIRST_PREP) != 0;
  // An invisible instance counts as prepared for now, but FACTOR_PREP_NODES_ONCE stays set, so a
  // later Update reopens the request. The first preparation ignores visibility, because the result
  // being tested comes from an earlier preparation.
  if (feActorHooks.instanceVisibility(instance) == 0 && !first) return;
  if (!(actorFlags & (FACTOR_PREP_NODES_ONCE | FACTOR_PREP_NODES_ALWAYS))) return;
  if (first) feActorHooks.setInstanceFlags(instance, kInstFullPrep, 0);
  if (feActorHooks.prepareNodes) feActorHooks.prepareNodes(instance);
  actorFlags &= ~FACTOR_PREP_NODES_ONCE;
  if (first) {
    feActorHooks.setInstanceFlags(instance, 0, kInstFullPrep);
    actorFlags &= ~FACTOR_FIRST_PREP;
    // A random start from 0 to 4 spreads actors loaded together, so their thinned updates do not
    // all land on the same frame.
    frameCounter = static_cast<int8_t>(bkRandomDraw() % 5);
  }
}

// The pass bits are derived from alpha and the instance's actor only when this runs, so writing
// alpha alone does not change them. A faded actor leaves the solid and colour-key passes, since
// fRenderAlpha draws its parts together.
void CFActorResource::RefreshRenderPassFlags() {
  actorFlags &= ~(FACTOR_PASS_SOLID | FACTOR_PASS_CKEY | FACTOR_PASS_ALPHA);
  if (!instance) return;
  const uint32_t a = fInstanceActorFlags();
  if (alpha < 1.0f) {
    if (a & kActorVertexData) actorFlags |= FACTOR_PASS_ALPHA;
    return;
  }
  if (a & kActorSolid) actorFlags |= FACTOR_PASS_SOLID;
  if (a & kActorCKey) actorFlags |= FACTOR_PASS_CKEY;
  if (a & kActorAlpha) actorFlags |= FACTOR_PASS_ALPHA;
}

// parts is a bit mask: 1 solid, 2 colour-key, 4 alpha, and 7 for the three together.
void CFActorResource::fDraw(int parts) {
  const uint32_t a = fInstanceActorFlags();
  const bool lightMapped = (a & kActorLightMapped) != 0;
  if (lightMapped) {
    // Stage 1 computes previous colour times light map times 2 and passes alpha through. A
    // light-map texel of 0.5 leaves the colour as it was: 0.8 * 0.5 * 2 = 0.8.
    GXSetTevColorIn(GX_TEVSTAGE1, GX_CC_ZERO, GX_CC_CPREV, GX_CC_TEXC, GX_CC_ZERO);
    GXSetTevColorOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_2, GX_TRUE, GX_TEVPREV);
    GXSetTevAlphaIn(GX_TEVSTAGE1, GX_CA_ZERO, GX_CA_ZERO, GX_CA_ZERO, GX_CA_APREV);
    GXSetTevAlphaOp(GX_TEVSTAGE1, GX_TEV_ADD, GX_TB_ZERO, GX_CS_SCALE_1, GX_TRUE, GX_TEVPREV);
    bRenderState.stageAfterTextures = 2;
    bdEnableTextureMatrix(1, BTEXGEN_TEXCOORD);
    bdSetTextureMatrix(1, bIdentityMatrix, nullptr);
  }
  // Texture frames are set on the actor, which other instances may share, so they are chosen again
  // right before drawing. A textureFrame of 0 or more overrides the timed frame.
  if (actorFlags & FACTOR_TEXTURE_FRAMES) {
    _TBActor* actor = feActorHooks.instanceActor(instance);
    if (textureFrame >= 0) {
      if (feActorHooks.setActorTextureFrames) feActorHooks.setActorTextureFrames(actor, textureFrame);
    } else if ((actorFlags & FACTOR_TEXTURE_BY_TIME) && feActorHooks.setActorTextureFramesByTime) {
      feActorHooks.setActorTextureFramesByTime(actor, static_cast<int>(textureTime));
    }
  }
  if (renderParms && renderParms->textureCount && renderParms->textureFrame != bFlipCount) {
    // The passes' textures, once a display frame: each pass's first word names its texture by handle (the
    // word cannot hold an address), resolved when the pass draws.
    renderParms->textureFrame = bFlipCount;
    for (int p = 0; p < CFRenderParms::kPasses; ++p)
      if (renderParms->texture[p]) renderParms->parms[p][0].u = bdTextureHandle(renderParms->texture[p]->texture);
  }
  if (feActorHooks.drawInstance) feActorHooks.drawInstance(instance, parts);
  // This render state is global, so it goes back to 1 for whatever is drawn next.
  if (lightMapped) bRenderState.stageAfterTextures = 1;
}

void CFActorResource::fRenderSolid() {
  if (!instance || feActorHooks.instanceVisibility(instance) == 0) return;
  // The parameters can be shared and changed elsewhere; a differing stamp means the instance's
  // slots are out of date. Each pass makes this check, and once one has applied the modes the
  // stamps match for the others.
  if (renderParms && renderParms->validation.value != renderParmsStamp.value) {
    renderParmsStamp = renderParms->validation;
    fApplyRenderModes();
  }
  if (alpha < 1.0f) return;
  fDraw(1);
}

void CFActorResource::fRenderCKey() {
  if (!instance || feActorHooks.instanceVisibility(instance) == 0) return;
  if (renderParms && renderParms->validation.value != renderParmsStamp.value) {
    renderParmsStamp = renderParms->validation;
    fApplyRenderModes();
  }
  if (alpha < 1.0f || !(fInstanceActorFlags() & kActorCKey)) return;
  fDraw(2);
}

void CFActorResource::fRenderAlpha() {
  if (!instance || feActorHooks.instanceVisibility(instance) == 0) return;
  if (renderParms && renderParms->validation.value != renderParmsStamp.value) {
    renderParmsStamp = renderParms->validation;
    fApplyRenderModes();
  }
  if (alpha <= 0.0f) return;
  // An opaque actor without alpha parts has nothing to draw here; a faded one goes on whatever its
  // parts.
  if (!(fInstanceActorFlags() & kActorAlpha) && alpha >= 1.0f) return;
  // An outline drawn around a faded actor would show through it.
  bool outlined[2] = {false, false};
  for (int p = 0; p < 2; ++p)
    if (renderParms && p < renderParms->passCount && renderParms->renderMode[p] == FRENDERMODE_OUTLINED) {
      outlined[p] = true;
      feActorHooks.setRenderMode(instance, p, static_cast<EBActRenderMode>(0), nullptr);
    }
  if (alpha < 1.0f) {
    // Maps alpha to 0 to 127, so 0.5 becomes 63. Both global scales return to 127 after the draw,
    // or later actors would be faded too.
    const int a = static_cast<int>(127.0f * alpha);
    bSetGlobalAlpha(a);
    if (feActorHooks.globalActorAlphaScale) *feActorHooks.globalActorAlphaScale = a;
    fDraw(7);
    bSetGlobalAlpha(127);
    if (feActorHooks.globalActorAlphaScale) *feActorHooks.globalActorAlphaScale = 127;
  } else {
    fDraw(4);
  }
  // The modes are reapplied only when the parameters' stamp changes, so a slot left off here would
  // stay off in the following frames.
  for (int p = 0; p < 2; ++p)
    if (outlined[p])
      feActorHooks.setRenderMode(instance, p, static_cast<EBActRenderMode>(FRENDERMODE_OUTLINED),
                                 renderParms->parms[p]);
}

void CFActorResource::CopyStateFrom(CFActorResource* source, int byName) {
  if (!source || !instance || !source->instance) return;
  const int count = feActorHooks.instanceNodeCount(instance);
  // Copying by index needs the same node order in both instances; equal counts are taken as the
  // sign of that. By name, nodes without a counterpart keep their pose.
  if (!byName && count == feActorHooks.instanceNodeCount(source->instance)) {
    for (int i = 0; i < count; ++i)
      feActorHooks.copyNodePose(feActorHooks.instanceNode(instance, i), feActorHooks.instanceNode(source->instance, i));
  } else {
    for (int i = 0; i < count; ++i) {
      _TBActorNodeInstance* node = feActorHooks.instanceNode(instance, i);
      if (_TBActorNodeInstance* from = feActorHooks.findNodeByCRC(source->instance, feActorHooks.nodeNameCrc(node)))
        feActorHooks.copyNodePose(node, from);
    }
  }
  // The copied poses reach the node matrices only through another preparation, so one is
  // requested.
  actorFlags &= ~FACTOR_NODES_PREPARED;
  actorFlags |= FACTOR_PREP_NODES_ONCE;
}

// Adding the new reference first lets the current transform be passed in again without its count
// dropping to zero in between.
void CFActorResource::SetTransform(CFTransform* t) {
  if (t) t->AddRef(FREF_STRONG);
  if (transform) transform->Release(FREF_STRONG);
  transform = t;
}

void CFActorResource::AddLevelOfDetail(const char* meshName, float switchValue) {
  if (levelCount >= FACTOR_MAX_LEVELS) {
    bkPrintf("CFActorResource::AddLevelOfDetail: ERROR - no more than %d levels of detail\n", FACTOR_MAX_LEVELS);
    return;
  }
  meshNames[levelCount] = meshName ? bkStringLwrCRC(meshName, 0) : 0;
  // Distances are squared to compare directly with the squared camera distance: 30 is stored as
  // 900, while 0.2 is kept as a screen size. The first level's value is never consulted, as level
  // 0 is the fallback.
  levelSwitch[levelCount] = switchValue > 1.0f ? switchValue * switchValue : switchValue;
  ++levelCount;
}

// Replacing the current level's mesh touches the live instance, while another level only needs its
// table entry changed. If the package is not loaded, just the name is kept.
void CFActorResource::SetMesh(unsigned int meshCrc, int level, int reload) {
  if (level < 0 || level >= FACTOR_MAX_LEVELS) {
    bkPrintf("CFActorResource::SetMesh: ERROR - level %d is outside 0 to %d\n", level, FACTOR_MAX_LEVELS - 1);
    return;
  }
  meshNames[level] = meshCrc;
  if (!IsRegistered() || !fePackageHandler) return;
  CFPackage* p = fePackageHandler->GetPackageHandleByCRC(packageCRC);
  if (!p || p->state != FPACKAGESTATE_LOADED || !p->index) return;
  _TBActor* m = findActor(meshCrc, p->index);
  if (level == currentLevel) {
    _TBActor* old = meshes[level];
    // The instance keeps its node tree in a direct swap, so both meshes need the same node count.
    // Otherwise, or when reload is set, the client is unloaded and loaded to get a fresh instance.
    if (m && old && instance && !reload &&
        feActorHooks.actorNodeCount(m) == feActorHooks.actorNodeCount(old)) {
      meshes[level] = m;
      feActorHooks.retargetMesh(m, instance);
      actorFlags |= FACTOR_PLACE_ONCE | FACTOR_PREP_NODES_ONCE;
    } else {
      fUnloadNow();
      // A client with a second package that is not loaded stays unloaded.
      if (!(flags & FRESCLIENT_HASSPOOF) || (flags & FRESCLIENT_SPOOFLOADED) ||
          fePackageHandler->IsPackageLoaded(spoofedPackageCRC, 0))
        fLoadCheck(packageCRC);
      if (instance && meshes[level]) feActorHooks.setInstanceBox(instance, meshes[level]);
    }
  } else {
    // The box fits what the instance shows before the level's mesh changes.
    if (instance && meshes[level]) feActorHooks.setInstanceBox(instance, meshes[level]);
    // A mesh that was not found leaves null here, and Update then refuses to switch to this level.
    meshes[level] = m;
  }
  RefreshRenderPassFlags();
}

_TBActorNodeInstance* CFActorResource::FindNode(unsigned int nodeCrc) {
  return instance ? feActorHooks.findNodeByCRC(instance, nodeCrc) : nullptr;
}

// Asking twice for the same name returns the same handle, so callers share it and must not free
// it. It may be requested before loading; node is then null until Load finds it. A failed
// allocation returns null.
_TFNodeInstancePtr* CFActorResource::GetNewNodeInstancePtr(unsigned int nodeCrc) {
  for (_TFNodeInstancePtr* h = nodeHandles; h; h = h->next)
    if (h->nodeCrc == nodeCrc) return h;
  auto* h = static_cast<_TFNodeInstancePtr*>(bkHeapAlloc(sizeof(_TFNodeInstancePtr), __FILE__, __LINE__, kMallocTag));
  if (!h) return nullptr;
  h->owner = this;
  h->nodeCrc = nodeCrc;
  h->node = instance && nodeCrc ? feActorHooks.findNodeByCRC(instance, nodeCrc) : nullptr;
  h->next = nodeHandles;
  nodeHandles = h;
  return h;
}

namespace {

// position and orientation must each have room for four floats; either may be null to leave it
// out. The offset is in node space, goes through the node's matrix and then the instance's world
// matrix. Without one, the node's translation row is used, which equals an offset of (0, 0, 0).
int nodeInfo(_TBActorInstance* instance, _TBActorNodeInstance* node, float* position, float* offset,
             float* orientation) {
  float nm[4][4], wm[4][4];
  feActorHooks.nodeMatrix(node, nm);
  feActorHooks.instanceWorldMatrix(instance, wm);
  if (position) {
    float p[4];
    if (offset) {
      const float o[4] = {offset[0], offset[1], offset[2], 1.0f};
      bmGCMatMultiplyVector2(p, nm, o);
    } else {
      std::memcpy(p, nm[3], sizeof p);
    }
    bmGCMatMultiplyVector(wm, p);
    std::memcpy(position, p, sizeof p);
  }
  if (orientation) {
    float w[4][4];
    bmGCMatMultiply44(w, wm, nm);
    // A first row of about unit length is taken as unscaled and converted directly. With a scale
    // of 2 the squared length is 4, so the matrix is decomposed to keep scale out of the
    // quaternion.
    const float lengthSq = w[0][0] * w[0][0] + w[0][1] * w[0][1] + w[0][2] * w[0][2];
    if (std::fabs(lengthSq - 1.0f) < 0.001f) {
      bmVanillaMatrixToQuat(orientation, w);
    } else {
      float t[4], s[4];
      bmVanillaMatDecompose(w, t, s, orientation);
    }
  }
  return 1;
}

}  // namespace

// Searches by name on each call, whereas the handle overload uses the node cached at load. Both
// return 0 and leave the outputs untouched when the node is missing.
int CFActorResource::GetNodeInfo(unsigned int nodeCrc, float* position, float* offset, float* orientation) {
  if (!instance) return 0;
  _TBActorNodeInstance* node = feActorHooks.findNodeByCRC(instance, nodeCrc);
  if (!node) return 0;
  return nodeInfo(instance, node, position, offset, orientation);
}

int CFActorResource::GetNodeInfo(_TFNodeInstancePtr* handle, float* position, float* offset, float* orientation) {
  if (!instance || !handle || !handle->node) return 0;
  return nodeInfo(instance, handle->node, position, offset, orientation);
}

void CFActorResource::PrepareRenderModes() { fApplyRenderModes(); }

// Passing null drops the parameters and puts the instance back to mode 1 in slot 0.
void CFActorResource::SetRenderParms(CFRenderParms* parms) {
  if (parms) parms->AddRef();
  if (renderParms) renderParms->Release();
  renderParms = parms;
  fApplyRenderModes();
}
