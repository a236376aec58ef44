#include "framework/CFDisplayContext.h"

#include <cmath>

#include "kernel/heap.h"

CFDisplayContext* feCurrentDisplayContext = nullptr;
CFDisplayContext* feGlobalDisplayContext = nullptr;

float fChangeWeight(EFChangeType type, float elapsed, float duration) {
  // A zero duration would divide 0 by 0 on an update of 0.
  if (!(duration > 0.0f)) return 1.0f;
  const float progress = elapsed / duration;
  if (progress > 1.0f) return 1.0f;
  constexpr float kPi = 3.14159265358979f;
  switch (type) {
    case FCHANGE_LINEAR:
      return progress;
    case FCHANGE_EASEIN:
      return 1.0f - std::cos(progress * kPi * 0.5f);
    case FCHANGE_EASEOUT:
      return std::sin(progress * kPi * 0.5f);
    case FCHANGE_EASEINOUT:
      return (1.0f - std::cos(progress * kPi)) * 0.5f;
    default:
      return 1.0f;
  }
}

CFDisplayContext::CFDisplayContext(const char* name) : CFFactoryClass(name), flipColour{0, 0, 0, 127}, flags(0) {
  fUpdate(1.0f);
}

CFDisplayContext::~CFDisplayContext() {
  if (feCurrentDisplayContext == this) feCurrentDisplayContext = nullptr;
}

void CFDisplayContext::fUpdate(float) {}

void CFDisplayContext::fSetupDisplay() { feCurrentDisplayContext = this; }

CFFactoryClass* ClassFactory_CFDisplayContext() { return bkNew(0x100D) CFDisplayContext("CFDisplayContext"); }
