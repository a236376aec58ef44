/*
 * Runs a timed pass over a group's members, bringing in or taking out one at a time, and saves and
 * restores that run. StartStaggering only arms the state; Update then steps it through
 * StaggeredActivateUpdate while the run flag is set. The same fields make up the save record, so a
 * run loaded midway carries on at the same member with the same time left.
 */
#include "game/props/CAdvancedGroup.h"

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/core/SaveRecordItems.h"
#include "game/effects/CEffectPoolManager.h"
#include "game/entityclasses/levelitems/CECGroupClasses.h"
#include "game/entityclasses/props/CECPropPickup.h"
#include "game/entityclasses/props/CECSpritePickup.h"
#include "game/props/CPropPickup.h"
#include "game/props/CRefPointSpritePickup.h"
#include "kernel/debug.h"
#include "world/fNodeFactories.h"
#include "world/fSaveStream.h"

namespace {
bool ofClass(const CFWorldNode* n, EFEntityClassId id) {
  const CFEntityClass* c = n ? n->entityClass : nullptr;
  return c && (c->classId == id || c->HasParentClass(id));
}

// A member whose class names a pickup and that its factory made as one.
CPickup* pickupOf(CFWorldNode* n) {
  // The static casts below are unchecked, so two things have to agree: the class says pickup, and
  // the registered factory tells which C++ type was built.
  const TFNodeFactory made = n ? fFindRegisteredNodeFactory(n->classNameCrc) : nullptr;
  if (ofClass(n, FENTCLASS_PROPPICKUP) && made == NodeFactory_CPropPickup) return static_cast<CPropPickup*>(n);
  if (ofClass(n, FENTCLASS_SPRITEPICKUP) && made == NodeFactory_CRefPointSpritePickup)
    return static_cast<CRefPointSpritePickup*>(n);
  return nullptr;
}

// These indices pair each value with its entry in kRecord, so both lists must keep the same order.
enum { ITEM_FLAGS, ITEM_STAGGERING, ITEM_SHOW, ITEM_INDEX, ITEM_INTERVAL, ITEM_TIMER, ITEM_COUNT };
constexpr TSaveItem kRecord[ITEM_COUNT] = {
    {SAVEITEM_U32, "node flags"}, {SAVEITEM_S32, "staggering"}, {SAVEITEM_S32, "show"},
    {SAVEITEM_S32, "index"},      {SAVEITEM_F32, "interval"},   {SAVEITEM_F32, "timer"},
};
}  // namespace

CFWorldNode* NodeFactory_CAdvancedGroup() { return GAME_NEW CAdvancedGroup(); }

CAdvancedGroup* gAdvancedGroupOf(CFWorldNode* node) {
  if (!node || fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CAdvancedGroup ||
      !ofClass(node, FENTCLASS_ADVANCEDGROUP))
    return nullptr;
  return static_cast<CAdvancedGroup*>(node);
}

CAdvancedGroup::CAdvancedGroup() { SetPollingFlags(FPOLL_UPDATE, FPOLL_UPDATE); }

void CAdvancedGroup::Update() {
  CFWorldNodeGroup::Update();
  if (m_bStaggering && memberCount > 0) StaggeredActivateUpdate();
}

void CAdvancedGroup::StartStaggering(int show, float interval) {
  nodeFlags |= FNODE_ENABLED;  // directly: the run is the group's own update
  m_bStaggering = 1;
  m_bStaggerShow = show;
  m_nStaggerIndex = 0;
  // The first member waits a full interval too: with 0.5 s, three members change at about 0.5, 1.0
  // and 1.5 s. A call during a run starts it over at member 0.
  m_fStaggerInterval = m_fStaggerTimer = interval;
}

void CAdvancedGroup::StaggeredActivateUpdate() {
  // The end is noticed on the update after the last member. This test also ends a restored run
  // whose index lies past the group.
  if (m_nStaggerIndex > memberCount - 1) {
    m_bStaggering = 0;
    return;
  }
  m_fStaggerTimer -= CFSystem::deltaTSeconds;
  // At most one member changes per update, even with an interval of 0.
  if (m_fStaggerTimer > 0.0f) return;
  // An empty slot is passed over but still uses up its interval.
  if (CFWorldNode* m = members ? members[m_nStaggerIndex] : nullptr) {
    if (!m_bStaggerShow) {
      m->EnableNode(0);
      m->ShowNode(0);
    } else if (CPickup* pickup = pickupOf(m)) {
      pickup->Appear();
    } else {
      m->EnableNode(1);
      m->ShowNode(1);
      const CFWorldNode* warp = g_globalData.m_pxGeneralWarpInEffect;
      if (warp && m->currentTransform)
        gStartPooledEffect(warp->nameCrc, m->currentTransform->position, m->currentTransform->rotation, m, 0, 0, 0,
                           0);
    }
  }
  // The overshoot is dropped, not carried over: with 0.5 s and frames of 0.2 s the timer goes 0.3,
  // 0.1, -0.1, so a member changes every third frame.
  m_fStaggerTimer = m_fStaggerInterval;
  ++m_nStaggerIndex;
}

int CAdvancedGroup::UserFunction1(void*) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  TSaveValue v[ITEM_COUNT];
  v[ITEM_FLAGS].u = nodeFlags;
  v[ITEM_STAGGERING].s = m_bStaggering;
  v[ITEM_SHOW].s = m_bStaggerShow;
  v[ITEM_INDEX].s = m_nStaggerIndex;
  v[ITEM_INTERVAL].f = m_fStaggerInterval;
  v[ITEM_TIMER].f = m_fStaggerTimer;
  gWriteSaveItems(out, kRecord, ITEM_COUNT, v);
  return 0;
}

int CAdvancedGroup::UserFunction2(void*) {
  CFSaveCursor* in = g_ppSaveDataPos;
  TSaveValue v[ITEM_COUNT];
  if (!in || !gReadSaveItems(in, kRecord, ITEM_COUNT, v)) return 0;
  // An index past the end merely finishes the run, but a negative one would read before the member
  // array. Nothing has been assigned yet, so a refused record leaves the group as it was.
  if (v[ITEM_INDEX].s < 0) {
    bkPrintf("CAdvancedGroup: ERROR - node 0x%08X: a saved run at member %d is refused\n", nameCrc,
             int(v[ITEM_INDEX].s));
    return 0;
  }
  nodeFlags = v[ITEM_FLAGS].u;
  EnableNode((nodeFlags & FNODE_ENABLED) ? 1 : 0);
  m_bStaggering = v[ITEM_STAGGERING].s;
  m_bStaggerShow = v[ITEM_SHOW].s;
  m_nStaggerIndex = v[ITEM_INDEX].s;
  m_fStaggerInterval = v[ITEM_INTERVAL].f;
  m_fStaggerTimer = v[ITEM_TIMER].f;
  return 0;
}
