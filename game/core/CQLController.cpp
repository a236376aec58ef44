/*
 * Adds up the amplitudes of the controller's listed rumbles each update, sends the sum to the port
 * as one motor strength, and destroys rumbles that have run out. Losing visibility empties the
 * list, so those rumbles do not resume.
 */
#include "game/core/CQLController.h"

#include "framework/CFEnvVars.h"
#include "framework/CFSystem.h"
#include "game/core/CControllerRumble.h"
#include "game/core/GameNew.h"
#include "input/rumble.h"
#include "kernel/debug.h"

CFFactoryClass* ClassFactory_CQLController() { return GAME_NEW CQLController(); }

namespace {
// Under rumblelog=1 each change of a port's strength is logged.
void logStrength(int pad, int strength) {
  static const int logged = feEnvGetInt("rumblelog", nullptr, 0) & 1;
  static int last[4] = {};
  if (!logged || pad < 0 || pad > 3 || last[pad] == strength) return;
  last[pad] = strength;
  bkPrintf("CQLController: rumble strength of port %d: %d\n", pad, strength);
}
}  // namespace

void CQLController::Update() {
  CFController::Update();
  // While rumble is off, the rumbles' time stands still and no strength is sent.
  if (!rumbleEnabled) return;
  float sum = 0.0f;
  for (Util_CListEntry* e = rumbles.First(); e != rumbles.End(); e = e->next) {
    CControllerRumble* r = static_cast<CControllerRumble*>(e);
    sum += r->CurrentAmplitude(1);
    r->time += CFSystem::deltaTSeconds;
    if (r->state == 0) {
      if (r->time >= r->delay) r->state = 1;
    } else if (r->time > r->duration + r->delay) {
      r->state = 0;
      // The walk goes on from the entry Destroy returns, not from the rumble just removed.
      e = r->Destroy();
    }
  }
  // A sum of 0.08 counts as still, 0.3 gives level 0.6, and 0.5 or more gives full strength.
  if (sum < 0.1f) sum = 0.0f;
  float level = 2.0f * sum;
  if (level > 1.0f) level = 1.0f;
  const int strength = static_cast<int>(level * 65535.0f);
  biFFSetParm(pad, BI_FF_RUMBLE_STRENGTH, strength);
  logStrength(pad, strength);
}

void CQLController::StopRumble() {
  while (rumbles.First() != rumbles.End()) rumbles.First()->Destroy();
  biFFSetParm(pad, BI_FF_RUMBLE_STRENGTH, 0);
}

void CQLController::fLostVisibility() {
  if (rumbleEnabled) StopRumble();
  CFController::fLostVisibility();
}

void CQLController::fGainedVisibility() { CFController::fGainedVisibility(); }
