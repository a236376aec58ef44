#include "game/presentation/CRefPointCutsceneActor.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "game/core/gNodeFactories.h"
#include "kernel/crc.h"

void CRefPointCutsceneActor::SetCutTime(float sixtieths) {
  // A time that is no number holds nothing.
  cutTime = std::isfinite(sixtieths) && sixtieths > 0.0f ? sixtieths : 0.0f;
  SetPollingFlags(IsCut() ? FPOLL_UPDATE : 0u, FPOLL_UPDATE);
}

void CRefPointCutsceneActor::Update() {
  CFWorldNodeRefPoint::Update();
  if (!IsCut()) return;
  cutTime -= CFSystem::deltaT60ths;
  if (cutTime <= 0.0f) {
    cutTime = 0.0f;
    SetPollingFlags(0u, FPOLL_UPDATE);
  }
}

CRefPointCutsceneActor* gCutsceneActorOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CRefPointCutsceneActor", 0);
  return node && node->type == FNODETYPE_REFERENCEPOINT && node->classNameCrc == kClassCrc
             ? static_cast<CRefPointCutsceneActor*>(node)
             : nullptr;
}

CFWorldNode* NodeFactory_CRefPointCutsceneActor() { return gNodeFactory<CRefPointCutsceneActor>(); }
