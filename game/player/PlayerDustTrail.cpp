// The dust the player kicks up while it dives or dashes: particles strewn
// about its feet, a few a frame, higher while it moves up or down fast.
#include <cstring>

#include "framework/CFSystem.h"
#include "game/entityclasses/props/CECCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeParticleSystem.h"
#include "simulation/body.h"

namespace {
constexpr float kPerSixtieth = 2.0f;
constexpr float kSpread = 60.0f;  // across X and Z, centred on the player
constexpr float kFastVertical = 10.0f;  // units per 60th
constexpr float kFastBase = 50.0f, kFastRange = 50.0f;
constexpr float kSlowBase = 10.0f, kSlowRange = 80.0f;

float draw() { return float(bkRandomDraw()) / 32767.0f; }
}  // namespace

void CPropMainCharacter::UpdateDustTrail() {
  if (!dustTrail || !currentTransform) return;
  const TECMainCharacterParameters* m = MainCharacterSettings();
  auto* dust = m ? dynamic_cast<CFWorldNodeParticleSystem*>(m->sprintParticles.node) : nullptr;
  if (!dust || !dust->currentTransform) return;
  const _TBBody* lead = *bodyHandle;
  const float vertical = lead ? lead->velocity[1] / 60.0f : 0.0f;
  const bool fast = vertical > kFastVertical || vertical < -kFastVertical;
  const float count = kPerSixtieth * CFSystem::deltaT60ths;
  for (int i = 0; float(i) < count; ++i) {
    dust->SwitchOff();
    dust->UpdateAttachment();
    float* at = dust->currentTransform->position;
    at[0] = currentTransform->position[0] + kSpread * draw() - 0.5f * kSpread;
    at[1] = currentTransform->position[1] + (fast ? kFastBase + kFastRange * draw() : kSlowBase + kSlowRange * draw());
    at[2] = currentTransform->position[2] + kSpread * draw() - 0.5f * kSpread;
    // Both ends at the new place, so the particle is not strewn along the jump.
    std::memcpy(dust->previousEmitterPosition, at, 3 * sizeof(float));
    dust->SwitchOn();
    dust->AddParticle(1);
  }
  dust->SwitchOff();
}
