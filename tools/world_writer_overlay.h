// The world-script records of the overlays: an overlay's own values (after
// its node record) and an overlay set's (after its advanced record).
#pragma once
#include <cstdint>

#include "tools/world_writer.h"

namespace tools {

/// What an overlay reads after the node record.
struct WorldOverlayRecord {
  int32_t layerGiven = 0;
  int32_t layer = 80;
  WorldClassRecord renderState;  // empty name: "<noentclass>"
  float width = 0.0f;
  float height = 0.0f;
  float anchorX = 0.0f;
  float anchorY = 0.0f;
  int32_t clipChildren = 0;
};

/// What an overlay set reads after the advanced record.
struct WorldOverlaySetRecord {
  float width = 640.0f;
  float height = 480.0f;
  float anchorX = 0.5f;
  float anchorY = 0.5f;
  int32_t clipChildren = 0;
  int32_t mode = 0;  // 0 flat, 1 in the world, 2 facing the camera
};

/// The overlay's values in file order.
WorldScriptWriter& writeOverlay(WorldScriptWriter& w, const WorldOverlayRecord& record);
/// The overlay set's values in file order.
WorldScriptWriter& writeOverlaySet(WorldScriptWriter& w, const WorldOverlaySetRecord& record);

}  // namespace tools
