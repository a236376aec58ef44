// The smart door's helper: a reference point that draws another node's
// background, midground and foreground passes with its own view, unless that
// node's sector is marked as drawn by itself. Nothing gives it a target yet,
// so a level's helper draws nothing.
#pragma once

#include "nodes/CFWorldNodeRefPoint.h"

/// The sector flag under which a helper leaves its target's passes alone.
constexpr unsigned int SMARTDOORHELPER_SECTOR_SKIPS = 0x01000000u;

class CSmartDoorHelper : public CFWorldNodeRefPoint {
 public:
  /// The reference point, drawn in the background, midground and foreground passes; no target.
  CSmartDoorHelper();
  void Render_Background(TFRoomViewInfo* view) override;
  void Render_Midground(TFRoomViewInfo* view) override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  CFWorldNodeAdvanced* m_pRenderTarget = nullptr;

 private:
  /// The target whose passes are drawn, or null.
  CFWorldNodeAdvanced* drawnTarget() const;
};

CFWorldNode* NodeFactory_CSmartDoorHelper();
