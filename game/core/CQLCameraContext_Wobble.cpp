// The game camera context's shake: the engine's, limited, with a rumble.
#include <algorithm>

#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLCameraContext.h"
#include "game/core/CQLController.h"
#include "game/core/GameNew.h"

namespace {
// These equal QLCAMERA_MAX_WOBBLE and QLCAMERA_MAX_WOBBLE_TIME in the header; a change to one pair
// has to be made in the other.
constexpr float kMostAmplitude = 120.0f;
constexpr float kMostDuration = 3.0f;
}  // namespace

void CQLCameraContext::Wobble(float amplitude, float duration, int type, float frequency) {
  amplitude = std::min(amplitude, kMostAmplitude);
  duration = std::min(duration, kMostDuration);
  // Empty player places and a missing controller hook are passed over, and the shake below still
  // runs.
  for (CFWorldNode* player : g_globalData.m_apxPlayers) {
    CQLController* controller = player && g_levelHooks.controller ? g_levelHooks.controller(player) : nullptr;
    if (!controller) continue;
    CControllerRumble* rumble = GAME_NEW CControllerRumble();
    if (!rumble) continue;
    rumble->amplitude = std::min(amplitude / kMostAmplitude, 1.0f);
    rumble->duration = duration;
    rumble->attack = 0.0f;
    // A 2 s shake gives 0.5; with the duration held to 3 s the result stays at or below 0.75.
    rumble->release = std::min(0.25f * duration, 1.0f);
    rumble->motorMask = 1;
    // Delay, waveform and state keep the values the rumble was constructed with.
    controller->AddRumble(rumble);
  }
  CFCameraContext::Wobble(amplitude, duration, type, frequency);
}
