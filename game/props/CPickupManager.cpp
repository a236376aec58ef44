#include "game/props/CPickupManager.h"

#include <cmath>
#include <type_traits>
#include <typeinfo>

#if defined(__x86_64__)
#include <immintrin.h>
#endif

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/SectorSettings.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/entityclasses/props/CECPickupValues.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/player/CPropMainCharacter.h"
#include "game/props/CPickup.h"
#include "game/props/CPropLevelObjectivePickup.h"
#include "game/props/CPropPickup.h"
#include "game/props/CPropSleepySeed.h"
#include "game/props/UtilAttachedNodes.h"
#include "kernel/debug.h"
#include "kernel/maths/vector.h"
#include "kernel/random.h"
#include "world/CFWorldNodeAdvanced.h"

namespace {
constexpr float kGiantReach = 1800.0f;
constexpr float kGiantTake = 840.0f;
constexpr int32_t kGiantKind = 7;

CPropMainCharacter* player() {
  CFWorldNode* p = g_globalData.m_apxPlayers[0];
  if (!p || p->type != FNODETYPE_SIMULATIONOBJECT) return nullptr;
  auto* prop = static_cast<CPropBase*>(p);
  return prop->GetType() == QMVPROPTYPE_MAINCHARACTER ? static_cast<CPropMainCharacter*>(prop) : nullptr;
}

bool giantForm(CPropMainCharacter* p) {
  const TECMainCharacterParameters* m = p->MainCharacterSettings();
  return p->gameType == 1 && m && m->characterKind == kGiantKind;
}

/// Unlinks every entry without deleting it: the nodes are the sectors'.
void unlinkAll(Util_CList& list) {
  while (list.First() != list.End()) list.First()->RemoveEntry();
}

bool spawnedPickup(const CPickup* p) {
  const CFEntityClass* c = p->node ? p->node->entityClass : nullptr;
  const bool sprite = c && (c->classId == FENTCLASS_REFPOINTSPRITE || c->HasParentClass(FENTCLASS_REFPOINTSPRITE));
  return sprite && p->Values() && p->Values()->spawnable;
}
}  // namespace

namespace {
/// The bound of the box test for a reach. The approximation (one Newton step) is never below the true distance,
/// nor that below one difference, by more than rounding; a 1/1024 margin covers it.
float reachBound(float reach) { return reach + reach * (1.0f / 1024.0f); }

bool beyondBound(const float* a, const float* b, float bound, bool xzOnly) {
  const float dx = std::fabs(a[0] - b[0]), dz = std::fabs(a[2] - b[2]);
  const float dy = xzOnly ? 0.0f : std::fabs(a[1] - b[1]);
  if (std::isnan(dx + dy + dz)) return false;  // the distance is not a number either: its test decides
  return dx > bound || dy > bound || dz > bound;
}
}  // namespace

bool gPickupBeyondReach(const float* a, const float* b, float reach, bool xzOnly) {
  return beyondBound(a, b, reachBound(reach), xzOnly);
}

CPickupManager* gPickupManager() { return static_cast<CPickupManager*>(g_globalData.m_pxPickupManager); }

CPickupManager::~CPickupManager() {
  for (Util_CList* list : {static_cast<Util_CList*>(&m_xActive), &m_xWaiting, &m_xCollected}) unlinkAll(*list);
  for (int k = 0; k < PICKUP_MAX_SPAWN_TYPES; ++k) {
    unlinkAll(m_axActiveSpawned[k]);
    unlinkAll(m_axFreeSpawned[k]);
  }
  if (g_globalData.m_pxPickupManager == this) g_globalData.m_pxPickupManager = nullptr;
}

void CPickupManager::AddPlacedPickup(CPickup* p) {
  m_xActive.AddEntry(p, 1);
  if (p->progressBit == -1) p->progressBit = m_anPlacedCount[p->type]++;
}

void CPickupManager::PostScriptParse() {
  buildPools();
  const TECWorldSectorParameters* w = m_pxWorld ? m_pxWorld->WorldSettings() : nullptr;
  RestoreLevel(w ? w->levelReference : 0);
  m_xSeedLocator.RefreshSleepySeeds();
  m_xSeedLocator.ActivateTracker(1);
}

void CPickupManager::RestoreLevel(int32_t level) {
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  if (!progress) return;
  if (level <= 0 || level >= NOOF_LEVELREFERENCES) {
    // No level of the progress: every pickup is there and nothing counts.
    for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
      progress->m_anLevelPickupCount[type] = 0;
      progress->m_axLevelPickups[type].Init(static_cast<unsigned int>(g_anPickupMaximums[type]));
      progress->m_axLevelPickups[type].SetAll();
    }
    return;
  }
  for (int type = 0; type < NOOF_PICKUPTYPES; ++type) {
    FP_CBitBlock& current = progress->m_axLevelPickups[type];
    const FP_CBitBlock& stored = progress->m_axPickups[type][level];
    if (stored.m_unByteSize == current.m_unByteSize && stored.m_pbData && current.m_pbData) {
      for (uint32_t b = 0; b < current.m_unByteSize; ++b) current.m_pbData[b] = stored.m_pbData[b];
      current.Recount();
    }
    // Seeds keep what was collected; every other pickup of the level comes back.
    if (type == PICKUPTYPE_SEEDA || type == PICKUPTYPE_SEEDB) continue;
    progress->m_anLevelPickupCount[type] = 0;
    for (int i = 0; i < g_anPickupMaximums[type]; ++i) current.Set(static_cast<unsigned int>(i));
  }
  // Each placed pickup once, in registration order: each moves to the tail of the list its bit calls for.
  for (Util_CList* list : {static_cast<Util_CList*>(&m_xActive), &m_xWaiting, &m_xCollected}) {
    Util_CListEntry* e = list->First();
    for (int32_t n = list->count; n > 0 && e != list->End(); --n) {
      Util_CListEntry* after = e->next;
      static_cast<CPickup*>(e)->SetPickupStatus();
      e = after;
    }
  }
}

void CPickupManager::updateList(Util_CList& list) {
  for (Util_CListEntry* e = list.First(); e && e != list.End();) {
    auto* p = static_cast<CPickup*>(e);
    CPickup* r = p->UpdatePickup();
    e = r != p ? static_cast<Util_CListEntry*>(r) : p->next;
  }
}

void CPickupManager::Update() {
  updatePickups();
  m_xSeedLocator.Update();
}

bool CPickupManager::outOfReach(const CPickup* p, const float* a, float reach, float bound, bool giant, float& d) {
  if (!gPickupShown(p) || !p->node->nextTransform) return true;
  const float* b = p->node->nextTransform->position;
  // Nearly every pickup is out of reach: the box test spares most the distance's division.
  if (beyondBound(a, b, bound, giant)) return true;
  d = giant ? bmVectorXZDistanceApprox(a, b) : bmVanillaVectorDistanceApprox(a, b);
  return d >= reach;
}

namespace {
// The prop pickups whose update is the prop pickup's own: the walk makes its idle test inline for them.
static_assert(std::is_same_v<decltype(&CPropSleepySeed::UpdatePickup), CPickup* (CPropPickup::*)()>);
static_assert(std::is_same_v<decltype(&CPropLevelObjectivePickup::UpdatePickup), CPickup* (CPropPickup::*)()>);

bool runsPropUpdate(const CPickup* p) {
  const std::type_info& t = typeid(*p);
  return t == typeid(CPropPickup) || t == typeid(CPropSleepySeed) || t == typeid(CPropLevelObjectivePickup);
}

/// A step of the placed pickups' walk: `p`'s update when it is shown. The entry the walk goes on from; `stayed`
/// when `p` was updated and is still on the list.
Util_CListEntry* updateShown(CPickup* p, bool& stayed) {
  stayed = false;
  if (!gPickupShown(p)) return p->next;
  CPickup* r = p->UpdatePickup();
  if (r != p) return r;
  stayed = true;
  return p->next;
}
}  // namespace

void CPickupManager::refreshWalk() {
  // Only an addition raises the count: the same count and additions are the same entries in the same order.
  const int32_t n = m_xActive.count;
  if (m_nWalked >= 0 && n == m_nWalked && m_xActive.additions == m_uWalkAdditions) return;
  m_nWalked = -1;
  if (n < 0 || n > PICKUP_MAX_WALKED) return;
  int32_t k = 0;
  Util_CListEntry* e = m_xActive.First();
  for (; e && e != m_xActive.End() && k < n; e = e->next) {
    auto* p = static_cast<CPickup*>(e);
    const bool prop = runsPropUpdate(p);
    m_axWalk[k++] = {p, prop ? static_cast<const CPropPickup*>(p)->nextTransform : nullptr, prop ? 1 : 0};
  }
  if (e != m_xActive.End() || k != n) return;
  m_nWalked = n;
  m_uWalkAdditions = m_xActive.additions;
}

Util_CListEntry* CPickupManager::walkLinks(Util_CListEntry* e, const float* at, float reach, float bound, bool giant,
                                           bool test, Util_CListEntry*& unsettled) {
  while (e && e != m_xActive.End()) {
    auto* p = static_cast<CPickup*>(e);
    bool stayed;
    e = updateShown(p, stayed);
    float d;
    if (test && stayed && p->collectable && !outOfReach(p, at, reach, bound, giant, d)) {
      unsettled = p;
      test = false;
    }
  }
  return e;
}

namespace {
/// The box test of beyondBound on one row: x, y and z at once (y left out with `xzOnly`).
class BoxTest {
 public:
  BoxTest(const float* a, float bound, bool xzOnly) {
#if defined(__x86_64__)
    a_ = _mm_setr_ps(a[0], a[1], a[2], 0.0f);
    bound_ = _mm_set1_ps(bound);
    sign_ = _mm_set1_ps(-0.0f);
    lanes_ = xzOnly ? 5 : 7;
#else
    a_ = a, bound_ = bound, xzOnly_ = xzOnly;
#endif
  }
  /// beyondBound(a, b, bound, xzOnly); `b` has a fourth float after z (not used).
  bool Beyond(const float* b) const {
#if defined(__x86_64__)
    const __m128 d = _mm_andnot_ps(sign_, _mm_sub_ps(a_, _mm_loadu_ps(b)));
    // A difference that is not a number leaves it to the distance, as the sum's test does.
    const int beyond = _mm_movemask_ps(_mm_cmpgt_ps(d, bound_)) & lanes_;
    const int nan = _mm_movemask_ps(_mm_cmpunord_ps(d, d)) & lanes_;
    return (beyond != 0) & (nan == 0);
#else
    return beyondBound(a_, b, bound_, xzOnly_);
#endif
  }

 private:
#if defined(__x86_64__)
  __m128 a_, bound_, sign_;
  int lanes_;
#else
  const float* a_;
  float bound_;
  bool xzOnly_;
#endif
};
}  // namespace

namespace {
constexpr int32_t kWalkAhead = 8;

/// Asks for the lines an idle step of `r` reads (none depends on another). Inline: a call to a function doing only
/// this is seen as doing nothing and dropped.
[[gnu::always_inline]] inline void prefetchStep(const CPickupManager::WalkRecord& r) {
  if (!r.propUpdate) return;
  const CPropPickup* q = static_cast<const CPropPickup*>(r.pickup);
  __builtin_prefetch(&q->node);       // the pickup's flags follow it
  __builtin_prefetch(&q->nodeFlags);  // the node's flags, view bits and transforms share its first 32 bytes
  __builtin_prefetch(&q->actorResource);
  if (r.transform) __builtin_prefetch(r.transform->position);
}
}  // namespace

template <bool kTest>
int32_t CPickupManager::walkRecorded(int32_t i, Util_CListEntry*& e, const float* at, float reach, float bound,
                                     bool giant, Util_CListEntry*& unsettled) {
  [[maybe_unused]] const BoxTest box(at, bound, giant);
  const int32_t count = m_xActive.count;
  const uint32_t additions = m_xActive.additions;
  while (i < m_nWalked) {
    // The lines of a step ahead are asked for now, so that the steps' reads overlap.
    if (i + kWalkAhead < m_nWalked) prefetchStep(m_axWalk[i + kWalkAhead]);
    WalkRecord& r = m_axWalk[i++];
    CPickup* p = r.pickup;
    if (r.propUpdate) {
      // The prop's own node, read from the pickup's place rather than through its link; the link is checked.
      const CPropPickup& prop = *static_cast<const CPropPickup*>(p);
      const CFWorldNodeAdvanced& node = prop;
      const CFTransform* t = r.transform;
      if (p->node == &node && node.nextTransform == t) [[likely]] {
        // Hidden, or idle: its update would change nothing, and the list is as recorded.
        if (!(node.nodeFlags & FNODE_SHOWN)) continue;
        if (prop.IdleUpdate()) {
          if constexpr (kTest) {
            if (p->collectable && t && !box.Beyond(t->position)) {
              const float* b = t->position;
              const float d = giant ? bmVectorXZDistanceApprox(at, b) : bmVanillaVectorDistanceApprox(at, b);
              if (!(d >= reach)) {
                unsettled = p;
                return i;
              }
            }
          }
          continue;
        }
      }
      r.transform = node.nextTransform;  // this step as it comes, the next frame's as recorded
    } else if (p->node && !(p->node->nodeFlags & FNODE_SHOWN)) {
      continue;
    }
    bool stayed;
    e = updateShown(p, stayed);
    float d;
    if (kTest && stayed && p->collectable && !outOfReach(p, at, reach, bound, giant, d)) unsettled = p;
    // The update may have changed the list: the record goes on only from the entry the links give.
    if (m_xActive.count != count || m_xActive.additions != additions ||
        e != (i < m_nWalked ? static_cast<Util_CListEntry*>(m_axWalk[i].pickup) : m_xActive.End()))
      return -1;
    if (kTest && unsettled) return i;
  }
  return i;
}

Util_CListEntry* CPickupManager::updatePlaced(const float* at, float reach, bool giant) {
  refreshWalk();
  // Updated and tested until the first pickup within reach, then only updated.
  const float bound = reachBound(reach);
  Util_CListEntry* unsettled = nullptr;
  Util_CListEntry* e = m_xActive.First();
  int32_t i = m_nWalked >= 0 ? 0 : -1;
  if (i >= 0 && at) i = walkRecorded<true>(i, e, at, reach, bound, giant, unsettled);
  if (i >= 0) {
    static const float kNowhere[4] = {};
    i = walkRecorded<false>(i, e, kNowhere, reach, bound, giant, unsettled);
  }
  if (i < 0) walkLinks(e, at, reach, bound, giant, !unsettled && at, unsettled);
  return unsettled;
}

void CPickupManager::updatePickups() {
  for (int k = 0; k < m_nSpawnKinds; ++k) updateList(m_axActiveSpawned[k]);
  // The placed pickups' walk also makes the collection test of each pickup it leaves listed, up to the first
  // within reach: out of reach, the test changes nothing, and nothing later in the frame moves a listed pickup
  // or shows a hidden one. The collection walk then starts at that first one, else at the returned waiting
  // pickups; at the list's start when the player, its form or its place is not what the walk's tests used.
  CPropMainCharacter* before = player();
  if (before && !before->nextTransform) before = nullptr;
  const bool giantBefore = before && giantForm(before);
  const float reachBefore = !before ? 0.0f : giantBefore ? kGiantReach : before->tuning.pickupAttractionDistance;
  float at[3] = {};
  if (before)
    for (int k = 0; k < 3; ++k) at[k] = before->nextTransform->position[k];
  Util_CListEntry* from = updatePlaced(before ? at : nullptr, reachBefore, giantBefore);
  Util_CListEntry* last = m_xActive.head.prev;
  for (Util_CListEntry* e = m_xWaiting.First(); e != m_xWaiting.End();) {
    auto* p = static_cast<CPickup*>(e);
    e = e->next;
    if (p->appearDelay <= 0.0f) continue;
    p->appearTimer -= CFSystem::deltaTSeconds;
    if (p->appearTimer < 0.0f) p->appearTimer = 0.0f;
    if (p->appearTimer == 0.0f) {
      m_xActive.AddEntry(p, 1);
      if (p->progressBit == -1) p->progressBit = m_anPlacedCount[p->type]++;
      p->appearTimer = p->appearDelay;
      p->Appear();
    }
  }
  // The player and its form are the frame's: asked once, not for every pickup.
  CPropMainCharacter* me = player();
  if (!me || !me->nextTransform) return;
  const bool giant = giantForm(me);
  const float* now = me->nextTransform->position;
  const float reach = giant ? kGiantReach : me->tuning.pickupAttractionDistance;
  const bool same = me == before && giant == giantBefore && reach == reachBefore && now[0] == at[0] &&
                    now[1] == at[1] && now[2] == at[2];
  // A start that has left the list falls back to the list's start.
  const bool lastListed = last == m_xActive.End() || last->list == &m_xActive;
  if (!same || (from ? from->list != &m_xActive : !lastListed)) from = m_xActive.First();
  else if (!from) from = last->next;
  for (Util_CListEntry* e = from; e != m_xActive.End();) {
    auto* p = static_cast<CPickup*>(e);
    e = e->next;  // a pickup taken now stays on the list until its next update
    if (p->collectable) checkCollection(p, me, giant);
  }
  for (int k = 0; k < m_nSpawnKinds; ++k)
    for (Util_CListEntry* e = m_axActiveSpawned[k].First(); e != m_axActiveSpawned[k].End();) {
      auto* p = static_cast<CPickup*>(e);
      e = e->next;
      if (p->collectBlockTimer <= 0.0f && p->collectable) checkCollection(p, me, giant);
    }
}

void CPickupManager::CheckForPickupCollection(CPickup* p) {
  CPropMainCharacter* me = player();
  if (me && me->nextTransform) checkCollection(p, me, giantForm(me));
}

void CPickupManager::checkCollection(CPickup* p, CPropMainCharacter* me, bool giant) {
  // What is within reach goes on out of line.
  const float reach = giant ? kGiantReach : me->tuning.pickupAttractionDistance;
  float d;
  if (!outOfReach(p, me->nextTransform->position, reach, reachBound(reach), giant, d))
    collectWithinReach(p, me, giant, d);
}

void CPickupManager::collectWithinReach(CPickup* p, CPropMainCharacter* me, bool giant, float d) {
  bool eligible = true;
  if ((p->type == 2 || p->type == 3) && !(me->health < me->tuning.maxHealth)) eligible = false;
  if (p->type == 9 && !giant) eligible = false;  // the roars held are the giant state's, not here yet
  if (giant) {
    if (!p->collecting) {
      if (eligible) p->StartCollection();
    } else if (d < kGiantTake) {
      me->ProcessPickup(p);
    }
    return;
  }
  if (me->gameType == 1 || me->gameType == 4) {
    if (!p->collecting) {
      if (eligible && !p->StartCollection()) me->ProcessPickup(p);
    } else if (d < me->tuning.pickupCollectionDistance) {
      me->ProcessPickup(p);
    }
    return;
  }
  me->ProcessPickup(p);
}

void CPickupManager::DestroyPickup(CPickup* p) {
  if (!gPickupShown(p)) return;
  p->RemoveEntry();
  if (spawnedPickup(p)) {
    p->moving = 0;
    for (int k = 0; k < m_nSpawnKinds; ++k)
      if (m_apxSpawnTemplates[k]->type == p->type) {
        m_axFreeSpawned[k].AddEntry(p, 1);
        break;
      }
  } else if (p->appearDelay > 0.0f) {
    m_xWaiting.AddEntry(p, 1);
    p->appearTimer = p->appearDelay;
  } else {
    p->appearTimer = 0.0f;
    m_xCollected.AddEntry(p, 1);
  }
  p->node->ShowNode(0);
  p->node->EnableNode(0);
  p->collected = 0;
}

float CPickupManager::GetNearestPickupTarget(CPickup** out, CFTransform* from, float range) {
  // Forward: the orientation's z axis turned half a turn about the vertical.
  float m[4][4];
  from->GetMatrixNoScale(m);
  float forward[3] = {-m[2][0], 0.0f, -m[2][2]};
  const float fl = std::sqrt(forward[0] * forward[0] + forward[2] * forward[2]);
  if (fl > 0.0f) forward[0] /= fl, forward[2] /= fl;
  CPickup* chosen = nullptr;
  float best = -1.0f;
  auto consider = [&](CPickup* p) {
    if (!p->node || !p->node->currentTransform || p->collecting) return;
    const float* at = p->node->currentTransform->position;
    const float d[3] = {at[0] - from->position[0], at[1] - from->position[1], at[2] - from->position[2]};
    if (std::fabs(d[0]) > range || std::fabs(d[1]) > range || std::fabs(d[2]) > range) return;
    const float dist = bmVanillaVectorDistanceApprox(at, from->position);
    if (dist > range || (chosen && !(dist < best))) return;
    const float h = std::sqrt(d[0] * d[0] + d[2] * d[2]);
    if (h <= 0.0f) return;
    float c = (d[0] * forward[0] + d[2] * forward[2]) / h;
    c = c < -1.0f ? -1.0f : c > 1.0f ? 1.0f : c;
    if (std::acos(c) >= 3.14159265f / 4.0f) return;
    chosen = p;
    best = dist;
  };
  for (Util_CListEntry* e = m_xActive.First(); e != m_xActive.End(); e = e->next) {
    auto* p = static_cast<CPickup*>(e);
    if (p->node && (p->node->nodeFlags & FNODE_ENABLED)) consider(p);
  }
  for (int k = 0; k < m_nSpawnKinds; ++k)
    for (Util_CListEntry* e = m_axActiveSpawned[k].First(); e != m_axActiveSpawned[k].End(); e = e->next)
      consider(static_cast<CPickup*>(e));
  *out = chosen;
  return chosen ? best : -1.0f;
}

void CPickupManager::EnableAllPickups() {
  for (Util_CList* list : {static_cast<Util_CList*>(&m_xActive), &m_xWaiting, &m_xCollected})
    for (Util_CListEntry* e = list->First(); e != list->End(); e = e->next)
      if (CFWorldNodeAdvanced* n = static_cast<CPickup*>(e)->node) n->EnableNode(1);
}

int CPickupManager::RegisterSpawnTemplate(CPickup* p) {
  for (int k = 0; k < m_nSpawnKinds; ++k)
    if (m_apxSpawnTemplates[k]->type == p->type) return 0;
  if (m_nSpawnKinds >= PICKUP_MAX_SPAWN_TYPES) {
    bkPrintf("CPickupManager::RegisterSpawnTemplate: ERROR - node 0x%08X would be a spawnable type beyond %d; "
             "not a template\n",
             p->node ? p->node->nameCrc : 0u, PICKUP_MAX_SPAWN_TYPES);
    return 0;
  }
  p->node->ShowNode(0);
  p->node->EnableNode(0);
  m_apxSpawnTemplates[m_nSpawnKinds] = p;
  m_anSpawnPoolSize[m_nSpawnKinds] = p->Values() ? p->Values()->spawnPoolSize : 0;
  ++m_nSpawnKinds;
  return 1;
}

void CPickupManager::buildPools() {
  int made = 0;
  for (int k = 0; k < m_nSpawnKinds; ++k) {
    CPickup* t = m_apxSpawnTemplates[k];
    int n = 0;
    for (; n < m_anSpawnPoolSize[k] && made < PICKUP_MAX_SPAWN_CLONES; ++n) {
      CFWorldNode* copy = m_pxWorld ? m_pxWorld->CloneNode(t->node, 0, nullptr, 0, nullptr, 0) : nullptr;
      CPickup* clone = copy ? t->PickupOfClone(copy) : nullptr;
      if (!clone || clone->type != t->type) {
        if (copy) copy->Delete();
        break;
      }
      UtilCloneAttachedNodes(m_pxWorld, t->node, copy);
      copy->ShowNode(0);
      copy->EnableNode(0);
      m_apxSpawnClones[made++] = clone;
      m_axFreeSpawned[k].AddEntry(clone, 1);
    }
    if (n < m_anSpawnPoolSize[k]) {
      bkPrintf("CPickupManager::PostScriptParse: ERROR - the pool of pickup type %d holds %d of %d: %s\n",
               static_cast<int>(t->type), n, static_cast<int>(m_anSpawnPoolSize[k]),
               made >= PICKUP_MAX_SPAWN_CLONES ? "the pools are full" : "a clone could not be made");
      m_anSpawnPoolSize[k] = n;
    }
  }
}

CPickup* CPickupManager::ActivateSpawnablePickup(int32_t type, const float* position, _TBBody* spawner,
                                                 const float* velocity, int count, int recycle) {
  int k = 0;
  while (k < m_nSpawnKinds && m_apxSpawnTemplates[k]->type != type) ++k;
  if (k == m_nSpawnKinds) return nullptr;
  CPickup* first = nullptr;
  for (int n = 0; n < count; ++n) {
    CPickup* p = nullptr;
    if (m_axActiveSpawned[k].count < m_anSpawnPoolSize[k] && m_axFreeSpawned[k].count > 0)
      p = static_cast<CPickup*>(m_axFreeSpawned[k].First());
    else if (recycle && m_axActiveSpawned[k].count > 0)
      p = static_cast<CPickup*>(m_axActiveSpawned[k].First());
    if (!p) continue;
    if (!first) first = p;
    m_axActiveSpawned[k].AddEntry(p, 1);
    p->collecting = 0;
    p->Appear();
    p->moving = 1;
    p->collectBlockTimer = 0.5f;
    p->collected = 0;
    p->lifetime = p->Values() ? p->Values()->spawnLifetime : 0.0f;
    float v[3];
    if (velocity) {
      for (int i = 0; i < 3; ++i) v[i] = velocity[i];
    } else {
      const float a = 6.28318531f * (float(bkRandomDraw()) / 32767.0f);
      v[0] = 500.0f * std::sin(a);
      v[1] = 300.0f;
      v[2] = 500.0f * std::cos(a);
    }
    p->Launch(position, v, spawner);
  }
  return first;
}

CPickup* CPickupManager::ActivateSpawnablePickup(int32_t type, const float* position, _TBBody* spawner,
                                                 float horizontalSpeed, float verticalSpeed, int count,
                                                 int recycle) {
  if (count <= 0) return nullptr;
  constexpr float kTurn = 6.28318531f;
  const float step = kTurn / float(count);
  float angle = kTurn * (float(bkRandomDraw()) / 32767.0f);
  CPickup* first = nullptr;
  for (int n = 0; n < count; ++n) {
    const float v[3] = {horizontalSpeed * std::sin(angle), verticalSpeed, horizontalSpeed * std::cos(angle)};
    CPickup* p = ActivateSpawnablePickup(type, position, spawner, v, 1, recycle);
    if (!first) first = p;
    angle += step;
    if (angle >= kTurn) angle -= kTurn;
  }
  return first;
}
