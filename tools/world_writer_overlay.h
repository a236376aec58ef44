// The world-script records of the overlays: an overlay's own values (after
// its node record), a string overlay's (after the overlay's) and an overlay
// set's (after its advanced record).
#pragma once
#include <cstdint>
#include <string>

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

/// What a string overlay reads after the overlay record; empty names write empty tokens.
struct WorldStringOverlayRecord {
  int32_t colour[4] = {128, 128, 128, 128};
  int32_t blendMode = 0;
  int32_t horizontalAlign = 0;
  int32_t verticalAlign = 0;
  int32_t wordWrap = 0;
  int32_t keepCapacity = 0;
  int32_t dropShadow = 0;
  float lineSpacing = 0.0f;
  int32_t capacity = 0;
  float shadowOffset = 0.0f;
  float scaleX = 1.0f;
  float scaleY = 1.0f;
  float characterSpacing = 0.0f;
  std::string font;
  int32_t fontDeploy = 1;
  std::string stringTable;
  int32_t stringTableDeploy = 1;
  std::string stringId;
  int32_t shadowColour[4] = {0, 0, 0, 127};
};

/// The overlay's values in file order.
WorldScriptWriter& writeOverlay(WorldScriptWriter& w, const WorldOverlayRecord& record);
/// The string overlay's values in file order (the overlay's first, as its node reads them).
WorldScriptWriter& writeStringOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                      const WorldStringOverlayRecord& record);
/// The overlay set's values in file order.
WorldScriptWriter& writeOverlaySet(WorldScriptWriter& w, const WorldOverlaySetRecord& record);

}  // namespace tools
