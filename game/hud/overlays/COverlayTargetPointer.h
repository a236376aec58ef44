// The target pointer: an overlay set that keeps its pointer, one of its
// texture overlays, on the screen position of a target node, clamped into a
// box inside the screen edges and turned to face the centre; it may pulse
// toward the centre and mirror itself with a squeeze when the target changes
// screen halves. The set is shown only while the target is.
#pragma once
#include <cstdint>

#include "game/entityclasses/overlays/CECWorldOverlayClasses.h"
#include "nodes/CFWorldNodeOverlaySet.h"

class CFWorldNodeTextureOverlay;

class COverlayTargetPointer : public CFWorldNodeOverlaySet {
 public:
  ~COverlayTargetPointer() override = default;
  /// The set's; the first pass takes the class, target, pointer, its u range and the clamp box; the last pass
  /// the u range again and the pointer's width.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// The set's step, then the pointer placed, pulsed, flipped and turned.
  void Update() override;
  /// One frame of the squeeze: the width down to nothing and back over the flip time, the texture mirrored
  /// once the width is below 1.
  void FlipPointer();

  CFWorldNode* m_pxTarget = nullptr;
  CFWorldNodeTextureOverlay* m_pxPointer = nullptr;
  TECTargetPointerOverlayParameters* m_pxSettings = nullptr;
  float m_fPulseTimer = 0.0f;
  float m_fHalfWidth = 0.0f;  // of the box the pointer is kept in
  float m_fHalfHeight = 0.0f;
  float m_fLeftU = 0.0f, m_fRightU = 0.0f;
  float m_fFlipTimer = 0.0f;
  float m_fBaseWidth = 0.0f;
  int32_t m_boFlipped = 0;  // mirrored: the target was last on the right half
  int32_t m_boFlipping = 0;
  int32_t m_boUVsSwapped = 0;

 private:
  void takePointerUs();
  void setFlipUVs();
};

CFWorldNode* NodeFactory_COverlayTargetPointer();
