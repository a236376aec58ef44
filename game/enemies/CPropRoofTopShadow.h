// The drop shadow of a car the rooftop boss throws: a textured square lying
// on the ground under the falling car. While its car falls it grows at the
// class's rate per 60th up to the class's half-size and darkens at the
// class's rate per second; once the car lands it fades out and hides.
#pragma once
#include <cstdint>

#include "nodes/CFWorldNodeRefPoint.h"

struct TECRefPointRoofTopShadowParameters;

enum ERoofTopShadowMode : int32_t {
  ROOFTOPSHADOW_IDLE = 0,
  ROOFTOPSHADOW_GROWING = 1,
  ROOFTOPSHADOW_FADING = 2,
};

class CPropRoofTopShadow : public CFWorldNodeRefPoint {
 public:
  /// Updated and drawn in the foreground every frame.
  CPropRoofTopShadow();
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
