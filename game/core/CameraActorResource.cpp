#include "game/core/CameraActorResource.h"

#include "kernel/heap.h"

namespace {
constexpr unsigned short kObjectTag = 0x100D;
constexpr int kQueueLength = 1;  // the one clip a cutscene plays on it
}

// Made under the client name "CamActor", then named after the actor it plays.
CCameraActorResource::CCameraActorResource(uint32_t resourceCrc)
    : CFActorResource(0, "CamActor", kQueueLength, 0) {
  SetClientCRC(resourceCrc);
}

CCameraActorResource* gNewCameraActorResource(uint32_t resourceCrc) {
  return bkNew(kObjectTag) CCameraActorResource(resourceCrc);
}
