// The world-script records of the overlays: an overlay's own values (after
// its node record), a string, texture, texture-box or mesh overlay's (after
// the overlay's) and an overlay set's (after its advanced record).
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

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

/// What a texture overlay (and a pie chart) reads after the overlay record.
struct WorldTextureOverlayRecord {
  std::string texture;  // empty: an empty token
  int32_t deploy = 1;
  int32_t colour[4] = {127, 127, 127, 127};
  int32_t blendMode = 4;
  float uLeft = 0.0f;
  float uRight = 1.0f;
  float vTop = 0.0f;
  float vBottom = 1.0f;
};

/// What a texture box reads after the overlay record.
struct WorldTextureBoxOverlayRecord {
  std::string texture;
  int32_t deploy = 1;
  int32_t colour[4] = {128, 128, 128, 128};
  int32_t blendMode = 4;
  float borderSize = 5.0f;
  float borderUV = 0.5f;
};

/// One level of detail of a mesh overlay's actor.
struct WorldMeshOverlayLevel {
  std::string mesh;  // "<nomesh>" adds none
  float distance = 0.0f;
};

/// What a mesh overlay reads after the overlay record; without hasActor the actor's fields are not written.
struct WorldMeshOverlayRecord {
  int32_t hasActor = 1;
  int32_t animated = 0;
  int32_t animationTree = 0;     // written only when animated
  uint32_t defaultAnimation = 0;  // written only when animated
  std::optional<int32_t> levelCount;  // none: the number of levels given
  int32_t deploy = 1;
  std::vector<WorldMeshOverlayLevel> levels;
  float fieldOfView = 45.0f;
  float cameraDistance = 0.0f;
};

/// The overlay's values in file order.
WorldScriptWriter& writeOverlay(WorldScriptWriter& w, const WorldOverlayRecord& record);
/// The string overlay's values in file order (the overlay's first, as its node reads them).
WorldScriptWriter& writeStringOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                      const WorldStringOverlayRecord& record);
/// The texture overlay's values in file order, the overlay's first.
WorldScriptWriter& writeTextureOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                       const WorldTextureOverlayRecord& record);
/// The texture box's values in file order, the overlay's first.
WorldScriptWriter& writeTextureBoxOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                          const WorldTextureBoxOverlayRecord& record);
/// The mesh overlay's values in file order, the overlay's first.
WorldScriptWriter& writeMeshOverlay(WorldScriptWriter& w, const WorldOverlayRecord& overlay,
                                    const WorldMeshOverlayRecord& record);
/// The overlay set's values in file order.
WorldScriptWriter& writeOverlaySet(WorldScriptWriter& w, const WorldOverlaySetRecord& record);

}  // namespace tools
