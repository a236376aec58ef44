#include "nodes/CECDefaultParticleSystem.h"

namespace {
int setFourthComponent(CFEntityClass*, uint8_t* parameters, CFWorldFileParser*) {
  reinterpret_cast<TECDefaultParticleSystemParameters*>(parameters)->acceleration[3] = 1.0f;
  return 0;
}
}  // namespace

const TFEntityClassHooks fDefaultParticleSystemHooks = {setFourthComponent, nullptr, nullptr, nullptr};
