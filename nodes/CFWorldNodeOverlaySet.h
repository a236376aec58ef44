// The overlay set: gathers the overlays below it into one draw ring sorted
// by layer, gives each its parent overlay, advances their properties every
// frame and draws them in the foreground pass, flat on the screen or placed
// in the world, with clipping.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeOverlay.h"
#include "world/CFWorldNodeStandard.h"

class CFWorldNodeOverlaySet : public CFWorldNodeOverlaySetBase {
 public:
  CFWorldNodeOverlaySet();
  ~CFWorldNodeOverlaySet() override;
  /// The advanced record, then the root's size, anchor and clip flag and the mode.
  void ParseNode(CFMode_World* world) override;
  /// At pass 0: the ring gathered and sorted, the root's properties from the set's transform.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Action list and timer, then every overlay's properties and dirty counters.
  void Update() override;
  /// The copy's ring: a copy of every overlay, all under the copy's root (the hierarchy below is not kept).
  void fReplicateNodeData(CFWorldNode* copy) override;
  void Render_Foreground(TFRoomViewInfo* view) override;
  int TestVisibility(const CFFrustum* frustum, const TFRoomViewInfo* view) override;

  /// Gathers the overlays of the sibling ring from first and below it, nested sets excepted.
  void fAddChildNodes(CFWorldNode* first);
  /// Ascending by layer, equal layers in the order they entered.
  void fSortOverlays();
  /// Adds an overlay after the fix-up, behind those of its layer; refused (logged) before it.
  int AddOverlay(CFWorldNodeOverlay* overlay);
  /// Takes an overlay out of the ring, moving the head on when it was the head.
  void RemoveOverlay(CFWorldNodeOverlay* overlay);
  /// The world placement of the top-level overlays in modes 1 and 2.
  void PlacementMatrix(float out[4][4]) const;

  static int renderOverlays;  // 0: no set draws
  static const void* lastTexture;  // the texture last bound to stage 0 by an overlay, kNoTexture for none
  static const void* const kNoTexture;

  CFWorldNodeOverlay root;
  int32_t mode = 0;  // 0 flat, 1 in the world, 2 facing the camera
  CFWorldNodeOverlay* ringHead = nullptr;

 private:
  void appendToRing(CFWorldNodeOverlay* overlay, CFWorldNodeOverlay* before);
  void resetClip();
  void convertPosition();
};

/// The "overlayset" factory.
CFWorldNode* NodeFactory_CFWorldNodeOverlaySet();
