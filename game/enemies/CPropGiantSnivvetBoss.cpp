/*
 * Runs a giant boss that follows a spline manager's tracking point and sweeps a laser from its eye
 * over the player. On load it finds its spline manager, registers as the current boss and enters
 * the Move state, which writes a velocity each frame; PostUpdate passes that velocity to the
 * physics body. EnableLaser starts a firing by zeroing laserTimer, and Update then advances the
 * timer, aims the beam, tests for hits and leaves the target in lookAt for the pupil to follow.
 * The class settings name the nodes it works with, and they may be null, so each use checks them.
 */
#include "game/enemies/CPropGiantSnivvetBoss.h"

#include <algorithm>
#include <cmath>
#include <cstring>

#include "actor/actorinstance.h"
#include "actor/actorprep.h"
#include "actor/animqueue.h"
#include "actor/animsegment.h"
#include "framework/CFActorResource.h"
#include "framework/CFAnimatingActorResource.h"
#include "framework/CFRenderParms.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CSplineManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/CFxLazer.h"
#include "game/enemies/CFleeingCrowdManager.h"
#include "game/enemies/CPropPlatformEnemy.h"
#include "game/enemies/CPropRoofTopSnivvet.h"
#include "game/entityclasses/props/CECBossLevelClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeCamera.h"
#include "kernel/debug.h"
#include "kernel/maths/geometry.h"
#include "kernel/maths/matrix.h"
#include "kernel/maths/quaternion.h"
#include "nodes/CFWorldNodeEffect.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/CFWorldNodeRoom.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kPi = 3.14159265f;
constexpr EQMVHitType kLaserHit = EQMVHitType(12);
constexpr float kLaserVolume = 255.0f;
constexpr uint32_t kOwnGroup = 0x00040000u;
// Each bit of the high half except 0x00200000. It contains kOwnGroup too, so two bodies given this
// pair of masks list each other as ignored.
constexpr uint32_t kOwnIgnored = 0xFFDF0000u;
constexpr uint32_t kHighHalf = 0xFFFF0000u;
constexpr int kFollowerLightLift = 5;

uint32_t crc(const char* name) { return bkStringCRC(name, 0); }

CFWorldNodeEffect* effectOf(CFWorldNode* n) {
  return n && n->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(n) : nullptr;
}
// Compares the registered factory instead of the node type, because a node that merely is an
// effect may be of another class and the downcast would then be invalid.
CFxLazer* lazerOf(CFWorldNode* n) {
  return n && fFindRegisteredNodeFactory(n->classNameCrc) == NodeFactory_CFxLazer ? static_cast<CFxLazer*>(n)
                                                                                    : nullptr;
}
CFWorldNodeRoom* roomOf(CFWorldNode* n) {
  return n && n->type == FNODETYPE_ROOM ? static_cast<CFWorldNodeRoom*>(n) : nullptr;
}
CSFXManager* sounds() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}
// The bit being set means the enemies run; clear, it holds them. With no current world they count
// as running.
bool enemiesRun() {
  const CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return !w || (w->m_unActiveMask & ENEMY_HOLD_BIT);
}
// The cast holds only for transforms flagged as moving, so others give null and callers must
// check. The value is in units per 60th of a second, as PostUpdate's factor of 60 shows.
float* velocityOf(CFTransform* t) {
  return t && (t->flags & FTRANSFORM_MOVING) ? static_cast<CFMovingTransform*>(t)->motion[0] : nullptr;
}
// Adds a half turn about Y to a spline's or flight frame's orientation. Callers pass a separate
// buffer for the result and copy it back where needed.
void halfTurned(float* out, const float* q) {
  float half[4];
  bmVanillaQuatYRotation(half, kPi);
  bmVanillaQuatMultiply(out, q, half);
}
}  // namespace

// Points on a grid whose centre is x 4, y 3: GetLaserScreenOffset turns x 0 to 8 into +w to -w and
// y 0 to 6 into -h to +h. Both tracks lie in one array, the second starting at
// GIANT_SNIVVET_TRACK_POINTS, so they must keep equal lengths.
const float fLaserTracking[2 * GIANT_SNIVVET_TRACK_POINTS][2] = {
    // Track A.
    {8, 5}, {7, 5}, {6, 5}, {5, 5}, {4, 5}, {3, 5}, {2, 5}, {1, 4}, {1, 3}, {1, 2}, {2, 1},
    {3, 1}, {4, 1}, {5, 1}, {6, 1}, {7, 2}, {7, 3}, {7, 4}, {7, 5}, {7, 6}, {7, 7},
    // Track B.
    {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {2, 5}, {3, 5}, {4, 5}, {5, 5}, {6, 5}, {7, 4},
    {7, 3}, {7, 2}, {6, 1}, {5, 1}, {4, 1}, {3, 1}, {2, 1}, {1, 1}, {0, 1}, {-1, 1},
};

// Accepts the two classes known by their factories; the rooftop one converts to this class because
// it derives from it. Any other node gives null.
CPropGiantSnivvetBoss* gGiantSnivvetBossOf(CFWorldNode* node) {
  if (!node) return nullptr;
  const TFNodeFactory made = fFindRegisteredNodeFactory(node->classNameCrc);
  if (made == NodeFactory_CPropGiantSnivvetBoss) return static_cast<CPropGiantSnivvetBoss*>(node);
  return made == NodeFactory_CPropRoofTopSnivvet ? static_cast<CPropRoofTopSnivvet*>(node) : nullptr;
}

CPropGiantSnivvetBoss* gCurrentGiantSnivvetBoss() { return gGiantSnivvetBossOf(g_globalData.m_pxBoss); }

CPropGiantSnivvetBoss::CPropGiantSnivvetBoss() : stateSystem(this, "GiantSnivvetBoss") {
  Move.Setup("Move", &stateSystem);
}

// Clears the global pointer again in case PreShutdown did not run, so nothing is left pointing at
// a destroyed boss, and drops the references held on both sets of render parameters.
CPropGiantSnivvetBoss::~CPropGiantSnivvetBoss() {
  if (g_globalData.m_pxBoss == this) g_globalData.m_pxBoss = nullptr;
  if (savedRenderParms) savedRenderParms->Release();
  if (redRenderParms) redRenderParms->Release();
}

// A hit during a flash restarts the timer and returns early. Without that return the red
// parameters would be saved as the actor's own, and the boss would stay red after the flash. The
// red set is created on first use and kept until the destructor.
void CPropGiantSnivvetBoss::FlashRed() {
  redFlashTimer = GIANT_SNIVVET_BOSS_FLASH_RED_TIME;
  CFActorResource* actor = ActorResource();
  if (redShown || !actor) return;
  if (!redRenderParms) {
    redRenderParms = GAME_NEW CFRenderParms();
    if (!redRenderParms) return;
    redRenderParms->SetRenderMode_Normal(0);
    redRenderParms->SetRenderMode_Outlined(1, 5.0f, 255, 32, 32, 127, 0);
  }
  // The extra reference keeps the actor's own parameters alive while the red ones take their
  // place; endRedFlash gives it back.
  savedRenderParms = actor->renderParms;
  if (savedRenderParms) savedRenderParms->AddRef();
  actor->SetRenderParms(redRenderParms);
  redShown = 1;
}

// Puts the saved parameters back before releasing the reference on them, so they cannot vanish in
// between. With no flash shown it merely resets the fields, which lets PreShutdown call it
// unconditionally.
void CPropGiantSnivvetBoss::endRedFlash() {
  if (redShown)
    if (CFActorResource* actor = ActorResource()) actor->SetRenderParms(savedRenderParms);
  if (savedRenderParms) savedRenderParms->Release();
  savedRenderParms = nullptr;
  redShown = 0;
  redFlashTimer = 0.0f;
}

int CPropGiantSnivvetBoss::GetType() { return QMVPROPTYPE_GIANTSNIVVETBOSS; }

const TECGiantSnivvetBossParameters* CPropGiantSnivvetBoss::Settings() const {
  return fGiantSnivvetBossSettings(CFWorldNode::entityClass);
}

CFWorldNode* CPropGiantSnivvetBoss::classLaserEffect() const {
  const TECGiantSnivvetBossParameters* s = Settings();
  return s ? s->laserEffectNode.node : nullptr;
}

// Moves the boss straight to the manager's current spline position, facing half a turn from the
// spline's orientation. Whoever changes the spline time must do so first, since the position is
// read here.
void CPropGiantSnivvetBoss::PlaceAndStop(CFWorldNodeRoom* intoRoom) {
  if (!splineManager) return;
  float at[4] = {0.0f, 0.0f, 0.0f, 1.0f}, facing[4] = {0.0f, 0.0f, 0.0f, 1.0f}, turned[4];
  splineManager->GetCurrentSplinePosition(at, facing, nullptr);
  halfTurned(turned, facing);
  TeleportToPoint(at, turned, intoRoom);
  // Clears what velocity is left from before the teleport, unless this node flag is set; otherwise
  // it would carry the boss off its new place.
  if (!(nodeFlags & 0x00200000u))
    if (float* v = velocityOf(currentTransform)) v[0] = v[1] = v[2] = 0.0f;
}

void CPropGiantSnivvetBoss::PostLoadFixup(CFMode_World* world, int pass) {
  CPropCharacter::PostLoadFixup(world, pass);
  const TECGiantSnivvetBossParameters* s = Settings();
  if (pass == fFirstFixupPassNumber) {
    Move.boss = this;
    splineManager = s ? gSplineManagerOf(s->travelSpline.node) : nullptr;
    // A boss with a spline takes the global slot even from another boss, while one without a
    // spline takes it only when it is empty. Only the former enters Move, which needs the
    // manager's tracking transform.
    if (splineManager) {
      g_globalData.m_pxBoss = this;
      stateSystem.ChangeToState(&Move);
    } else if (!g_globalData.m_pxBoss) {
      g_globalData.m_pxBoss = this;
    }
    // The delay is corrected in the class settings themselves, hence the const_cast, so other
    // users of the same settings see the 0 as well.
    if (s && !std::isfinite(s->resumeTravelDelay)) {
      bkPrintf("CPropGiantSnivvetBoss: 0x%08X start delay is no number, 0 taken\n", nameCrc);
      const_cast<TECGiantSnivvetBossParameters*>(s)->resumeTravelDelay = 0.0f;
    }
  }
  // Placement waits for the last pass. The spline time is reset before PlaceAndStop reads the
  // position, and the manager is polled and enabled only once the boss stands on it.
  if (pass != fLastFixupPassNumber) return;
  if (splineManager) {
    splineManager->ResetSplineTime(-1.0f);
    PlaceAndStop(s ? roomOf(s->homeNode.node) : nullptr);
    splineManager->SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE);
    splineManager->EnableNode(1);
  }
  const CFActorResource* a = ActorResource();
  _TBActorInstance* instance = a ? a->instance : nullptr;
  pupilNode = instance ? baFindNodeByCRC(instance->nodes, crc("pupil")) : nullptr;
  if (CFWorldNode* effect = classLaserEffect()) effect->ShowNode(0);
  // The crowd manager is given the address of the live position, not a fixed point, and the radius
  // squared. threatAdded records success, so a threat is added once and removed only if it was
  // added.
  CFleeingCrowdManager* crowd = gFleeingCrowdManager();
  if (crowd && currentTransform && !threatAdded)
    threatAdded = crowd->AddFollowingThreat(currentTransform->position, boundingRadius * boundingRadius) ? 1 : 0;
}

// The threat is removed by the same position address it was added with, so this must happen while
// currentTransform still exists, before the base class shuts down.
void CPropGiantSnivvetBoss::PreShutdown(int pass) {
  if (pass == fFirstShutdownPassNumber) {
    CFleeingCrowdManager* crowd = gFleeingCrowdManager();
    if (threatAdded && crowd && currentTransform) crowd->RemoveFollowingThreat(currentTransform->position);
    threatAdded = 0;
    if (g_globalData.m_pxBoss == this) g_globalData.m_pxBoss = nullptr;
    laserEnabled = 0;
    endRedFlash();
  }
  CPropCharacter::PreShutdown(pass);
}

void CPropGiantSnivvetBoss::RegisterResourceClients(CFMode_World* world, unsigned int packageA, unsigned int packageB) {
  CPropCharacter::RegisterResourceClients(world, packageA, packageB);
  const TECGiantSnivvetBossParameters* s = Settings();
  if (!s) return;
  // The overlay prop gets the boss's colour slightly brightened, capped at 127 per channel: 100
  // becomes 105, and 125 becomes 127.
  if (CPropBase* follower = gPropBaseOf(s->overlayPropNode.node))
    for (int k = 0; k < 3; ++k) follower->colour[k] = uint8_t(std::min(int(colour[k]) + kFollowerLightLift, 127));
  // Having a collision cylinder in the settings is what switches the boss to its own collision
  // groups. The cylinder's body gets the same pair, provided it already has a collision node.
  if (CFWorldNode* n = s->collisionCylinderNode.node) {
    collisionGroups = kOwnGroup;
    ignoredGroups = kOwnIgnored;
    CPropBase* prop = gPropBaseOf(n);
    _TBBody* b = prop ? *prop->bodyHandle : nullptr;
    if (b && b->collisionNode)
      bcCollisionNodeSetCollisionGroups(b->collisionNode, int(kHighHalf), int(kOwnGroup), int(kHighHalf),
                                        int(kOwnIgnored), 1, 1);
  }
}

// Not a plain getter: while the spline is frozen each call uses up one count of unfreezeCounter,
// so call it once per frame. From 3, successive calls give the forward speed, the forward speed,
// the negative one, then 0 from there on.
int32_t CPropGiantSnivvetBoss::NextAnimSpeed() {
  if (splineManager && splineManager->frozen) {
    if (unfreezeCounter > 0) {
      --unfreezeCounter;
      animSpeed = unfreezeCounter > 0 ? GIANT_SNIVVET_UNFREEZE_ANIM_SPEED : -GIANT_SNIVVET_UNFREEZE_ANIM_SPEED2;
    } else {
      animSpeed = 0;
    }
  } else if (animationScale == 0.0f || !splineManager) {
    animSpeed = GIANT_SNIVVET_PLAIN_ANIM_SPEED;
  } else {
    // In modes other than timed and catch-up the spline counts as standing still, which gives
    // speed 0. Otherwise a scale of 1 at a speed of GIANT_SNIVVET_ANIM_SPLINE_SPEED gives 1000,
    // and half that speed gives 500.
    const int mode = splineManager->advanceMode;
    const float speed = mode == SPLINEADVANCE_TIMED || mode == SPLINEADVANCE_CATCHUP ? splineManager->ActiveSpeed()
                                                                                      : 0.0f;
    const float v = 1000.0f * animationScale * speed / GIANT_SNIVVET_ANIM_SPLINE_SPEED;
    // A scale or speed that is no number, or out of all range, plays at the plain speed.
    animSpeed = std::isfinite(v) && std::fabs(v) < 1.0e6f ? int32_t(v) : GIANT_SNIVVET_PLAIN_ANIM_SPEED;
  }
  return animSpeed;
}

// Without a player both extents are 0, which collapses every laser pattern onto the centre.
void CPropGiantSnivvetBoss::FlightExtents(const CPropMainCharacter* player, float* w, float* h) {
  *w = player ? player->ProfileWord(FLY_WINDOW_WIDTH) : 0.0f;
  *h = player ? player->ProfileWord(FLY_WINDOW_HEIGHT) : 0.0f;
}

// Gives the beam's place in the flight window for the current pattern, relative to the centre,
// times scale. It stays zero when the laser is off or its duration cannot be divided by.
void CPropGiantSnivvetBoss::GetLaserScreenOffset(float* out, float scale) {
  out[0] = out[1] = out[2] = 0.0f;
  out[3] = 1.0f;
  if (!laserEnabled || laserDuration == 0.0f || !std::isfinite(laserDuration)) return;
  // Runs from -1 at the start to 1 at the end of the duration. Patterns 0 to 3 sweep across x from
  // one side at 3w to the other with y fixed, and 4 to 7 sweep along y with x fixed. Pattern 0
  // goes from x = 3w through 0 at half time to -3w.
  const float u = 2.0f * laserTimer / laserDuration - 1.0f;
  float w, h;
  FlightExtents(CPropMainCharacter::FirstPlayer(), &w, &h);
  switch (currentLaser) {
    case 0: out[0] = -3.0f * w * u, out[1] = 0.6f * w; break;
    case 1: out[0] = 3.0f * w * u, out[1] = 0.6f * w; break;
    case 2: out[0] = -3.0f * w * u, out[1] = -0.6f * w; break;
    case 3: out[0] = 3.0f * w * u, out[1] = -0.6f * w; break;
    case 4: out[0] = 0.7f * w, out[1] = 3.0f * w * u; break;
    case 5: out[0] = 0.7f * w, out[1] = -3.0f * w * u; break;
    case 6: out[0] = -0.7f * w, out[1] = 3.0f * w * u; break;
    case 7: out[0] = -0.7f * w, out[1] = -3.0f * w * u; break;
    case GIANT_SNIVVET_LASER_TRACK_A:
    case GIANT_SNIVVET_LASER_TRACK_B: {
      // The laser runs on past its duration: the track's last segment is the furthest it reads.
      const float last = float(GIANT_SNIVVET_TRACK_POINTS - 2);
      const float p = std::clamp(last * laserTimer / laserDuration, 0.0f, last);
      // Keeping i at most two below the point count leaves i + 1 inside the track. With 21 points,
      // half the duration gives p = 9.5: on track A that is midway between {1, 2} and {2, 1}, so x
      // = y = 1.5 and the offset is 0.625w, -0.5h.
      const int i = std::min(int(p), GIANT_SNIVVET_TRACK_POINTS - 2);
      const float f = p - float(i);
      const float(*track)[2] = fLaserTracking + (currentLaser == GIANT_SNIVVET_LASER_TRACK_A ? 0 : GIANT_SNIVVET_TRACK_POINTS);
      const float x = track[i][0] + (track[i + 1][0] - track[i][0]) * f;
      const float y = track[i][1] + (track[i + 1][1] - track[i][1]) * f;
      out[0] = (1.0f - x / 4.0f) * w;
      out[1] = (y / 3.0f - 1.0f) * h;
      break;
    }
    default:  // pattern 10 aims at nodes; any other number has no offset
      break;
  }
  out[0] *= scale, out[1] *= scale, out[2] *= scale;
}

void CPropGiantSnivvetBoss::stopLaserSound() {
  if (CSFXManager* s = sounds()) s->StopSoundByID(nameCrc);
}

// Set the pattern and duration before the next Update, which drops a laser whose duration is not
// above 0. Zeroing the timer makes updateLaser switch the effect on. Turning off leaves the timer
// alone, because Update reads it to know that the effect must still be switched off.
void CPropGiantSnivvetBoss::EnableLaser(int on) {
  laserEnabled = on ? 1 : 0;
  if (!on) {
    stopLaserSound();
    return;
  }
  laserTimer = 0.0f;
  screenHitLogged = beamHitLogged = 0;
  // The sound is started under the boss's nameCrc as its id, which is how stopLaserSound finds
  // this loop again.
  if (CSFXManager* s = sounds())
    s->PlayAdvancedSound(crc("s_snivvet_eyebeam_loop.wav"), int(kLaserVolume), 1, currentTransform, nullptr, 0, 0,
                         nameCrc, 0, 0.0f);
}

// The flag is passed by reference and cleared by EnableLaser, so each kind of hit is logged once
// per firing although the hit itself repeats every frame in range.
void CPropGiantSnivvetBoss::logHit(int32_t& logged, const char* what) {
  if (logged) return;
  logged = 1;
  bkPrintf("CPropGiantSnivvetBoss: 0x%08X laser pattern %d hits %s at %.2f s\n", nameCrc, int(currentLaser), what,
           double(laserTimer));
}

// Poses the overlay prop with the clip the boss is playing, at the same progress, so the two stay
// in step. It does nothing when the boss has no clip playing or the settings name the boss itself.
void CPropGiantSnivvetBoss::UpdateFollower() {
  const TECGiantSnivvetBossParameters* s = Settings();
  CPropBase* follower = s ? gPropBaseOf(s->overlayPropNode.node) : nullptr;
  CFAnimatingActorResource* own = AnimatingActor();
  _TBActorInstance* mine = own ? own->instance : nullptr;
  _TBActorAnimSegment* playing = nullptr;
  if (!follower || follower == this || !mine || !baIsActorAnimPlaying(mine, &playing) || !playing) return;
  const float progress = std::clamp(own->GetAnimProgress(), 0.0f, 1.0f);
  follower->SetAnimFrame(playing->crc, progress);
  // A clip the follower plays itself is kept at the boss's frame, or its queue would pose it elsewhere.
  CFActorResource* theirs = follower->ActorResource();
  _TBActorInstance* them = theirs ? theirs->instance : nullptr;
  if (!them || !them->queue || them->currentSlot >= them->queueSize) return;
  _TBQueuedAnim& entry = them->queue[them->currentSlot];
  if (entry.inUse && entry.segment && entry.segment->crc == playing->crc)
    entry.time = baAnimSegmentDeltaToFrame(entry.segment, progress);
}

// The pupil's translation is row 3 of its object matrix, which the actor instance's world matrix
// takes into the world. Returns false only when there is neither a pupil nor a transform, and out
// is then not written.
bool CPropGiantSnivvetBoss::pupilPosition(float* out) const {
  const CFActorResource* a = const_cast<CPropGiantSnivvetBoss*>(this)->ActorResource();
  _TBActorInstance* instance = a ? a->instance : nullptr;
  if (instance && pupilNode) {
    const float local[4] = {pupilNode->objectMatrix[3][0], pupilNode->objectMatrix[3][1],
                            pupilNode->objectMatrix[3][2], 1.0f};
    bmVanillaMatMultiplyVector2(out, instance->worldMatrix, local);
    out[3] = 1.0f;
    return true;
  }
  // Without an eye the beam leaves the boss's own position.
  if (!currentTransform) return false;
  std::memcpy(out, currentTransform->position, 4 * sizeof(float));
  out[3] = 1.0f;
  return true;
}

void CPropGiantSnivvetBoss::updateLaser(CPropMainCharacter* player) {
  CFWorldNode* effect = classLaserEffect();
  // A timer of exactly 0 marks a firing's first frame, so this must come before the timer is
  // advanced below.
  if (effect && laserTimer == 0.0f) {
    if (CFWorldNodeEffect* e = effectOf(effect)) e->SwitchOn();
    effect->ShowNode(1);
    if (player && player->room) effect->ReattachNode(player->room, nullptr);
  }
  laserTimer += CFSystem::deltaTSeconds;
  const bool flying = player && player->stateSystem.currentState == &player->states.Fly;
  // First of two hit tests: a flying craft is hit when its offset in the flight window is close to
  // the laser's, whatever the beam does in the world. The offset's x is mirrored for the opposite
  // flight direction. The node pattern has no window offset and skips this.
  if (flying && currentLaser != GIANT_SNIVVET_LASER_NODES) {
    float o[4];
    GetLaserScreenOffset(o, 1.0f);
    if (player->flight.direction <= 0.5f) o[0] = -o[0];
    const float dx = o[0] - player->flight.offset.position[0], dy = o[1] - player->flight.offset.position[1];
    if (std::sqrt(dx * dx + dy * dy) < GIANT_SNIVVET_SCREEN_HIT_RANGE) {
      logHit(screenHitLogged, "the craft in its window");
      player->Hit(kLaserHit, nullptr, nullptr, nullptr, 1.0f);
    }
  }
  // Without an effect node the window test above still hits, but there is no beam, no beam hit and
  // no new lookAt.
  if (!effect) return;
  float target[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  if (currentLaser == GIANT_SNIVVET_LASER_NODES) {
    const CFTransform* a = laserStartNode ? laserStartNode->currentTransform : nullptr;
    const CFTransform* b = laserEndNode ? laserEndNode->currentTransform : nullptr;
    if (a) {
      // The target slides from the start node to the end node: with a duration of 4 s, 1 s in is a
      // quarter of the way. The fraction is not capped, so a laser left on longer carries on
      // beyond the end node. With no start node the last beamTarget is kept.
      const float t = b && laserDuration != 0.0f ? laserTimer / laserDuration : 0.0f;
      for (int k = 0; k < 3; ++k) target[k] = a->position[k] + (b ? (b->position[k] - a->position[k]) * t : 0.0f);
    } else {
      std::memcpy(target, beamTarget, sizeof target);
    }
  } else if (player) {
    float centre[4], frame[4], offset[4], turned[4];
    player->GetFlyingPosition(centre, frame, 0.0f, 1);
    // The world target uses twice the window offset around the flying position, while the window
    // test uses it unscaled. The frame is half turned for the opposite direction before it rotates
    // the offset.
    GetLaserScreenOffset(offset, 2.0f);
    if (player->flight.direction < 0.5f) {
      halfTurned(turned, frame);
      std::memcpy(frame, turned, sizeof frame);
    }
    float rotated[4];
    bmVanillaQuatRotateVector2(rotated, frame, offset);
    for (int k = 0; k < 3; ++k) target[k] = centre[k] + rotated[k];
  }
  target[3] = 1.0f;
  float from[4];
  if (!pupilPosition(from)) return;
  // Second hit test, which also works when the player is not flying: the player's distance from
  // the line between eye and target.
  if (player && player->currentTransform) {
    _TBCollisionLine line{};
    std::memcpy(line.start, from, sizeof line.start);
    std::memcpy(line.end, target, sizeof line.end);
    float closest[4];
    if (bmGeomDistanceFromLine(&line, player->currentTransform->position, closest) < GIANT_SNIVVET_BEAM_HIT_RANGE) {
      logHit(beamHitLogged, "the player by the beam");
      player->Hit(kLaserHit, nullptr, nullptr, nullptr, 1.0f);
    }
  }
  const TECGiantSnivvetBossParameters* s = Settings();
  CFWorldNodeRoom* into = nullptr;
  // On a spline the beam belongs in the flight camera's room, otherwise in the home node's room,
  // or in the home node itself when that is a room. A null result leaves a plain effect in its
  // present room.
  if (splineManager) {
    CFWorldNode* frameNode = player ? player->flight.camera : nullptr;
    into = frameNode ? frameNode->room : nullptr;
  } else if (s && s->homeNode.node) {
    into = s->homeNode.node->room ? s->homeNode.node->room : roomOf(s->homeNode.node);
  }
  if (CFxLazer* l = lazerOf(effect)) {
    l->SetTarget(from, target, into);
  } else if (effect->currentTransform) {
    std::memcpy(effect->currentTransform->position, from, sizeof from);
    effect->currentTransform->SetLookAt(from, target, 0.0f);
    if (into && effect->room != into) effect->ReattachNode(into, nullptr);
  }
  if (CFleeingCrowdManager* crowd = gFleeingCrowdManager())
    crowd->AddThreat(target, GIANT_SNIVVET_BEAM_THREAT_TIME, GIANT_SNIVVET_BEAM_THREAT_RANGE);
  // beamTarget is the fallback aim for a node pattern without a start node; lookAt turns the pupil
  // later in the same Update.
  std::memcpy(beamTarget, target, sizeof target);
  std::memcpy(lookAt, target, sizeof target);
}

void CPropGiantSnivvetBoss::Update() {
  CPropCharacter::Update();
  // Runs before the enemies-held check, so a red flash still ends on time while the enemies are
  // held.
  if (redFlashTimer > 0.0f) {
    redFlashTimer -= CFSystem::deltaTSeconds;
    if (redFlashTimer <= 0.0f) endRedFlash();
  }
  if (!enemiesRun()) return;
  const TECGiantSnivvetBossParameters* s = Settings();
  if (!room && s) {
    if (CFWorldNodeRoom* home = roomOf(s->homeNode.node)) ReattachNode(home, nullptr);
  }
  CFAnimatingActorResource* actor = AnimatingActor();
  const bool animating = actor && actor->instance && (actor->actorFlags & FACTOR_ANIM_DATA);
  if (trembleEnabled && animating) SetAnimSpeed(NextAnimSpeed(), 0.0f, 0.0f, 1u);

  if (laserEnabled && laserDuration <= 0.0f) laserEnabled = 0;
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  if (laserEnabled) {
    updateLaser(player);
  } else {
    CFWorldNode* effect = classLaserEffect();
    // A timer of 0 or more means the effect has not been switched off since the last firing.
    // Setting -1 makes this happen once, and EnableLaser's 0 arms it again.
    if (effect && laserTimer >= 0.0f) {
      if (CFWorldNodeEffect* e = effectOf(effect)) e->SwitchOff();
      laserTimer = -1.0f;
    }
    // With no laser to follow, the eye watches the first player; without one it keeps its last
    // point.
    const CFWorldNode* first = g_globalData.m_apxPlayers[0];
    if (first && first->currentTransform) std::memcpy(lookAt, first->currentTransform->position, sizeof lookAt);
  }
  const CFActorResource* a = ActorResource();
  _TBActorInstance* instance = a ? a->instance : nullptr;
  // Must follow the laser code, which sets this frame's lookAt.
  if (pupilTracking && instance && pupilNode) {
    float axis[4] = {0.0f, 0.0f, -1.0f, 1.0f};
    baNodeLookAtUnconstrained(instance, pupilNode, lookAt, axis, 1.0f, 0.5f, 1);
  }
  UpdateFollower();
  stateSystem.Update();
}

void CPropGiantSnivvetBoss::PostUpdate() {
  CPropCharacter::PostUpdate();
  if (!enemiesRun()) return;
  // A state change requested during Update takes effect here, so a state is not replaced in the
  // middle of its own update.
  stateSystem.ApplyPendingState();
  if (splineManager) {
    const float* v = velocityOf(currentTransform);
    if (v) {
      // The transform's velocity is per 60th of a second and the body's per second: 0.5 becomes
      // 30.
      for (int k = 0; k < 3; ++k) bodyVelocity[k] = v[k] * 60.0f;
      bodyVelocity[3] = 1.0f;
      if (_TBBody* b = *bodyHandle) bcBodySetVelocity(b, bodyVelocity, BBODYAXES_WORLD);
    }
  }
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  CFWorldNode* effect = classLaserEffect();
  if (laserEnabled && effect && player && player->room && effect->room != player->room)
    effect->ReattachNode(player->room, nullptr);
}

// Move.

void CGiantSnivvetBossStateMove::GainFocus() {
  frames = 0;
  if (!boss) boss = static_cast<CPropGiantSnivvetBoss*>(system->owner);
  CFAnimatingActorResource* a = boss->AnimatingActor();
  if (a && (a->actorFlags & FACTOR_ANIM_DATA))
    boss->PlayAnimOfType(crc("walk"), EFAnimLoopStyle(2), EFAnimIgnore(0), 0, -1, 0.5f, 1.0f, 0.0f);
}

// Steers the boss after the spline's tracking point by setting a velocity, then turns it along the
// path. The position itself is not written here.
void CGiantSnivvetBossStateMove::Update() {
  CPropGiantSnivvetBoss* b = boss;
  CSplineManager* m = b ? b->splineManager : nullptr;
  CFTransform* tracking = m ? m->trackingTransform : nullptr;
  if (!tracking || !b->currentTransform) return;
  ++frames;
  std::memcpy(b->splineTarget, tracking->position, sizeof b->splineTarget);
  std::memcpy(b->previousPosition, b->currentTransform->position, sizeof b->previousPosition);
  float d[3];
  // Aims to close 80% of the gap, limited to twice the spline's speed, then halved per 60th
  // elapsed. With a gap of 10, a speed of 3 and one 60th, 8 is cut to 6 and halved to 3. A
  // negative speed gives no movement.
  for (int k = 0; k < 3; ++k) d[k] = (tracking->position[k] - b->currentTransform->position[k]) * 0.8f;
  const float most = 2.0f * m->ActiveSpeed();
  const float length = std::sqrt(d[0] * d[0] + d[1] * d[1] + d[2] * d[2]);
  const float scale = length > most ? (length > 0.0f ? std::max(most, 0.0f) / length : 0.0f) : 1.0f;
  const float damping = std::pow(0.5f, CFSystem::deltaT60ths);
  if (float* v = velocityOf(b->currentTransform)) {
    for (int k = 0; k < 3; ++k) v[k] = d[k] * scale * damping;
    v[3] = 1.0f;
  }
  // A frozen spline stops the turning and the alignment change, but the velocity above is still
  // set, so the boss can finish closing the gap.
  if (m->frozen) return;
  const float step = CFSystem::deltaTSeconds;
  float& a = b->verticalAlignment;
  const float goal = b->verticalAlignmentTarget;
  // Moves towards the goal by at most 1 per second without overshooting it. The clamp after it
  // keeps a goal outside 0 to 1 from taking the value out of range.
  a = a < goal ? std::min(a + step, goal) : std::max(a - step, goal);
  a = std::clamp(a, 0.0f, 1.0f);
  float desired[4];
  if (a > 0.0f) {
    float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f};
    bmVanillaQuatToForwardVector(forward, tracking->rotation);
    // Flattens the heading by the alignment: at 0.25 three quarters of the climb remain, at 1 the
    // heading is level. If the path then points straight up or down nothing is left to normalise,
    // and the return below keeps the rotation.
    forward[1] *= 1.0f - a;
    const float l = std::sqrt(forward[0] * forward[0] + forward[1] * forward[1] + forward[2] * forward[2]);
    if (l <= 0.0f) return;
    for (int k = 0; k < 3; ++k) forward[k] /= l;
    bmVanillaDirectionToQuat(desired, forward, 0.0f);
  } else {
    halfTurned(desired, tracking->rotation);
  }
  CFTransform* t = b->nextTransform ? b->nextTransform : b->currentTransform;
  // Turns a small part of the way each frame, about 0.015 at 60 frames per second; the cap stops a
  // very long frame from turning past the goal.
  bmVanillaQuatSlerp(t->rotation, t->rotation, desired, std::min(0.9f * step, 1.0f));
  t->flags |= FTRANSFORM_CHANGED;
}

// Save record.

int CPropGiantSnivvetBoss::UserFunction1(void* context) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  CPropCharacter::UserFunction1(context);
  SaveGraphicStatus(context);
  out->Align();
  out->PutFloat(verticalAlignmentTarget);
  out->PutFloat(verticalAlignment);
  if (!splineManager) return 0;
  CPropCharacter::UserFunction1(context);
  splineManager->UserFunction1(context);
  out->Align();
  out->PutInt(room ? room->nameCrc : 0u);
  out->PutFloat(animationScale);
  return 0;
}

int CPropGiantSnivvetBoss::UserFunction2(void* context) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  CPropCharacter::UserFunction2(context);
  LoadGraphicStatus(context);
  in->Align();
  const float target = in->GetFloat();
  const float current = in->GetFloat();
  // Both values are checked before either is stored, so a bad record leaves the alignment as it
  // was. The spline part is not read either, since the cursor can no longer be relied on.
  if (!in->ok() || !std::isfinite(target) || !std::isfinite(current)) {
    bkPrintf("CPropGiantSnivvetBoss: bad record, boss kept as it was\n");
    return 0;
  }
  verticalAlignmentTarget = target;
  verticalAlignment = std::clamp(current, 0.0f, 1.0f);
  if (splineManager) {
    CPropCharacter::UserFunction2(context);
    splineManager->UserFunction2(context);
    in->Align();
    const uint32_t roomCrc = in->GetInt();
    const float scale = in->GetFloat();
    if (!in->ok()) {
      bkPrintf("CPropGiantSnivvetBoss: bad record, boss kept on its spline\n");
    } else {
      // The manager has just loaded its time, so the spline is reset to it before PlaceAndStop
      // reads the position. An unknown room crc passes null as the room.
      splineManager->ResetSplineTime(splineManager->time);
      CFMode_World* w = g_globalData.m_pxCurrentWorld;
      CFWorldNodeRoom* into = roomCrc && w ? roomOf(w->FindNodeByCrc(roomCrc, nullptr, 0)) : nullptr;
      PlaceAndStop(into);
      if (std::isfinite(scale))
        animationScale = scale;
      else
        bkPrintf("CPropGiantSnivvetBoss: saved animation scale is no number, kept\n");
    }
  }
  const TECGiantSnivvetBossParameters* s = Settings();
  // Comes after the manager has loaded its own data, so that the class's delay is the pause that
  // counts after a load.
  if (splineManager && s && s->resumeTravelDelay > 0.0f) splineManager->pauseTimer = s->resumeTravelDelay;
  // A firing is not part of the record, so a load ends the current one; the next Update that runs
  // switches its effect off.
  laserEnabled = 0;
  stopLaserSound();
  return 0;
}

CFWorldNode* NodeFactory_CPropGiantSnivvetBoss() { return gNodeFactory<CPropGiantSnivvetBoss>(); }
