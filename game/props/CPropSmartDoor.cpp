/*
 * Runs the door as a small state machine. Each Update works out a wanted state from the lock, the
 * loaded rooms, the forcing and the player's nearness, then takes at most one step towards it once
 * no transition animation is playing. The lock and force methods change only flags and lock
 * effects, and a later Update moves the door to match. Saving and loading carry the same five
 * words in the same order.
 */
#include "game/props/CPropSmartDoor.h"

#include "framework/CFCamera.h"
#include "framework/CFSoundContext.h"
#include "framework/CFTransform.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/effects/UtilEffects.h"
#include "game/entityclasses/props/CECDoorClasses.h"
#include "kernel/debug.h"
#include "kernel/maths/geometry.h"
#include "world/CFWorldNodePortal.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"
#include "world/fSaveStream.h"

namespace {
constexpr float kDoorBlend = 0.5f;
constexpr int kDoorPriority = -1;

uint32_t fixed(int row) { return g_globalData.m_aunFixedNameCRCs[row]; }

// A room that has no sector counts as not loaded.
bool roomLoaded(const CFWorldNodeRoom* room) { return room && room->sector && room->sector->IsLoaded(); }
}  // namespace

void CPropSmartDoor::SetLockEffects() {
  const TECSmartDoorParameters* s = fSmartDoorSettings(CFWorldNode::entityClass);
  if (!s) return;
  UtilSwitchEffectsRecursive(s->lockedEffect.node, m_bLocked != 0);
  UtilSwitchEffectsRecursive(s->unlockedEffect.node, m_bLocked == 0);
}

void CPropSmartDoor::PostLoadFixup(CFMode_World* world, int pass) {
  CPropGameObject::PostLoadFixup(world, pass);
  if (pass != fLastFixupPassNumber) return;
  const TECSmartDoorParameters* s = fSmartDoorSettings(CFWorldNode::entityClass);
  if (!s) return;
  m_bLocked = s->startsLocked ? 1 : 0;
  SetLockEffects();
  m_uClosingSound = s->closingSound;
  m_uClosedSound = s->closedSound;
  m_uOpeningSound = s->openingSound;
  m_uOpenedSound = s->openedSound;
}

int CPropSmartDoor::ArePortalsLoaded() {
  const TECSmartDoorParameters* s = fSmartDoorSettings(CFWorldNode::entityClass);
  // A door without a portal has nothing to wait for, so it counts as loaded.
  if (!s || s->portal.crc == 0) return 1;
  CFWorldNode* node = s->portal.node;
  // While this answers 0, Update does not want the door open, even when it is forced open.
  if (!node || node->type != FNODETYPE_PORTAL) return 0;
  auto* portal = static_cast<CFWorldNodePortal*>(node);
  // The rooms behind a shut door are not drawn through it.
  CFAnimatingActorResource* actor = AnimatingActor();
  const bool see = !actor || !actor->IsAnimPlaying() || actor->IsAnimPlaying(fixed(CStringCRC::DOOR_OPEN)) ||
                   actor->IsAnimPlaying(fixed(CStringCRC::DOOR_OPEN_BREATHE)) ||
                   actor->IsAnimPlaying(fixed(CStringCRC::DOOR_CLOSE));
  // The portal is switched as a side effect of the query, so it follows the door only as long as
  // Update keeps calling this, transitions included.
  portal->MakeTransparent(see ? 1 : 0);
  return roomLoaded(portal->frontRoom) && roomLoaded(portal->backRoom) ? 1 : 0;
}

int CPropSmartDoor::isNear() const {
  const TECSmartDoorParameters* s = fSmartDoorSettings(CFWorldNode::entityClass);
  CFWorldNode* player = g_globalData.m_apxPlayers[0];
  if (!s || !currentTransform || !player || !player->currentTransform) return 0;
  const float* door = currentTransform->position;
  const float* from = player->currentTransform->position;
  // Without a camera the line shrinks to the player's own position, and the test becomes the plain
  // distance from player to door.
  const float* to = fCurrentCamera && fCurrentCamera->transform ? fCurrentCamera->transform->position : from;
  float closest[4];
  // With the player at (0, 0, 0), the camera at (10, 0, 0) and the door at (5, 0, 2), the distance
  // is 2, although the player is more than 5 away.
  const float distance = bmVanillaVectorDistanceFromLineSection(from, to, door, closest);
  return distance < s->openDistance ? 1 : 0;
}

void CPropSmartDoor::playTransition(int transition, int idle) {
  PlayAnimOfType(fixed(transition), FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, kDoorPriority, kDoorBlend, 1.0f, 0.0f);
  // Queued behind the transition, so the idle takes over when the transition ends; Update holds
  // back further changes until then.
  PlayAnimOfType(fixed(idle), FANIMLOOP_LOOP_RANDOM, FANIMIGNORE_NONE, FANIM_QUEUE, kDoorPriority, kDoorBlend, 1.0f,
                 0.0f);
}

void CPropSmartDoor::logChange(const char* change) const {
  bkPrintf("CPropSmartDoor: 0x%08X %s\n", unsigned(nameCrc), change);
}

void CPropSmartDoor::startSound(uint32_t sound) {
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  if (!level || !level->m_pxSFXManager || !currentTransform) return;
  m_pDoorSound = level->m_pxSFXManager->PlayAdvancedSound(sound, 255, 1, currentTransform, currentTransform->position,
                                                          0, 0, 0, 0xFFFFFFFFu, 0.0f);
}

void CPropSmartDoor::EndDoorSound(int opened) {
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  CSFXManager* sfx = level ? level->m_pxSFXManager : nullptr;
  // The handle is forgotten even when there is no sound manager; the sound itself is stopped by
  // name below.
  m_pDoorSound = 0;
  if (!sfx) return;
  sfx->StopSoundByName(opened ? m_uOpeningSound : m_uClosingSound);
  const uint32_t after = opened ? m_uOpenedSound : m_uClosedSound;
  if (after && sfx->m_pxWorld && sfx->m_pxWorld->soundContext) sfx->m_pxWorld->soundContext->PlaySound(after, 255, 0);
}

void CPropSmartDoor::Update() {
  CPropGameObject::Update();
  if (!m_bStarted) {
    const uint32_t idle = fixed(CStringCRC::DOOR_CLOSE_BREATHE);
    PlayAnimOfType(idle, FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, kDoorPriority, kDoorBlend, 1.0f, 0.0f);
    // Until the looped idle is accepted the door does nothing more, and the next Update tries both
    // calls again.
    if (!PlayAnimOfType(idle, FANIMLOOP_LOOP_RANDOM, FANIMIGNORE_NONE, FANIM_QUEUE, kDoorPriority, kDoorBlend, 1.0f,
                        0.0f))
      return;
    m_bStarted = 1;
  }
  // Forcing replaces only the nearness test; the lock and the loading of the rooms still come
  // first.
  const int near = m_nForced == DOORFORCE_OPEN ? 1 : m_nForced == DOORFORCE_CLOSED ? 0 : isNear();
  const int loaded = ArePortalsLoaded();
  // The lock outranks loading, and loading outranks nearness: an unlocked door forced open while a
  // room is not loaded is wanted closed.
  const int32_t wanted = m_bLocked ? DOORSTATE_LOCKED : !loaded ? DOORSTATE_CLOSED : near ? DOORSTATE_OPEN
                                                                                          : DOORSTATE_CLOSED;
  // Checked after the portal query, so the portal is kept up to date during a transition. The
  // wanted state is not stored, so a request that comes and goes while an animation runs has no
  // effect on the door's state.
  if (CFAnimatingActorResource* actor = AnimatingActor())
    for (int transition : {CStringCRC::DOOR_OPEN, CStringCRC::DOOR_CLOSE, CStringCRC::DOOR_LOCK,
                           CStringCRC::DOOR_UNLOCK})
      if (actor->IsAnimPlaying(fixed(transition))) return;
  if (m_nDoorState == wanted) return;
  switch (m_nDoorState) {
    // Locking an open door takes two steps: this one closes it, and once the closing animation has
    // ended a later Update goes from closed to locked.
    case DOORSTATE_OPEN:  // whatever is wanted: a door asked to lock closes first
      playTransition(CStringCRC::DOOR_CLOSE, CStringCRC::DOOR_CLOSE_BREATHE);
      startSound(m_uClosingSound);
      m_nDoorState = DOORSTATE_CLOSED;
      logChange("closes");
      break;
    case DOORSTATE_CLOSED:
      if (wanted == DOORSTATE_OPEN) {
        playTransition(CStringCRC::DOOR_OPEN, CStringCRC::DOOR_OPEN_BREATHE);
        startSound(m_uOpeningSound);
        // The state changes when the animation starts, not when it ends.
        m_nDoorState = DOORSTATE_OPEN;
        logChange("opens");
      } else {
        // Wanted can only be locked here, since closed already returned above as no change.
        playTransition(CStringCRC::DOOR_LOCK, CStringCRC::DOOR_LOCK_BREATHE);
        m_nDoorState = DOORSTATE_LOCKED;
        logChange("locks");
      }
      break;
    default:
      // A locked door goes to closed first even when open is wanted; a later Update then opens it.
      playTransition(CStringCRC::DOOR_UNLOCK, CStringCRC::DOOR_CLOSE_BREATHE);
      m_nDoorState = DOORSTATE_CLOSED;
      logChange("unlocks");
      break;
  }
}

void CPropSmartDoor::Lock() {
  m_bLocked = 1;
  SetLockEffects();
  // Under forcing the remembered lock is set as well, so it agrees with this later request when
  // the forcing ends.
  if (m_nForced != DOORFORCE_NONE) m_bLockWhenUnforced = 1;
}

void CPropSmartDoor::Unlock() {
  m_bLocked = 0;
  SetLockEffects();
  if (m_nForced != DOORFORCE_NONE) m_bLockWhenUnforced = 0;
}

void CPropSmartDoor::ForceOpen() {
  if (m_nForced == DOORFORCE_OPEN) return;
  // Saved before Unlock clears the lock, and the forcing is set only after Unlock, which would
  // otherwise wipe the saved value. A locked, unforced door ends up unlocked with 1 remembered,
  // and Unforce locks it again.
  m_bLockWhenUnforced = m_bLocked;
  Unlock();  // forced closed before, the remembered lock is dropped here
  m_nForced = DOORFORCE_OPEN;
}

void CPropSmartDoor::relockIfRemembered() {
  // A remembered 0 does not unlock the door; it leaves the present lock as it is.
  if (m_bLockWhenUnforced) {
    m_bLocked = 1;
    SetLockEffects();
  }
  m_bLockWhenUnforced = 0;
}

void CPropSmartDoor::ForceClosed() {
  if (m_nForced == DOORFORCE_CLOSED) return;
  m_nForced = DOORFORCE_CLOSED;
  // Going from forced open to forced closed restores the lock at once and forgets it, so a later
  // Unforce has nothing more to put back.
  relockIfRemembered();
}

void CPropSmartDoor::Unforce() {
  if (m_nForced == DOORFORCE_NONE) return;
  m_nForced = DOORFORCE_NONE;
  relockIfRemembered();
}

int CPropSmartDoor::UserFunction1(void* cursor) {
  SaveGraphicStatus(cursor);
  // UserFunction2 reads these words by position, so their order and number must change in both
  // places together.
  if (CFSaveCursor* out = g_ppSaveDataPos)
    for (int32_t v : {m_nDoorState, m_bLocked, m_bLockWhenUnforced, m_nForced, m_bStarted})
      out->PutInt(static_cast<uint32_t>(v));
  return 0;
}

int CPropSmartDoor::UserFunction2(void* cursor) {
  LoadGraphicStatus(cursor);
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  int32_t v[5];
  for (int32_t& w : v) w = static_cast<int32_t>(in->GetInt());
  // All five words are read before any is used, so a failed read leaves the door's state, lock and
  // forcing as they were.
  if (!in->ok()) return 0;
  // Only the states the door knows: a damaged word leaves it closed.
  m_nDoorState = v[0] >= DOORSTATE_OPEN && v[0] <= DOORSTATE_LOCKED ? v[0] : DOORSTATE_CLOSED;
  m_bLocked = v[1] ? 1 : 0;
  m_bLockWhenUnforced = v[2] ? 1 : 0;
  m_nForced = v[3] >= DOORFORCE_NONE && v[3] <= DOORFORCE_CLOSED ? v[3] : DOORFORCE_NONE;
  m_bStarted = v[4] ? 1 : 0;
  SetLockEffects();
  // The leaf shows the state read, not the one it was in: a door open when the level was left comes back
  // closed, and its portal follows the idle that plays.
  if (m_bStarted) {
    // Indexed by the door state (open 0, closed 1, locked 2); the range check on the state word
    // above keeps the index within the table.
    static constexpr int kIdles[3] = {CStringCRC::DOOR_OPEN_BREATHE, CStringCRC::DOOR_CLOSE_BREATHE,
                                      CStringCRC::DOOR_LOCK_BREATHE};
    // Played unqueued and with 0 in place of the usual blend, unlike the idles started in Update.
    // A door not yet started gets its idle from Update instead.
    PlayAnimOfType(fixed(kIdles[m_nDoorState]), FANIMLOOP_LOOP_RANDOM, FANIMIGNORE_NONE, 0, kDoorPriority, 0.0f, 1.0f,
                   0.0f);
  }
  return 0;
}

CPropSmartDoor* gSmartDoorOf(CFWorldNode* node) {
  if (!node || !fSmartDoorSettings(node->entityClass)) return nullptr;
  // The class alone does not show which C++ type was built, so the factory registered for the
  // node's class name must also be this door's before the cast.
  if (fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CPropSmartDoor) return nullptr;
  return static_cast<CPropSmartDoor*>(node);
}

CFWorldNode* NodeFactory_CPropSmartDoor() { return gNodeFactory<CPropSmartDoor>(); }
