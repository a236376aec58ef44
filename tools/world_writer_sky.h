// The world-script records of the sky box, the splash screen and the decal
// system: their own values after the advanced record, in file order.
#pragma once
#include <cstdint>

#include "tools/world_writer.h"

namespace tools {

struct WorldSkyBoxRecord {
  float sideTopV = 0.0f;
  float sideBottomV = 1.0f;
  float rotationPeriod = 0.0f;  // seconds a turn; 0 fixed
  int32_t boxColour[4] = {127, 127, 127, 127};
  int32_t sun = 0;
  float sunSize = 25.0f;
  int32_t sunYawFollowsNode = 0;
  float sunYaw = 0.0f;
  float sunPitch = 45.0f;
  int32_t glare = 0;
  int32_t glareColour[4] = {127, 127, 127, 127};
  int32_t lens = 0;
  int32_t deployLocation = 0;
  uint32_t faces[6] = {};  // texture name CRCs: top, bottom, -x, +x, +z, -z
  uint32_t sunTexture = 0;
  uint32_t lensTexture = 0;
};

struct WorldSplashRecord {
  uint32_t splash = 0;  // the splash's name CRC
  int32_t deployLocation = 0;
};

struct WorldDecalSystemRecord {
  int32_t maxVertices = 0;
  int32_t maxDecals = 0;
  int32_t maxMovingDecals = 0;
  uint32_t texture = 0;
  int32_t deployLocation = 0;
  int32_t blockSize = 6;
  int32_t spareBlockSize = 5;
  float zBias = 0.0f;
  int32_t maxFacingDecals = 0;
  int32_t facingUpdatesPerSecond = 60;
  float facingAngle = 0.0f;  // degrees
  float facingDistance = 0.0f;
  int32_t replaceOldest = 1;
};

WorldScriptWriter& writeSkyBox(WorldScriptWriter& w, const WorldSkyBoxRecord& record);
WorldScriptWriter& writeSplash(WorldScriptWriter& w, const WorldSplashRecord& record);
WorldScriptWriter& writeDecalSystem(WorldScriptWriter& w, const WorldDecalSystemRecord& record);

}  // namespace tools
