/*
 * Runs a dish that opens, stays open for a set time and closes again, or is broken and left
 * smoking. SATELLITE_ACTIVATED and SATELLITE_TO_BREAK are set from outside Update, which carries
 * each through to its end and waits on animations between the steps. From its activation until it
 * closes or breaks, the dish offers itself to the boss as reflector; while it opens, PushOut
 * decides whether it is solid. The last pass of PostLoadFixup fills in the animation names and
 * linked nodes that Update relies on.
 */
#include "game/enemies/CPropRoofTopSatellite.h"

#include <cmath>

#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/enemies/CPropRoofTopShrinkRay.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kClosingDrop = 300.0f;

// The caller casts on the strength of this test, so a factory may be listed only if its nodes
// derive from CPropRoofTopSatellite.
bool isSatelliteFactory(TFNodeFactory f) {
  return f == NodeFactory_CPropRoofTopSatellite || f == NodeFactory_CPropRoofTopShrinkRay;
}
}  // namespace

CPropRoofTopSatellite* gRoofTopSatelliteOf(CFWorldNode* node) {
  if (!node || !isSatelliteFactory(fFindRegisteredNodeFactory(node->classNameCrc))) return nullptr;
  return static_cast<CPropRoofTopSatellite*>(node);
}

CPropRoofTopSatellite::CPropRoofTopSatellite() = default;
CPropRoofTopSatellite::~CPropRoofTopSatellite() = default;

const TECRoofTopSatelliteParameters* CPropRoofTopSatellite::SatelliteSettings() const {
  return fRoofTopSatelliteSettings(CFWorldNode::entityClass);
}

CPropRoofTopSnivvet* CPropRoofTopSatellite::Boss() const { return gRoofTopSnivvetOf(boss); }

void CPropRoofTopSatellite::SetAnimationCRCs(eSatelliteType type) {
  // The first call wins: a derived class that wants the shrink ray's names has to call this before
  // the last pass of PostLoadFixup here asks for the dish's.
  if (animationsChosen) return;
  animationsChosen = 1;
  const bool ray = type == SATELLITE_TYPE_SHRINKRAY;
  openingAnim = bkStringCRC(ray ? "goup" : "open", 0);
  closingAnim = bkStringCRC(ray ? "godown" : "close", 0);
  openLoopAnim = bkStringCRC(ray ? "upbreathe" : "openbreathe", 0);
  closedLoopAnim = bkStringCRC(ray ? "downbreathe" : "closedbreathe", 0);
}

void CPropRoofTopSatellite::switchEffect(CFWorldNode* node, bool on) {
  if (node) UtilSwitchEffectsRecursive(node, on);
}

void CPropRoofTopSatellite::PostLoadFixup(CFMode_World* world, int pass) {
  nodeFlags &= ~uint32_t(FNODE_RUNACTIONLIST);
  if (pass == fLastFixupPassNumber) {
    SetAnimationCRCs(SATELLITE_TYPE_DISH);
    if (const TECRoofTopSatelliteParameters* s = SatelliteSettings()) {
      effect = s->activeEffectNode.node;
      boss = s->bossNode.node;
      smokeEffect = s->smokeEffectNode.node;
    }
    switchEffect(effect, false);
  }
  CPropGameObject::PostLoadFixup(world, pass);
}

bool CPropRoofTopSatellite::animPlaying(uint32_t anim) const {
  CFAnimatingActorResource* a = AnimatingActor();
  // A zero CRC or an actor without animation data counts as not playing, so the states that wait
  // on an animation move on at once rather than hang.
  return anim && a && (a->actorFlags & FACTOR_ANIM_DATA) && a->IsAnimPlaying(anim);
}

void CPropRoofTopSatellite::playOfType(uint32_t anim, int loop) {
  PlayAnimOfType(anim, EFAnimLoopStyle(loop), FANIMIGNORE_NONE, 0, -1, 0.5f, 1.0f, 0.0f);
}

void CPropRoofTopSatellite::playOnActor(uint32_t anim) {
  if (CFAnimatingActorResource* a = AnimatingActor()) a->PlayAnim(anim, FANIMLOOP_ONCE, 0, 0.12f, 1.0f, 0.0f, nullptr);
}

int gSatellitePushOut(const float* satellite, const float* player, float radius, float* push) {
  float d[3] = {satellite[0] - player[0], satellite[1] - player[1], satellite[2] - player[2]};
  const float squared = d[0] * d[0] + d[1] * d[1] + d[2] * d[2];
  push[0] = push[1] = push[2] = 0.0f;
  push[3] = 1.0f;
  // Squares are compared, so the root is needed only for a player inside. One exactly at the
  // radius counts as inside.
  if (squared > radius * radius) return 0;
  // A player standing on the dish's centre has no way out to be pushed along: no push then.
  if (squared > 0.0f) {
    // The push has the length SATELLITE_PUSH_SPEED whatever the distance: an offset of (30, 0, 40)
    // is 50 long and gives (0.6, 0, 0.8) times that speed.
    const float scale = SATELLITE_PUSH_SPEED / std::sqrt(squared);
    for (int k = 0; k < 3; ++k) push[k] = d[k] * scale;
  }
  return 1;
}

void CPropRoofTopSatellite::PushOut() {
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  const _TBCollisionNode* c = body ? body->collisionNode : nullptr;
  float push[4];
  if (!player || !player->currentTransform || !currentTransform || !c ||
      !gSatellitePushOut(currentTransform->position, player->currentTransform->position, c->radius, push)) {
    ExcludeFromSimulation(0);
    return;
  }
  if (push[0] != 0.0f || push[1] != 0.0f || push[2] != 0.0f) {
    float where[4] = {currentTransform->position[0], currentTransform->position[1], currentTransform->position[2], 1.0f};
    player->Hit(QMVHIT_DAMAGE, this, push, where, 1.0f);
  }
  // A player inside the radius would otherwise overlap a solid dish. The next call looks again and
  // puts it back once the player is out.
  ExcludeFromSimulation(1);
}

void CPropRoofTopSatellite::logState() {
  if (state == loggedState) return;
  bkPrintf("CPropRoofTopSatellite: 0x%08X state %d -> %d\n", nameCrc, int(loggedState), int(state));
  loggedState = state;
}

void CPropRoofTopSatellite::Update() {
  const TECRoofTopSatelliteParameters* s = SatelliteSettings();
  CPropRoofTopSnivvet* b = Boss();
  // The boss, the script and the shrink ray change the state between frames: said before and after the step.
  logState();
  switch (state) {
    case SATELLITE_CLOSED:
      ExcludeFromSimulation(1);
      break;
    case SATELLITE_ACTIVATED:
      ExcludeFromSimulation(0);
      state = SATELLITE_OPEN;
      openTimer = 0.0f;
      // Comes after the ExcludeFromSimulation above, because it has the last word on whether the
      // dish is solid this frame.
      PushOut();
      playOfType(openingAnim, FANIMLOOP_ONCE);
      if (b) b->reflector = this;
      break;
    case SATELLITE_OPEN:
      if (animPlaying(openingAnim)) {
        PushOut();
        break;
      }
      // Time counts only once the opening animation is over: with a 2 second opening and an
      // activeTime of 5, the dish starts to close about 7 seconds after it was activated. A struck
      // dish, or one without settings, doesn't close by itself.
      if (!timerPaused) openTimer += CFSystem::deltaTSeconds;
      if (!struck && s && openTimer > s->activeTime) {
        // Cleared only if it is still this dish, as another satellite may have become the
        // reflector since.
        if (b && b->reflector == this) b->reflector = nullptr;
        reservedVector[1] -= kClosingDrop;
        state = SATELLITE_CLOSING;
        switchEffect(effect, false);
        playOfType(closingAnim, FANIMLOOP_ONCE);
      } else if (!animPlaying(openLoopAnim)) {
        // The test keeps the loop from being asked for again every frame. This is also where a
        // dish that PushOut left out at the end of its opening becomes solid.
        ExcludeFromSimulation(0);
        playOfType(openLoopAnim, FANIMLOOP_LOOP);
      }
      break;
    case SATELLITE_CLOSING:
      if (animPlaying(closingAnim)) break;
      playOfType(closedLoopAnim, FANIMLOOP_ONCE);
      state = SATELLITE_CLOSED;
      break;
    case SATELLITE_TO_BREAK:
      if (b && b->reflector == this) b->reflector = nullptr;
      playOnActor(closingAnim);
      state = SATELLITE_BREAKING;
      break;
    case SATELLITE_BREAKING: {
      if (animPlaying(closingAnim)) break;
      struck = 0;
      state = SATELLITE_DESTROYED;
      const uint32_t broken = s ? s->brokenActor.nameCrc : 0;
      if (actorResource && broken) {
        actorResource->SetMesh(broken, 0, 0);
        // Remembers the swap for the save record, so that a loaded dish gets its broken mesh back.
        currentMesh = broken;
      }
      if (smokeEffect && currentTransform) {
        smokeTimer = 0.0f;
        smoking = 1;
        float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
        bmVanillaQuatToForwardVector(forward, currentTransform->rotation);
        float at[4] = {currentTransform->position[0] + forward[0] * SATELLITE_SMOKE_OFFSET,
                       currentTransform->position[1] + forward[1] * SATELLITE_SMOKE_OFFSET,
                       currentTransform->position[2] + forward[2] * SATELLITE_SMOKE_OFFSET, 1.0f};
        UtilSwitchOnEffectRecursive(smokeEffect, at, nullptr, 0, 0, nullptr, 0, nullptr, 0, 0, 0);
      }
      break;
    }
    case SATELLITE_DESTROYED:
      ExcludeFromSimulation(1);
      if (smoking) {
        smokeTimer += CFSystem::deltaTSeconds;
        if (smokeTimer >= SATELLITE_SMOKE_TIME) {
          // Clearing this makes the switch-off happen once, however long the dish stays destroyed.
          smoking = 0;
          switchEffect(smokeEffect, false);
        }
      }
      break;
    // SATELLITE_RIDDEN has no step here: a dish in that state only gets the game object's update.
    default:
      break;
  }
  logState();
  CPropGameObject::Update();
}

int CPropRoofTopSatellite::UserFunction1(void* context) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  out->Align();
  // Written first so that UserFunction2 can set the mesh before it loads the graphic status. 0
  // means there is no mesh to set.
  out->PutInt(actorResource ? currentMesh : 0u);
  SaveGraphicStatus(context);
  out->Align();
  out->PutInt(uint32_t(state));
  for (int k = 0; k < 3; ++k) out->PutFloat(reservedVector[k]);
  out->PutFloat(openTimer);
  out->PutInt(uint32_t(struck));
  out->PutInt(uint32_t(hasFired));
  out->PutInt(uint32_t(animationsChosen));
  out->PutInt(uint32_t(timerPaused));
  out->PutInt(uint32_t(reservedInt));
  return 0;
}

int CPropRoofTopSatellite::UserFunction2(void* context) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t mesh = in->GetInt();
  if (in->ok() && mesh && actorResource) {
    actorResource->SetMesh(mesh, 0, 0);
    currentMesh = mesh;
  }
  LoadGraphicStatus(context);
  in->Align();
  const int32_t st = int32_t(in->GetInt());
  float v[3];
  for (float& f : v) f = in->GetFloat();
  const float timer = in->GetFloat();
  const int32_t wasStruck = int32_t(in->GetInt());
  const int32_t fired = int32_t(in->GetInt());
  const int32_t chosen = int32_t(in->GetInt());
  const int32_t paused = int32_t(in->GetInt());
  const int32_t reserved = int32_t(in->GetInt());
  // The fields are read into locals and tested together, so a cut record changes none of those set
  // below; the mesh and graphic status have been dealt with by then. A NaN timer would never
  // compare greater than activeTime, and the dish would stay open.
  if (!in->ok() || st < SATELLITE_CLOSED || st > SATELLITE_RIDDEN || !std::isfinite(timer)) {
    bkPrintf("CPropRoofTopSatellite: bad record, satellite kept as it was\n");
    return 0;
  }
  state = st;
  for (int k = 0; k < 3; ++k) reservedVector[k] = v[k];
  reservedVector[3] = 1.0f;
  openTimer = timer;
  struck = wasStruck;
  hasFired = fired;
  animationsChosen = chosen;
  timerPaused = paused;
  reservedInt = reserved;
  return 0;
}

CFWorldNode* NodeFactory_CPropRoofTopSatellite() { return gNodeFactory<CPropRoofTopSatellite>(); }
