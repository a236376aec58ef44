// The resource client of a cutscene camera's animated camera actor: an actor
// whose node "cameranode" gives the cutscene camera its view; the cutscene
// counts its cut time down and its playback time up while it plays.
#pragma once
#include <cstdint>

#include "framework/CFActorResource.h"

class CCameraActorResource : public CFActorResource {
 public:
  /// A client of the actor named by resourceCrc, in no package yet and without an instance.
  explicit CCameraActorResource(uint32_t resourceCrc);

  float cutTime = 0.0f;       // seconds the camera keeps its last view; while positive the node reports nothing
  float playbackTime = 0.0f;  // seconds into the camera's animation
};

/// A new camera actor client of the engine heap (null when memory is short).
CCameraActorResource* gNewCameraActorResource(uint32_t resourceCrc);
