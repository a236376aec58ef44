/*
 * Runs a stage machine, at most one stage per PostUpdate call, over a list of randomly chosen
 * member indices: choose, wait (with marker hops in roulette mode), arm, run, then choose again or
 * finish. Activate starts it, and PostUpdate leaves the stages alone without the active flag and a
 * class. The armed list is the shared state: InitialiseTurrets fills it, arming, stopping and
 * resetting walk it, and saving writes it out. Entries hold indices, which Turret resolves to a
 * turret or null on each use. Both PostLoadFixup passes must come first, since they supply the
 * class and the member count.
 */
#include "game/enemies/CTurretGroup.h"

#include <cmath>
#include <vector>

#include "framework/CFSystem.h"
#include "game/core/GameNew.h"
#include "game/enemies/CPropTurret.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeEffect.h"
#include "world/CFActionListEntry.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace {
// Stops at zero: 0.02 s left after a frame of 0.03 s gives 0, not a negative time.
float countDown(float t) { return std::fmax(0.0f, t - CFSystem::deltaTSeconds); }

// A random one of the indices below count that pass, drawn among those only so that the draw ends however few
// pass; -1 when none does.
template <class Pass>
int32_t drawAmong(uint32_t count, const Pass& pass) {
  // Counts first, then walks to the drawn one: with 1, 3 and 4 passing and a draw of 8, n is 8 % 3
  // = 2, so 1 and 3 are skipped and 4 is returned. pass is asked again in the second walk and must
  // answer as it did in the first.
  int32_t passing = 0;
  for (uint32_t i = 0; i < count; ++i) passing += pass(int32_t(i)) ? 1 : 0;
  // Leaving here also keeps the remainder below from dividing by zero.
  if (!passing) return -1;
  int32_t n = bkRandomDraw() % passing;
  for (uint32_t i = 0; i < count; ++i)
    if (pass(int32_t(i)) && n-- == 0) return int32_t(i);
  return -1;
}
}  // namespace

CFWorldNode* NodeFactory_CTurretGroup() { return GAME_NEW CTurretGroup(); }

// The factory's address serves as the type tag. static_cast checks nothing at run time, so the
// node's class CRC must first lead back to this very factory.
CTurretGroup* gTurretGroupOf(CFWorldNode* node) {
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CTurretGroup) return nullptr;
  return static_cast<CTurretGroup*>(node);
}

CTurretGroup::CTurretGroup() { SetPollingFlags(FPOLL_POSTUPDATE, FPOLL_POSTUPDATE); }

CTurretGroup::~CTurretGroup() { freeList(); }

void CTurretGroup::PostLoadFixup(CFMode_World* w, int pass) {
  CFWorldNodeGroup::PostLoadFixup(w, pass);
  if (pass == fFirstFixupPassNumber) {
    m_pGroupClass = fTurretGroupSettings(entityClass);
    CFWorldNode* marker = m_pGroupClass ? m_pGroupClass->highlight.node : nullptr;
    m_pMarker = marker && marker->type == FNODETYPE_EFFECT ? static_cast<CFWorldNodeEffect*>(marker) : nullptr;
    // Roulette has a single winner per cycle, so activeAtOnce is ignored there; a group without a
    // class gets 1 as well.
    m_uTurretsPerCycle = !m_pGroupClass ? 1u : m_pGroupClass->roulette ? 1u : m_pGroupClass->activeAtOnce;
  }
  if (pass != fLastFixupPassNumber) return;
  // Held to the array's capacity: a count of 6 with room for 4 gives 4, so the loops over members
  // stay inside the array.
  m_uChildCount = members && memberCount > 0 ? uint32_t(memberCount < memberCapacity ? memberCount : memberCapacity)
                                             : 0u;
  for (uint32_t i = 0; i < m_uChildCount; ++i)
    if (CPropTurret* t = gTurretOf(members[i])) {
      t->m_pGroup = this;
      t->m_uTurretFlags |= TURRET_IN_GROUP;
    }
}

CPropTurret* CTurretGroup::Turret(int32_t i) const {
  // Accepts -1 too, the value m_nChosenIndex has until a turret is chosen.
  if (i < 0 || uint32_t(i) >= m_uChildCount || !members) return nullptr;
  return gTurretOf(members[i]);
}

int32_t CTurretGroup::IntactCount() const {
  int32_t n = 0;
  for (uint32_t i = 0; i < m_uChildCount; ++i)
    if (CPropTurret* t = Turret(int32_t(i)); t && !t->IsDestroyed()) ++n;
  return n;
}

// Counts n down along the list; a negative n never meets 0 and so ends in -1 as well.
int32_t CTurretGroup::ArmedIndex(int32_t n) {
  for (Util_CListEntry* e = armedList.First(); e != armedList.End(); e = e->next, --n)
    if (n == 0) return static_cast<CTurretData*>(e)->childIndex;
  return -1;
}

int CTurretGroup::onList(int32_t index) {
  for (Util_CListEntry* e = armedList.First(); e != armedList.End(); e = e->next)
    if (static_cast<CTurretData*>(e)->childIndex == index) return 1;
  return 0;
}

void CTurretGroup::freeList() {
  while (armedList.First() != armedList.End()) armedList.First()->Destroy();
}

void CTurretGroup::markerOff() {
  if (m_pMarker) m_pMarker->SwitchOff();
}

// Three per cycle with two intact gives 2, so the last survivors still make up a whole wave.
int32_t CTurretGroup::wanted() const {
  const int32_t intact = IntactCount();
  return int32_t(m_uTurretsPerCycle) < intact ? int32_t(m_uTurretsPerCycle) : intact;
}

int32_t CTurretGroup::pickFree() {
  return drawAmong(m_uChildCount, [&](int32_t k) {
    CPropTurret* t = Turret(k);
    // Leaving out listed members keeps a turret from being entered twice.
    return t && !t->IsDestroyed() && !onList(k);
  });
}

// Chooses without arming, which waits for the arm stage. In roulette mode the single pick is the
// winner, left in m_nChosenIndex for the marker to land on.
void CTurretGroup::InitialiseTurrets() {
  freeList();
  if (!m_pGroupClass) return;
  for (int32_t n = wanted(); armedList.count < n;) {
    const int32_t k = pickFree();
    if (k < 0) break;
    armedList.AddEntry(GAME_NEW CTurretData(k), 1);
    m_nChosenIndex = k;
  }
}

void CTurretGroup::CheckAndReplaceTurrets() {
  for (Util_CListEntry* e = armedList.First(); e != armedList.End(); e = e->next) {
    CPropTurret* t = Turret(static_cast<CTurretData*>(e)->childIndex);
    // Entries go before the refill, so a turret that has disarmed but is intact can be drawn again
    // at once.
    if (!t || !t->IsArmed()) e = e->Destroy();
  }
  for (int32_t n = wanted(); armedList.count < n;) {
    const int32_t k = pickFree();
    if (k < 0) break;
    armedList.AddEntry(GAME_NEW CTurretData(k), 1);
    m_nChosenIndex = k;
    // The arm stage is already past when this runs, so a replacement has to be armed here.
    if (CPropTurret* t = Turret(k)) t->Arm(m_pGroupClass ? m_pGroupClass->attackCycles : 1);
  }
}

void CTurretGroup::placeMarker(int32_t index) {
  CPropTurret* t = Turret(index);
  if (!m_pMarker || !t || !t->currentTransform) return;
  // A child keeps its own place: re-attached alone the marker would stay where it was, so it is moved first.
  m_pMarker->TeleportToNode(t, false, false);
  m_pMarker->ReattachNode(t, nullptr);
  m_pMarker->Reset();
  m_pMarker->SwitchOn();
}

// Called each frame of the wait stage once the cycle delay is over. With 3 hops, a hopInterval of
// 0.5 and a restTime of 1, the marker hops at about 0, 0.5 and 1.0 s, lands at 1.5 s, and the
// result turns 1 at 2.5 s.
int CTurretGroup::UpdateRandomPicker() {
  m_fHopTimer = countDown(m_fHopTimer);
  if (m_fHopTimer > 0.0f) return 0;
  // Tested after the timer, so the landing is reported once the rest time has run out.
  if (m_uGroupFlags & TURRETGROUP_MARKER_LANDED) return 1;
  if (m_nHopsLeft > 0) {
    --m_nHopsLeft;
    const bool last = m_nHopsLeft == 0;
    const int32_t intact = IntactCount();
    const int32_t k = drawAmong(m_uChildCount, [&](int32_t i) {
      CPropTurret* t = Turret(i);
      if (!t || t->IsDestroyed()) return false;
      // No hop stays in place, with one exception: when two are intact and the marker is on the
      // one not chosen, the last hop has nowhere else to go and may repeat it.
      if (i == m_nPreviousHop && !(last && intact <= 2)) return false;
      // The last hop avoids the winner, so that the landing is a visible move.
      return !(last && i == m_nChosenIndex);
    });
    if (k >= 0) {
      m_nPreviousHop = k;
      placeMarker(k);
      m_fHopTimer = m_pGroupClass ? m_pGroupClass->hopInterval : 0.0f;
      bkPrintf("CTurretGroup: 0x%08X marker hops to turret %d\n", unsigned(nameCrc), int(k));
      return 0;
    }
    // Turrets destroyed while it hopped left nowhere to go: it lands now.
    m_nHopsLeft = 0;
  }
  placeMarker(m_nChosenIndex);
  m_fHopTimer = m_pGroupClass ? m_pGroupClass->restTime : 0.0f;
  m_uGroupFlags |= TURRETGROUP_MARKER_LANDED;
  bkPrintf("CTurretGroup: 0x%08X marker lands on turret %d\n", unsigned(nameCrc), int(m_nChosenIndex));
  return 0;
}

void CTurretGroup::runList(int finish) {
  CFActionListEntry* list = !m_pGroupClass ? nullptr : finish ? m_pGroupClass->endActions : m_pGroupClass->startActions;
  if (!list) return;
  // The same list can run again after the group is stopped and reactivated, so it is reset before
  // each run.
  frResetActionList(list);
  frExecCompleteActionList(list);
}

void CTurretGroup::Activate(int on) {
  if (on) {
    // A running group is not restarted in mid-cycle, and a finished one stays finished until
    // Activate(0) or ResetGroup clears the flags.
    if (!m_pGroupClass || (m_uGroupFlags & (TURRETGROUP_ACTIVE | TURRETGROUP_FINISHED))) return;
    m_uGroupFlags |= TURRETGROUP_ACTIVE;
    m_nStage = TURRETGROUP_STAGE_NEW_CYCLE;
    m_fCycleDelayTimer = m_pGroupClass->wavePause;
    bkPrintf("CTurretGroup: 0x%08X active\n", unsigned(nameCrc));
    // Run last, with flag and stage already set: an action that activated this group again would
    // return at the test above.
    runList(0);
    return;
  }
  // Clears the finished flag too. The stage and the list stay as they are; PostUpdate ignores them
  // while inactive, and the next activation begins with a new cycle that rebuilds the list.
  m_uGroupFlags = 0;
  for (Util_CListEntry* e = armedList.First(); e != armedList.End(); e = e->next)
    if (CPropTurret* t = Turret(static_cast<CTurretData*>(e)->childIndex)) t->RequestStop();
  markerOff();
}

void CTurretGroup::ResetGroup() {
  m_uGroupFlags = 0;
  bkPrintf("CTurretGroup: 0x%08X reset\n", unsigned(nameCrc));
  for (Util_CListEntry* e = armedList.First(); e != armedList.End(); e = e->next)
    if (CPropTurret* t = Turret(static_cast<CTurretData*>(e)->childIndex)) t->ResetToClosed();
  markerOff();
}

void CTurretGroup::PostUpdate() {
  CFWorldNodeGroup::PostUpdate();
  if (!(m_uGroupFlags & TURRETGROUP_ACTIVE) || !m_pGroupClass) return;
  const TECTurretGroupParameters& c = *m_pGroupClass;
  switch (m_nStage) {
    case TURRETGROUP_STAGE_NEW_CYCLE:
      if (c.roulette) {
        // With one turret left there is nothing to hop between, so the marker goes straight to its
        // landing.
        m_nHopsLeft = IntactCount() > 1 ? c.RouletteHops(bkRandomDraw()) : 0;
        m_nPreviousHop = -1;
        m_fHopTimer = 0.0f;
        m_uGroupFlags &= ~TURRETGROUP_MARKER_LANDED;
      }
      // The winner is settled before the marker moves; the hops are for show and need to know
      // which turret to avoid last.
      InitialiseTurrets();
      m_nStage = TURRETGROUP_STAGE_WAIT;
      break;
    case TURRETGROUP_STAGE_WAIT:
      m_fCycleDelayTimer = countDown(m_fCycleDelayTimer);
      if (m_fCycleDelayTimer > 0.0f) break;
      // Holds the stage until the marker has landed and rested; the delay timer stays at zero
      // meanwhile.
      if (c.roulette && !UpdateRandomPicker()) break;
      markerOff();
      m_nStage = TURRETGROUP_STAGE_ARM;
      break;
    case TURRETGROUP_STAGE_ARM:
      for (Util_CListEntry* e = armedList.First(); e != armedList.End(); e = e->next)
        if (CPropTurret* t = Turret(static_cast<CTurretData*>(e)->childIndex)) t->Arm(c.attackCycles);
      m_nStage = TURRETGROUP_STAGE_RUN;
      break;
    case TURRETGROUP_STAGE_RUN: {
      const bool allDestroyed = IntactCount() == 0;
      // With replaceAtOnce the group stays in this stage, refilling the list every frame, until no
      // turret is intact.
      if (c.replaceAtOnce) {
        if (allDestroyed)
          m_nStage = TURRETGROUP_STAGE_FINISH;
        else
          CheckAndReplaceTurrets();
        break;
      }
      for (Util_CListEntry* e = armedList.First(); e != armedList.End(); e = e->next) {
        CPropTurret* t = Turret(static_cast<CTurretData*>(e)->childIndex);
        // One turret still armed keeps the whole wave open.
        if (t && t->IsArmed()) return;
      }
      if (allDestroyed) {
        m_nStage = TURRETGROUP_STAGE_FINISH;
      } else {
        // The pause is set here and counted down in the wait stage, after the next turrets are
        // chosen.
        m_fCycleDelayTimer = c.wavePause;
        m_nStage = TURRETGROUP_STAGE_NEW_CYCLE;
      }
      break;
    }
    case TURRETGROUP_STAGE_FINISH:
      freeList();
      // The flags change before the finish list runs, so its actions find the group finished, no
      // longer active.
      m_uGroupFlags = (m_uGroupFlags & ~TURRETGROUP_ACTIVE) | TURRETGROUP_FINISHED;
      bkPrintf("CTurretGroup: 0x%08X finished\n", unsigned(nameCrc));
      runList(1);
      break;
    default:
      break;
  }
}

int CTurretGroup::UserFunction1(void*) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  // The list's size sits last because the timer goes between it and the first four words;
  // UserFunction2 must read in exactly this order.
  const uint32_t words[5] = {m_uGroupFlags, m_uChildCount, m_uTurretsPerCycle, uint32_t(m_nStage),
                             uint32_t(armedList.count)};
  for (int i = 0; i < 4; ++i) {
    out->Align();
    out->PutInt(words[i]);
  }
  out->Align();
  out->PutFloat(m_fCycleDelayTimer);
  out->Align();
  out->PutInt(words[4]);
  for (Util_CListEntry* e = armedList.First(); e != armedList.End(); e = e->next) {
    out->Align();
    out->PutInt(uint32_t(static_cast<CTurretData*>(e)->childIndex));
  }
  return 0;
}

int CTurretGroup::UserFunction2(void*) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  uint32_t words[4];
  for (uint32_t& w : words) {
    in->Align();
    w = in->GetInt();
  }
  in->Align();
  const float timer = in->GetFloat();
  in->Align();
  const uint32_t n = in->GetInt();
  if (!in->ok()) return 0;
  // The list holds member indices: a count or an index past the members is refused before anything changes.
  if (words[1] != m_uChildCount || n > m_uChildCount) {
    bkPrintf("CTurretGroup: ERROR - record of 0x%08X lists %u of %u members, the group has %u; refused\n",
             unsigned(nameCrc), unsigned(n), unsigned(words[1]), unsigned(m_uChildCount));
    return 0;
  }
  // Indices are gathered here first, so a record that is cut short or refused halfway leaves the
  // group unchanged.
  std::vector<uint32_t> indices(n);
  for (uint32_t i = 0; i < n; ++i) {
    in->Align();
    const uint32_t k = in->GetInt();
    if (!in->ok()) return 0;
    // The unsigned comparison also refuses a stored -1, which reads back as 4294967295.
    if (k >= m_uChildCount) {
      bkPrintf("CTurretGroup: ERROR - record of 0x%08X lists member %u of %u; refused\n", unsigned(nameCrc),
               unsigned(k), unsigned(m_uChildCount));
      return 0;
    }
    indices[i] = k;
  }
  m_uGroupFlags = words[0];
  m_uTurretsPerCycle = words[2];
  m_nStage = int32_t(words[3]);
  m_fCycleDelayTimer = timer;
  freeList();
  for (uint32_t i = 0; i < n; ++i) armedList.AddEntry(GAME_NEW CTurretData(int32_t(indices[i])), 1);
  // IDLE is 5, above ARM, so it needs a test of its own.
  if (m_nStage < TURRETGROUP_STAGE_ARM || m_nStage == TURRETGROUP_STAGE_IDLE) markerOff();
  return 0;
}
