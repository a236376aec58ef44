// What the world's lighting rigs read of the light nodes (node type 9) and of
// the light-matrix nodes (type 18): the ranking values of a light, its
// area-of-effect test and the loading of its settings into an engine light
// source; a light matrix's colour at a position. A light keeps its colour and
// the light source it colours. The standard nodes' CFWorldNodeLight and
// CFWorldNodeLightMatrix are the whole classes.
#pragma once
#include <cstdint>

#include "world/CFWorldNodeAdvanced.h"

class CFLightsource;
class CFTransform;
class CFWorldNodeRoom;

constexpr int FLIGHT_MAXAFFECTEDROOMS = 4;

class CFWorldNodeLightBase : public CFWorldNodeAdvanced {
 public:
  explicit CFWorldNodeLightBase(EFWorldNodeSubType subType) : CFWorldNodeAdvanced(FNODETYPE_LIGHT, subType) {}
  /// Releases its light source.
  ~CFWorldNodeLightBase() override;
  /// Non-zero when position lies in the light's area-of-effect volume, or when the light has none.
  virtual int TestAreaOfEffect(float* position) = 0;
  /// Loads the light's settings into source for the viewing point (null: none), radius and weight (1 to 256);
  /// non-zero when the light should be switched on, 0 for a null source.
  virtual int SetLightParms(CFLightsource* source, CFTransform* point, float radius, int weight) = 0;
  /// Keeps the colour (0 to 127 per channel) and its intensity scale, and colours the light source if it has one.
  void SetColour(unsigned char r, unsigned char g, unsigned char b);

  // The rigs take a light whose light-group mask (the advanced node's lightingMask) shares a bit with theirs.
  uint8_t red = 0, green = 0, blue = 0;  // 0 to 127 per channel
  uint8_t affectedRoomCount = 0;
  float intensityScale = 1.0f;  // 1 ÷ the largest of its red, green and blue, at least 1
  CFLightsource* lightSource = nullptr;  // one reference held; none in a world that manages no lights
  int32_t lightType = 0;        // 1 directional, 2 point, 3 spot
  float outerDistance = 0.0f;   // directional: no light beyond it; 0 no limit
  CFWorldNodeRoom* affectedRooms[FLIGHT_MAXAFFECTEDROOMS] = {};  // the neighbouring rooms it reaches through portals
  float direction[4] = {};
  uint8_t rigSlot = 255;  // its slot in the rig being rebuilt (255 none)
  uint8_t rigRank = 0;    // its place among that ranking's candidates
};

class CFWorldNodeLightMatrixBase : public CFWorldNode {
 public:
  explicit CFWorldNodeLightMatrixBase(EFWorldNodeSubType subType) : CFWorldNode(FNODETYPE_LIGHTMATRIX, subType) {}
  /// Non-zero when position, taken into the matrix's space, lies in its grid and a colour (0 to 255 per
  /// component) was interpolated from it.
  virtual int GetLightValue(float* position, int& red, int& green, int& blue) = 0;
};
