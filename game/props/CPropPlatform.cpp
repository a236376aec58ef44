/*
 * Switches platforms on and off, tests and carries their riders, and tilts them under load.
 * SetActiveState is the hub: loading, completion and save reading go through it, and it keeps the
 * manager's list, the run state and the sound requests that Update later plays. Riders accepted by
 * CheckContactWithBody add to m_vLoad through ApplyContactFromBody, and PostUpdate turns that load
 * into spin and the transform's motion into body velocity. The class settings can be null, so they
 * are tested before use.
 */
#include "game/props/CPropPlatform.h"

#include <cmath>
#include <cstring>

#include "framework/CFSoundContext.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECPlatformClasses.h"
#include "game/props/CPlatformManager.h"
#include "kernel/maths/angle.h"
#include "kernel/maths/quaternion.h"
#include "simulation/body.h"
#include "simulation/collision_space.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/fSaveStream.h"

namespace {
// Radians in a degree: the class gives tilt angle and speed in degrees, while the tilt fields are
// in radians.
constexpr float kDegrees = 0.017453292f;
const float kZero[4] = {0.0f, 0.0f, 0.0f, 1.0f};

/// The world mode's sound-effect manager, or null.
CSFXManager* effects() {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  return w ? w->m_pxSFXManager : nullptr;
}

/// The node's simulation part when its class is a prop class: the only attached nodes excluded with a platform.
CFWorldNodeSimulationObject* attachedProp(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_SIMULATIONOBJECT || !fPropBaseSettings(node->entityClass)) return nullptr;
  return static_cast<CFWorldNodeSimulationObject*>(node);
}

/// Moves `current` towards `target` by at most `step`, landing on it when within the step.
float approach(float current, float target, float step) {
  // Without this the value would step back and forth across the target. From 0.1 towards 0.3 by
  // 0.05 gives 0.15, and from 0.28 it lands on 0.3.
  if (std::fabs(target - current) <= step) return target;
  return current < target ? current + step : current - step;
}
}  // namespace

CFWorldNode* NodeFactory_CPropPlatform() { return GAME_NEW CPropPlatform(); }

CPropPlatform* gPlatformOf(CFWorldNode* node) {
  CPropBase* prop = gPropBaseOf(node);
  // The prop is tested before the node's class is read, and the cast is made only when both
  // lookups succeed.
  return prop && fPlatformSettings(node->entityClass) ? static_cast<CPropPlatform*>(prop) : nullptr;
}

CPropPlatform::~CPropPlatform() { RemoveEntry(); }

// Depends on the class pointer that PostLoadFixup stores, so it has no class to look up before the
// first fix-up.
TECPlatformParameters* CPropPlatform::PlatformSettings() const { return fPlatformSettings(m_pPlatformClass); }

void CPropPlatform::ParseNode(CFMode_World* w) {
  CPropGameObject::ParseNode(w);
  if (!body) return;
  collisionGroups = PLATFORM_COLLISION_MEMBER;
  ignoredGroups = PLATFORM_COLLISION_IGNORED;
  // The groups are kept in the object's own fields too; a body that already has collision nodes
  // must be given them here.
  if (body->collisionNode)
    bcCollisionNodeSetCollisionGroups(body->collisionNode, int(0xFFFF0000u), int(PLATFORM_COLLISION_MEMBER),
                                      int(0xFFFF0000u), int(PLATFORM_COLLISION_IGNORED), 1, 1);
}

void CPropPlatform::PostLoadFixup(CFMode_World* w, int pass) {
  CPropGameObject::PostLoadFixup(w, pass);
  // Must come before PlatformSettings below, which looks the values up through this pointer.
  m_pPlatformClass = CFWorldNode::entityClass;
  const TECPlatformParameters* s = PlatformSettings();
  if (pass == fFirstFixupPassNumber) {
    m_pManager = gPlatformManager();
    if (s) {
      // Squared once here so that the contact test needs no square root: a radius of 200 is kept
      // as 40000.
      m_fContactRadiusSq = s->contactRadius * s->contactRadius;
      m_uPlatformFlags = (s->ignoreContacts & 1) ? m_uPlatformFlags | PLATFORM_NO_RIDERS
                                                 : m_uPlatformFlags & ~PLATFORM_NO_RIDERS;
      m_nCompletionKind = s->completionKind;
      m_fContactSide = s->contactSide;
    }
    if (currentTransform) std::memcpy(m_qRestOrientation, currentTransform->rotation, sizeof m_qRestOrientation);
  }
  if (pass != fLastFixupPassNumber) return;
  // Not forced, so a platform that is off and has startActive 0 returns at once and keeps
  // PLATFORM_RUN_NEVER_ACTIVE instead of becoming PLATFORM_RUN_DEACTIVATED.
  if (s) SetActiveState(s->startActive, 1, 0, 0);
  if (body) bcBodySetPushingGroups(body, 1, 1, 0, 0);
}

void CPropPlatform::playOneShot(uint32_t sound) {
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  const TECPlatformParameters* s = PlatformSettings();
  if (!w || !w->m_pxSFXManager || !w->soundContext || !s || sound == 0) return;
  if (currentTransform)
    w->soundContext->PlaySoundPositional(sound, 255, currentTransform->position, s->soundInnerRange,
                                         s->soundOuterRange, FSOUNDCTX_TRACK);
  else
    w->soundContext->PlaySound(sound, 255, 0);
}

void CPropPlatform::Update() {
  CPropGameObject::Update();
  if (m_bStartSoundRequest) {
    if (const TECPlatformParameters* s = PlatformSettings()) playOneShot(s->startSound);
    // Cleared whether or not a sound could be played, so a request is tried once and does not wait
    // for a sound manager to appear.
    m_bStartSoundRequest = 0;
  }
  if (m_bMoveSoundRequest) {
    CSFXManager* sfx = effects();
    const TECPlatformParameters* s = PlatformSettings();
    const uint32_t sound = s ? (s->moveSoundOverride ? s->moveSoundOverride : s->moveSound) : 0;
    // A held handle blocks a second start, so repeated requests cannot layer copies of the looping
    // sound or lose the handle needed to stop it.
    if (sfx && !m_pMoveSound && sound)
      m_pMoveSound = sfx->PlayPositionalRangeSound(sound, 255, 1, s->soundInnerRange, s->soundOuterRange,
                                                   currentTransform,
                                                   currentTransform ? currentTransform->position : nullptr, 0, 0, 0,
                                                   0, 0.0f);
    m_bMoveSoundRequest = 0;
  }
}

void CPropPlatform::tiltUnderLoad() {
  const TECPlatformParameters* s = PlatformSettings();
  if (!m_bTiltAllowed || !s || !s->tiltsUnderLoad || !currentTransform) return;
  // Riders' offsets add up, so the sum is held to -1 to 1 and the target never passes the class's
  // greatest tilt.
  for (int k : {0, 2}) m_vLoad[k] = std::fmin(std::fmax(m_vLoad[k], -1.0f), 1.0f);
  // Load towards +Z tilts negatively about X, and load towards +X positively about Z. With a
  // greatest tilt of 10 degrees, a load of 0.5 on X asks for 5 degrees, about 0.087 radians, about
  // Z.
  const float targetX = -m_vLoad[2] * s->maxTiltAngle * kDegrees;
  const float targetZ = m_vLoad[0] * s->maxTiltAngle * kDegrees;
  const float step = s->tiltSpeed * kDegrees * CFSystem::deltaTSeconds;
  m_fTiltX = approach(m_fTiltX, targetX, step);
  m_fTiltZ = approach(m_fTiltZ, targetZ, step);
  float ex = 0.0f, ez = 0.0f;
  bmVanillaQuatToEulerZXY(currentTransform->rotation, &ex, nullptr, &ez);
  // The remaining error between the present angles and the eased tilt, taken the short way round.
  // The body is steered by velocity; its rotation is not written here.
  float w[4] = {bmVanillaFindShortestAngleSigned(ex, m_fTiltX), 0.0f, bmVanillaFindShortestAngleSigned(ez, m_fTiltZ),
                1.0f};
  // Emptied before the early return below, so that the next frame's load starts from nothing even
  // when no correction is needed.
  std::memcpy(m_vLoad, kZero, sizeof m_vLoad);
  // The frame length is a divisor below, so a frame of no length must leave here.
  if ((w[0] == 0.0f && w[2] == 0.0f) || !body || CFSystem::deltaT60ths <= 0.0f) return;
  // The error is measured about the platform's own axes; the rest orientation turns it into the
  // world axes that the body call is told to use.
  bmVanillaQuatRotateVector(m_qRestOrientation, w);
  // Aims to close a quarter of the error in this frame. At one 60th the scale is 15 per second: an
  // error of 0.04 radians gives 0.6 radians a second, or 0.01 in the frame.
  const float scale = 0.25f / CFSystem::deltaT60ths * 60.0f;
  for (int k = 0; k < 3; ++k) w[k] *= scale;
  bcBodySetAngularVelocity(body, w, BBODYAXES_WORLD);
}

void CPropPlatform::PostUpdate() {
  // A fixed body goes where its node is put, and the node of a body in a simulation is left to the body: the
  // platform's motion moves the node itself, which its body then follows.
  CFTransform* current = currentTransform;
  if (body && !(body->flags & BBODYFLAG_DYNAMIC) && current && (current->flags & FTRANSFORM_MOVING) &&
      (current->flags & FTRANSFORM_DRIVEN)) {
    CFTransform* next = nextTransform ? nextTransform : current;
    const float* motion = static_cast<CFMovingTransform*>(current)->motion[0];
    for (int k = 0; k < 3; ++k) next->position[k] += motion[k] * CFSystem::deltaT60ths;
  }
  CPropGameObject::PostUpdate();
  // Placed before the return below, because a platform whose transform has no motion still tilts.
  tiltUnderLoad();
  if (!body || !currentTransform || !(currentTransform->flags & FTRANSFORM_MOVING)) return;
  // The moving flag has just been tested: only then is the transform treated as a
  // CFMovingTransform with motion to read.
  const float* motion = static_cast<CFMovingTransform*>(currentTransform)->motion[0];
  // Motion is in units per 60th and the body takes units per second, so 2 becomes 120.
  float v[4] = {motion[0] * 60.0f, motion[1] * 60.0f, motion[2] * 60.0f, 1.0f};
  bcBodySetVelocity(body, v, BBODYAXES_WORLD);
}

void CPropPlatform::SectorUnloaded() {
  if (!m_pMoveSound) return;
  // Dropped with the sound, or the next Update would start it again.
  m_bMoveSoundRequest = 0;
  if (CSFXManager* sfx = effects()) sfx->StopSound(m_pMoveSound);
  m_pMoveSound = 0;
}

int CPropPlatform::RidesOnBody(_TBBody* b) const {
  if (!b || !body) return 0;
  const auto* owner = static_cast<const CFWorldNodeSimulationObject*>(b->owner);
  return owner && owner->character && owner->character->groundBody == body ? 1 : 0;
}

int CPropPlatform::CheckContactWithBody(_TBBody* b, CFTransform*) {
  if (!b || !body || !currentTransform) return 0;
  const float dx = currentTransform->position[0] - b->position[0];
  const float dz = currentTransform->position[2] - b->position[2];
  // A cheap first test over the ground plane only; height is ignored. Written as a negated
  // less-than, so a distance equal to the radius counts as outside.
  if (!(dx * dx + dz * dz < m_fContactRadiusSq)) return 0;
  // When the class of platform allows it, standing on the body is enough, and the contact normal
  // is not looked at.
  if (m_bGroundBodyContact && RidesOnBody(b)) return 1;
  const _TBSimulationContact* c = IsInContactWithBody(b);
  if (!c) return 0;
  // The normal is turned to be relative to this body whichever place it has in the pair: a height
  // of 0.9 stays 0.9 when it is bodyA and becomes -0.9 when it is bodyB.
  const float d = c->bodyA == b ? c->collision.normal[1] : -c->collision.normal[1];
  // A positive side accepts only upward values, a negative side only downward ones, and zero
  // accepts both. A value of 0.5 passes for side 1 and fails for side -1.
  if (m_fContactSide > 0.0f) return d >= PLATFORM_CONTACT_NORMAL_MIN ? 1 : 0;
  if (m_fContactSide < 0.0f) return d <= -PLATFORM_CONTACT_NORMAL_MIN ? 1 : 0;
  return d >= PLATFORM_CONTACT_NORMAL_MIN || d <= -PLATFORM_CONTACT_NORMAL_MIN ? 1 : 0;
}

void CPropPlatform::ApplyContactFromBody(_TBBody* b, CFTransform* transform) {
  const TECPlatformParameters* s = PlatformSettings();
  if (!s || !s->tiltsUnderLoad || !currentTransform || boundingRadius <= 0.0f) return;
  const float* at = transform ? transform->position : b ? b->position : nullptr;
  if (!at) return;
  // Offsets are shares of the bounding radius: a rider 150 units out on a radius of 300 adds 0.5.
  // A radius of zero was turned away above, since it divides here. The sum is limited later, in
  // tiltUnderLoad.
  m_vLoad[0] += (at[0] - currentTransform->position[0]) / boundingRadius;
  m_vLoad[2] += (at[2] - currentTransform->position[2]) / boundingRadius;
}

// Copies four floats, so the caller's array must have room for all of them; the same holds for
// GetOrientation.
void CPropPlatform::GetVelocity(float* out, CFTransform*) { std::memcpy(out, m_vVelocity, sizeof m_vVelocity); }

void CPropPlatform::GetOrientation(float* out) { std::memcpy(out, m_qRiderOrientation, sizeof m_qRiderOrientation); }

void CPropPlatform::ShowAll(int on) {
  ShowNode(on);
  EnableNode(on);
  ExcludeFromSimulation(on ? 0 : 1);
  const TECPlatformParameters* s = PlatformSettings();
  if (!s || !s->applyToAttachments) return;
  if (TFAttachment* first = incomingAttachments) {
    TFAttachment* a = first;
    // The attachments may form a ring, so the walk ends on coming back to the first one as well as
    // on null. The link is read after the owner's calls, which must therefore leave it in place.
    do {
      if (CFWorldNode* n = a->owner) {
        n->ShowNode(on);
        n->EnableNode(on);
        if (CFWorldNodeSimulationObject* prop = attachedProp(n)) prop->ExcludeFromSimulation(on ? 0 : 1);
      }
      a = a->next;
    } while (a && a != first);
  }
}

void CPropPlatform::Reset() {
  const TECPlatformParameters* s = PlatformSettings();
  if (m_nCompletionKind == 3) ShowAll(1);
  // Comes second so that hiding wins for a platform with both settings; SetActiveState shows it
  // again after its reset.
  if (s && s->hiddenUntilActive) ShowAll(0);
  std::memcpy(m_vLoad, kZero, sizeof m_vLoad);
  m_fTiltX = m_fTiltZ = 0.0f;
}

// The body's linear velocity is not set here: PostUpdate derives it from the transform's motion,
// which is now zero.
void CPropPlatform::halt() {
  std::memcpy(m_vVelocity, kZero, sizeof m_vVelocity);
  if (currentTransform && (currentTransform->flags & FTRANSFORM_MOVING))
    std::memcpy(static_cast<CFMovingTransform*>(currentTransform)->motion[0], kZero, sizeof kZero);
  if (body) {
    float spin[4] = {0.0f, 0.0f, 0.0f, 1.0f};
    bcBodySetAngularVelocity(body, spin, BBODYAXES_WORLD);
  }
}

void CPropPlatform::stopSounds() {
  if (!m_bSilent) releaseSounds();
}

void CPropPlatform::releaseSounds() {
  CSFXManager* sfx = effects();
  if (m_pMoveSound) {
    if (sfx) sfx->StopSound(m_pMoveSound);
    m_pMoveSound = 0;
  }
  if (m_bStopSoundArmed && sfx)
    if (const TECPlatformParameters* s = PlatformSettings()) playOneShot(s->stopSound);
  // Disarmed after one use, so the stop sound plays at most once for each arming by
  // SetActiveState.
  m_bStopSoundArmed = 0;
}

void CPropPlatform::SetActiveState(int active, int reset, int force, int restoring) {
  const int on = active ? 1 : 0;
  if (on == ((m_uPlatformFlags & PLATFORM_ACTIVE) ? 1 : 0) && !force) return;
  m_uPlatformFlags = on ? m_uPlatformFlags | PLATFORM_ACTIVE : m_uPlatformFlags & ~PLATFORM_ACTIVE;
  const TECPlatformParameters* s = PlatformSettings();
  const bool hiddenUntilActive = s && s->hiddenUntilActive;
  if (on) {
    // A platform that does not appear on activation must already be both enabled and shown.
    // Otherwise the flag set above is taken back, and it is neither listed nor marked as running.
    if (!hiddenUntilActive && (!(nodeFlags & FNODE_ENABLED) || !(nodeFlags & FNODE_SHOWN))) {
      m_uPlatformFlags &= ~PLATFORM_ACTIVE;  // such a platform cannot be switched on
      return;
    }
    if (m_pManager) m_pManager->list.AddEntry(this, 1);
    m_nRunState = PLATFORM_RUN_ACTIVE;
    // The orientation at switch-on becomes the base for the tilt, unless the class keeps the one
    // stored at load.
    if (!(s && s->keepRestOrientation) && currentTransform)
      std::memcpy(m_qRestOrientation, currentTransform->rotation, sizeof m_qRestOrientation);
    if (reset) Reset();
    if (hiddenUntilActive) ShowAll(1);
    // A restored platform whose stop sound was not armed comes back without asking for any sounds.
    if (restoring && !m_bStopSoundArmed) return;
    if (m_bSilent) return;
    m_bMoveSoundRequest = m_bStartSoundRequest = m_bStopSoundArmed = 1;
    return;
  }
  // Also reached by a forced call on a platform that is already off, as when a save is read.
  halt();
  stopSounds();
  RemoveEntry();
  m_nRunState = PLATFORM_RUN_DEACTIVATED;
  m_bMoveSoundRequest = 0;
}

// Kind 0 lets the run go on, 1 resets and stays active, 2 switches off, and 3 hides first and then
// switches off. Other values, such as the initial 4, change nothing but still end the frame.
int CPropPlatform::ApplyCompletion() {
  switch (m_nCompletionKind) {
    case 0:
      return 0;
    case 1:
      Reset();
      return 1;
    case 3:
      ShowAll(0);
      [[fallthrough]];
    case 2:
      SetActiveState(0, 0, 0, 0);
      // Set after SetActiveState, which would otherwise overwrite it with
      // PLATFORM_RUN_DEACTIVATED.
      m_nRunState = PLATFORM_RUN_COMPLETE;
      return 1;
    default:
      return 1;
  }
}

int CPropPlatform::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  if (CFSaveCursor* out = g_ppSaveDataPos) {
    out->Align();
    out->PutInt(m_uPlatformFlags);
    out->PutInt(static_cast<uint32_t>(m_bStopSoundArmed));
    // Only whether a sound is held is saved, as the handle belongs to the running session.
    out->PutInt(m_pMoveSound ? 1u : 0u);
  }
  return 0;
}

int CPropPlatform::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  in->Align();
  const uint32_t flags = in->GetInt();
  const int32_t armed = static_cast<int32_t>(in->GetInt());
  const uint32_t moving = in->GetInt();
  // All three words are read before any is stored, so a failed read leaves the platform's flags
  // and sounds as they were.
  if (!in->ok()) return 0;
  m_uPlatformFlags = flags;
  m_bStopSoundArmed = armed;
  // Forced, because the flag word already holds the saved state and the test for a change would
  // find none.
  SetActiveState((m_uPlatformFlags & PLATFORM_ACTIVE) ? 1 : 0, 0, 1, 1);
  if (moving == 0 && m_pMoveSound) {
    m_bMoveSoundRequest = 0;
    if (CSFXManager* sfx = effects()) sfx->StopSound(m_pMoveSound);
    m_pMoveSound = 0;
  }
  return 0;
}
