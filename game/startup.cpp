/*
 * Connects the layers mostly by storing function pointers rather than calling them. gInstallEngine
 * replaces the kernel's start-up table and sets the world, noise and client hooks; only the HUD
 * set-up runs at once. The kernel reaches gInitSubsystems later, through that table, so the table
 * has to be in place before the kernel's own start-up reads it.
 */
#include "game/startup.h"

#include "actor/actor.h"
#include "collision/collision_startup.h"
#include "display/gcDisplay.h"
#include "framework/fMain.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/feClient.h"
#include "game/effects/CNoiseGenerator.h"
#include "game/effects/effects_startup.h"
#include "game/enemies/gInitEnemies.h"
#include "game/hud/hud_startup.h"
#include "game/minigames/band/gInitBand.h"
#include "game/minigames/gInitMiniGames.h"
#include "game/presentation/CConversationSpeakers.h"
#include "game/presentation/CCutscenePlayer.h"
#include "game/props/CPropBase.h"
#include "game/script/fWorldTables.h"
#include "input/input.h"
#include "nodes/nodes_startup.h"
#include "save/gamesave.h"
#include "simulation/nodes/simulation_nodes_startup.h"
#include "simulation/simulation_startup.h"
#include "sound/aram.h"
#include "sound/sound.h"
#include "world/CFMode_World.h"

void gInitSubsystems() {
  bGameSaveInit();  // the save layer's current directory: without it every look at the flash memory fails
  bGameSaveRegisterWithKernel();
  bInitCollision();
  bInitSimulation();
  frInitRuntime();
  frInitStandardNodes();
  frInitSimulationNodes();
  gInitProps();
  gInitCameras();
  gInitEffects();
  gInitEnemies();
  gInitMiniGames();
  gInitConversations();
  gInitCutscenes();
  gInitBand();
}

// Entries not assigned here keep what bkDefaultStartupTable gave them, so a field added to the
// table falls back to the kernel's default.
BKStartupTable gEngineStartupTable() {
  BKStartupTable t = bkDefaultStartupTable();
  t.initVirtualMemory = bInitVirtualMemory;
  t.initDisplay = bInitDisplay;
  t.initInput = bInitInput;
  t.initActor = bInitActor;
  t.initSubsystems = gInitSubsystems;
  t.initSound = bInitSound;
  t.shutdownSound = bShutdownSound;
  t.shutdownActor = bShutdownActor;
  t.shutdownInput = bShutdownInput;
  t.shutdownDisplay = bShutdownDisplay;
  return t;
}

void gInstallEngine() {
  bkStartupTable = gEngineStartupTable();
  // Stored, not called: the world runtime may start only after the node factories are registered,
  // and that has not happened yet at this point.
  gStartWorldRuntime = fInitGameWorldRuntime;
  gInitNoiseTables = CNoiseGenerator::Init;
  gInitHud();
  feClientHooks = {feClientInit, feRegisterClientClasses, feClientEnterMainLoop, feClientExitMainLoop,
                   feClientShutdown};
}
