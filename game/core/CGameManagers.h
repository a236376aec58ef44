// The world's sound-effect manager (its own file) and the hooks through which
// the world modes reach the camera, pickup and platform managers.
#pragma once
#include <cstdint>

#include "game/core/CSFXManager.h"

class CCameraManager;
class CFCamera;
class CFWorldNode;
class CFWorldNodeRoom;
class CGameMode_WorldBase;

/// What the world modes ask of their camera manager, which the cameras build above the core: the cameras fill
/// the table at start-up. An empty entry is skipped, so a world runs without cameras (no manager is made then).
struct TCameraManagerHooks {
  CCameraManager* (*create)(CGameMode_WorldBase* world);
  void (*destroy)(CCameraManager* manager);
  void (*oneShotStep)(CCameraManager* manager);  // at the start of every world update
  void (*frameEnded)(CCameraManager* manager);   // at the end of it: the camera-changed word cleared
  void (*cutTo)(CCameraManager* manager, CFWorldNode* camera);  // the start camera: a cut when it is a camera node
  /// The end of the world update: the current camera snaps onto a target node that was teleported.
  void (*targetTeleportStep)(CCameraManager* manager);
  /// A camera passed through a portal into `room`: its camera node and the transition camera go there too.
  void (*movedThroughPortal)(CCameraManager* manager, CFCamera* camera, CFWorldNodeRoom* room);
};
extern TCameraManagerHooks g_cameraManagerHooks;

class CGameMode_World;
class CHotOrColdManager;
class CSleepySeedLocator;

/// The level's pickup manager, built above the core: the props fill the table at start-up. Without it a level
/// has no pickup manager.
struct TPickupManagerHooks {
  void* (*create)(CGameMode_World* world);
  void (*destroy)(void* manager);
  void (*postScriptParse)(void* manager);  // the level start: which pickups are there
  void (*update)(void* manager);           // once a frame, after the nodes' updates
  CHotOrColdManager* (*tracker)(void* manager);  // the level's hot-or-cold tracker (its seed locator)
  /// The level start: the seed locator takes its overlay set (or none), its tracker is switched by `trackerOn`
  /// and it aims at the nearest seed; the locator.
  CSleepySeedLocator* (*startSeedLocator)(void* manager, CFWorldNode* overlaySet, int trackerOn);
};
extern TPickupManagerHooks g_pickupManagerHooks;

class CProjectileManager;

/// The level's projectile manager, built above the core: the props fill the table at start-up. Without it a
/// level has no pooled projectiles.
struct TProjectileManagerHooks {
  CProjectileManager* (*create)(CGameMode_World* world);
  void (*destroy)(CProjectileManager* manager);
  void (*postScriptParse)(CProjectileManager* manager);  // the pools built from the templates
  void (*update)(CProjectileManager* manager);           // once a frame, after the nodes' updates
  void (*destroyAllActive)(CProjectileManager* manager);  // every live projectile back to its pool
};
extern TProjectileManagerHooks g_projectileManagerHooks;

/// The current level's live projectiles back to their pools (a full cutscene, a level status loaded).
void gReturnAllProjectiles();

class CBlockManager;

/// The level's block pools, built above the core: the props fill the table at start-up. Without it a level has
/// no pooled blocks.
struct TBlockManagerHooks {
  CBlockManager* (*create)(CGameMode_World* world);
  void (*destroy)(CBlockManager* manager);
  void (*postScriptParse)(CBlockManager* manager);  // the copies made from the templates
};
extern TBlockManagerHooks g_blockManagerHooks;

class CMessageManager;

/// The level's floating hit texts, built above the core: the props fill the table at start-up. Without it no
/// reactive object shows a text.
struct TMessageManagerHooks {
  CMessageManager* (*create)();
  void (*destroy)(CMessageManager* manager);
  void (*worldFixedUp)(CMessageManager* manager, CGameMode_World* world);  // the strings node found
};
extern TMessageManagerHooks g_messageManagerHooks;

/// The game's platform manager, built above the core: the props fill the table at start-up. Game start makes
/// it (into the global data), game end deletes it; without it nothing rides a platform.
struct TPlatformManagerHooks {
  void* (*create)();
  void (*destroy)(void* manager);
};
extern TPlatformManagerHooks g_platformManagerHooks;

class CFMode_World;

/// The game's wind manager, built above the core: the effects fill the table at start-up. Game start makes it
/// (global data word 527), game end deletes it; the world mode runs its update first in every post-update step.
struct TWindManagerHooks {
  void* (*create)();
  void (*destroy)(void* manager);
  void (*update)(void* manager, CFMode_World* world);
};
extern TWindManagerHooks g_windManagerHooks;

/// The game's leaf manager, built above the core: the effects fill the table at start-up. Game start makes it
/// (global data word 529), game end deletes it; the level world ages its spheres in every update and empties it
/// when it goes.
struct TLeafManagerHooks {
  void* (*create)();
  void (*destroy)(void* manager);
  void (*age)(void* manager);       // once a frame
  void (*levelEnd)(void* manager);  // spheres and pile slots emptied
};
extern TLeafManagerHooks g_leafManagerHooks;

/// The twister's shared curves, built above the core: the effects fill the table at start-up. Game start
/// prepares them after the text effect's lighting context; game end frees them with it.
struct TTwisterHooks {
  void (*initAtGameStart)();
  void (*shutdownAtGameEnd)();
};
extern TTwisterHooks g_twisterHooks;

/// The level world's electric-conductor lists, built above the core: the effects fill the table at start-up.
/// The level's world mode makes them with itself (published in global data word 528 while it is the one
/// shown) and destroys them with itself; the nodes listed are only unlinked.
struct TElectricConductorHooks {
  void* (*create)(CFMode_World* world);
  void (*destroy)(void* manager);
};
extern TElectricConductorHooks g_electricConductorHooks;
