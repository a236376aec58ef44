#include "nodes/CECDefaultParticleSystem.h"

namespace {
int setFourthComponent(CFEntityClass*, uint8_t* parameters, CFWorldFileParser*) {
  reinterpret_cast<TECDefaultParticleSystemParameters*>(parameters)->acceleration[3] = 1.0f;
  return 0;
}
// The defaults hold the fourth component too, so a replicated block (a blend's or a copy's) is a point like a read one.
void defaultFourthComponent(CFEntityClass* instance, uint8_t* parameters) {
  setFourthComponent(instance, parameters, nullptr);
}
}  // namespace

const TFEntityClassHooks fDefaultParticleSystemHooks = {setFourthComponent, nullptr, nullptr, defaultFourthComponent};
