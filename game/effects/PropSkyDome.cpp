/*
 * Draws the sky as a stack of models centred on the camera, each with its own spin, texture scroll
 * and blending. PostLoadFixup makes the layers, the dome's lighting context and the links to a sky
 * effect and a companion node; Update advances angles and scrolls; Render_Background draws the
 * layers in index order and slips the linked nodes in between them. The lit flag and the saved
 * lighting context live for one Render_Background call, which puts the world's lighting back at
 * its end. Render states are pushed and locked per layer, so each branch that sets them has its
 * matching undo after the draw.
 */
#include "game/effects/PropSkyDome.h"

#include <algorithm>
#include <cmath>

#include "actor/actorprep.h"
#include "actor/lights.h"
#include "actor/meshdraw.h"
#include "display/gcDisplay.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "framework/CFCamera.h"
#include "framework/CFLightingContext.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSystem.h"
#include "game/core/EffectBatches.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/MybClear.h"
#include "game/entityclasses/props/CECScenery.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "kernel/random.h"
#include "world/CFMode_World.h"
#include "world/CFWorldSector.h"

namespace {

constexpr float kPi = 3.14159265f;
constexpr float kTwoPi = 6.28318531f;
constexpr float kDegrees = 0.017453292f;
constexpr int kOpaqueBlend = 4;
constexpr unsigned kAllChannels = 1, kAlphaOnly = 0x10, kColourOnly = 0x0E;
constexpr unsigned kDestinationAlphaBlend = 6;
constexpr unsigned kClearAlpha = 8;  // the clear's alpha-channel bit
constexpr int kDrawAllParts = 7;
constexpr float kFullAmbient = 127.0f;

// The camera's placement: its blended one while a blend runs.
const CFTransform* cameraPlacement(const CFCamera* camera) {
  if (!camera) return nullptr;
  if (camera->blendSource && camera->blendState != FCHANGE_NONE) return &CFCamera::tempTransform;
  return camera->transform;
}

// The camera's yaw, from 0 to two pi, so it is never negative and Update can take a negative
// previousHeading as having none. An unrotated camera gives pi; a quarter turn about y (y and w
// both 0.7071) gives one and a half pi.
float headingOf(const float* q) {
  const float x = q[0], y = q[1], z = q[2], w = q[3];
  return kPi + std::atan2(-2.0f * (x * z - w * y), 1.0f - 2.0f * (x * x + y * y));
}

// The node type stands in for a checked cast: types numbered below FNODE_NUMADVANCEDTYPES are
// taken as advanced nodes, and anything else gives null.
CFWorldNodeAdvanced* advanced(CFWorldNode* node) {
  return node && node->type < FNODE_NUMADVANCEDTYPES ? static_cast<CFWorldNodeAdvanced*>(node) : nullptr;
}

}  // namespace

CSkyBoxResource::CSkyBoxResource(unsigned int packageCrc, unsigned int actorCrc)
    : CFResource(packageCrc, "SkyBox", FRESCLIENT_ACTOR) {
  SetClientCRC(actorCrc);
}

CSkyBoxResource::~CSkyBoxResource() {
  // Covers a client destroyed without an Unload; Unload clears the flag, so the instance is not
  // freed twice.
  if (instanceInUse) baFreeActorInstance(&instance);
}

int CSkyBoxResource::Load(_TBPackageIndex* index) {
  CFResource::Load(index);
  if (!resource) return 0;
  if (!bInitActorInstance(&instance, reinterpret_cast<_TBActor*>(resource), 1, 0, "PropSkyDome", 53)) {
    bkPrintf("CSkyBoxResource::Load: ERROR - no instance for the sky layer 0x%08X\n", nameCRC);
    return 0;
  }
  instanceInUse = true;
  bmVanillaEulerToQuatZXY(instance.orientation, euler[0], euler[1], euler[2]);
  return 1;
}

void CSkyBoxResource::Unload() {
  // The instance was built on the loaded resource, so it goes before the base class lets the
  // resource go.
  if (instanceInUse) baFreeActorInstance(&instance);
  instanceInUse = false;
  CFResource::Unload();
}

CPropSkyDome::CPropSkyDome() {
  // Background pass only and no visibility test: the layers are moved to the camera at each draw,
  // so the node's own position says nothing about whether they are in view.
  pollingFlags = (pollingFlags | FPOLL_BACKGROUND | FPOLL_VISIBLE) &
                 ~(FPOLL_MIDGROUND | FPOLL_FOREGROUND | FPOLL_TESTVISIBILITY);
}

CPropSkyDome::~CPropSkyDome() {
  delete lighting;
  for (CSkyBoxResource*& layer : layers) {
    if (layer) layer->Release();
    layer = nullptr;
  }
}

TECSkyDomeParameters* CPropSkyDome::Settings() const { return fSkyDomeSettings(CFWorldNode::entityClass); }

void CPropSkyDome::PostLoadFixup(CFMode_World* w, int pass) {
  CPropBase::PostLoadFixup(w, pass);
  TECSkyDomeParameters* s = Settings();
  // One pass does the setup; running it in others would make the lighting and the layers again
  // over the old pointers.
  if (pass != fFirstFixupPassNumber || !s) return;
  drawLayers[FRENDERPASS_BACKGROUND] = SKYDOME_BACKGROUND_LAYER;
  // Without memory for its own lighting the dome draws unlit.
  lighting = GAME_NEW CFLightingContext("CFLightingContext");
  if (lighting) lighting->SetAmbientColour(s->skyAmbient[0], s->skyAmbient[1], s->skyAmbient[2], FCHANGE_IMMEDIATE, 60.0f);
  skyEffect = advanced(s->skyEffectNode.node);
  companion = advanced(s->skyGroupNode.node);
  // drawBetween calls the effect's background and foreground renders itself at the chosen layers,
  // so those polls are switched off here and just the midground one stays.
  if (skyEffect) skyEffect->pollingFlags = (skyEffect->pollingFlags | FPOLL_MIDGROUND) & ~(FPOLL_FOREGROUND | FPOLL_BACKGROUND);
  const unsigned package = w && w->globalSector ? fSectorLocation(w->globalSector) : 0u;
  for (int k = 0; k < SKYDOME_LAYERS; ++k) {
    const TECSkyLayer& r = s->layers[k];
    if (!r.layerSkyBox) continue;
    auto* client = GAME_NEW CSkyBoxResource(package, r.layerSkyBox);
    if (!client) continue;  // that layer only goes
    // A random starting yaw for each layer. All three angles are set before registering, because
    // Load builds the instance's orientation from them.
    client->euler[1] = kTwoPi * (float(bkRandomDraw()) / 32767.0f);
    client->euler[0] = r.layerTiltX * kDegrees;
    client->euler[2] = r.layerTiltZ * kDegrees;
    // The pointer kept is the one the handler returns; a null leaves the layer out of updates and
    // drawing.
    layers[k] = feResourceHandler ? static_cast<CSkyBoxResource*>(feResourceHandler->RegisterClient(client, w, 0))
                                  : client;
  }
}

void CPropSkyDome::Update() {
  const CFTransform* camera = cameraPlacement(fCurrentCamera);
  const TECSkyDomeParameters* s = Settings();
  if (!camera || !s) return;
  if (lighting) lighting->fUpdate(CFSystem::deltaT60ths);
  const float heading = headingOf(camera->rotation);
  float turn = 0.0f;
  if (previousHeading >= 0.0f) {
    turn = heading - previousHeading;
    // Takes the short way round across the seam: from 6.2 to 0.1 the difference is -6.1, which
    // becomes a turn of about 0.18.
    if (turn > kPi) turn -= kTwoPi;
    if (turn < -kPi) turn += kTwoPi;
  }
  previousHeading = heading;
  const float dt = CFSystem::deltaTSeconds;
  for (int k = 0; k < SKYDOME_LAYERS; ++k) {
    CSkyBoxResource* layer = layers[k];
    if (!layer) continue;
    const TECSkyLayer& r = s->layers[k];
    float& y = layer->euler[1];
    y += dt * (r.layerSpinRate * kDegrees + r.layerCameraYawFollow * turn);
    // One correction a frame keeps the yaw above 0 and at most two pi as long as a step stays
    // under a full turn.
    if (y <= 0.0f) y += kTwoPi;
    if (y > kTwoPi) y -= kTwoPi;
    const float rates[2] = {r.layerScrollU, r.layerScrollV};
    for (int c = 0; c < 2; ++c) {
      float& v = layer->scroll[c];
      v += dt * rates[c];
      // Dropping a whole unit shows the same part of a wrapped texture and keeps the offset small:
      // 1.02 goes on as 0.02.
      if (v > 1.0f) v -= 1.0f;
      if (v < -1.0f) v += 1.0f;
    }
  }
}

// Swaps the dome's lighting in and remembers the world's for Render_Background to restore. Callers
// check lit first: a second call in the same draw would save the dome's own context as the one to
// go back to.
void CPropSkyDome::activateLighting() {
  if (!lighting) return;
  savedLighting = world ? world->GetLightingContext() : nullptr;
  if (world) world->SetLightingContext(lighting);
  lighting->fActivate();
  lit = 1;
}

void CPropSkyDome::drawBetween(int k, TFRoomViewInfo* view, bool before) {
  const TECSkyDomeParameters* s = Settings();
  // Layer numbers count from 1: 0, and anything above the five, never match.
  if (before) {
    // An effectMidgroundLayer of 3 draws the effect just before the layer at index 2. A layer that
    // was not made never reaches here, so nothing tied to its number is drawn either.
    if (skyEffect && k == int(s->effectMidgroundLayer) - 1) skyEffect->Render_Background(view);
    return;
  }
  if (skyEffect && k == int(s->effectForegroundLayer) - 1) skyEffect->Render_Foreground(view);
  if (!companion || k != int(s->groupLayer) - 1) return;
  if (companion->pollingFlags & FPOLL_VISIBLE) companion->Render_Foreground(view);
  if (CFWorldNode* first = companion->firstChild) {
    CFWorldNode* child = first;
    do {
      if (child->type == FNODETYPE_EFFECT && (child->pollingFlags & FPOLL_VISIBLE))
        static_cast<CFWorldNodeAdvanced*>(child)->Render_Foreground(view);
      // The sibling list may end in null or lead back to the first child; the loop stops at both.
      child = child->nextSibling;
    } while (child && child != first);
  }
}

void CPropSkyDome::drawLayer(int k, TFRoomViewInfo* view) {
  const TECSkyLayer& r = Settings()->layers[k];
  CSkyBoxResource* layer = layers[k];
  drawBetween(k, view, true);

  bool darkened = false;
  if (r.layerLightningDarken) {
    const CLightningSkyEffect* sky = CLightningSkyEffect::From(skyEffect);
    if (sky && sky->flashBrightness != 0 && lighting) {
      const int d = int(float(sky->flashBrightness) * SKYDOME_LIGHTNING_DARKEN_FACTOR);
      // With full ambient the dome starts unlit, so a flash has to bring its lighting in before
      // the ambient can be lowered. With d at 40, an ambient of 30, 90, 127 becomes 0, 50, 87. The
      // lighting then stays active for the remaining layers.
      if (d != 0 && !lit) activateLighting();
      baSetAmbientLight(std::max(0, int(lighting->ambient[0]) - d), std::max(0, int(lighting->ambient[1]) - d),
                        std::max(0, int(lighting->ambient[2]) - d));
      darkened = d != 0;
    }
    bdSetRenderState(BDRENDERSTATE_LIGHTING, lit ? 1 : 0, 0);
  } else {
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  }

  const bool opaque = r.layerBlendMode == kOpaqueBlend;
  if (opaque) {
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, kOpaqueBlend, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
    bdSetRenderState(BDRENDERSTATE_COLOURWRITE, kAllChannels, 0);
    bdPushRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
  } else {
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDMODE, unsigned(r.layerBlendMode), 0);
  }
  // An alpha-only layer wipes the frame's alpha and then writes nothing but alpha. A special-blend
  // layer drawn later blends by that alpha and leaves it alone by writing colour only. When both
  // are set, alpha-only wins.
  if (r.layerAlphaOnly) {
    MybClear(0, 0, 0, 0, 0.0f, 0, kClearAlpha, 0, 0, bDisplayInfo.width, bDisplayInfo.height);
    bdPushRenderState(BDRENDERSTATE_COLOURWRITE, kAlphaOnly, 0);
    bdLockRenderState(BDRENDERSTATE_COLOURWRITE);
    bdPushRenderState(BDRENDERSTATE_ALPHATEST, BDCOMPARE_ALWAYS, 0);
    bdLockRenderState(BDRENDERSTATE_ALPHATEST);
  } else if (r.layerSpecialBlend) {
    bdPushRenderState(BDRENDERSTATE_BLENDMODE, kDestinationAlphaBlend, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdLockRenderState(BDRENDERSTATE_BLENDING);
    bdPushRenderState(BDRENDERSTATE_COLOURWRITE, kColourOnly, 0);
    bdLockRenderState(BDRENDERSTATE_COLOURWRITE);
  }
  // Locked after the branches above have chosen the mode, so that it holds while the model draws.
  bdLockRenderState(BDRENDERSTATE_BLENDMODE);

  const CFTransform* camera = cameraPlacement(fCurrentCamera);
  if (layer->instanceInUse && camera) {
    _TBActorInstance& in = layer->instance;
    // Following the camera's position but not its rotation keeps the sky at a constant distance
    // while the view turns inside it.
    for (int c = 0; c < 3; ++c) in.position[c] = camera->position[c];
    in.position[3] = 1.0f;
    bmVanillaEulerToQuatZXY(in.orientation, layer->euler[0], layer->euler[1], layer->euler[2]);
    const bool scrolled = layer->scroll[0] != 0.0f || layer->scroll[1] != 0.0f;
    bool ownsWrap = false;
    if (scrolled) {
      const float m[4][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}, {layer->scroll[0], layer->scroll[1], 0, 1}};
      bdEnableTextureMatrix(0, BTEXGEN_TEXCOORD);
      bdSetTextureMatrix(0, m, nullptr);
      // Whoever sets the flag owns the wrap lock. If it is already set, this layer leaves both
      // alone here and after the draw.
      if (!gs_boTextureScrollMatrixSet) {
        bdSetRenderState(BDRENDERSTATE_TEXTUREWRAP, 3, 0);
        bdLockRenderState(BDRENDERSTATE_TEXTUREWRAP);
        gs_boTextureScrollMatrixSet = true;
        ownsWrap = true;
      }
    }
    baPrepActorInstance(&in, 1);
    if (in.visibility) baDrawActorInstance(&in, kDrawAllParts);
    if (scrolled) {
      bdDisableTextureMatrix(0);
      if (ownsWrap) {
        bdUnlockRenderState(BDRENDERSTATE_TEXTUREWRAP);
        gs_boTextureScrollMatrixSet = false;
      }
    }
  }

  // Unlocked before the special blend's pop below, which has to change the blend mode back.
  bdUnlockRenderState(BDRENDERSTATE_BLENDMODE);
  // Puts the full ambient back, so that one layer's darkening does not carry into the next.
  if (darkened) baSetAmbientLight(int(lighting->ambient[0]), int(lighting->ambient[1]), int(lighting->ambient[2]));
  if (r.layerAlphaOnly) {
    bdUnlockRenderState(BDRENDERSTATE_COLOURWRITE);
    bdPopRenderState(BDRENDERSTATE_COLOURWRITE);
    bdUnlockRenderState(BDRENDERSTATE_ALPHATEST);
    bdPopRenderState(BDRENDERSTATE_ALPHATEST);
  } else if (r.layerSpecialBlend) {
    bdUnlockRenderState(BDRENDERSTATE_COLOURWRITE);
    bdPopRenderState(BDRENDERSTATE_COLOURWRITE);
    bdPopRenderState(BDRENDERSTATE_BLENDMODE);
    bdUnlockRenderState(BDRENDERSTATE_BLENDING);
  }
  // Matches the push in the opaque branch and comes after the alpha-only pop, since that push was
  // made on top of it.
  if (opaque) bdPopRenderState(BDRENDERSTATE_ALPHATEST);

  drawBetween(k, view, false);
}

void CPropSkyDome::Render_Background(TFRoomViewInfo* view) {
  const TECSkyDomeParameters* s = Settings();
  if (!s) return;
  bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
  lit = 0;
  savedLighting = nullptr;
  // Ambient at full in all three channels would leave the layers' colours as they are, so the
  // lighting is brought in only when a channel is lower.
  if (lighting && (lighting->ambient[0] < kFullAmbient || lighting->ambient[1] < kFullAmbient ||
                   lighting->ambient[2] < kFullAmbient))
    activateLighting();
  for (int k = 0; k < SKYDOME_LAYERS; ++k)
    if (layers[k]) drawLayer(k, view);
  if (!lit) return;
  // A null saved context is handed back to the world as well, but there is then nothing to
  // activate.
  if (world) world->SetLightingContext(savedLighting);
  if (savedLighting) savedLighting->fActivate();
  lit = 0;
}

// With depth writes locked off for the batch, the sky leaves no depth behind to hide what is drawn
// after it. RenderCallback_EndBatch must follow, to release the lock and restore the fog.
void CPropSkyDome::RenderCallback_StartBatch(CFMode_World*, void*) {
  bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
  bdLockRenderState(BDRENDERSTATE_DEPTHWRITE);
  bdPushRenderState(BDRENDERSTATE_FOG, 0, 0);
}

void CPropSkyDome::RenderCallback_EndBatch(CFMode_World*, void*) {
  bdPopRenderState(BDRENDERSTATE_FOG);
  bdUnlockRenderState(BDRENDERSTATE_DEPTHWRITE);
}

// The cast rests on the entity class having a sky dome block; a prop without one gives null.
CPropSkyDome* gSkyDomeOf(CFWorldNode* node) {
  CPropBase* prop = gPropBaseOf(node);
  return prop && fSkyDomeSettings(node->entityClass) ? static_cast<CPropSkyDome*>(prop) : nullptr;
}

CFWorldNode* NodeFactory_CPropSkyDome() { return gNodeFactory<CPropSkyDome>(); }

void gInstallSkyDomeBatch() {
  g_skyDomeBatchHooks = TSkyDomeBatchHooks{CPropSkyDome::RenderCallback_StartBatch, CPropSkyDome::RenderCallback_EndBatch};
}
