// The decal system that lays images of one texture strip: the texture holds
// imageCount images side by side, and each decal shows the image of
// imageIndex, turned to a heading about its normal (footprints, marks).
#pragma once
#include <cstdint>

#include "kernel/crc.h"
#include "nodes/CFWorldNodeDecalSystem.h"

/// The name of its node class, which every one carries (also one made in code).
inline constexpr uint32_t DECALSYSTEMADVANCED_CLASS_CRC = bkConstStringCRC("CDecalSystemAdvanced");

class CDecalSystemAdvanced : public CFWorldNodeDecalSystem {
 public:
  CDecalSystemAdvanced() { classNameCrc = DECALSYSTEMADVANCED_CLASS_CRC; }
  /// Lays one decal of decalSize at position facing normal, turned by heading (radians about the normal, 0
  /// along +z), mirrored across its length when `mirrored`; the image is imageIndex's (kept within the
  /// strip). `variant` and `fresh` are recorded. Null when the system has no room.
  virtual _TFDecalInfo* AddDecal(const float* position, const float* normal, int variant, int mirrored,
                                 float heading, int fresh);

  int32_t imageCount = 1;
  int32_t imageIndex = 0;
  float decalSize = 12.0f;
  float decalLife = 20.0f;  // seconds
  int32_t lastVariant = 0;
  int32_t decalsAdded = 0;
};

CFWorldNode* NodeFactory_CDecalSystemAdvanced();
/// The node as a footprint decal system, or null: a world script may name any decal system where a class wants
/// this one, and only this class's nodes carry its name.
CDecalSystemAdvanced* gDecalSystemAdvancedOf(CFWorldNode* node);
