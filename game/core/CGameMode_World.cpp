/*
 * Runs a game level as a world mode, with managers made through hook tables and settings read from
 * the global sector's entity class. The constructor makes the managers before the script is read,
 * PostScriptParse places players and camera, PostLoadFixup resolves the settings' nodes, and
 * WorldActivation starts music, bloom, intro or fade, and help. Managers are shared through
 * g_globalData: gaining visibility publishes this level's, losing it withdraws them. PreShutdown
 * stops what leans on the level's nodes, and the destructor then destroys the managers. While
 * m_boDeferred is set, activation, input, rendering and the running update are held back.
 */
#include "game/core/CGameMode_World.h"

#include <cfloat>
#include <cstdio>

#include "display/renderstate.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFStringTableResource.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CConversationManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameProgress.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CRevolutionController.h"
#include "game/core/CWibbleEffect.h"
#include "game/core/GameNew.h"
#include "game/core/LevelParseClasses.h"
#include "game/core/gNodeFactories.h"
#include "kernel/debug.h"
#include "kernel/random.h"
#include "nodes/CFWorldNodeCamera.h"
#include "nodes/CFWorldNodeDecalSystem.h"
#include "nodes/CFWorldNodeEffect.h"
#include "nodes/CFWorldNodeLight.h"
#include "simulation/nodes/CFWorldNodeSimulationObject.h"
#include "world/CFWorldNodeRoom.h"
#include "world/CFWorldSector.h"

// Function tables that start out null. The code below tests an entry before it calls it, so an
// unfilled hook leaves its feature out of the level.
TLevelHooks g_levelHooks{};
TLevelManagerHooks g_levelManagerHooks{};
TEnemyRegistryHooks g_enemyRegistryHooks{};
// Read again at each RenderNodes, so a change shows from the next rendered frame.
int CGameMode_World::s_textureFilterMode = 4;

namespace {

constexpr int kFleeingCrowdManagerClassId = 148;  // "Fleeing Crowd Manager"

constexpr uint32_t kInputKind = 0x80000000u;
constexpr uint32_t kRenderKind = 0x10000000u;
constexpr uint32_t kLevelOpaqueBit = 0x01000000u;
constexpr uint32_t kNodeCopying = 0x80000000u;
constexpr uint32_t kNodeCopyPending = 0x40000000u;

// A level that came up with errors counts as running too, so it still takes input and a frame
// rate.
bool running(const CFMode_World* world) {
  return world->state == FWORLDSTATE_RUNNINGWITHERRORS || world->state == FWORLDSTATE_RUNNING;
}

CGameMode_World* current() { return g_globalData.m_pxCurrentWorld; }

// Gives 0 when there is no current world, the same value as a world of game type 0.
int currentGameType() { return current() ? current()->m_eGameType : 0; }

CCutsceneManager* cutscenes() {
  return g_globalData.m_pxResidentData ? g_globalData.m_pxResidentData->m_pxCutsceneManager : nullptr;
}
bool cutsceneBusy() {
  const CCutsceneManager* c = cutscenes();
  return c && c->Busy();
}

// The port is checked against 0 to 3 because it indexes ms_Controllers; a player whose port is -1,
// for example, changes nothing.
void setPointer(CFWorldNode* player, int wanted) {
  if (!player || !g_levelHooks.controllerPort) return;
  const int port = g_levelHooks.controllerPort(player);
  if (port >= 0 && port < 4) CRevolutionController::ms_Controllers[port].pointerWanted = wanted;
}

/// Every effect node of the tree below (and including) node is finished.
void finishEffects(CFWorldNode* node) {
  if (node->type == FNODETYPE_EFFECT) static_cast<CFWorldNodeEffect*>(node)->effectFlags |= FEFFECT_FINISHED;
  // Siblings form a ring in which the last child points back to the first. The walk ends on
  // meeting firstChild again; a plain test for null would go round without end.
  for (CFWorldNode* child = node->firstChild; child; child = child->nextSibling == node->firstChild ? nullptr
                                                                                                    : child->nextSibling)
    finishEffects(child);
}
}  // namespace

CGameMode_World::CGameMode_World(unsigned int flags, const char* name, int deferred)
    : CGameMode_WorldBase(flags, name, deferred), m_boDeferred(deferred) {
  if (g_levelManagerHooks.createTriggerBoxManager)
    m_pxTriggerBoxManager = g_levelManagerHooks.createTriggerBoxManager();
  if (g_levelManagerHooks.createGrappleTargetManager)
    m_pxGrappleTargetManager = g_levelManagerHooks.createGrappleTargetManager();
  if (g_enemyRegistryHooks.create) m_pxEnemyRegistry = g_enemyRegistryHooks.create();
  SetPollFlags(kInputKind, kInputKind);
  // A deferred level gives up its render poll and its opacity for input and render.
  if (m_boDeferred) {
    SetPollFlags(0, kRenderKind);
    SetOpaqueFlags(0, kInputKind | kRenderKind);
  }
  SetOpaqueFlags(kLevelOpaqueBit, kLevelOpaqueBit);
  worldFlags &= ~FWORLD_KEEPLISTENER;
  // Cleared here so that a subtitle of the level before does not run on into this one.
  g_globalData.m_unSubtitleInfo = 0;
  g_globalData.m_fSubtitleTime = 0.0f;
  // A global manager pointer is replaced when this level has a manager of its own; without the
  // hook the pointer already there stays.
  if (g_pickupManagerHooks.create) m_pxPickupManager = g_pickupManagerHooks.create(this);
  // The pickups and projectile templates of the script about to be read register with them.
  if (m_pxPickupManager) g_globalData.m_pxPickupManager = m_pxPickupManager;
  if (g_projectileManagerHooks.create) m_pxProjectileManager = g_projectileManagerHooks.create(this);
  if (m_pxProjectileManager) g_globalData.m_pxProjectileManager = m_pxProjectileManager;
  if (g_blockManagerHooks.create) m_pxBlockManager = g_blockManagerHooks.create(this);
  if (m_pxBlockManager) g_globalData.m_pxBlockManager = m_pxBlockManager;
  if (g_messageManagerHooks.create) m_pxMessageManager = g_messageManagerHooks.create();
  // The arcs and conductors of the script about to be read list themselves in it.
  if (g_electricConductorHooks.create) m_pxElectricityLists = g_electricConductorHooks.create(this);
  if (m_pxElectricityLists) g_globalData.m_pxElectricityLists = m_pxElectricityLists;
}

CGameMode_World::~CGameMode_World() {
  if (m_pxTriggerBoxManager && g_levelManagerHooks.deleteTriggerBoxManager)
    g_levelManagerHooks.deleteTriggerBoxManager(m_pxTriggerBoxManager);
  m_pxTriggerBoxManager = nullptr;
  // Compared first, because another level may have published its own targets by now, and those
  // must stay.
  if (g_globalData.m_pxGrappleTargets == static_cast<void*>(m_pxGrappleTargetManager))
    g_globalData.m_pxGrappleTargets = nullptr;
  if (m_pxGrappleTargetManager && g_levelManagerHooks.deleteGrappleTargetManager)
    g_levelManagerHooks.deleteGrappleTargetManager(m_pxGrappleTargetManager);
  m_pxGrappleTargetManager = nullptr;
  if (m_pxEnemyRegistry && g_enemyRegistryHooks.destroy) g_enemyRegistryHooks.destroy(m_pxEnemyRegistry);
  m_pxEnemyRegistry = nullptr;
  // The role goes back to the previous world, but never to this one, which is going: a level can be both the
  // current and the previous world.
  g_globalData.m_pxCurrentWorld = g_globalData.m_pxPreviousWorld != this ? g_globalData.m_pxPreviousWorld : nullptr;
  g_globalData.m_pxPreviousWorld = nullptr;
  // The restored world keeps no seed locator yet.
  g_globalData.m_pxSleepySeedLocator = nullptr;
  if (m_pxPickupManager && g_pickupManagerHooks.destroy) g_pickupManagerHooks.destroy(m_pxPickupManager);
  if (m_pxProjectileManager && g_projectileManagerHooks.destroy)
    g_projectileManagerHooks.destroy(m_pxProjectileManager);
  m_pxProjectileManager = nullptr;
  if (m_pxBlockManager && g_blockManagerHooks.destroy) g_blockManagerHooks.destroy(m_pxBlockManager);
  m_pxBlockManager = nullptr;
  if (m_pxMessageManager && g_messageManagerHooks.destroy) g_messageManagerHooks.destroy(m_pxMessageManager);
  m_pxMessageManager = nullptr;
  // The leaf manager is not owned by the level: it is told that the level ends and is not
  // destroyed.
  if (g_globalData.m_pxLeafManager && g_leafManagerHooks.levelEnd)
    g_leafManagerHooks.levelEnd(g_globalData.m_pxLeafManager);
  // Withdrawn before the lists are destroyed, so the global does not go on naming them.
  if (g_globalData.m_pxElectricityLists == m_pxElectricityLists) g_globalData.m_pxElectricityLists = nullptr;
  if (m_pxElectricityLists && g_electricConductorHooks.destroy) g_electricConductorHooks.destroy(m_pxElectricityLists);
  m_pxElectricityLists = nullptr;
}

// Null without a global sector, or when the sector's class yields no settings. The result has to
// be tested before use.
TECWorldSectorParameters* CGameMode_World::WorldSettings() const {
  return globalSector ? fWorldSectorSettings(globalSector->entityClass) : nullptr;
}

TLevelParseFactories g_levelParseFactories;

// Nodes without an entity class can get the game's own type here. A missing factory, another node
// type, or a navigation mesh or decal system with a subType other than 0 falls through to the
// framework, as does a node that has an entity class.
CFWorldNode* CGameMode_World::ReturnParseNode(char type, char subType, unsigned int nameCrc,
                                              CFEntityClass* entityClass) {
  if (!entityClass) {
    switch (type) {
      case FNODETYPE_SIMULATIONOBJECT:
        if (TFNodeFactory propBase = gBuiltNodeFactory("CPropBase")) return propBase();
        break;
      case FNODETYPE_PROP:
        if (g_levelParseFactories.plainProp) return g_levelParseFactories.plainProp();
        break;
      case FNODETYPE_NAVIGATIONMESH:
        if (subType == 0 && g_levelParseFactories.navMesh) return g_levelParseFactories.navMesh();
        break;
      case FNODETYPE_DECALSYSTEM:
        if (subType == 0 && g_levelParseFactories.plainDecalSystem) return g_levelParseFactories.plainDecalSystem();
        break;
      default: break;  // splines: the framework's until the game's exist
    }
  }
  return CFMode_World::ReturnParseNode(type, subType, nameCrc, entityClass);
}

CFWorldSector* CGameMode_World::ReturnParseSector(const char* name, CFEntityClass* entityClass) {
  // The factory's answer is final: if it returns null, the base class is not asked as well.
  if (g_levelParseFactories.sector) return g_levelParseFactories.sector(name, entityClass, this);
  return CGameMode_WorldBase::ReturnParseSector(name, entityClass);
}

void CGameMode_World::PostScriptParse() {
  CGameMode_WorldBase::PostScriptParse();
  if (m_pxProjectileManager && g_projectileManagerHooks.postScriptParse)
    g_projectileManagerHooks.postScriptParse(m_pxProjectileManager);
  if (m_pxPickupManager && g_pickupManagerHooks.postScriptParse)
    g_pickupManagerHooks.postScriptParse(m_pxPickupManager);
  if (m_pxBlockManager && g_blockManagerHooks.postScriptParse) g_blockManagerHooks.postScriptParse(m_pxBlockManager);
  if (m_pxMessageManager && g_messageManagerHooks.worldFixedUp)
    g_messageManagerHooks.worldFixedUp(m_pxMessageManager, this);
  TECWorldSectorParameters* w = WorldSettings();
  CFWorldNode* start = w ? w->startRoom.node : nullptr;
  // A resumed game starts in its checkpoint room. A checkpoint CRC of 0 means none was stored, and
  // the level's own start room is kept.
  if ((g_globalData.m_unGameFlags & GAMEFLAG_RESUME) && g_globalData.m_unCheckpointRoomCRC)
    start = FindNodeByCrc(g_globalData.m_unCheckpointRoomCRC, nullptr, 0);
  // Only a room can be started in: a start node of another type is passed over.
  if (start && start->type == FNODETYPE_ROOM) {
    auto* room = static_cast<CFWorldNodeRoom*>(start);
    // Players move before SetCurrentRoom because applyReverb compares player 0's room with the
    // room being entered; in the other order the start room's reverb would be passed over.
    for (CFWorldNode* player : g_globalData.m_apxPlayers)
      if (player) player->ReattachNode(room, nullptr);
    if (w && w->playerCameraNode.node) w->playerCameraNode.node->ReattachNode(room, nullptr);
    SetCurrentRoom(room);
  }
  g_globalData.InitAtLevelStart();
  // Cut after the camera node has been moved, so that the first view is from the start room.
  if (w && m_pxCameraManager && g_cameraManagerHooks.cutTo)
    g_cameraManagerHooks.cutTo(m_pxCameraManager, w->playerCameraNode.node);
  m_pxLevelStringTable = w ? static_cast<CFStringTableResource*>(w->levelStringTable.client) : nullptr;
  CSpeechManager* speech = g_globalData.m_pxResidentData ? g_globalData.m_pxResidentData->m_pxSpeechManager : nullptr;
  // PreShutdown unloads the group under the same loadSpeechGroup flag, so the two conditions must
  // stay in step.
  if (w && speech && w->loadSpeechGroup)
    speech->LoadGroup(w->speechGroup, static_cast<CFStringTableResource*>(w->speechStringTable.client), 0);
}

void CGameMode_World::PreShutdown(int stage) {
  CGameMode_WorldBase::PreShutdown(stage);
  // Cleared at whatever stage is passed; the rest of the shutdown below runs at stage 0 alone.
  g_globalData.m_boNunchukRequired = 0;
  if (stage != 0) return;
  bkPrintf("CGameMode_World::PreShutdown: \"%s\" stops its wobble, music, sounds and speech\n", worldName);
  if (CCutsceneManager* c = cutscenes(); c && c->Busy()) c->AbandonCutscenes();
  m_pxFleeingCrowdManager = nullptr;
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  // The effect belongs to the resident data and not to the level. Its slot and values are
  // therefore put back directly, which ends the wobble at once, where EndWibble would take a blend
  // time.
  if (CWibbleEffect* wibble = resident ? resident->m_pxWibbleEffect : nullptr) {
    wibble->m_nCurrentSlot = -1;
    wibble->m_xCurrent = CWibbleEffect::s_xNoWibbleData;
  }
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  // The settings are looked up when the music or the speech part below can use them, and w stays
  // null otherwise.
  const TECWorldSectorParameters* w = (resident && resident->m_pxSpeechManager) || music ? WorldSettings() : nullptr;
  if (music) {
    music->EnableExcitement(0, 1);
    // The stream is stopped before its package is removed below, so nothing is still playing from
    // it.
    music->StopAndForget(0.0f);
    // The package the level start loaded goes with the level.
    if (w && w->musicPackage[0] && feStreamHandler) feStreamHandler->RemoveStreamPackage(w->musicPackage);
  }
  if (m_pxSFXManager) {
    m_pxSFXManager->SetGlobalReverb(0, 127, 127, 127, 0);
    m_pxSFXManager->ClearSoundList();
  }
  if (!resident) return;
  // A conversation still going ends while its speakers and camera are there: the level's nodes go next.
  if (CConversationManager* talk = resident->m_pxConversationManager;
      talk && ((talk->m_unFlags & CONVERSATION_RUNNING) || talk->m_punNodeFlags))
    talk->EndConversation(1);
  // Speech goes after the conversation has been ended above, since a running conversation may
  // still be using the group.
  if (w && resident->m_pxSpeechManager && w->loadSpeechGroup)
    resident->m_pxSpeechManager->UnloadGroup(w->speechGroup);
  // A request that never runs out would hold its slot for good: the next level could not take one.
  CBloomEffect* bloom = resident->m_pxBloomEffect;
  // If the level's request is the newest, its slot is given back by stepping m_nNewest down, say
  // from 3 to 2. If a newer one lies above it, stepping down would drop that one, so the level's
  // request is dimmed to 0 and keeps its slot. The test for m_nNewest >= 0 keeps the index inside
  // the array.
  if (bloom && m_pxLevelBloom && bloom->m_nNewest >= 0 && m_pxLevelBloom == &bloom->m_axRequests[bloom->m_nNewest])
    --bloom->m_nNewest;
  else if (m_pxLevelBloom)
    m_pxLevelBloom->m_fIntensity = 0.0f;
  m_pxLevelBloom = nullptr;
}

void CGameMode_World::PostLoadFixup(int pass, int sector) {
  CFMode_World::PostLoadFixup(pass, sector);
  // The settings are resolved once, on pass 0 of sector 0; the other calls have done their work in
  // the base class.
  if (pass != 0 || sector != 0) return;
  m_pxFleeingCrowdManager = entityClassRings[kFleeingCrowdManagerClassId];
  TECWorldSectorParameters* w = WorldSettings();
  if (!w) return;
  // The settings may name a node of another type, and static_cast does not check, so the type is
  // tested first. A node that is no light leaves the level without a character light.
  m_pxCharacterLight = w->characterLightNode.node && w->characterLightNode.node->type == FNODETYPE_LIGHT
                           ? static_cast<CFWorldNodeLight*>(w->characterLightNode.node)
                           : nullptr;
  m_eGameType = w->gameType;
  m_pxTravelSpline = w->splineTravelNode.node;
  // The value after the default camera names, by default, "shadowdecalsystem": the level's shadow decals when
  // it is a decal system; the band game reads the same node as its focus.
  CFWorldNode* shadows = w->focusNode.node;
  m_pxShadowDecalSystem =
      shadows && shadows->type == FNODETYPE_DECALSYSTEM ? static_cast<CFWorldNodeDecalSystem*>(shadows) : nullptr;
}

void CGameMode_World::GlobalPackageLoaded() {
  CGameMode_WorldBase::GlobalPackageLoaded();
  // A deferred level has its package loaded at this point but starts no music, intro or fade yet.
  if (!m_boDeferred) WorldActivation();
}

void CGameMode_World::applyExcitement(const TECNormalSectorParameters& s) {
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if (!music) return;
  music->EnableExcitement(1, 0);
  // The record keeps decay at index 3, behind rise and fall, while the handler wants it second: a
  // record starting 10, 20, 30, 40 is passed as 10, 40, 20, 30. From index 4 on both orders agree.
  const float* e = s.excitement;
  // The handler takes calm level, decay, rise and fall fades, then the rest in record order.
  const float values[11] = {e[0], e[3], e[1], e[2], e[4], e[5], e[6], e[7], e[8], e[9], e[10]};
  music->SetNextExcitementValues(values, s.excitementFlags[0], s.excitementFlags[1]);
}

void CGameMode_World::showHelpPage() {
  CFMode* menu = g_globalData.m_pxPauseMenu;
  // A menu that is already open is turned to the page in place, without being opened a second
  // time.
  if (gPauseMenuIsOpen(menu))
    gPauseMenuSetupPage(menu, PAUSEPAGE_CONTROLLERHELP);
  else
    openPauseMenuPage(PAUSEPAGE_CONTROLLERHELP);
}

int CGameMode_World::openPauseMenuPage(int page) {
  return gPauseMenuOpen(g_globalData.m_pxPauseMenu, page);
}

// The order of steps matters. Music is started before the intro can pause it, the intro is tried
// before the fade and the menus that stand in for it, and the frame rate comes last because it
// depends on whether a cutscene is running.
void CGameMode_World::WorldActivation() {
  bkPrintf("CGameMode_World::WorldActivation: \"%s\"\n", worldName);
  TECWorldSectorParameters* w = WorldSettings();
  const bool resume = (g_globalData.m_unGameFlags & GAMEFLAG_RESUME) != 0;
  // ShowControllerHelpMenu sets the same flag, but the objectives branch below does not reach it,
  // so a resumed game sets it here.
  if (resume && !m_boMiniGameWorld) g_globalData.m_boNunchukRequired = m_eGameType == 1;
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  // The track lives in the package, so it is played only if the package loads.
  if (w && music && w->musicPackage[0] && feStreamHandler && feStreamHandler->LoadStreamPackage(w->musicPackage)) {
    // Volumes are stored on a scale of 0 to 255 and passed as fractions: 51 becomes 0.2 and 255
    // becomes 1.0.
    const float* v = w->musicVolume;
    music->PlayStream(w->musicTrack, 1.0f, v[0] / 255.0f, 0.0f, v[1] / 255.0f, 0.0f, v[2] / 255.0f, 0.0f,
                      v[3] / 255.0f, 0.0f);
  }
  if (w && music) {
    const uint8_t* b = w->normal.excitedVolume;
    const float* v = w->musicVolume;
    // The excited volumes come first and the normal ones second. This is done even if the package
    // did not load.
    music->InitStreamVolumes(b[0] / 255.0f, b[1] / 255.0f, b[2] / 255.0f, b[3] / 255.0f, v[0] / 255.0f,
                             v[1] / 255.0f, v[2] / 255.0f, v[3] / 255.0f);
  }
  if (w && w->bloomFactor > 0.0f) startBloom(*w);
  // A levelReference of 0 leaves the saved reference as it was.
  if (w && w->levelReference && g_globalData.m_pxGameProgress)
    g_globalData.m_pxGameProgress->m_eSavedLevelReference = w->levelReference;
  bool intro = false;
  // A resumed game skips the intro and goes straight to the fade.
  if (w && w->introCutsceneNode.node && !resume && cutscenes()) {
    if (feStreamHandler) feStreamHandler->PauseStreamGroup("music");
    if (music) music->m_boPausedByCutscene = 1;
    cutscenes()->StartFullCutscene(w->introCutsceneNode.node, 1, 0, 0);
    // StartFullCutscene's own result is not used: a cutscene manager that is busy after the call
    // means the intro is playing.
    intro = cutsceneBusy();
    // An intro that cannot play leaves the music as it found it, and the level fades in instead.
    if (!intro) {
      if (feStreamHandler) feStreamHandler->UnpauseStreamGroup("music");
      if (music) music->m_boPausedByCutscene = 0;
    }
  }
  if (!intro) {
    if (g_globalData.m_pxScreenFade) g_globalData.m_pxScreenFade->StartFade(FADETYPE_FROMBLACK, 0.15f, nullptr, nullptr);
    if (CFMode* menu = g_globalData.m_pxPauseMenu) {
      CGameProgress* progress = g_globalData.m_pxGameProgress;
      // A mini game has no objectives to show, so the text is cleared and the controller help is
      // chosen below.
      if (m_boMiniGameWorld && progress) progress->m_unObjectiveTextCRC = 0;
      if (!progress || progress->m_unObjectiveTextCRC == 0)
        ShowControllerHelpMenu(1);
      else if (!gPauseMenuQueueObjectives(menu))
        openPauseMenuPage(PAUSEPAGE_OBJECTIVES);
    }
  }
  if (music && w) {
    if (w->normal.musicExcitement)
      applyExcitement(w->normal);
    else
      music->EnableExcitement(0, 0);
  }
  // A mini game wants the pointer whatever its type. Otherwise game types 2 to 4 do without it:
  // type 3 gives 0 and type 1 gives 1. With no current world the type reads as 0, which gives 1.
  m_boPointerWanted = m_boMiniGameWorld ? 1 : (currentGameType() >= 2 && currentGameType() <= 4 ? 0 : 1);
  setPointer(g_globalData.m_apxPlayers[0], m_boPointerWanted);
  // Comes after the intro has been tried, as a running cutscene lifts the 30 frame lock.
  SetFPSLock();
}

void CGameMode_World::startBloom(const TECWorldSectorParameters& w) {
  CBloomEffect* bloom = g_globalData.m_pxResidentData ? g_globalData.m_pxResidentData->m_pxBloomEffect : nullptr;
  // TakeRequest can come back empty, and the level then runs without its bloom.
  CBloomRequest* request = bloom ? bloom->TakeRequest() : nullptr;
  if (!request) return;
  *request = CBloomRequest{{0.0f, 0.0f, FLT_MAX, 1.0f},
                           {w.bloomColour[0], w.bloomColour[1], w.bloomColour[2]},
                           {w.bloomValue[0], w.bloomValue[1]},
                           {16u, 16u},
                           w.bloomCount,
                           w.bloomFactor};
  // Kept because the request does not run out by itself: PreShutdown finds it again by this
  // address and releases it.
  m_pxLevelBloom = request;
}

// The rate is chosen from the state at the moment of the call. With lock30Fps set and a cutscene
// busy it becomes 60, and it stays there until the function is called again with the cutscene
// over. A level that is not running leaves the rate alone.
void CGameMode_World::SetFPSLock() {
  if (!running(this)) return;
  const TECWorldSectorParameters* w = WorldSettings();
  const bool halfRate = !m_boMiniGameWorld && !cutsceneBusy() && w && w->lock30Fps;
  feSystem->frameRates[0] = halfRate ? 30.0f : 60.0f;
  feSystem->frameRateCount = 1;
}

void CGameMode_World::GainedVisibility(TFModeStackFocusFlags flags) {
  CGameMode_WorldBase::GainedVisibility(flags);
  // Written even when this level has no grapple manager, unlike the pointers below, so another
  // level's targets do not stay in use.
  g_globalData.m_pxGrappleTargets = m_pxGrappleTargetManager;
  if (m_pxPickupManager) g_globalData.m_pxPickupManager = m_pxPickupManager;
  // The hot or cold manager comes out of the pickup manager, so it is published along with it.
  if (m_pxPickupManager && g_pickupManagerHooks.tracker)
    g_globalData.m_pxHotOrColdManager = g_pickupManagerHooks.tracker(m_pxPickupManager);
  if (m_pxProjectileManager) g_globalData.m_pxProjectileManager = m_pxProjectileManager;
  if (m_pxBlockManager) g_globalData.m_pxBlockManager = m_pxBlockManager;
  if (m_pxElectricityLists) g_globalData.m_pxElectricityLists = m_pxElectricityLists;
  // The pointer setting is restored when input focus is among the gained kinds; gaining render or
  // update focus alone does not touch it.
  if (flags & kInputKind)
    for (CFWorldNode* player : g_globalData.m_apxPlayers) setPointer(player, m_boPointerWanted);
}

// A shared pointer is cleared if it still names this level's object. When another level has gained
// visibility first, what that level published therefore survives.
void CGameMode_World::LostVisibility(TFModeStackFocusFlags flags) {
  CGameMode_WorldBase::LostVisibility(flags);
  if (g_globalData.m_pxGrappleTargets == static_cast<void*>(m_pxGrappleTargetManager))
    g_globalData.m_pxGrappleTargets = nullptr;
  if (g_globalData.m_pxPickupManager == m_pxPickupManager) g_globalData.m_pxPickupManager = nullptr;
  // The tracker is asked for again because the level keeps no pointer of its own to compare with.
  if (m_pxPickupManager && g_pickupManagerHooks.tracker &&
      g_globalData.m_pxHotOrColdManager == g_pickupManagerHooks.tracker(m_pxPickupManager))
    g_globalData.m_pxHotOrColdManager = nullptr;
  if (g_globalData.m_pxProjectileManager == m_pxProjectileManager) g_globalData.m_pxProjectileManager = nullptr;
  if (g_globalData.m_pxBlockManager == m_pxBlockManager) g_globalData.m_pxBlockManager = nullptr;
  if (g_globalData.m_pxElectricityLists == m_pxElectricityLists) g_globalData.m_pxElectricityLists = nullptr;
  // Both pointers are switched off whichever kinds were lost; m_boPointerWanted keeps the level's
  // wish for GainedVisibility.
  setPointer(g_globalData.m_apxPlayers[1], 0);
  setPointer(g_globalData.m_apxPlayers[0], 0);
}

void CGameMode_World::Update() {
  // A deferred level is updated until it reaches a running state, so that its loading can go on,
  // and then stands still.
  if (running(this) && m_boDeferred) return;
  CGameMode_WorldBase::Update();
}

void CGameMode_World::Update_Main() {
  // Help asked for with ShowControllerHelpMenu(0) waits here until the screen is clear. A settled
  // fade of another type, such as one that ends in black, keeps it pending. Clearing the flag
  // makes the page open once.
  if (m_boHelpPending && g_globalData.m_pxScreenFade) {
    const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
    if (fade->Settled() && (fade->m_eFadeType == FADETYPE_NONE || fade->m_eFadeType == FADETYPE_FROMBLACK)) {
      showHelpPage();
      m_boHelpPending = 0;
    }
  }
  if (m_pxTriggerBoxManager && g_levelManagerHooks.updateTriggerBoxManager)
    g_levelManagerHooks.updateTriggerBoxManager(m_pxTriggerBoxManager);
  m_xMiniGameManager.Update();
  if (m_pxEnemyRegistry && g_enemyRegistryHooks.refresh) g_enemyRegistryHooks.refresh(m_pxEnemyRegistry, m_eGameType);
  // The managers and the leaves' check spheres before the nodes, which read them this frame.
  if (m_pxProjectileManager && g_projectileManagerHooks.update)
    g_projectileManagerHooks.update(m_pxProjectileManager);
  if (m_pxPickupManager && g_pickupManagerHooks.update) g_pickupManagerHooks.update(m_pxPickupManager);
  if (g_globalData.m_pxLeafManager && g_leafManagerHooks.age) g_leafManagerHooks.age(g_globalData.m_pxLeafManager);
  CGameMode_WorldBase::Update_Main();
}

void CGameMode_World::EvalConditions() {
  // The level's conditions rest while a cutscene is busy, so nothing they set off can begin in the
  // middle of it.
  if (!cutsceneBusy()) CGameMode_WorldBase::EvalConditions();
}

void CGameMode_World::PostUpdate_Main() {
  if (m_boDeferred) return;
  // Before the nodes' post-updates: the sources of the last frame go, the characters add this frame's.
  if (g_globalData.m_pxWindManager && g_windManagerHooks.update)
    g_windManagerHooks.update(g_globalData.m_pxWindManager, this);
  CGameMode_WorldBase::PostUpdate_Main();
}

void CGameMode_World::RenderNodes() {
  if (m_boDeferred) return;
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
  bdSetRenderState(BDRENDERSTATE_TEXTUREFILTER, unsigned(s_textureFilterMode), 0);
  CGameMode_WorldBase::RenderNodes();
  // Put back after the nodes, whose drawing may have changed these states, so that what is drawn
  // next does not inherit them.
  bdSetRenderState(BDRENDERSTATE_LIGHTING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_BLENDING, 0, 0);
  bdSetRenderState(BDRENDERSTATE_CULL, 0, 0);
}

void CGameMode_World::Input(int input) {
  if (m_boDeferred) return;
  CGameMode_WorldBase::Input(input);
  if (!running(this)) return;
  const CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade;
  // The mask is read from the current world, which need not be this one.
  const bool world = current() && (current()->m_unActiveMask & 0x20000000u);
  for (CFWorldNode* player : g_globalData.m_apxPlayers) {
    if (!player || !world) continue;
    // Cleared even when the read below is skipped. During a fade the player thus stands still and
    // does not go on with the last frame's input.
    if (g_levelHooks.clearInput) g_levelHooks.clearInput(player);
    if (!(fade && fade->m_fLevel > 0.0f) && g_levelHooks.readInput) g_levelHooks.readInput(player);
  }
  CFMode* menu = g_globalData.m_pxPauseMenu;
  // The pause button works only with no fade set; the menu and the fade object must both exist.
  if (!menu || !fade || fade->m_eFadeType != FADETYPE_NONE) return;
  CFWorldNode* player = g_globalData.m_apxPlayers[0];
  // Player 0 cannot open the menu while dying.
  if (player && g_levelHooks.isDying && g_levelHooks.isDying(player)) return;
  CFController* controller = gPauseMenuController(menu);
  if (gPauseMenuQuitting(menu) || !controller) return;
  const _TBIInputChannel* pause = controller->Channel(0);
  if (!pause || pause->edge != 2) return;
  // During a cutscene the button leads to a page of its own in place of the main one.
  openPauseMenuPage(cutsceneBusy() ? PAUSEPAGE_CUTSCENE : PAUSEPAGE_MAIN);
}

int CGameMode_World::SetCurrentSector(CFWorldSector* sector) {
  // Entering the sector that is already current leaves the excitement alone. The comparison has to
  // come before the base call, which takes over the new sector.
  if (sector && sector != currentSector)
    if (const TECNormalSectorParameters* s = fNormalSectorSettings(sector->entityClass)) {
      const TECWorldSectorParameters* global = current() ? current()->WorldSettings() : nullptr;
      if (s->musicExcitement && g_globalData.m_pxMusicHandler)
        applyExcitement(*s);
      else if (g_globalData.m_pxMusicHandler && !(global && global->normal.musicExcitement))
        g_globalData.m_pxMusicHandler->EnableExcitement(0, 0);  // a level's own excitement outlives the sector
    }
  return CGameMode_WorldBase::SetCurrentSector(sector);
}

void CGameMode_World::applyWobble(const TECNormalSectorParameters& s) {
  if (!g_globalData.m_pxResidentData || !g_globalData.m_pxResidentData->m_pxWibbleEffect) return;
  CWibbleEffect& wibble = *g_globalData.m_pxResidentData->m_pxWibbleEffect;
  const float* w = s.wibble;  // w1 to w9
  // The record's blend time is scaled by 60, so 0.5 becomes 30.
  const float blend = 60.0f * w[8];
  // An enabled wobble with both w[4] and w[5] at 0 would not move anything and is treated as
  // switched off.
  if (s.wibbleEnabled && (w[4] != 0.0f || w[5] != 0.0f)) {
    const CWibbleEffectData data{{w[2], w[6], w[4], 0.0f, w[3], w[7], w[5], 0.0f, 127, 127, 127, 127, w[0], w[1]}};
    // A slot of -1 means that this level has no wobble running. A running one is retargeted, so
    // going from room to room blends one wobble into the next and takes no second slot.
    if (m_nWibbleSlot == -1)
      m_nWibbleSlot = wibble.StartWibble(-1.0f, blend, 0.0f, data, 0xC0000000u);
    else
      wibble.RetargetWibble(m_nWibbleSlot, blend, data);
    return;
  }
  if (m_nWibbleSlot == -1) return;
  wibble.EndWibble(m_nWibbleSlot, blend);
  // Forgotten at once, so a later call starts a new wobble and does not retarget the ended one.
  m_nWibbleSlot = -1;
}

int CGameMode_World::SetCurrentRoom(CFWorldNodeRoom* room) {
  if (g_globalData.m_boSkipRequiredSectors && room) {
    const int32_t required = room->requiredSectorCount;
    // With the count at 0 the base class sees a room that requires no sectors. The count is the
    // room's own data, so it is restored before returning. This path leaves reverb and wobble as
    // they were.
    room->requiredSectorCount = 0;
    const int changed = CGameMode_WorldBase::SetCurrentRoom(room);
    room->requiredSectorCount = required;
    return changed;
  }
  const int changed = CGameMode_WorldBase::SetCurrentRoom(room);
  CGameMode_World* world = current();
  if (!world) return changed;
  const TECNormalSectorParameters* e = nullptr;
  // The room's settings win if their ambience is on, then the current sector's, then the global
  // sector's. A room with ambience off in a sector with it on takes the sector's. The global
  // settings are taken even with ambience off, and applyReverb then silences the reverb.
  if (world->currentRoom) e = fNormalSectorSettings(world->currentRoom->entityClass);
  if (!(e && e->ambienceEnabled) && world->currentSector) e = fNormalSectorSettings(world->currentSector->entityClass);
  if (!(e && e->ambienceEnabled)) e = world->globalSector ? fNormalSectorSettings(world->globalSector->entityClass) : nullptr;
  if (!e) return changed;
  world->applyReverb(*e, room);
  applyWobble(*e);
  return changed;
}

void CGameMode_World::applyReverb(const TECNormalSectorParameters& s, const CFWorldNodeRoom* room) {
  // Only for the room player 0 stands in; a level without a player takes the room the camera enters.
  const CFWorldNode* player = g_globalData.m_apxPlayers[0];
  if ((player && player->room != room) || !m_pxSFXManager) return;
  // Entry 3 goes before entry 0, and entries 1 and 2 are not looked at. With ambience on and
  // neither entry enabled, the reverb stays as it was.
  const TSectorReverb* chosen = s.reverb[3].m_bEnabled ? &s.reverb[3] : s.reverb[0].m_bEnabled ? &s.reverb[0] : nullptr;
  if (!s.ambienceEnabled)
    m_pxSFXManager->SetGlobalReverb(0, 0, 0, 0, 0);
  else if (chosen)
    m_pxSFXManager->SetGlobalReverb(chosen->m_nType, chosen->m_aucParams[0], chosen->m_aucParams[1],
                                    chosen->m_aucParams[2], 0);
}

int CGameMode_World::ShowControllerHelpMenu(int immediately) {
  CGameMode_World* world = current();
  if (!world) return 0;
  // Set before the early return below, so it holds for levels without a help node and on repeated
  // calls too.
  if (!m_boMiniGameWorld) g_globalData.m_boNunchukRequired = m_eGameType == 1;
  const TECWorldSectorParameters* w = world->WorldSettings();
  CFWorldNode* help = w ? w->controllerHelpNode.node : nullptr;
  if (!help || m_boHelpShown) return 0;
  // Both enable bytes of the help node's class set; without a reader of that class the help is not wanted.
  if (g_levelHooks.helpEnabled && g_levelHooks.helpEnabled(help)) {
    if (immediately) {
      showHelpPage();
      gPauseMenuHelpAtLevelStart(g_globalData.m_pxPauseMenu);
    } else {
      // Update_Main opens the page once the fade allows it.
      m_boHelpPending = 1;
    }
  }
  // Set even if the node's help is not enabled, so the question is settled once per level. The
  // result is 1 in that case as well.
  m_boHelpShown = 1;
  return 1;
}

// Returns the copy, or null if there is no node or the replication fails. The source node ends
// with the flags it had before, on both outcomes of ReplicateNode.
CFWorldNode* CGameMode_World::CloneNode(CFWorldNode* node, int keepAttach, CFWorldSector* sector, int showAndEnable,
                                        CFWorldNode* after, int flags) {
  if (!node) return nullptr;
  char name[16];
  // The number is padded with spaces to three places, so a draw of 7 gives "copy  7". Two copies
  // can draw the same number, so the name does not identify a copy.
  std::snprintf(name, sizeof name, "copy%3d", bkRandomDraw() % 1000);
  CFWorldSector* into = sector ? sector : node->sector;
  if (!after && sector == node->sector) after = node;
  // Remembers whether the node was already marked as being copied. If an outer copy is under way,
  // its mark must still be there when this one is done.
  const uint32_t marked = node->nodeFlags & kNodeCopying;
  node->nodeFlags |= kNodeCopying;
  CFWorldNode* copy = node->ReplicateNode(after, into, keepAttach ? FWORLDNODEATTACH_CHILD : FWORLDNODEATTACH_SIBLING,
                                          name, flags, 0);
  node->nodeFlags = (node->nodeFlags & ~kNodeCopying) | marked;
  if (!copy) return nullptr;
  // Effects in the copied tree begin as finished, so the copy does not set them off by being made.
  finishEffects(copy);
  if (copy->type == FNODETYPE_SIMULATIONOBJECT && node->type == FNODETYPE_SIMULATIONOBJECT) {
    auto* from = static_cast<CFWorldNodeSimulationObject*>(node);
    auto* to = static_cast<CFWorldNodeSimulationObject*>(copy);
    // The copied body has to name the copy as its owner; otherwise what happens to it could be
    // credited to the original.
    if (from->body && to->body) to->body->owner = to;
  }
  // The pending mark is removed before the copy is shown and enabled.
  copy->nodeFlags &= ~kNodeCopyPending;
  if (showAndEnable) {
    copy->ShowNode(1);
    copy->EnableNode(1);
  }
  return copy;
}
