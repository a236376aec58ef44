// World-script records of the standard nodes that hold places, sets and
// light: trigger volumes by shape, groups, data tables, cell arrays with
// their per-cell blocks, dynamic lights by type and light matrices; and the
// sound and audio-stream emitters.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "tools/world_writer.h"

namespace tools {

/// A trigger's values: shape 0 box, 1 sphere, 2 plane, 3 beam.
struct WorldTriggerRecord {
  int shape = 0;
  float boxMin[3] = {-1.0f, -1.0f, -1.0f};
  float boxMax[3] = {1.0f, 1.0f, 1.0f};
  float radius = 1.0f;  // sphere and beam
  float beamEnd[3] = {0.0f, 0.0f, 1.0f};
  float width = 2.0f, height = 2.0f;  // plane
  int32_t axis = 0;                   // plane: 0 normal along y, 1 along z, 2 along x
};

/// A group's members by name; capacity and count -1 take the number of members.
struct WorldGroupRecord {
  int32_t capacity = -1;
  int32_t count = -1;
  std::vector<std::string> members;  // written only when the capacity is not 0
};

/// A data table's rows; count -1 takes the number of rows.
struct WorldDataTableRecord {
  int32_t count = -1;
  std::vector<WorldClassRecord> rows;
};

/// One cell: nine flags and, when hasBlock, a parameter block (node-class CRC, signature, token count, values).
struct WorldCell {
  int32_t flags[9] = {};
  bool hasBlock = false;
  uint32_t nodeClassCrc = 0;
  uint32_t signature = 0;
  int32_t tokenCount = 0;
  WorldScriptWriter values;
};

/// A cell array: cell sizes, inclusive column and row ranges, the template's record and the cells in order.
struct WorldCellArrayRecord {
  float cellSizeX = 1.0f, cellSizeY = 1.0f;
  int32_t firstColumn = 0, lastColumn = 0, firstRow = 0, lastRow = 0;
  WorldClassRecord templateClass;  // empty name: "<noentclass>"
  std::vector<WorldCell> cells;
};

/// A dynamic light: type 1 directional (inner, outer), 2 point (falloff), 3 spot (falloff, cone angle).
struct WorldLightRecord {
  int32_t options[5] = {};
  std::string area;  // the area node's name, or empty for none
  int32_t red = 127, green = 127, blue = 127;
  int32_t type = 2;
  float innerDistance = 0.0f, outerDistance = 0.0f;
  float falloff = 0.01f;
  float coneAngle = 1.0f;  // radians
};

/// A light matrix: where its resource is looked for, and the box its grid spans in the node's space.
struct WorldLightMatrixRecord {
  int32_t deployLocation = 2;  // 1 the global package, 2 the sector's
  float minimum[3] = {-1.0f, -1.0f, -1.0f};
  float maximum[3] = {1.0f, 1.0f, 1.0f};
};

/// A sound emitter: the sound by name (case kept), ranges, repeat pauses in seconds, pitch and position mode.
struct WorldSoundEmitterRecord {
  int32_t volume = 255;
  float minRange = 100.0f, maxRange = 200.0f;
  float minInterval = 0.0f, maxInterval = 0.0f;
  float pitchShift = 0.0f, distancePitchShift = 0.0f;
  int32_t repeatCount = 0;
  std::string sound;
  int32_t positionMode = 0;  // 0 fixed, 1 following, 2 fixed panned, 3 following panned
  int32_t noEffects = 0;
};

/// An audio-stream emitter: volume 0 to 255, the stream and its group by name, ranges and options.
struct WorldAudioStreamEmitterRecord {
  int32_t volume = 255;
  int32_t channel = -1;
  float minRange = 10.0f, maxRange = 20.0f;
  float unused[2] = {};
  std::string stream, group;
  int32_t attenuationMode = 0;
  int32_t shareable = 0, joinShared = 0, streamFlag2 = 0, streamFlag80 = 0;
};

/// A trigger box node of a class of the game's (a trigger box, checkpoint, death, operator or camera-hint box: its
/// record given whole), placed at `at`, a cube of half-size `half`; enabled and shown.
WorldNode worldTriggerBoxNode(const std::string& name, const WorldClassRecord& entityClass, const float (&at)[3],
                              float half = 1.0f);

/// A camera node of a game camera class ("CCameraBaseNode", "CChaseCameraNode") with its class record given whole,
/// placed at `at` with the camera record `camera`.
WorldNode worldCameraNode(const std::string& name, const std::string& nodeClass, const WorldClassRecord& entityClass,
                          const float (&at)[3], const WorldCameraRecord& camera);

}  // namespace tools
