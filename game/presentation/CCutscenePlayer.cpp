#include "game/presentation/CCutscenePlayer.h"

#include <algorithm>

#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraManager.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameManagers.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGameMode_ScreenFade.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/CameraActorResource.h"
#include "game/core/CConversationManager.h"
#include "game/core/HudHooks.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/core/gNodeFactories.h"
#include "game/presentation/CConversation.h"
#include "game/presentation/CCutsceneCameraNode.h"
#include "game/presentation/CRefPointCutsceneActor.h"
#include "game/props/CPropBase.h"
#include "game/props/gSectorProps.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "nodes/CFWorldNodeCamera.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"

namespace {

constexpr float kFadeSeconds = 0.15f;  // as a level fades in
constexpr int kMaxActorPlaces = 16;
constexpr unsigned short kTransformTag = 0x100D;

// What the cutscene playing changed, so that its end gives back exactly that.
struct TCutscenePlay {
  CCameraActorResource* actor = nullptr;
  CCameraManager* cameras = nullptr;
  CFWorldNodeCamera* returnCamera = nullptr;
  CGameMode_World* world = nullptr;
  CRefPointCutsceneActor* places[kMaxActorPlaces] = {};
  int placeCount = 0;
  uint32_t activeMask = 0xFFFFFFFFu;  // the world's hold mask before the cutscene
  int32_t sampleVolume = 0;           // the global sample volume before the sounds were paused
  bool soundsPaused = false;
  bool barsShown = false;
  bool hudSuspended = false;
  bool musicPaused = false;
  bool holdLocked = false;
  bool conversation = false;
};
TCutscenePlay sPlay;

CGameMode_ResidentData* resident() { return g_globalData.m_pxResidentData; }

// The conversation of a cutscene: the full conversation of its node when that resolved, else the single line.
bool startConversation(const TECCutsceneCameraParameters& k) {
  CConversationManager* talk = resident() ? resident()->m_pxConversationManager : nullptr;
  if (!talk || k.conversationLine == 0) return false;
  if (talk->m_unFlags & CONVERSATION_RUNNING) {
    bkPrintf("CCutsceneManager: a conversation was running; the cutscene ends it\n");
    talk->EndConversation(1);
  }
  if (CConversation* node = gConversationOf(k.conversationNode.node))
    return talk->StartConversation(node, k.speechGroup, 1, 1) != 0;
  return talk->StartSimpleConversation(k.conversationLine, nullptr, 100, 0, nullptr, 0, k.speechGroup, 0, 0) != 0;
}

// Queues the camera actor's clip of that name once from its start; 0 when it has none to play (none loaded,
// no such clip, or a clip of no length), which is logged.
int playCameraActor(CCameraActorResource* actor, uint32_t clipCrc, uint32_t cameraCrc) {
  _TBActorAnimSegment* clip =
      actor->instance ? feActorHooks.findSegmentByCRC(feActorHooks.instanceActor(actor->instance), clipCrc) : nullptr;
  TFAnimSegmentInfo info{};
  if (clip) feActorHooks.segmentInfo(clip, &info);
  if (!clip || info.end <= info.start) {
    bkPrintf("CCutsceneManager: ERROR - camera actor of %08x has no animation %08x to play, cutscene skipped\n",
             cameraCrc, clipCrc);
    return 0;
  }
  const double frame = info.frameDuration > 0 ? double(info.frameDuration) : 1024.0;
  // No world node places the camera actor: it stands at the origin, its clip run and its nodes prepared every
  // frame by the cutscene itself.
  if (!actor->transform) {
    CFTransform* origin = bkNew(kTransformTag) CFTransform(FTRANSFORM_HAS_ROTATION);
    if (!origin) {
      bkPrintf("CCutsceneManager: ERROR - no memory to place the camera actor of %08x, cutscene skipped\n",
               cameraCrc);
      return 0;
    }
    actor->SetTransform(origin);
    // The actor holds it now: its release with the actor frees it.
    origin->Release(FREF_STRONG);
  }
  feActorHooks.flushAnimQueue(actor->instance, 0);
  actor->actorFlags |= FACTOR_ANIMATED | FACTOR_PLACE_ALWAYS | FACTOR_PREP_NODES_ALWAYS | FACTOR_EVERY_FRAME;
  if (!feActorHooks.queueAnim(actor->instance, 1, clip, int(1048576.0 / frame), -1, 0.0f, 0, nullptr, nullptr, 1)) {
    bkPrintf("CCutsceneManager: ERROR - camera actor of %08x cannot queue its animation, cutscene skipped\n",
             cameraCrc);
    return 0;
  }
  return 1;
}

// The actor places of a cutscene are the cutscene camera node's children of that class. 0, logged, when one
// names no prop or there are more than the player keeps: the cutscene cannot play.
int findActorPlaces(CFWorldNode* camera, CRefPointCutsceneActor* (&places)[kMaxActorPlaces], int* count) {
  *count = 0;
  CFWorldNode* first = camera->firstChild;
  if (!first) return 1;
  CFWorldNode* child = first;
  do {
    if (CRefPointCutsceneActor* place = gCutsceneActorOf(child)) {
      if (!place->Prop()) {
        bkPrintf("CCutsceneManager: ERROR - actor place %08x of cutscene %08x has no prop, cutscene skipped\n",
                 place->nameCrc, camera->nameCrc);
        return 0;
      }
      if (*count == kMaxActorPlaces) {
        bkPrintf("CCutsceneManager: ERROR - cutscene %08x has more than %d actor places, cutscene skipped\n",
                 camera->nameCrc, kMaxActorPlaces);
        return 0;
      }
      places[(*count)++] = place;
    }
    child = child->nextSibling;
  } while (child && child != first);
  return 1;
}

void pauseSounds(bool pause) {
  bsPauseAllChannels(pause ? 1 : 0);
  bsPauseAllSoundPatches(pause ? 1 : 0);
}

// A class naming a node the world does not hold plays without it (from its own place, its line alone): said once
// as it starts.
void logMissingNodes(const TECCutsceneCameraParameters& k, uint32_t camera) {
  if (k.originNode.crc && !k.originNode.node)
    bkPrintf("CCutsceneManager: cutscene %08x names origin node %08x, which does not exist: it plays where it is\n",
             camera, k.originNode.crc);
  if (k.conversationLine && k.conversationNode.crc && !gConversationOf(k.conversationNode.node))
    bkPrintf("CCutsceneManager: cutscene %08x names conversation %08x, which does not exist: its line plays alone\n",
             camera, k.conversationNode.crc);
}

int begin(CCutsceneManager*, CFWorldNode* camera) {
  const TECCutsceneCameraParameters* k = fCutsceneCameraSettings(camera->entityClass);
  auto* actor = k ? dynamic_cast<CCameraActorResource*>(k->cameraActor.client) : nullptr;
  auto* cameraNode = camera->type == FNODETYPE_CAMERA ? dynamic_cast<CFWorldNodeCamera*>(camera) : nullptr;
  if (!k || !cameraNode) {
    bkPrintf("CCutsceneManager: ERROR - node %08x is no cutscene camera, cutscene skipped\n", camera->nameCrc);
    return 0;
  }
  if (!actor) {
    bkPrintf("CCutsceneManager: ERROR - cutscene camera %08x has no camera actor, cutscene skipped\n",
             camera->nameCrc);
    return 0;
  }
  CRefPointCutsceneActor* places[kMaxActorPlaces] = {};
  int placeCount = 0;
  if (!findActorPlaces(camera, places, &placeCount)) return 0;
  if (!playCameraActor(actor, k->actorAnimation, camera->nameCrc)) return 0;
  sPlay = TCutscenePlay{};
  sPlay.actor = actor;
  actor->cutTime = 0.0f;
  actor->playbackTime = 0.0f;
  sPlay.conversation = startConversation(*k);
  if (k->pauseSounds) {
    pauseSounds(true);
    sPlay.sampleVolume = bGlobalSampleVolume;
    bsSetGlobalSampleVolume(0);
    sPlay.soundsPaused = true;
  }
  if (CGameMode_ResidentData* r = resident()) {
    if (r->m_pxOverlayManager) {
      gHudSuspendHud(r->m_pxOverlayManager, 1);
      sPlay.hudSuspended = true;
    }
    // The bars stay while the cutscene plays: no hold time runs them out.
    r->m_fBarTarget = 1.0f;
    r->m_fBarHoldTime = 0.0f;
    sPlay.barsShown = true;
  }
  // A level's intro starts on a black screen: the cutscene fades it in unless it is to start black.
  if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade) {
    if (k->startBlack) fade->StartFade(FADETYPE_TOBLACK, 0.0f, nullptr, nullptr);
    else if (fade->m_fLevel > 0.0f) fade->StartFade(FADETYPE_FROMBLACK, kFadeSeconds, nullptr, nullptr);
  }
  // The level start pauses the music for its intro itself; the end gives it back either way.
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if ((k->pauseMusic || (music && music->m_boPausedByCutscene)) && feStreamHandler) {
    feStreamHandler->PauseStreamGroup("music");
    if (music) music->m_boPausedByCutscene = 1;
    sPlay.musicPaused = true;
  }
  sPlay.world = g_globalData.m_pxCurrentWorld;
  if (sPlay.world) sPlay.activeMask = sPlay.world->m_unActiveMask;
  logMissingNodes(*k, camera->nameCrc);
  CFWorldNode* origin = k->originNode.node;
  for (int i = 0; i < placeCount; ++i)
    if (places[i]->SetupActor(places[i]->Prop(), k->actorAnimation, origin ? origin->currentTransform : nullptr,
                              origin ? origin->room : nullptr))
      sPlay.places[sPlay.placeCount++] = places[i];
  if (sPlay.world) {
    sPlay.cameras = sPlay.world->m_pxCameraManager;
    if (sPlay.cameras) {
      sPlay.returnCamera = sPlay.cameras->GetActiveCamera();
      sPlay.cameras->SwitchToCamera(cameraNode, SWITCHCAM_CUT, 0, 1.0f, 0, 0, 0, 0, 0);
    }
    // Locked after the switch, so that the cutscene camera's own holds apply and then stay.
    if (k->lockHoldState && !sPlay.world->m_boHoldLocked) {
      sPlay.world->m_boHoldLocked = 1;
      sPlay.holdLocked = true;
    }
  }
  bkPrintf("CCutsceneManager: cutscene %08x plays\n", camera->nameCrc);
  return 1;
}

int update(CCutsceneManager*) {
  CCameraActorResource* actor = sPlay.actor;
  if (!actor) return 0;
  if (actor->cutTime > 0.0f) {
    actor->cutTime = std::max(0.0f, actor->cutTime - CFSystem::deltaTSeconds);
    return 1;
  }
  actor->cutTime = 0.0f;
  actor->playbackTime += CFSystem::deltaTSeconds;
  actor->Update(CFSystem::deltaT60ths);
  actor->PreparePosition();
  // Never drawn, the camera actor's nodes are not prepared with the drawn ones: the view needs them each frame.
  if (actor->instance && feActorHooks.prepareNodes) feActorHooks.prepareNodes(actor->instance);
  return actor->IsAnimPlaying();
}

void finish(CCutsceneManager* manager) {
  TCutscenePlay play = sPlay;
  sPlay = TCutscenePlay{};
  if (play.conversation) {
    CConversationManager* talk = resident() ? resident()->m_pxConversationManager : nullptr;
    if (talk && (talk->m_unFlags & CONVERSATION_RUNNING)) talk->EndConversation(1);
  }
  CGameMode_World* world = g_globalData.m_pxCurrentWorld;
  // The level may have gone while the cutscene played: only the world it started in is given back.
  if (world == play.world)
    for (int i = 0; i < play.placeCount; ++i) play.places[i]->ResetActor();
  if (world && world == play.world) {
    if (play.holdLocked) world->m_boHoldLocked = 0;
    // Going, the level gets no camera back to set its holds: its own mask comes back, and its props are told.
    if (manager->m_boAbandoning && world->m_unActiveMask != play.activeMask) {
      const uint32_t released = ~world->m_unActiveMask & play.activeMask;
      world->m_unActiveMask = play.activeMask;
      gForEachSectorProp(world, FSECTOR_ENABLED, [&](CPropBase* prop) { prop->ReturnFromHoldState(released); });
    }
    if (!manager->m_boAbandoning && play.cameras && play.cameras == world->m_pxCameraManager && play.returnCamera)
      play.cameras->SwitchToCamera(play.returnCamera, SWITCHCAM_CUT, 0, 1.0f, 0, 0, 0, 0, 0);
  }
  if (play.musicPaused && feStreamHandler) {
    feStreamHandler->UnpauseStreamGroup("music");
    if (g_globalData.m_pxMusicHandler) g_globalData.m_pxMusicHandler->m_boPausedByCutscene = 0;
  }
  if (play.soundsPaused) {
    bsSetGlobalSampleVolume(play.sampleVolume);
    pauseSounds(false);
  }
  if (CGameMode_ResidentData* r = resident()) {
    if (play.hudSuspended && r->m_pxOverlayManager) gHudRestoreHud(r->m_pxOverlayManager, 0);
    if (play.barsShown) r->m_fBarTarget = 0.0f;
  }
  if (CGameMode_ScreenFade* fade = g_globalData.m_pxScreenFade; fade && fade->m_fLevel > 0.0f)
    fade->StartFade(FADETYPE_FROMBLACK, kFadeSeconds, nullptr, nullptr);
  bkPrintf("CCutsceneManager: cutscene ends\n");
}

}  // namespace

void gInitCutscenes() {
  gSetNodeFactory("CCutsceneCameraNode", NodeFactory_CCutsceneCameraNode);
  g_cutsceneHooks = TCutsceneHooks{begin, update, finish};
}
