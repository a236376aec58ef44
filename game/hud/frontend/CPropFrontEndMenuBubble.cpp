/*
 * Runs one bubble of a front-end menu ring, from its rise into view to its burst or departure. A
 * small state machine moves a base position, and each update pulls the node toward that base plus
 * a random wobble, then derives a brightness from its depth in the ring. Drawing takes the inner
 * actor first and the outer one second, each with a shared slot texture swapped for the bubble's
 * own picture. Choosing the bubble maps its class's action number to another menu, a pause-menu
 * page, the videos or a fade to what comes next, and pause-menu pages answer through static
 * callbacks. A locked variant shows another picture and ignores the choice.
 */
#include "game/hud/frontend/CPropFrontEndMenuBubble.h"

#include <cmath>
#include <cstdio>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/lights.h"
#include "display/actor_hooks.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFTextureResource.h"
#include "framework/CFModeStack.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFSoundContext.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_FullFrontEnd.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_Videos.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CLoadSaveManager.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CSFXManager.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/core/GameNew.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/gNodeFactories.h"
#include "game/hud/frontend/CGroupFrontEndMenu.h"
#include "game/hud/pausemenu/CGameMode_PauseMenu.h"
#include "game/hud/pausemenu/CPauseMenuScreen_BonusItems.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeOverlay.h"
#include "nodes/CFWorldNodeOverlaySet.h"
#include "nodes/fNodeDrawing.h"
#include "world/CFWorldSector.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"

namespace {
constexpr float kTwoPi = 6.2831853f;
constexpr uint32_t kBubbleClass = bkConstStringCRC("CPropFrontEndMenuBubble");
constexpr uint32_t kLockedBubbleClass = bkConstStringCRC("CPropLockedFrontEndMenuBubble");
constexpr uint32_t kJoint = bkConstStringCRC("joint1");
constexpr uint32_t kBreathe = bkConstStringCRC("breathe");
constexpr int kOuterQueueLength = 5;
constexpr int kOuterActorFlags = 0x28680040;
constexpr const char* kNewGameTransition = "L1 Loading TransWorld";
constexpr const char* kNewGameLevel = "QL 1_1_RACE";
constexpr const char* kBandTransition = "FennBand Transition World";
constexpr const char* kBandLevel = "FennBand World";
constexpr int kAnswerFirst = 1;
constexpr int kAnswerSecond = 2;

float randomUnit() { return float(bkRandomDraw()) / 32767.0f; }

CGameMode_FullFrontEnd* frontEnd() { return static_cast<CGameMode_FullFrontEnd*>(g_globalData.m_pxFullFrontEnd); }

void hints(int select, int back, int rotate, int play) {
  if (CGameMode_FullFrontEnd* fe = frontEnd()) fe->EnableHintStrings(select, back, rotate, play);
}

CFWorldNodeOverlay* asOverlay(CFWorldNode* node) {
  return node && node->type == FNODETYPE_OVERLAY ? static_cast<CFWorldNodeOverlay*>(node) : nullptr;
}

// The overlay whose colour stands for a node: a set's root, or the overlay itself.
CFWorldNodeOverlay* colouredOverlay(CFWorldNode* node) {
  if (node && node->type == FNODETYPE_OVERLAYSET) return &static_cast<CFWorldNodeOverlaySet*>(node)->root;
  return asOverlay(node);
}

// A texture value's texture once its client has loaded, else null.
_TBTexture* textureOf(const TFTextureClientValue& value) {
  auto* client = static_cast<CFTextureResource*>(value.client);
  return client && client->IsLoaded() ? client->texture : nullptr;
}

// A missing actor counts as loaded, so a bubble without an outer actor is not held in
// STATE_WAITINGTOAPPEAR for ever.
bool actorLoaded(const CFActorResource* actor) { return !actor || actor->IsLoaded(); }

// Only an actor with animation data animates: a static one stays as it is.
void playBreathe(CFActorResource* actor) {
  if (!actor || !(actor->actorFlags & FACTOR_ANIM_DATA)) return;
  CFAnimatingActorResource* animating = static_cast<CFBaseAnimActorResource*>(actor)->fAsAnimating();
  // The random values are drawn per call, so neighbouring bubbles, and the two actors of one
  // bubble, do not breathe in step.
  if (animating) animating->PlayAnim(kBreathe, FANIMLOOP_LOOP, 0, 0.12f, 0.9f + 0.2f * randomUnit(), randomUnit(), nullptr);
}

// The names of the front end, cut to their fields; a name must be a plain world name to be loaded later.
void copyName(char (&out)[64], const char* name) { std::snprintf(out, sizeof out, "%.31s", name ? name : ""); }

void playWorldSound(CFMode* world, const char* name, int volume) {
  if (world && world->soundContext) world->soundContext->PlaySound(bkStringCRC(name, 0), volume, 0);
}

CFMode* pauseMenu() { return g_globalData.m_pxPauseMenu; }

// Returns 0 when there is no pause menu or no hook is installed, so callers handle both like a
// page that did not open.
int openPausePage(int page, TPauseReport callback, void* user) {
  CFMode* menu = pauseMenu();
  return menu && g_pauseMenuHooks.openWithCallback ? g_pauseMenuHooks.openWithCallback(menu, page, callback, user) : 0;
}

void stopWaterLoops(CGameMode_FullFrontEnd* fe) {
  if (!fe) return;
  // Taken by reference so that each handle is also cleared; a second call then finds zeros and
  // stops nothing twice.
  for (int32_t& handle : fe->m_anWaterLoopHandles) {
    if (handle && fe->m_pxSFXManager) fe->m_pxSFXManager->StopSound(handle);
    handle = 0;
  }
}
}  // namespace

CFWorldNode* NodeFactory_CPropFrontEndMenuBubble() { return gNodeFactory<CPropFrontEndMenuBubble>(); }
CFWorldNode* NodeFactory_CPropLockedFrontEndMenuBubble() { return gNodeFactory<CPropLockedFrontEndMenuBubble>(); }

// Gives null unless the node is a prop of one of the two bubble classes. Both names must be
// listed, since a locked bubble carries its own class name and not that of its base.
CPropFrontEndMenuBubble* fFrontEndBubble(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_PROP) return nullptr;
  if (node->classNameCrc != kBubbleClass && node->classNameCrc != kLockedBubbleClass) return nullptr;
  return static_cast<CPropFrontEndMenuBubble*>(node);
}

CPropFrontEndMenuBubble::CPropFrontEndMenuBubble() : CFWorldNodeProp(FNODETYPE_PROP) {}

CPropFrontEndMenuBubble::~CPropFrontEndMenuBubble() {
  if (m_pxOuterActor) {
    // The mode may hold the client past this node.
    if (m_pxOuterActor->ownerNode == this) m_pxOuterActor->ownerNode = nullptr;
    m_pxOuterActor->Release();
  }
  m_pxOuterActor = nullptr;
}

// The outer actor is registered by this class, apart from the prop's own actor, so it needs its
// own unregistering here. The pointer and its reference are kept until the destructor releases
// them.
void CPropFrontEndMenuBubble::UnregisterResourceClients() {
  CFWorldNodeProp::UnregisterResourceClients();
  if (feResourceHandler && m_pxOuterActor && m_pxOuterActor->IsRegistered()) feResourceHandler->UnregisterClient(m_pxOuterActor);
}

// Looks up the class settings on every pass, but creates the outer actor and links the other nodes
// on the first pass alone. If the outer actor cannot be registered it is released and
// m_pxOuterActor stays null, which the rest of the code accepts: the bubble then works with its
// inner actor only.
void CPropFrontEndMenuBubble::PostLoadFixup(CFMode_World* world, int pass) {
  m_pxParameters = fFrontEndBubbleSettings(entityClass);
  CFWorldNodeProp::PostLoadFixup(world, pass);
  if (pass != fFirstFixupPassNumber) return;
  if (m_pxParameters && world && !m_pxOuterActor && m_pxParameters->m_uBubbleActorCRC) {
    // The outer bubble comes from the package of the node's own deploy location.
    auto* made = GAME_NEW CFAnimatingActorResource(0u, m_pxParameters->m_uBubbleActorCRC, kOuterQueueLength,
                                                   kOuterActorFlags);
    auto* client = made ? static_cast<CFAnimatingActorResource*>(fRegisterResourceClientEx(
                              made, world, fSectorLocation(sector), fSectorLocation(world->globalSector),
                              EFDeployLocation(actorDeploy), 0))
                        : nullptr;
    if (client && client->IsRegistered()) {
      client->ownerNode = this;
      m_pxOuterActor = client;
    } else if (client) {
      client->Release();
    }
  }
  if (m_pxParameters) {
    // The class's label node becomes the attached set, which is shown, moved and faded together
    // with the bubble.
    m_pxAttachedSet = m_pxParameters->m_pLabelNode.node;
    m_pxLabel = m_pxParameters->m_pSelectedOverlay.node;
    std::snprintf(m_szVideoName, sizeof m_szVideoName, "%s", m_pxParameters->m_szVideoName);
  }
  m_fBrightness = 0.0f;
  ChangeState(STATE_HIDDEN);
}

// Runs the entry work of a state once. Asking for the state already held does nothing, so a
// repeated request neither draws a new delay nor replays the burst. The steps that follow over
// time are in updateState.
void CPropFrontEndMenuBubble::ChangeState(EState state) {
  if (state == m_eState) return;
  m_eState = state;
  // Points at the live position; without a current transform the ring position serves instead.
  const float* at = currentTransform ? currentTransform->position : m_afTargetPosition;
  switch (state) {
    case STATE_HIDDEN:
      EnableNode(0);
      ShowNode(0);
      if (m_pxAttachedSet) m_pxAttachedSet->ShowNode(0);
      break;
    case STATE_WAITINGTOAPPEAR:
    case STATE_WAITINGTOLEAVE:
      // STATE_HIDDEN disabled the node, so it is enabled again for the countdown. It is not shown
      // until STATE_RISINGIN.
      if (state == STATE_WAITINGTOAPPEAR) EnableNode(1);
      // Clears leftover motion, so speed gained in an earlier appearance does not carry over into
      // the next one.
      for (int k = 0; k < 3; ++k) m_afVelocity[k] = m_afWobbleOffset[k] = 0.0f;
      // A random share of kDelayRange per bubble staggers the ring, so the bubbles do not all rise
      // or leave on the same frame.
      m_fDelay = kDelayRange * randomUnit();
      break;
    case STATE_RISINGIN:
      ShowNode(1);
      if (m_pxAttachedSet) m_pxAttachedSet->ShowNode(1);
      playBreathe(actorResource);
      playBreathe(m_pxOuterActor);
      m_afBasePosition[0] = m_afTargetPosition[0];
      // Starts straight below the ring position, at a height between -210 and -360. The base is
      // also written to the next transform, as otherwise MoveBubble would drag the bubble in from
      // wherever it last stood.
      m_afBasePosition[1] = -(210.0f + 150.0f * randomUnit());
      m_afBasePosition[2] = m_afTargetPosition[2];
      m_afBasePosition[3] = 1.0f;
      if (nextTransform) {
        std::memcpy(nextTransform->position, m_afBasePosition, sizeof m_afBasePosition);
        nextTransform->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
      }
      break;
    case STATE_BURST:
      ShowNode(0);
      if (m_pxAttachedSet) m_pxAttachedSet->ShowNode(0);
      if (CGameMode_FullFrontEnd* fe = frontEnd(); fe && fe->m_pxBurstTemplate) {
        char suffix[] = "CopyOf%s";
        CFWorldNode* copy = fe->m_pxBurstTemplate->ReplicateNode(this, sector, FWORLDNODEATTACH_SIBLING, suffix, 1, 0);
        if (copy && copy->type == FNODETYPE_EFFECT) {
          auto* effect = static_cast<CFWorldNodeEffect*>(copy);
          // Both transforms are set, so the copied effect does not spend a frame at the template's
          // position or slide away from it.
          for (CFTransform* t : {effect->currentTransform, effect->nextTransform})
            if (t) {
              std::memcpy(t->position, at, 3 * sizeof(float));
              t->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
            }
          // The copy must remove itself when it finishes, and a repeating effect would not finish,
          // so the repeat flag is cleared as well.
          effect->effectFlags = (effect->effectFlags | FEFFECT_DELETEWHENFINISHED) & ~FEFFECT_REPEAT;
          effect->EnableNode(1);
          effect->SwitchOn();
        }
      }
      playWorldSound(frontEnd(), "s_fe_bubble.wav", 225);
      break;
    case STATE_RISINGOUT:
      // Leaves from where the bubble is now and not from its ring position, so one told to go
      // while still rising in does not jump.
      std::memcpy(m_afBasePosition, at, 3 * sizeof(float));
      break;
    case STATE_GONE:
      ShowNode(0);
      if (m_pxAttachedSet) m_pxAttachedSet->ShowNode(0);
      break;
    default:
      break;
  }
}

// Advances delays and the base position only; MoveBubble then makes the node follow the base. With
// one sixtieth of a second per update, rise is 5 + 1 = 6 units, so a base starting at -300 passes
// a target height of 0 on the 51st update and is set back to exactly 0.
void CPropFrontEndMenuBubble::updateState() {
  const float dt = CFSystem::deltaTSeconds;
  const float rise = 5.0f + CFSystem::deltaT60ths;
  switch (m_eState) {
    case STATE_WAITINGTOAPPEAR: {
      // A bubble whose actors never load stays waiting.
      if (!actorLoaded(actorResource) || !actorLoaded(m_pxOuterActor)) break;
      m_fDelay -= dt;
      if (m_fDelay <= 0.0f) ChangeState(STATE_RISINGIN);
      break;
    }
    case STATE_RISINGIN:
      // Sideways and depth positions are taken afresh on each update, because the ring may turn
      // while the bubble is still rising.
      m_afBasePosition[0] = m_afTargetPosition[0];
      m_afBasePosition[2] = m_afTargetPosition[2];
      m_afBasePosition[1] += rise;
      if (m_afBasePosition[1] > m_afTargetPosition[1]) {
        m_afBasePosition[1] = m_afTargetPosition[1];
        ChangeState(STATE_ONRING);
      }
      break;
    case STATE_ONRING:
      // Following the target on each update is what carries a settled bubble along when the ring
      // rotates.
      std::memcpy(m_afBasePosition, m_afTargetPosition, sizeof m_afBasePosition);
      break;
    case STATE_WAITINGTOLEAVE:
      m_fDelay -= dt;
      if (m_fDelay <= 0.0f) ChangeState(STATE_RISINGOUT);
      break;
    case STATE_RISINGOUT:
      // Only the height changes now; the other coordinates stay as they were on entry, whatever
      // the ring does.
      m_afBasePosition[1] += rise;
      if (m_afBasePosition[1] > kRiseOutHeight) ChangeState(STATE_GONE);
      break;
    default:
      break;
  }
}

// The order matters: the state sets the base and the wobble is drawn before MoveBubble uses both,
// and brightness is worked out before the attached set and the inner actor take it over.
void CPropFrontEndMenuBubble::Update() {
  updateState();
  if (m_pxParameters) {
    // Picks a point in a new random direction on each update, at a distance from m_fDriftRadius up
    // to that plus a share of the range. The point jumps about, but the bubble is only pulled
    // toward it, so what shows is a soft drift.
    const float length = m_pxParameters->m_fDriftRadius + m_pxParameters->m_fDriftRadiusRange * randomUnit();
    const float v[3] = {0.0f, 0.0f, -length};
    const float ax = kTwoPi * randomUnit();
    const float ay = kTwoPi * randomUnit();
    bmVanillaVectorRotateXY(m_afWobbleOffset, v, ax, ay);
    m_afWobbleOffset[3] = 1.0f;
  }
  // Relies on the order of the EState values: a state numbered below STATE_RISINGIN does not move,
  // so new states must be placed with this in mind.
  if (m_eState >= STATE_RISINGIN && m_eState != STATE_GONE) MoveBubble();
  if (m_xScaleTween.active) {
    m_xScaleTween.elapsed += CFSystem::deltaTSeconds;
    float t = m_xScaleTween.duration > 0.0f ? m_xScaleTween.elapsed / m_xScaleTween.duration : 1.0f;
    // Holding t at 1 makes the last step land on the target scale, however far a long frame
    // overshoots the duration.
    if (t > 1.0f) t = 1.0f;
    m_xScaleTween.current = m_xScaleTween.start + t * m_xScaleTween.delta;
    applyScale();
    if (m_xScaleTween.elapsed >= m_xScaleTween.duration) {
      m_xScaleTween.active = 0;
      m_xScaleTween.elapsed = 0.0f;
    }
  }
  CFWorldNodeProp::Update();
  if (m_pxOuterActor) m_pxOuterActor->Update(CFSystem::deltaT60ths);
  // Brightness by depth in the ring: those at the front brightest, the back ones faded out.
  const TECGroupFrontEndMenuParameters* ring = m_pxGroup ? m_pxGroup->m_pxParameters : nullptr;
  if (ring && currentTransform) {
    float view[4];
    const float p[4] = {currentTransform->position[0], currentTransform->position[1], currentTransform->position[2],
                        1.0f};
    bmVanillaMatMultiplyVector2(view, bViewInfo.viewMatrix, p);
    // The camera looks along negative z, so -view[2] is the distance ahead of it. Taking off
    // ringDistance measures depth from the ring's centre: about -ringRadius at the front and
    // +ringRadius at the back.
    m_fBrightness = DepthBrightness(-view[2] - ring->ringDistance, ring->ringRadius, BrightnessLimit());
  }
  placeAttachedSet();
  if (actorResource) {
    // The outer actor has no alpha set here; it copies this one when it is drawn.
    actorResource->alpha = m_fBrightness;
    actorResource->RefreshRenderPassFlags();
  }
}

void CPropFrontEndMenuBubble::placeAttachedSet() {
  CFWorldNode* set = m_pxAttachedSet;
  if (!set) return;
  if (currentTransform)
    for (CFTransform* t : {set->currentTransform, set->nextTransform})
      if (t) {
        std::memcpy(t->position, currentTransform->position, 3 * sizeof(float));
        t->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
      }
  // It goes wherever the bubble goes: never tested against the view.
  set->pollingFlags = (set->pollingFlags & ~FPOLL_TESTVISIBILITY) | FPOLL_VISIBLE;
  // Brightness 0.5 gives an alpha of 63, since 127 * 0.5 = 63.5 is cut to a whole number.
  if (CFWorldNodeOverlay* root = colouredOverlay(set))
    root->AlterToColour(255, 255, 255, uint8_t(127.0f * m_fBrightness), 0.001f, 0);
}

// Falls in a straight line from limit at depth -radius to 0 at +radius. With radius 100 and limit
// 0.8, depth -100 gives 0.8, depth 0 gives 0.4 and depth 100 gives 0. The result stays within 0 to
// 0.999, and a radius of zero or less gives 0 instead of dividing by it.
float CPropFrontEndMenuBubble::DepthBrightness(float depth, float radius, float limit) {
  if (radius <= 0.0f) return 0.0f;
  float b = (1.0f - (depth + radius) / (2.0f * radius)) * limit;
  if (b < 0.0f) b = 0.0f;
  if (b > 0.999f) b = 0.999f;
  return b;
}

// Steers the next transform toward base, wobble and shake added together, through acceleration and
// velocity and not by setting the position. Moves of the base therefore appear as a lagging,
// floating motion. Without settings or a next transform the bubble stays where it is.
void CPropFrontEndMenuBubble::MoveBubble() {
  if (!nextTransform || !m_pxParameters) return;
  const float dt = CFSystem::deltaT60ths;
  const float* position = nextTransform->position;
  float goal[3], u[3] = {0.0f, 0.0f, 0.0f};
  for (int k = 0; k < 3; ++k) goal[k] = m_afBasePosition[k] + m_afWobbleOffset[k] + m_afShakeOffset[k] - position[k];
  const float d = std::sqrt(goal[0] * goal[0] + goal[1] * goal[1] + goal[2] * goal[2]);
  // At distance zero there is no direction; u stays zero and so does the pull.
  if (d > 0.0f)
    for (int k = 0; k < 3; ++k) u[k] = goal[k] / d;
  // The pull grows with distance up to kFullPullDistance: at half that distance it is half of
  // m_fAttraction, and beyond it the full value, so a far-off bubble is not flung.
  float k = d / kFullPullDistance;
  if (k > 1.0f) k = 1.0f;
  float a[3];
  for (int i = 0; i < 3; ++i) a[i] = u[i] * m_pxParameters->m_fAttraction * k;
  // Exponential damping per sixtieth keeps long frames stable.
  const float damping = 1.0f - std::pow(1.0f + m_pxParameters->m_fDrag, dt);
  float next[4];
  for (int i = 0; i < 3; ++i) {
    m_afVelocity[i] += a[i] * dt;
    m_afVelocity[i] += m_afVelocity[i] * damping;
    next[i] = position[i] + m_afVelocity[i] * dt + a[i] * 0.5f * dt * dt;
  }
  next[3] = 1.0f;
  std::memcpy(nextTransform->position, next, sizeof next);
  nextTransform->SetFlags(FTRANSFORM_CHANGED, FTRANSFORM_CHANGED);
  // The actor's matrix is built from the transform only when asked.
  if (actorResource) actorResource->actorFlags |= FACTOR_PLACE_ONCE;
}

// A tween already running hands over its current scale and the from value is ignored, which avoids
// a jump: at 1.1, a request from 1.0 to 1.2 starts at 1.1 with a delta of 0.1. A duration of zero
// or less applies the target at once and leaves no tween active.
void CPropFrontEndMenuBubble::StartScaleTween(float from, float to, float seconds) {
  const float start = m_xScaleTween.active ? m_xScaleTween.current : from;
  m_xScaleTween = {1, seconds, 0.0f, start, to - start, start};
  if (seconds <= 0.0f) {
    m_xScaleTween.current = to;
    m_xScaleTween.active = 0;
    applyScale();
  }
}

// Scales the same joint in both actors, so the outer bubble keeps its fit round the inner one. An
// actor without an instance, or without that joint, is skipped.
void CPropFrontEndMenuBubble::applyScale() {
  const float s[4] = {m_xScaleTween.current, m_xScaleTween.current, m_xScaleTween.current, 1.0f};
  for (CFActorResource* actor : {actorResource, static_cast<CFActorResource*>(m_pxOuterActor)}) {
    if (!actor || !actor->instance) continue;
    if (_TBActorNodeInstance* joint = actor->FindNode(kJoint)) baSetActorNodeScale(joint, s, actor->instance);
  }
}

// Swaps textures while the shared actor is drawn. With a picture, it binds that on the same stage
// and returns 0; without one it binds nothing and returns 1.
int CPropFrontEndMenuBubble::InsideTextureCallback(_TBTexture*, int stage, void* replacement) {
  if (!replacement) return 1;
  bSetTexture(stage, static_cast<_TBTexture*>(replacement), bdMainColourChannel(), 0);
  return 0;
}

int CPropFrontEndMenuBubble::OutsideTextureCallback(_TBTexture*, int stage, void* replacement) {
  if (!replacement) return 1;
  bSetTexture(stage, static_cast<_TBTexture*>(replacement), bdMainColourChannel(), 0);
  return 0;
}

// Entry 0 of m_apxRenderTextures is the slot texture to intercept, entry 1 the picture to show in
// its place. If the picture has not loaded, no callback is set and the slot keeps its own texture.
void CPropFrontEndMenuBubble::bindRenderTextures(int (*callback)(_TBTexture*, int, void*)) {
  _TBTexture* slot = m_apxRenderTextures[0];
  if (slot) bdSetTextureCallback(slot, BTEXCALLBACK_BIND, m_apxRenderTextures[1] ? callback : nullptr,
                                 m_apxRenderTextures[1]);
  bdSetTexture(0, nullptr);
}

// The templates are shared with every bubble: no callback outlives its pass.
void CPropFrontEndMenuBubble::unbindRenderTextures() {
  if (m_apxRenderTextures[0]) bdSetTextureCallback(m_apxRenderTextures[0], BTEXCALLBACK_BIND, nullptr, nullptr);
  bdSetTexture(0, nullptr);
}

_TBTexture* CPropFrontEndMenuBubble::InsidePicture() const {
  return m_pxParameters ? textureOf(m_pxParameters->m_uInsidePicture) : nullptr;
}

void CPropFrontEndMenuBubble::Render_Foreground(TFRoomViewInfo* view) {
  m_apxRenderTextures[0] = m_pxParameters ? textureOf(m_pxParameters->m_uInsideSlotTexture) : nullptr;
  // Goes through InsidePicture and not straight to the settings, so a locked bubble can supply its
  // own picture.
  m_apxRenderTextures[1] = InsidePicture();
  Render_BubbleForeground(view);
}

// Draws the inner actor with the texture pair the caller has put in m_apxRenderTextures, then
// replaces the pair with the outer one. Each pass has its own bind and unbind, which must stay
// paired round the drawing. Culling is switched on for the outer bubble and off again afterwards.
void CPropFrontEndMenuBubble::Render_BubbleForeground(TFRoomViewInfo* view) {
  bindRenderTextures(InsideTextureCallback);
  bdSetRenderState(BDRENDERSTATE_BLENDMODE, 0, 0);
  Render_BubbleForegroundWithLighting(view);
  unbindRenderTextures();
  if (propFlags & FPROP_LIT) bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);

  m_apxRenderTextures[0] = m_pxParameters ? textureOf(m_pxParameters->m_uOutsideSlotTexture) : nullptr;
  m_apxRenderTextures[1] = m_pxParameters ? textureOf(m_pxParameters->m_uOutsidePicture) : nullptr;
  bindRenderTextures(OutsideTextureCallback);
  bdSetRenderState(BDRENDERSTATE_CULL, 1, 0);
  CFActorResource* outer = m_pxOuterActor;
  if (outer && outer->instance && actorResource && currentTransform) {
    // The outer bubble stands, turns and grows with the prop.
    if (outer->transform != currentTransform) outer->SetTransform(currentTransform);
    // Asking for a placement and clearing the placed flag makes PreparePosition work from the
    // position the prop has now. It must run before the outer bubble is drawn.
    outer->actorFlags = (outer->actorFlags | FACTOR_PLACE_ONCE) & ~FACTOR_PLACED;
    outer->PreparePosition();
    outer->alpha = actorResource->alpha;
    outer->instance->visibility = static_cast<uint16_t>(frustumResult);
    outer->RefreshRenderPassFlags();
    outer->fRenderAlpha();
  }
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  unbindRenderTextures();
}

void CPropFrontEndMenuBubble::Render_BubbleForegroundWithLighting(TFRoomViewInfo*) {
  CFActorResource* actor = actorResource;
  if (!actor || !actor->instance || !actor->IsLoaded() || (actor->actorFlags & FPROP_ACTORSUPPRESSDRAWING)) return;
  actor->instance->visibility = static_cast<uint16_t>(frustumResult);
  bdSetProjectionMode(1, 0);
  // These states are the fallback when the node applies none of its own. Depth is tested but not
  // written, so a see-through bubble does not blot out what is drawn behind it later.
  if (!fApplyNodeRenderStates(this)) {
    bdSetRenderState(BDRENDERSTATE_DEPTHWRITE, 0, 0);
    bdSetRenderState(BDRENDERSTATE_DEPTHCOMPARE, BDCOMPARE_LESSEQUAL, 0);
    bdSetRenderState(BDRENDERSTATE_BLENDING, 1, 0);
    bdSetRenderState(BDRENDERSTATE_LIGHTING, 1, 0);
  }
  baSetAmbientLight(m_anAmbientColour[0], m_anAmbientColour[1], m_anAmbientColour[2]);
  actor->fRenderAlpha();
}

// The common way out of the menu: bursts the bubble, notes the menu and starts the front end's
// fade, with next saying what follows it. Callers fill in level and transition names beforehand.
// Despite its name, m_unLastFrontEndBubbleCRC receives the name of the bubble's group.
void CPropFrontEndMenuBubble::FadeOutTo(int next) {
  ChangeState(STATE_BURST);
  if (g_globalData.m_pxGameProgress && m_pxGroup) g_globalData.m_pxGameProgress->m_unLastFrontEndBubbleCRC = m_pxGroup->nameCrc;
  if (CGameMode_FullFrontEnd* fe = frontEnd()) {
    fe->ChangeState(FRONTENDSTATE_FADINGOUT);
    fe->m_nNextAction = next;
  }
}

void CPropFrontEndMenuBubble::StartNewStoryGame() {
  CGlobalData& g = g_globalData;
  // A bubble that names a level starts the story there: the disc's story has its own first level and
  // transition world, the fixed names stand when it names none.
  const bool named = m_pxParameters && m_pxParameters->m_szLevelWorld[0];
  const char* transition = named ? m_pxParameters->m_szLoadingWorld : kNewGameTransition;
  const char* level = named ? m_pxParameters->m_szLevelWorld : kNewGameLevel;
  g.m_unGameFlags &= ~(GAMEFLAG_RESUME | GAMEFLAG_SAVESLOTINUSE);
  if (CGameProgress* progress = g.m_pxGameProgress) {
    // Both resets come before the bonus bit and the pending transition name are written, so that
    // they cannot wipe them. FadeOutTo stores the menu later still, for the same reason.
    progress->InitGameProgress();
    progress->InitLevelProgress();
    progress->m_xBonusBits.Set(BONUSBIT_SEEDTRACKER);
    std::snprintf(progress->m_szPendingTransitionWorld, sizeof progress->m_szPendingTransitionWorld, "%s",
                  transition);
  }
  g.m_unGameFlags |= GAMEFLAG_STORYMODE;
  CGameMode_FullFrontEnd* fe = frontEnd();
  if (fe) {
    fe->m_boContinueSavedGame = 0;
    fe->m_nLevelFlag = 0;
    // copyName keeps at most 31 characters, although the fields hold 64.
    copyName(fe->m_szTransitionWorldName, transition);
    copyName(fe->m_szLevelName, level);
  }
  bkPrintf("CPropFrontEndMenuBubble: a new story game\n");
  FadeOutTo(FRONTENDNEXT_LEVEL);
}

// Carries out the choice according to m_iAction; an unknown number does nothing. Actions that use
// the pause menu give up before hiding the hints when there is none, so the front end is not left
// without them.
void CPropFrontEndMenuBubble::PerformAction() {
  if (!m_pxParameters) return;
  CGlobalData& g = g_globalData;
  CGameMode_FullFrontEnd* fe = frontEnd();
  const int action = m_pxParameters->m_iAction;
  bkPrintf("CPropFrontEndMenuBubble: action %d\n", action);
  switch (action) {
    case FEBUBBLE_OPENMENU: {
      CFWorldNode* target = m_pxParameters->m_pTargetMenuGroup.node;
      // Type and class name are both checked before the cast, because the settings may link to
      // some other node.
      if (target && target->type == FNODETYPE_GROUP && target->classNameCrc == bkConstStringCRC("CGroupFrontEndMenu"))
        static_cast<CGroupFrontEndMenu*>(target)->Open();
      break;
    }
    case FEBUBBLE_STARTLEVEL: {
      if (!m_pxParameters->m_szLevelWorld[0] || !fe) break;
      // Which menu the bubble sits in decides the story flag: one group clears it, another sets
      // it, and from other groups it stays as it was.
      if (m_pxGroup && m_pxGroup->nameCrc == bkStringCRC("2b main worlds", 0)) g.m_unGameFlags &= ~GAMEFLAG_STORYMODE;
      if (m_pxGroup && m_pxGroup->nameCrc == bkStringCRC("2a story mode group", 0)) g.m_unGameFlags |= GAMEFLAG_STORYMODE;
      fe->m_boContinueSavedGame = 0;
      fe->m_nLevelFlag = m_pxParameters->m_bTransitionFlag;
      copyName(fe->m_szTransitionWorldName, m_pxParameters->m_szLoadingWorld);
      if (g.m_pxGameProgress)
        std::snprintf(g.m_pxGameProgress->m_szPendingTransitionWorld, sizeof g.m_pxGameProgress->m_szPendingTransitionWorld,
                      "%s", m_pxParameters->m_szLoadingWorld);
      copyName(fe->m_szLevelName, m_pxParameters->m_szLevelWorld);
      FadeOutTo(FRONTENDNEXT_LEVEL);
      break;
    }
    case FEBUBBLE_LOADGAME:
      if (!pauseMenu()) break;
      hints(0, 0, 0, 0);
      if (g.m_pxLoadSaveManager) g.m_pxLoadSaveManager->Begin(LOADSAVE_LOAD, LOADSAVEMODE_FRONTENDLOAD);
      break;
    case FEBUBBLE_OPTIONS:
      if (!pauseMenu()) break;
      hints(0, 0, 0, 0);
      // The water loops belong to the front end and would otherwise go on sounding behind the
      // options page.
      stopWaterLoops(fe);
      openPausePage(PAUSEMENU_OPTIONS, OptionsScreenCallback, this);
      break;
    case FEBUBBLE_NEWSTORY:
      // With a save slot in use the player is asked first, and the game starts from
      // NewGameWarningCallback. Otherwise it starts at once.
      if (g.m_unGameFlags & GAMEFLAG_SAVESLOTINUSE) {
        if (!openPausePage(PAUSEMENU_QUESTION, NewGameWarningCallback, this)) break;
        if (g_pauseMenuHooks.setScreenText) g_pauseMenuHooks.setScreenText(pauseMenu(), "PAUSEMENU_NEWGAMEWARNING");
        // Items count from 0 and answers from 1, so this is item 1, the second answer: confirming
        // without moving does not start a new game.
        if (g_pauseMenuHooks.startOnItem) g_pauseMenuHooks.startOnItem(pauseMenu(), kAnswerSecond - 1);
      } else {
        StartNewStoryGame();
      }
      break;
    case FEBUBBLE_VIDEOS: {
      if (CMusicHandler* music = g.m_pxMusicHandler) {
        music->StopAndForget(0.0f);
      }
      // Music, patches and channels are silenced before the video mode is pushed, so none of them
      // plays over the video.
      bsStopAllSoundPatches();
      bsStopAllChannels();
      if (g.m_pxScreenFade) g.m_pxScreenFade->StartFade(FADETYPE_TOBLACK, 0.5f, nullptr, nullptr, 0, 0);
      feModeStack->Push(GAME_NEW CGameMode_Videos(1), m_szVideoName);
      break;
    }
    case FEBUBBLE_CODES:
      if (!pauseMenu()) break;
      hints(0, 0, 0, 0);
      openPausePage(PAUSEMENU_CHARACTERENTRY, CheatEntryCallback, this);
      break;
    case FEBUBBLE_CREDITS:
      FadeOutTo(FRONTENDNEXT_CREDITS);
      break;
    case FEBUBBLE_CONTINUESTORY:
      if (!fe) break;
      // Bursts and notes the menu as FadeOutTo does, but sets no fade and no next action, so the
      // two lines are repeated here.
      ChangeState(STATE_BURST);
      if (g.m_pxGameProgress && m_pxGroup) g.m_pxGameProgress->m_unLastFrontEndBubbleCRC = m_pxGroup->nameCrc;
      fe->m_boContinueSavedGame = 1;
      g.m_unGameFlags |= GAMEFLAG_STORYMODE;
      // The loaded data has to be in g_savedData before LoadSavedGame runs. The count is the size
      // of the destination, so g_loadedData must be at least as large.
      std::memcpy(g_savedData, g_loadedData, sizeof g_savedData);
      if (g.m_pxGameProgress) g.m_pxGameProgress->LoadSavedGame();
      break;
    case FEBUBBLE_SHOP:
      FadeOutTo(FRONTENDNEXT_SHOP);
      break;
    case FEBUBBLE_BONUSITEMS: {
      if (!openPausePage(PAUSEMENU_BONUSITEMS, BonusSelectionCallback, this)) break;
      auto* menu = static_cast<CGameMode_PauseMenu*>(pauseMenu());
      // The screen is cast only while the bonus page is still the current one; an opened page may
      // already have closed.
      auto* screen = menu->m_eCurrentPage == PAUSEMENU_BONUSITEMS
                         ? static_cast<CPauseMenuScreen_BonusItems*>(menu->m_pxCurrentScreen)
                         : nullptr;
      if (!screen) break;  // the page closed itself: the menu's hints stay
      // A group the page refuses leaves nothing open.
      if (!screen->SetLevel(m_pxParameters->m_iBonusLevel)) {
        menu->Deactivate(0);
        break;
      }
      // Hidden last, once the page has accepted its group, so the early exits above leave the
      // hints showing.
      hints(0, 0, 0, 0);
      break;
    }
    case FEBUBBLE_GAMESTATUS:
      // Shares the bonus page's callback, as both pages need only the hints back when they are
      // left.
      if (openPausePage(PAUSEMENU_GAMESTATUS, BonusSelectionCallback, this) &&
          static_cast<CGameMode_PauseMenu*>(pauseMenu())->m_pxCurrentScreen)
        hints(0, 0, 0, 0);
      break;
    case FEBUBBLE_BANDGAME:
      if (!fe) break;
      copyName(fe->m_szTransitionWorldName, kBandTransition);
      copyName(fe->m_szLevelName, kBandLevel);
      if (g.m_pxGameProgress)
        std::snprintf(g.m_pxGameProgress->m_szPendingTransitionWorld, sizeof g.m_pxGameProgress->m_szPendingTransitionWorld,
                      "%s", kBandTransition);
      FadeOutTo(FRONTENDNEXT_LEVEL);
      break;
    default:
      break;
  }
}

// Acts on the first answer alone: closes the menu and brings the hints back. Saving starts only if
// an option changed and a save slot is in use, and not when the front end is already saving, so
// the state is not entered twice.
void CPropFrontEndMenuBubble::OptionsScreenCallback(const char*, int32_t* answer, void*) {
  if (!answer || *answer != kAnswerFirst) return;
  if (CFMode* menu = pauseMenu()) static_cast<CGameMode_PauseMenu*>(menu)->Deactivate(0);
  hints(1, 1, 1, 0);
  CGameMode_FullFrontEnd* fe = frontEnd();
  const uint32_t flags = g_globalData.m_unGameFlags;
  if (fe && (flags & GAMEFLAG_OPTIONCHANGED) && (flags & GAMEFLAG_SAVESLOTINUSE) && fe->m_nState != FRONTENDSTATE_SAVINGOPTIONS)
    fe->ChangeState(FRONTENDSTATE_SAVINGOPTIONS);
}

void CPropFrontEndMenuBubble::CheatEntryCallback(const char*, int32_t* answer, void*) {
  if (answer && *answer == kAnswerFirst) hints(1, 1, 1, 0);
}

void CPropFrontEndMenuBubble::BonusSelectionCallback(const char*, int32_t* answer, void*) {
  if (answer && *answer == kAnswerFirst) hints(1, 1, 1, 0);
}

// Either answer closes the question, but only the first starts the game, and only after the screen
// has closed. The user pointer is the bubble that opened the page, so it must still exist when the
// answer comes.
void CPropFrontEndMenuBubble::NewGameWarningCallback(const char*, int32_t* answer, void* bubble) {
  if (!answer || (*answer != kAnswerFirst && *answer != kAnswerSecond)) return;
  if (g_pauseMenuHooks.closeScreen && pauseMenu()) g_pauseMenuHooks.closeScreen(pauseMenu());
  if (*answer == kAnswerFirst && bubble) static_cast<CPropFrontEndMenuBubble*>(bubble)->StartNewStoryGame();
}

// Takes the starting lock state from the class on the last pass. Without locked settings
// m_boLocked keeps the value it had.
void CPropLockedFrontEndMenuBubble::PostLoadFixup(CFMode_World* world, int pass) {
  CPropFrontEndMenuBubble::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  m_pxLockedParameters = fLockedFrontEndBubbleSettings(entityClass);
  if (m_pxLockedParameters) m_boLocked = m_pxLockedParameters->m_bStartsLocked;
}

// While locked, the ordinary picture is never used as a fallback: if the locked one is missing or
// not loaded, the result is null and the slot texture shows.
_TBTexture* CPropLockedFrontEndMenuBubble::InsidePicture() const {
  if (!m_boLocked) return CPropFrontEndMenuBubble::InsidePicture();
  return m_pxLockedParameters ? textureOf(m_pxLockedParameters->m_uLockedPicture) : nullptr;
}

// The lock is tested at the moment of choosing, so a bubble unlocked after loading works without
// further setup.
void CPropLockedFrontEndMenuBubble::PerformAction() {
  if (m_boLocked) return;
  CPropFrontEndMenuBubble::PerformAction();
}
