// The world-script records of the sector classes: "Normal Sector" (62
// values) and "World Sector" (those, then 38 of the level's own), every value
// at the class's default unless the record sets it.
#pragma once
#include <cstdint>
#include <string>

#include "tools/world_writer.h"

namespace tools {

/// One reverb setting: enable, type and three parameter bytes.
struct WorldSectorReverb {
  int32_t enabled = 0;
  int32_t type = 1;
  int32_t parameters[3] = {};
};

/// A normal sector's values in file order.
struct WorldNormalSectorValues {
  uint32_t texture = 0;
  int32_t textureDeploy = 4;
  int32_t windEnabled = 0;
  float wind[5] = {0.0f, 360.0f, 1.0f, 0.1f, 0.75f};  // direction, range, change rate, min and max strength
  int32_t wibbleEnabled = 0;
  float wibble[9] = {0.1f, 0.1f, 1.0f, 0.5f, 5.0f, 5.0f, 0.03f, 0.024f, 1.0f};  // w1 to w9
  int32_t musicExcitement = 0;
  float excitement[11] = {50.0f, 2.0f, 2.0f, 1.0f, 10.0f, 100.0f, 0.0f, 60.0f, 10.0f, 2.0f, 2.0f};  // e1 to e11
  int32_t excitementFlags[2] = {};
  int32_t excitedVolume[4] = {255, 255, 255, 255};
  int32_t ambienceEnabled = 0;
  WorldSectorReverb reverb[5] = {{0, 0, {}}, {}, {}, {}, {}};
};

/// A world sector's own values after the normal sector's, in file order (node and resource names as CRCs).
struct WorldWorldSectorValues {
  uint32_t playerCamera = 0x89335B6Eu;  // "camera"
  uint32_t defaultCamera = 0;
  uint32_t focus = 0x6400C3ACu;
  uint32_t lightingRig = 0x116E4DC0u;
  uint32_t characterLight = 0xEDD36AC4u;
  int32_t gameType = 1;
  int32_t driveStateFlag = 1;
  int32_t driveCheckpointFlag = 0;
  float raceTime = 60.0f;
  uint32_t driveNode = 0;
  uint32_t splineTravel = 0;
  uint32_t startRoom = 0;
  uint32_t platform = 0;
  uint32_t introCutscene = 0;
  std::string musicPackage = "";  // at most 31 characters
  uint32_t musicTrack = 0;
  float musicVolume[4] = {255.0f, 255.0f, 255.0f, 255.0f};
  int32_t levelReference = 0;
  float bloomFactor = 0.0f;
  int32_t bloomColour[4] = {180, 180, 180, 255};
  int32_t bloomCount = 3;
  int32_t bloomValue[2] = {256, 224};
  uint32_t levelStringTable = 0;
  int32_t levelStringTableDeploy = 4;
  uint32_t speechStringTable = 0;
  int32_t speechStringTableDeploy = 4;
  int32_t loadSpeechGroup = 0;
  int32_t speechGroup = 0;
  int32_t lock30Fps = 1;
  uint32_t controllerHelp = 0;
};

/// A sector-class record: "World Sector" when world is set, else "Normal Sector".
struct WorldSectorClassRecord {
  bool world = true;
  int32_t mode = 1;  // 1 private, 2 fills the shared instance, else a reference
  WorldNormalSectorValues normal;
  WorldWorldSectorValues level;  // world only
};

/// The record as an entity-class record (for a sector block's class).
WorldClassRecord sectorClassRecord(const WorldSectorClassRecord& record);

/// The layout signatures and value counts of the two classes.
constexpr uint32_t kNormalSectorSignature = 0x5811A249u;
constexpr uint32_t kWorldSectorSignature = 0x401E20C4u;
constexpr int32_t kNormalSectorValueCount = 62;
constexpr int32_t kWorldSectorValueCount = 100;

}  // namespace tools
