/*
 * Records progress when a node enters a checkpoint box. The box test spots the step from outside
 * to inside, Reach() updates the level's checkpoint manager and takes the snapshot, and the box's
 * own action list starts after that. MakesActive() accepts one case more than Commits(), the box
 * named by the world settings, so a box can become the active checkpoint without its snapshot
 * being committed. UserFunction1 and UserFunction2 write and read the box's state through the
 * shared save cursor and must keep the same word order.
 */
#include "game/props/CTriggerBoxCheckpoint.h"

#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/ProgressStreamLayout.h"
#include "game/core/SectorSettings.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECTriggerBoxClasses.h"
#include "game/props/CPropBase.h"
#include "kernel/bereader.h"
#include "kernel/debug.h"
#include "world/CFActionListEntry.h"
#include "world/fSaveStream.h"

TCheckpointPlayerHooks g_checkpointPlayerHooks{};

namespace {
constexpr float kMarkerBlend = 0.1f;

// The reset comes before the flag so that a list that has already run starts over.
void startActionList(CFWorldNode* box) {
  frResetActionList(box->actionList);
  box->nodeFlags |= FNODE_RUNACTIONLIST;
}
}  // namespace

void CTriggerBoxCheckpoint::PostLoadFixup(CFMode_World* world, int pass) {
  CTriggerBoxBase::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber)
    if (const TECTriggerBoxCheckpointParameters* settings = fTriggerBoxCheckpointSettings(entityClass))
      m_pRespawnNode = settings->respawnNode.node;
  nodeFlags &= ~FNODE_RUNACTIONLIST;
}

int CTriggerBoxCheckpoint::MakesActive() const {
  const TECTriggerBoxCheckpointParameters* settings = fTriggerBoxCheckpointSettings(entityClass);
  if (settings && (settings->checkpointMarker.node || settings->commitCheckpoint)) return 1;
  CGameMode_World* level = gLevelOf(World());
  const TECWorldSectorParameters* w = level ? level->WorldSettings() : nullptr;
  return w && w->platformNode.node == this ? 1 : 0;
}

int CTriggerBoxCheckpoint::Commits() const {
  const TECTriggerBoxCheckpointParameters* settings = fTriggerBoxCheckpointSettings(entityClass);
  return settings && (settings->checkpointMarker.node || settings->commitCheckpoint) ? 1 : 0;
}

int CTriggerBoxCheckpoint::Reach() {
  CGameMode_World* level = gLevelOf(World());
  if (!level) return -1;
  CCheckpointManager& checkpoints = level->m_xCheckpointInfo;
  checkpoints.TakeCurrent(this);
  if (MakesActive()) {
    checkpoints.m_pxActiveCheckpoint = this;
    // The flag is set below even when there is no player or no hook, so neither the refill nor the
    // marker is tried a second time. A box that does not count as active never gets here.
    if (!m_bReached) {
      if (CFWorldNode* player = g_globalData.m_apxPlayers[0]; player && g_checkpointPlayerHooks.refillHealth) {
        g_checkpointPlayerHooks.refillHealth(player);
        bkPrintf("CTriggerBoxCheckpoint: first reached, health refilled\n");
      }
      const TECTriggerBoxCheckpointParameters* settings = fTriggerBoxCheckpointSettings(entityClass);
      if (settings) gPopCheckpointMarker(settings->checkpointMarker.node);
      m_bReached = 1;
    }
  }
  CGameProgress* progress = g_globalData.m_pxGameProgress;
  // The snapshot comes last, once the current and active checkpoints and the player's health are
  // up to date.
  return progress ? progress->SaveLevelStatus(Commits()) : -1;
}

void gLogCheckpointSnapshot(const char* who, int records, int commit) {
  if (records < 0) return;
  bkPrintf("%s: snapshot of %u bytes, %d node records%s\n", who,
           static_cast<unsigned>(beGet32(g_savedTemporaryData + progress_layout::kLength)), records,
           commit ? "" : ", not committed");
}

ETriggerState CTriggerBoxCheckpoint::IsNodeInTriggerBox(CFWorldNode* node, float* timer) {
  if (CTriggerBoxBase::IsNodeInTriggerBox(node, timer) == TRIGGERSTATE_OUTSIDE) {
    // Clearing the flag makes the next step inside a new entry, which saves again.
    m_bPlayerInside = 0;
    return TRIGGERSTATE_OUTSIDE;
  }
  // Without a level the flag stays 0, so the entry is tried again at the next test.
  if (!m_bPlayerInside && gLevelOf(World())) {
    // Reach() runs before the flag is set and the action list starts, so whatever it saves sees
    // the box as not yet entered.
    gLogCheckpointSnapshot("CTriggerBoxCheckpoint", Reach(), Commits());
    m_bPlayerInside = 1;
    if (nodeFlags & FNODE_ENABLED) startActionList(this);
  }
  return TRIGGERSTATE_INSIDE;
}

int CTriggerBoxCheckpoint::UserFunction1(void*) {
  CFSaveCursor* out = g_ppSaveDataPos;
  if (!out) return 0;
  out->PutInt(static_cast<uint32_t>(m_bPlayerInside));
  out->PutInt(static_cast<uint32_t>(m_bActive));
  out->PutInt(nodeFlags);
  return 0;
}

int CTriggerBoxCheckpoint::UserFunction2(void*) {
  CFSaveCursor* in = g_ppSaveDataPos;
  if (!in) return 0;
  const uint32_t inside = in->GetInt();
  const uint32_t active = in->GetInt();
  const uint32_t flags = in->GetInt();
  // All three words are read before one is used: a stream that ends early leaves the box as it
  // was.
  if (!in->ok()) return 0;
  m_bPlayerInside = inside ? 1 : 0;
  // Only the run flag is taken from the saved flags. When it is missing, a list that is running
  // now is not stopped.
  if (flags & FNODE_RUNACTIONLIST) startActionList(this);
  SetActive(active ? 1 : 0);
  return 0;
}

void gPopCheckpointMarker(CFWorldNode* marker) {
  CPropBase* prop = gPropBaseOf(marker);
  if (!prop || !prop->AnimatingActor()) return;
  const uint32_t* crcs = g_globalData.m_aunFixedNameCRCs;
  if (prop->PlayAnimOfType(crcs[CStringCRC::POP], FANIMLOOP_ONCE, FANIMIGNORE_NONE, 0, 0, kMarkerBlend, 1.0f, 0.0f))
    bkPrintf("CTriggerBoxCheckpoint: marker 0x%08X pops\n", unsigned(marker->nameCrc));
  // Queued behind the pop, so the loop does not cut it off; it is asked for even when the pop
  // could not be played.
  prop->PlayAnimOfType(crcs[CStringCRC::ENDBREATHE], FANIMLOOP_LOOP_RANDOM, FANIMIGNORE_SAME_TYPE, FANIM_QUEUE, 0,
                       kMarkerBlend, 1.0f, 0.0f);
}

CTriggerBoxCheckpoint* gCheckpointBoxOf(CFWorldNode* node) {
  if (!node || !fTriggerBoxCheckpointSettings(node->entityClass)) return nullptr;
  if (fFindRegisteredNodeFactory(node->classNameCrc) != NodeFactory_CTriggerBoxCheckpoint) return nullptr;
  return static_cast<CTriggerBoxCheckpoint*>(static_cast<CFWorldNodeTriggerBox*>(node));
}

CFWorldNode* NodeFactory_CTriggerBoxCheckpoint() { return gNodeFactory<CTriggerBoxCheckpoint>(); }
CFWorldNode* NodeFactory_CRefPointSpawn() { return gNodeFactory<CRefPointSpawn>(); }
