// Pooled blocks: a block placed in the level is a template; once the
// level's script is read the block manager makes hidden copies of each, and
// gameplay takes a free copy when it needs one (the ice block a platform
// enemy freezes the player in). A copy in use belongs to an owner prop, to
// which every hit it receives is passed on.
#pragma once
#include <cstdint>

#include "game/core/Util_CList.h"
#include "game/props/CPropBase.h"

class CGameMode_World;
struct TECBlockObjectParameters;

class CPropBlock : public CPropBase, public Util_CListEntry {
 public:
  CPropBlock() = default;
  /// Out of any list it is in (the list entry's), then the prop base's.
  ~CPropBlock() override = default;

  /// The prop base's; first pass, unless a copy: a template of the level's block manager, kept in the
  /// simulation.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void PreShutdown(int pass) override { CPropBase::PreShutdown(pass); }
  /// With an owner: the owner's answer to the same hit with the identity direction; else 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* vector, float* contactPoint, float amount) override;

  /// The block values of the node's class, or null.
  TECBlockObjectParameters* BlockSettings() const;

  CPropBase* m_pOwner = nullptr;
};

class CBlockManager {
 public:
  static constexpr int kTemplateCount = 10;
  static constexpr int kCloneCount = 80;

  explicit CBlockManager(CGameMode_World* world = nullptr) : m_pxWorld(world) {}
  /// The blocks are the sectors' nodes: only the manager goes.
  virtual ~CBlockManager();
  CBlockManager(const CBlockManager&) = delete;
  CBlockManager& operator=(const CBlockManager&) = delete;

  /// The copies of every template, template after template, while fewer than 80 are made.
  virtual void PostScriptParse();
  virtual void PreShutdown(int) {}

  /// The block as the next template with its class's copy count; 0 (logged) when ten are registered.
  int RegisterTemplate(CPropBlock* block);
  /// The first copy of the template whose node is disabled, or null (also for a block that is no template).
  CPropBlock* FindFreeCopy(const CFWorldNode* blockTemplate) const;

  CGameMode_World* m_pxWorld;
  CPropBlock* m_apTemplates[kTemplateCount] = {};
  int32_t m_anFirstClone[kTemplateCount] = {};
  CFWorldNode* m_apClones[kCloneCount] = {};
  int32_t m_nTemplateCount = 0;
  int32_t m_anCopies[kTemplateCount] = {};  // as each template's class asks
  int32_t m_anMade[kTemplateCount] = {};    // as made: cloning stops at the 80th copy
  int32_t m_nCloneCount = 0;
};

CFWorldNode* NodeFactory_CPropBlock();
/// The current level's block manager, or null.
CBlockManager* gBlockManager();
