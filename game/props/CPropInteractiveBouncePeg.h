// The bounce peg: an interactive object that sinks a fixed step each time
// the player bounces on it, runs a list on every bounce and, on the bounce
// that sinks it fully, its sunk list; then it stays down. A hard bounce
// (kind 2) is taken at most once a second; a plain one (kind 1) always.
#pragma once
#include <cstdint>

#include "game/props/CPropInteractiveObject.h"

class CFActionListEntry;

/// Seconds after a hard bounce before another is taken.
constexpr float BOUNCEPEG_COOLDOWN = 1.0f;

class CPropInteractiveBouncePeg : public CPropInteractiveObject {
 public:
  /// The interactive object's; at the first pass the class's values copied and the step of one bounce (a peg
  /// of no bounces is logged: it sinks nothing).
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The interactive object's, then the cool-down.
  void Update() override;
  /// The interactive object's record, then count, cool-down, clip and pending bounce.
  int UserFunction1(void* cursor) override;
  int UserFunction2(void* cursor) override;
  /// Kinds 1 and 2 (hard ones once a second) on a peg not yet sunk are kept for the check; always 0.
  int Hit(EQMVHitType kind, CPropBase* source, float* direction, float* point, float amount) override;
  int GetType() override { return QMVPROPTYPE_INTERACTIVEBOUNCEPEG; }
  /// A kept bounce, taken.
  int UpdateActivationChecks() override;
  /// A bounce: one step down, its list, and on the last the sunk list (it then stays activated).
  void Activate(int activate) override;

  int32_t m_nBounceCount = 0;
  int32_t m_nBouncesToSink = 0;
  float m_fSinkDepth = 0.0f;
  float m_fBounceCooldown = 0.0f;
  float m_vSinkStep[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  CFActionListEntry* m_pBounceActions = nullptr;
  CFActionListEntry* m_pSunkActions = nullptr;
  uint32_t m_uBounceAnim = 0;
  int32_t m_bBouncePending = 0;
};

/// The node as a bounce peg (class 147 or derived, made by a built factory), else null.
CPropInteractiveBouncePeg* gBouncePegOf(CFWorldNode* node);

CFWorldNode* NodeFactory_CPropInteractiveBouncePeg();
