// The game's actions whose parameters and behaviour are not built yet. Each
// has its row, so world scripts that name it read on: the reader passes over
// its values, and run it logs its name once and does nothing. Building an
// action moves its name from here to rows of its own.
#pragma once
#include <cstddef>
#include <utility>

#include "kernel/debug.h"
#include "kernel/heap.h"
#include "world/CFActionListEntry.h"

// Position is what ties a name to its code: CFReservedVerb and fReservedVerbImplementation take an
// index into this array as a template argument, since a string literal cannot be one itself.
// fReservedActionRows takes its length from the array, so a name added or removed here changes the
// rows with no other edit.
inline constexpr const char* fReservedActionNames[] = {
    "ArmouredShieldSlam", "CreateAndActorAttachCurrentProjectile", "CreateAndActorAttachProjectile", "DamageEntity",
    "DestroyActorAttachedProjectile", "DropOilSlick", "DropSmokeScreen", "EnableEnemyAttack", "ExplodeTetheredEnemy",
    "FireProjectileAtPlayer", "FireProjectileAtTarget", "FireProjectileForwards", "InflateBurstingEnemy",
    "LaunchActorAttachedProjectile", "ReSpawnGroup", "SetCurrentProjectile", "SetEnemyNavmesh", "SetupEnemyWave",
    "Grant New Move", "HitPlayer", "HoldPlayer",
    "PlaySinglePlayerAnim", "EnableCatchup",
    "FreezeSplineTravel",
    "SetCatchupToPlayer",
    "SetSplineTrackingSpeed",
    "EnableLaser",
    "RotateNodeSafe", "Set Snivvet Level", "SetBossVerticalAlignment", "SetCurrentLaser",
    "SetGiantSnivvetAnimationScale",
    "SynchroniseAnimation", "Unfreeze Anim Tremble", "CutsceneActorCut",
    "CutsceneCameraCut", "NextCutsceneConversationLine", "PlayCutscene", "Fade Screen", "Revolution Controller Help",
    "Revolution Controller Help Animation List", "SetGameObjectiveText", "ShowGameInfoText", "ShowGameObjectiveText",
    "ShowHUDObjective", "Start Conversation", "Start Simple Conversation", "AnimEvent_EmitParticles",
    "AnimEvent_StartPooledEffect", "AnimEvent_SwitchOffEffect", "AnimEvent_SwitchOffEffectRecursive",
    "AnimEvent_SwitchOffStunnedEffect", "AnimEvent_SwitchOnEffect", "AnimEvent_SwitchOnEffectRecursive",
    "Make Effect Intermittent", "Move Light Shaft", "Set Effect Duration", "Set Effect Intensity",
    "Switch Off Effect Recursive",
    "Switch On Effect Recursive", "Add New Bloom", "Env Map Colour Fade", "Env Map Colour Flash", "Env Map Shimmer",
    "FadeMeshAlpha", "Lightning Sky Set Intervals", "Remove Bloom", "Screen Blur Set Alpha", "Screen Blur Set Scale",
    "Set Prop Texture Animation", "SetHotColdNodeToTrack", "StartBoingEffect",
    "StartHotColdTracking", "StartPadRumble", "Fire Projectile", "Make Hazardous",
    "SpawnPSDSetPickups", "PlayMusicStream", "PlaySound3DExtendedDistance", "PlaySpeech", "SetAudioPackages",
    "SetMusicSubStreamVolume", "StopSpeech",
    "PlayAnimAdvanced", "PlayAnimTreeAnim", "StartMiniGame",
    "faPopStreamGroup", "faPushStreamGroup",
};

/// The parameter block of a reserved verb: no values, its row's name.
template <class Base, const char* const* Names, size_t I>
class CFReservedVerb : public Base {
 public:
  // SetParameters gets no storage, only a layout. The this-> is needed because Base is a template
  // parameter, and without it the name would not be looked up in the base class.
  CFReservedVerb() { this->SetParameters(nullptr, &fReservedVerbLayout); }
  const char* GetObjectName() const override { return Names[I]; }
};

// Base must derive from CFFunctionActionParms, as the new object is returned through that type.
template <class Base, const char* const* Names, size_t I>
CFFunctionActionParms* fReservedVerbFactory() {
  return bkNew(0x1001) CFReservedVerb<Base, Names, I>();
}

// Ignores its parameter block and takes the name from the template arguments, so it needs no
// object to know which verb it is.
template <const char* const* Names, size_t I>
int fReservedVerbImplementation(CFFunctionActionParms*) {
  static bool logged = false;
  if (!logged) {
    logged = true;
    bkPrintf("%s: not built yet, does nothing\n", Names[I]);
  }
  return 0;
}

// Wraps the rows because a function cannot return a bare array.
template <size_t N>
struct TFReservedVerbRows {
  TFSimpleVerbRow rows[N];
};

// The index pack expands to one row per name: I = 0 gives the row for Names[0], with the
// implementation and factory made for index 0.
template <class Base, const char* const* Names, size_t... I>
constexpr TFReservedVerbRows<sizeof...(I)> fReservedVerbRows(std::index_sequence<I...>) {
  return {{fVerbRow(Names[I], fReservedVerbImplementation<Names, I>, fReservedVerbFactory<Base, Names, I>)...}};
}

// Dividing the array's size by that of one element gives the name count at compile time.
inline constexpr auto fReservedActionRows = fReservedVerbRows<CFActionListEntry, fReservedActionNames>(
    std::make_index_sequence<sizeof fReservedActionNames / sizeof fReservedActionNames[0]>());
