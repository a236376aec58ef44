/*
 * Limits a screen shake, gives each player's controller a matching rumble and then passes the
 * shake to the framework. A player without a controller, or a failed allocation, loses only the
 * rumble.
 */
#include "game/core/CQLCameraContext.h"

#include <cmath>

#include "game/core/CControllerRumble.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CQLController.h"
#include "game/core/GameNew.h"

void CQLCameraContext::Wobble(float amplitude, float duration, int type, float frequency) {
  // Limited before the loop, so that rumble and shake share the same values.
  amplitude = std::fmin(amplitude, QLCAMERA_MAX_WOBBLE);
  duration = std::fmin(duration, QLCAMERA_MAX_WOBBLE_TIME);
  for (CFWorldNode* player : g_globalData.m_apxPlayers) {
    CQLController* controller = player && g_levelHooks.controller ? g_levelHooks.controller(player) : nullptr;
    if (!controller) continue;
    CControllerRumble* rumble = GAME_NEW CControllerRumble();
    if (!rumble) continue;
    // An amplitude of 60 gives power 0.5.
    rumble->amplitude = std::fmin(amplitude / QLCAMERA_MAX_WOBBLE, 1.0f);
    rumble->duration = duration;
    rumble->attack = 0.0f;
    // The envelope's fall is the record's share of the duration that the rumble sustains.
    rumble->release = std::fmin(duration * 0.25f, 1.0f);
    rumble->delay = 0.0f;
    rumble->waveform = 0;
    rumble->motorMask = 1;
    rumble->state = 1;
    // The rumble lives on in the controller's list until CQLController's Update or StopRumble
    // destroys it.
    controller->AddRumble(rumble);
  }
  CFCameraContext::Wobble(amplitude, duration, type, frequency);
}

CFFactoryClass* ClassFactory_CQLCameraContext() { return GAME_NEW CQLCameraContext(); }
