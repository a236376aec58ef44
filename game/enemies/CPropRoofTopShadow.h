// The drop shadow of a car the rooftop boss throws: a textured square lying
// on the ground under the falling car. While its car falls it grows at the
// class's rate per 60th up to the class's half-size and darkens at the
// class's rate per second; once the car lands it fades out and hides.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeRefPoint.h"

struct TECRefPointRoofTopShadowParameters;

constexpr float ROOFTOPSHADOW_DEFAULT_FADE_RATE = 1.0f;     // per second
constexpr float ROOFTOPSHADOW_DEFAULT_GROWTH_RATE = 2.5f;   // per 60th
constexpr float ROOFTOPSHADOW_DEFAULT_MAX_HALF_SIZE = 180.0f;

enum ERoofTopShadowMode : int32_t {
  ROOFTOPSHADOW_IDLE = 0,
  ROOFTOPSHADOW_GROWING = 1,
  ROOFTOPSHADOW_FADING = 2,
};

class CPropRoofTopShadow : public CFWorldNodeRefPoint {
 public:
  /// Updated and drawn in the foreground every frame.
  CPropRoofTopShadow();
  /// Last pass: rates and a size that are no numbers take the class's defaults, logged.
  void PostLoadFixup(CFMode_World* world, int pass) override;
  void Update() override;
  void Render_Foreground(TFRoomViewInfo* view) override;

  /// The class's values, or null.
  const TECRefPointRoofTopShadowParameters* Settings() const;
  /// Shown or hidden with its enable flag, as its projectile wants it.
  void SetShown(bool shown);

  int32_t mode = ROOFTOPSHADOW_IDLE;
  float alpha = 0.0f;     // 0 to 1
  float halfSize = 0.0f;  // world units
  int32_t taken = 0;      // a projectile drops with it: the next one takes a copy
};

/// The node as a rooftop shadow, or null.
CPropRoofTopShadow* gRoofTopShadowOf(CFWorldNode* node);
CFWorldNode* NodeFactory_CPropRoofTopShadow();
