// A pool of animated, turned decals drawn from a texture atlas, in one of
// four blend styles: footprints, ripples, splashes and impact marks. Each
// decal plays the atlas's cells in turn (stopping, looping or turning back at
// the end), and all of a system's decals go out as one triangle strip.
#pragma once
#include <cstdint>

#include <algorithm>

#include "game/entityclasses/effects/CECDecalSystemClasses.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeRefPoint.h"

/// The names of the node classes, which every one carries (also one made in code).
inline constexpr uint32_t DECALSYSTEMADVANCED_CLASS_CRC = bkConstStringCRC("CDecalSystemAdvanced");
inline constexpr uint32_t DECALSYSTEMVERYADVANCED_CLASS_CRC = bkConstStringCRC("CDecalSystemVeryAdvanced");

/// Cells an atlas may hold; a block asking for more keeps this many.
constexpr int DECALSYSTEM_CELL_LIMIT = 64;
constexpr int DECALSYSTEM_LOG_EVERY = 60;  // updates between the live counts' log lines (particlelog=1)

class CDecalSystemAdvanced : public CFWorldNodeRefPoint {
 public:
  struct SDecal {
    float position[4];
    float normal[4];
    int32_t cell;
    int32_t cellStep;  // +1 or -1
    float age;         // sixtieths; negative: the slot is free
    float angle;       // radians, in the decal's plane
    int32_t flip;      // mirrored in U
    int32_t alternate; // the alternate speed and size
    float size;        // half the side
    uint8_t alpha;     // 0 to 127
    uint8_t spinByte;
    uint8_t growthByte;
  };

  CDecalSystemAdvanced();
  ~CDecalSystemAdvanced() override;
  /// The first pass draws the system in foreground layer 60 (under the usual 64) and initialises it.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  /// Initialises while that has not worked yet; then ages and animates every live decal (under particlelog=1
  /// logging every DECALSYSTEM_LOG_EVERY updates the decals live from the frame before).
  void Update() override;
  /// One strip per pass of the blend style; the second pass of style 3 displaced by the block's offset.
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// Takes a slot (the first free; with steal, else the oldest) and lays a decal in it; null when none is free
  /// and steal is 0, or when the system has no slots.
  virtual SDecal* AddDecal(const float* position, const float* normal, int flip, int alternate, float angle,
                           int steal);

  /// Builds the cell table and the slots from the block; false (and slotCount -1) while a texture measured in
  /// texels is not loaded.
  bool Initialise();
  /// The block's cell count, at most DECALSYSTEM_CELL_LIMIT.
  int CellCount() const { return std::min<int>(Values().cells, DECALSYSTEM_CELL_LIMIT); }
  /// The node's block, or the class defaults when it has none of this kind.
  const TECDecalSystemAdvancedParameters& Values() const {
    // A plain system's block is read in place: every footprint reads it.
    if (entityClass && entityClass->classId == FENTCLASS_DECALSYSTEMADVANCED)
      return *reinterpret_cast<const TECDecalSystemAdvancedParameters*>(
          static_cast<const CECDescribedEntityClass*>(entityClass)->Parameters());
    return otherValues();
  }
  /// Frees a slot (age -1): slots freed behind the system's back are not seen by AddDecal.
  void FreeDecal(SDecal& decal);

  SDecal* decals = nullptr;
  int32_t slotCount = -1;
  float cellU[DECALSYSTEM_CELL_LIMIT] = {};
  float cellV[DECALSYSTEM_CELL_LIMIT] = {};
  float cellExtent = 1.0f;
  int32_t decalsAdded = 0;  // for the footsteps' log
  int32_t logging = 0;      // the particlelog key at the first fix-up pass
  int32_t updates = 0;

 protected:
  /// For a system that sets the age of a slot it laid: the oldest is sought again.
  void AgesChanged() { oldest = -1; }

 private:
  const TECDecalSystemAdvancedParameters& otherValues() const;
  SDecal* takeSlot(int steal);
  // Laying a footprint each step must not walk every slot: every slot below
  // firstMaybeFree is live, and with none free, oldest (when not -1) is a slot
  // of oldestAge, the greatest age, with none of that age before it.
  int32_t firstMaybeFree = 0;
  int32_t oldest = -1;
  float oldestAge = 0.0f;
};

CFWorldNode* NodeFactory_CDecalSystemAdvanced();
/// The node as an advanced (or very advanced) decal system, or null for any other node.
inline CDecalSystemAdvanced* gDecalSystemAdvancedOf(CFWorldNode* node) {
  if (!node || node->type != FNODETYPE_REFERENCEPOINT ||
      (node->classNameCrc != DECALSYSTEMADVANCED_CLASS_CRC && node->classNameCrc != DECALSYSTEMVERYADVANCED_CLASS_CRC))
    return nullptr;
  return static_cast<CDecalSystemAdvanced*>(node);
}
