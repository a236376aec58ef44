// The player's start-up: its factory rows (and the asteroid character's) and what the level asks of it each
// frame (its input cleared, then read and handed to its state).
#include "game/core/CGameMode_World.h"
#include "game/core/CQLController.h"
#include "game/core/gNodeFactories.h"
#include "game/player/CPropAsteroidCharacter.h"
#include "game/player/CPropMainCharacter.h"
#include "game/presentation/CPropCharacterAnimSystem.h"
#include "game/props/CTriggerBoxCheckpoint.h"

namespace {
// Unchecked cast: a hook below must be handed the main player's node, as no type test stands
// behind it.
CPropMainCharacter* playerOf(CFWorldNode* node) { return static_cast<CPropMainCharacter*>(node); }
}  // namespace

void gInitPlayer() {
  gSetNodeFactory("CPropMainCharacter", NodeFactory_CPropMainCharacter);
  gSetNodeFactory("CPropAsteroidCharacter", NodeFactory_CPropAsteroidCharacter);
  g_levelHooks.clearInput = [](CFWorldNode* node) {
    playerOf(node)->inputWord = 0;
    playerOf(node)->stickMagnitude = 0.0f;
  };
  // The pad is read first so that the state acts on this frame's input. Without a controller the
  // state still gets its Input call, with whatever the input fields hold, which is zero after
  // clearInput.
  g_levelHooks.readInput = [](CFWorldNode* node) {
    CPropMainCharacter* p = playerOf(node);
    if (p->controller) p->PlayerUpdate();
    p->stateSystem.Input();
  };
  g_checkpointPlayerHooks.refillHealth = [](CFWorldNode* node) {
    playerOf(node)->health = playerOf(node)->tuning.maxHealth;
  };
  // -1 means no controller, which keeps it apart from a pad numbered 0.
  g_levelHooks.controllerPort = [](CFWorldNode* node) {
    return playerOf(node)->controller ? int(playerOf(node)->controller->pad) : -1;
  };
  // The cast yields null both for a missing controller and for one of another kind.
  g_levelHooks.controller = [](CFWorldNode* node) { return dynamic_cast<CQLController*>(playerOf(node)->controller); };
  g_levelHooks.pose = [](CFWorldNode* node) {
    if (CPropCharacterAnimSystem* anims = playerOf(node)->animSystem) anims->Update();
  };
  g_levelHooks.isDying = [](CFWorldNode* node) {
    return playerOf(node)->stateSystem.currentState == &playerOf(node)->states.Death ? 1 : 0;
  };
}
