/*
 * Fills a fixed pool of block copies in two stages and hands them out by node state. The first
 * fix-up pass registers each placed block with the level's manager, and PostScriptParse then
 * clones the registered ones, so a block registered later has no copies to give. FindFreeCopy
 * searches the tables both stages wrote but reserves nothing: a copy counts as taken only while
 * its node is enabled.
 */
#include "game/props/CPropBlock.h"

#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/GameNew.h"
#include "game/entityclasses/props/CECReactiveClasses.h"
#include "kernel/debug.h"
#include "nodes/CFWorldNodeEffect.h"

namespace {
constexpr uint32_t kAttachFlags = 0xE0000000u;
}  // namespace

CFWorldNode* NodeFactory_CPropBlock() { return GAME_NEW CPropBlock(); }

CBlockManager* gBlockManager() { return g_globalData.m_pxBlockManager; }

TECBlockObjectParameters* CPropBlock::BlockSettings() const { return fBlockObjectSettings(CFWorldNode::entityClass); }

void CPropBlock::PostLoadFixup(CFMode_World* w, int pass) {
  CPropBase::PostLoadFixup(w, pass);
  // A runtime clone stops here; otherwise it would register as a template itself and use up one of
  // the ten slots.
  if (pass != fFirstFixupPassNumber || (nodeFlags & FNODE_RUNTIMECLONE)) return;
  CBlockManager* manager = gBlockManager();
  if (!manager || !BlockSettings()) return;
  manager->RegisterTemplate(this);
  // Placed as it is, a template stays in the simulation.
  ExcludeFromSimulation(0);
}

int CPropBlock::Hit(EQMVHitType kind, CPropBase* source, float*, float* contactPoint, float amount) {
  if (!m_pOwner) return 0;
  float identity[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  return m_pOwner->Hit(kind, source, identity, contactPoint, amount);
}

CBlockManager::~CBlockManager() {
  // Clears the global only while it still points here, so destroying an older manager leaves its
  // replacement in place.
  if (g_globalData.m_pxBlockManager == this) g_globalData.m_pxBlockManager = nullptr;
}

int CBlockManager::RegisterTemplate(CPropBlock* block) {
  const TECBlockObjectParameters* s = block ? block->BlockSettings() : nullptr;
  if (!s) return 0;
  if (m_nTemplateCount >= kTemplateCount) {
    bkPrintf("CBlockManager: ERROR - block 0x%08X: %d templates are registered already; it makes no copies\n",
             unsigned(block->nameCrc), kTemplateCount);
    return 0;
  }
  m_apTemplates[m_nTemplateCount] = block;
  m_anCopies[m_nTemplateCount] = s->copyCount;
  ++m_nTemplateCount;
  return 1;
}

void CBlockManager::PostScriptParse() {
  if (m_nTemplateCount <= 0 || !m_pxWorld) return;
  bool full = false;
  for (int t = 0; t < kTemplateCount; ++t) {
    // Start of this template's run in the shared clone array: two templates asking for 3 and 5
    // copies start at 0 and 3.
    m_anFirstClone[t] = m_nCloneCount;
    m_anMade[t] = 0;
    CPropBlock* original = m_apTemplates[t];
    if (!original) continue;
    CFWorldNode* attached = nullptr;
    // Passes in room for one node and is read back as the number found, so at most one attachment
    // is cloned with each copy.
    int one = 1;
    original->GetNodeAttachments(&one, &attached);
    if (one < 1) attached = nullptr;
    for (int j = 0; j < m_anCopies[t]; ++j) {
      // With 60 copies made and 30 asked for, this stops after 20 more; the template's made count
      // stays 20 and later ones get 0.
      if (m_nCloneCount >= kCloneCount) {
        full = true;
        break;
      }
      CFWorldNode* copy = m_pxWorld->CloneNode(original, 0, nullptr, 0, nullptr, 0);
      if (!copy) break;
      m_apClones[m_nCloneCount++] = copy;
      ++m_anMade[t];
      if (attached) {
        if (CFWorldNode* a = m_pxWorld->CloneNode(attached, 0, nullptr, 0, nullptr, 0))
          a->MakeAttachment(copy, 0, kAttachFlags, nullptr);
        if (attached->type == FNODETYPE_EFFECT) {
          auto* effect = static_cast<CFWorldNodeEffect*>(attached);
          effect->Reset();
          effect->SwitchOff();
        }
      }
      copy->ShowNode(0);
      // Being disabled is what marks the copy as free for FindFreeCopy.
      copy->EnableNode(0);
      if (copy->type == FNODETYPE_SIMULATIONOBJECT)
        static_cast<CFWorldNodeSimulationObject*>(copy)->ExcludeFromSimulation(1);
    }
  }
  if (full) bkPrintf("CBlockManager: ERROR - the level's blocks ask for more than %d copies; the rest are not made\n",
                     kCloneCount);
  bkPrintf("CBlockManager: %d copies of %d templates\n", int(m_nCloneCount), int(m_nTemplateCount));
}

CPropBlock* CBlockManager::FindFreeCopy(const CFWorldNode* blockTemplate) const {
  for (int t = 0; t < m_nTemplateCount && t < kTemplateCount; ++t) {
    if (!blockTemplate || m_apTemplates[t] != blockTemplate) continue;
    for (int j = 0; j < m_anMade[t]; ++j) {
      CFWorldNode* copy = m_apClones[m_anFirstClone[t] + j];
      // The caller must enable the copy it gets, or the next call returns the same one.
      if (copy && !(copy->nodeFlags & FNODE_ENABLED)) return static_cast<CPropBlock*>(copy);
    }
    return nullptr;
  }
  return nullptr;
}
