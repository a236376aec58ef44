/*
 * Owns the shared presentation objects and steps them each frame: the HUD's overlay manager, the
 * cutscene, speech and conversation managers, the display effects and the home icon's texture.
 * Update has two halves: play's managers and the cutscene bars move only while play is not held,
 * whereas resets, disc errors, pads and queued modes are handled regardless. A transition world is
 * asked for through PrepareWorldTransition and, if a different one is still held, loaded by a
 * later Update once the stack has let that one go. The bars and the icon are drawn by separate
 * calls, outside Render.
 */
#include "game/core/CGameMode_ResidentData.h"

#include <cmath>
#include <cstdio>
#include <cstring>
#include <strings.h>

#include "display/displayeffect.h"
#include "display/renderstate.h"
#include "display/texture.h"
#include "display/view.h"
#include "framework/CFModeStack.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFResourceHandler.h"
#include "framework/CFTextureResource.h"
#include "framework/CFStreamHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CGameMode_Credits.h"
#include "game/core/CGameMode_LevelTransWorlds.h"
#include "game/core/FrontEndHooks.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/CMusicHandler.h"
#include "game/core/HudHooks.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/DiscErrorCallbacks.h"
#include "game/core/GameNew.h"
#include "game/core/UtilScreenStates.h"
#include "game/core/gPushMode.h"
#include "input/input.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/heap.h"
#include "kernel/maths/gcmatrix.h"
#include "kernel/timer.h"
#include "sound/sound.h"
#include "sound/soundpatch.h"
#include "world/CFEntityClass.h"
#include "world/CFMode_World.h"

THudHooks g_hudHooks{};
TPauseMenuHooks g_pauseMenuHooks{};

namespace {
constexpr float kControllerCheckStart = 1.5f;  // seconds after game start
constexpr int kHomeButton = 0x152;
constexpr uint32_t kResetRunning = 0x40000000u;
constexpr uint32_t kGameStarted = 0x20000000u;  // reset flag: a reset now goes through the frames
constexpr uint32_t kDiscErrorOver = 0x80000000u;
constexpr float kDiscErrorMemoryMs = 8000.0f;

// A name copied into a fixed field; false, with the field emptied, when it does not fit.
bool copyName(char (&field)[128], const char* name) {
  // snprintf returns the length the whole name needs: 127 characters fit with the terminator, 128
  // do not. A null name counts as empty and fits.
  const int length = std::snprintf(field, sizeof field, "%s", name ? name : "");
  if (length < int(sizeof field)) return true;
  field[0] = '\0';
  return false;
}

CGameMode_TransitionWorld* createTransitionWorld(EQMVTransitionType type, const char* world, const char* next,
                                                 int arg) {
  // Only the generic world has its argument cut to bit 0. A type not listed, or a showcase without
  // its hook, gives null, which the caller has to expect.
  switch (type) {
    case QMVTRANSITION_GENERIC: return GAME_NEW CGameMode_TransitionWorld(world, next, type, arg & 1);
    case QMVTRANSITION_L7: return GAME_NEW CGameMode_L7TransWorld(world, next, type, arg);
    case QMVTRANSITION_L4: return GAME_NEW CGameMode_L4TransWorld(world, next, type, arg);
    case QMVTRANSITION_L3: return GAME_NEW CGameMode_L3TransWorld(world, next, type, arg);
    case QMVTRANSITION_L8: return GAME_NEW CGameMode_L8TransWorld(world, next, type, arg);
    case QMVTRANSITION_SHOWCASE:
      return g_frontEndHooks.makeShowcaseTransition ? g_frontEndHooks.makeShowcaseTransition(world, next, arg) : nullptr;
    default: return nullptr;
  }
}

void musicUpdate() {
  CMusicHandler* music = g_globalData.m_pxMusicHandler;
  if (!music) return;
  if (music->m_boPausedByCutscene && feStreamHandler) {
    const _TFStreamGroup* group = feStreamHandler->FindGroup(bkStringCRC("music", 0));
    if (group && !group->paused) music->m_boPausedByCutscene = 0;
  }
  if (music->m_boExcitement) music->UpdateExcitment(CFSystem::deltaTSeconds);
}

}  // namespace

void gEndDiscErrorPause() {
  CGlobalData& g = g_globalData;
  // While the over bit is set the sound is restarted and the whole flag word cleared; on a call
  // without it, an error time older than 8 seconds is forgotten, 0 meaning none.
  if (g.m_unDiskErrorFlags & kDiscErrorOver) {
    if (CMusicHandler* music = g.m_pxMusicHandler) {
      const uint32_t stream = music->m_unStream;
      music->m_pxStreamHandle = nullptr;
      music->m_unStream = 0;
      music->PlayStream(stream, 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f);
    }
    bsPauseAllChannels(0);
    bsPauseAllSoundPatches(0);
    g.m_unDiskErrorFlags = 0;
  } else if (g.m_ulDiskErrorTime &&
             bkTimerToMilliseconds(bkTimerDelta(g.m_ulDiskErrorTime, bkTimerRead())) > kDiscErrorMemoryMs) {
    g.m_ulDiskErrorTime = 0;
  }
}

namespace {

// The credits wait until no package is on its way out and the stack has nothing queued.
void creditsUpdate() {
  CGlobalData& g = g_globalData;
  if (!(g.m_unGameFlags & GAMEFLAG_PUSHCREDITS)) return;
  if (fePackageHandler && (fePackageHandler->flags & FPACKAGEHANDLER_UNLOADSPENDING)) return;
  if (feModeStack->queueCount != 0) return;
  // Dropped before the credits are made, so a failed allocation is not tried again on every
  // update.
  g.m_unGameFlags &= ~GAMEFLAG_PUSHCREDITS;
  // The story flag is inverted here and cleared only at the end, so it counts for this request
  // alone.
  const int32_t outsideStory = (g.m_unGameFlags & GAMEFLAG_CREDITSBYSTORY) ? 0 : 1;
  auto* credits = GAME_NEW CGameMode_Credits(outsideStory);
  if (credits) {
    credits->SetWorld("Credits World", "", nullptr);
    gPushMode(credits);
  }
  g.m_unGameFlags &= ~GAMEFLAG_CREDITSBYSTORY;
}

// Takes the pointer by reference so the caller's own copy becomes null; deleting a null pointer
// does nothing.
template <typename T>
void destroy(T*& object) {
  delete object;
  object = nullptr;
}
}  // namespace

CGameMode_ResidentData::CGameMode_ResidentData() : CFMode("ResidentData") {
  const uint32_t polls = fModeFocusBit(FMODESTACKFOCUS_UPDATE) | fModeFocusBit(FMODESTACKFOCUS_PRERENDER) |
                         fModeFocusBit(FMODESTACKFOCUS_RENDER) | fModeFocusBit(FMODESTACKFOCUS_POSTRENDER) |
                         fModeFocusBit(7);
  SetPollFlags(polls, polls);
  // All bits in the mask and none in the value: this mode hides nothing from the modes below it.
  SetOpaqueFlags(0, 0xFFFFFFFFu);
  for (int kind : {int(FMODESTACKFOCUS_UPDATE), int(FMODESTACKFOCUS_PRERENDER), int(FMODESTACKFOCUS_RENDER),
                   int(FMODESTACKFOCUS_POSTRENDER), 7})
    behaviour[kind] = FMODEBEHAVIOUR_ALWAYS;
  pollPriority[FMODESTACKFOCUS_UPDATE] = -30;
  pollPriority[FMODESTACKFOCUS_RENDER] = 72;
  pollPriority[FMODESTACKFOCUS_POSTRENDER] = 120;
  suspensionGroups |= 0x80000000u;

  bkHeapGroupPush("ResidentData");
  m_pxOverlayManager = g_hudHooks.create ? g_hudHooks.create() : nullptr;
  g_globalData.m_pxOverlayManager = m_pxOverlayManager;
  m_pxCutsceneManager = GAME_NEW CCutsceneManager();
  m_pxSpeechManager = GAME_NEW CSpeechManager();
  m_pxConversationManager = GAME_NEW CConversationManager();
  if (m_pxConversationManager) {
    m_pxConversationManager->Init();
    m_pxConversationManager->m_pxSpeakersHeader =
        frGetEntityClass(bkStringLwrCRC("Conversation Speakers Header", 0), 1);
  }
  m_pxWibbleEffect = GAME_NEW CWibbleEffect();
  m_pxBloomEffect = GAME_NEW CBloomEffect();
  if (feResourceHandler)
    if (auto* icon = GAME_NEW CFTextureResource(bkStringLwrCRC("residentpackage", 0),
                                                "Icon-HomeButtonMenu_is_not_available"))
      m_pxHomeIconTexture = static_cast<CFTextureResource*>(feResourceHandler->RegisterClient(icon, nullptr, 0));
  bkHeapGroupPop();

  // Half sizes, as the corners are measured from the screen's centre. 640 by 448 gives 320 and
  // 224, so the bars span -224 to -192 and 192 to 224.
  const float w = feSystem ? float(feSystem->width) * 0.5f : 320.0f;
  const float h = feSystem ? float(feSystem->height) * 0.5f : 224.0f;
  const float ys[2][2] = {{-h, -h + 32.0f}, {h - 32.0f, h}};
  for (int bar = 0; bar < 2; ++bar)
    for (int i = 0; i < 4; ++i) {
      _TBPrimVertex& v = m_axCutsceneBars[bar * 4 + i];
      // Bit 1 of i picks the side and bit 0 the edge, giving left, left, right, right: the order a
      // triangle strip needs.
      v = _TBPrimVertex{};
      v.x = (i & 2) ? w : -w;
      v.y = ys[bar][i & 1];
      v.a = 127;
    }
  g_globalData.m_unResetFlags |= kGameStarted;
}

CGameMode_ResidentData::~CGameMode_ResidentData() {
  // The global is cleared only if it still names this manager, and before the object goes, so it
  // is not left pointing at freed memory.
  if (g_globalData.m_pxOverlayManager == m_pxOverlayManager) g_globalData.m_pxOverlayManager = nullptr;
  if (m_pxOverlayManager && g_hudHooks.destroy) g_hudHooks.destroy(m_pxOverlayManager);
  m_pxOverlayManager = nullptr;
  destroy(m_pxCutsceneManager);
  destroy(m_pxSpeechManager);
  if (m_pxConversationManager && m_pxConversationManager->m_pxSpeakersHeader)
    frReleaseEntityClass(m_pxConversationManager->m_pxSpeakersHeader);
  destroy(m_pxConversationManager);
  destroy(m_pxWibbleEffect);
  destroy(m_pxBloomEffect);
  if (m_pxHomeIconTexture) m_pxHomeIconTexture->Release();
  m_pxHomeIconTexture = nullptr;
}

void CGameMode_ResidentData::Update() {
  CFMode::Update();
  ++g_globalData.m_unFrameCounter;
  if (m_pxWibbleEffect) m_pxWibbleEffect->Update();
  const CGlobalData& g = g_globalData;
  // Play moves only when all three agree: no reset running, no pause menu holding it, and
  // m_boControllerStatusPending non-zero.
  if (!(g.m_unResetFlags & kResetRunning) && !gPauseMenuHoldsPlay(g.m_pxPauseMenu) && g.m_boControllerStatusPending) {
    if (m_pxCutsceneManager) m_pxCutsceneManager->Update();
    if (m_pxSpeechManager) m_pxSpeechManager->Update();
    if (m_pxConversationManager) m_pxConversationManager->Update();
    if (m_pxBloomEffect) m_pxBloomEffect->Update();
    musicUpdate();
    // Counts down in sixtieths of a second from the last request. From 20 at 2 per update, the
    // tenth update reaches 0 and sends the bars away.
    if (m_fBarHoldTime > 0.0f) {
      m_fBarHoldTime -= CFSystem::deltaT60ths;
      if (m_fBarHoldTime <= 0.0f) m_fBarTarget = 0.0f;
    }
    const float step = m_fBarSpeed * CFSystem::deltaT60ths;
    const float d = m_fBarTarget - m_fBarLevel;
    // Closer than one step, the level takes the target itself instead of overshooting: from 0.95
    // towards 1 with a step of 0.1 it lands on exactly 1.
    if (d < step && d > -step)
      m_fBarLevel = m_fBarTarget;
    else
      m_fBarLevel += d > 0.0f ? step : -step;
    // Comparing with 0 exactly works because of that snap. This closes the suspension
    // HideHudForCamera opened, once for each.
    if (m_boBarsHideHud && m_fBarLevel == 0.0f) {
      m_boBarsHideHud = 0;
      gHudRestoreHud(m_pxOverlayManager, 0);
    }
  }
  // From here on the work goes on while play is held; otherwise a reset or a waiting load could
  // not complete.
  if (g_globalData.m_pxLoadSaveManager) g_globalData.m_pxLoadSaveManager->Update();
  ResetUpdate();
  gEndDiscErrorPause();
  if (m_fControllerCheckDelay < kControllerCheckStart)
    m_fControllerCheckDelay += CFSystem::deltaTSeconds;
  else if (g_globalData.m_unGameFlags & GAMEFLAG_CONTROLLERCHECKS)
    PadRemovalCheck();
  // PrepareWorldTransition extracted the old world; the new one waits until it has left the stack.
  if (m_boLoadTransitionWhenFree && !gModeOnStack(g_globalData.m_pxTransitionWorld)) LoadDeferredTransitionWorld();
  creditsUpdate();
}

void CGameMode_ResidentData::HideHudForCamera() {
  // Renewed on each call, so the bars start to leave about a third of a second after the last.
  m_fBarHoldTime = 20.0f;
  m_fBarTarget = 1.0f;
  // Asked every frame: only the first ask opens a suspension, which the bars' fade closes.
  if (m_boBarsHideHud) return;
  m_boBarsHideHud = 1;
  gHudSuspendHud(m_pxOverlayManager, 1);
}

void CGameMode_ResidentData::PreRender() {
  CGameDisplay* motion = g_globalData.m_pxCameraMotion;
  if (!motion) return;
  motion->m_unFlags |= GAMEDISPLAY_INVERSEVIEWSTALE | GAMEDISPLAY_NEARCENTRESTALE;
  float d[4];
  for (int i = 0; i < 4; ++i) d[i] = motion->m_afLastCameraPos[i] - bViewInfo.position[i];
  bmGCMatMultiply33Vector(bViewInfo.viewMatrix, d);
  // The movement is now in the view's axes. The larger of sideways and depth is added by size but
  // keeps its sign: -3 sideways and 2 in depth add -3.
  motion->m_fTravel += std::fabs(d[0]) > std::fabs(d[2]) ? d[0] : d[2];
  for (int i = 0; i < 4; ++i) motion->m_afLastCameraPos[i] = bViewInfo.position[i];
}

void CGameMode_ResidentData::Render() {
  CFMode::Render();
  ApplyDisplayEffectsOnce();
  // ApplyDisplayEffectsOnce may have been called earlier in the frame; clearing the mark here lets
  // the next frame apply the effects again.
  m_boDisplayEffectsDone = 0;
}

void CGameMode_ResidentData::ApplyDisplayEffectsOnce() {
  if (m_boDisplayEffectsDone) return;
  m_boDisplayEffectsDone = 1;
  if (!bEffectBloom.enabled) return;
  bBeginDisplayEffects();
  if (m_pxBloomEffect && bEffectBloom.enabled) m_pxBloomEffect->ApplyRenderTargetBloom();
  bEndDisplayEffects();
}

void CGameMode_ResidentData::PostRender() {
  gHudPostUpdate(m_pxOverlayManager);
}

void CGameMode_ResidentData::PrepareWorldTransition(const char* world, const char* nextLevel,
                                                    EQMVTransitionType type) {
  if (!copyName(m_szTransitionWorld, world) || !copyName(m_szNextLevel, nextLevel))
    bkPrintf("CGameMode_ResidentData: ERROR - transition world name too long, not loaded\n");
  m_eTransitionType = type;
  m_nTransitionArg = 0;
  // Held: on the stack, or its push still queued.
  CGameMode_TransitionWorld* held = g_globalData.m_pxTransitionWorld;
  if (!held) {
    LoadDeferredTransitionWorld();
    return;
  }
  // Names are compared without regard to case. A match keeps the world already held, saving a
  // reload.
  const bool same = strcasecmp(held->worldName, m_szTransitionWorld) == 0 &&
                    strcasecmp(held->m_szNextLevel, m_szNextLevel) == 0 &&
                    held->m_eTransitionType == type;
  if (same) return;
  // The replacement is not made at once: Update loads it when the old one is off the stack, as
  // both would use the same pool.
  feModeStack->ExtractMode(held, nullptr);
  m_boLoadTransitionWhenFree = 1;
}

void CGameMode_ResidentData::LoadDeferredTransitionWorld() {
  _TBHeapPool* pool = g_globalData.m_pxTransitionWorldPool;
  // Active only round the creation, so the new world's memory comes from it; both outcomes reach
  // the deactivation.
  if (pool) bkHeapActivatePool(pool);
  CGameMode_TransitionWorld* world = nullptr;
  if (!m_szTransitionWorld[0] || !fIsSafeWorldPath(m_szTransitionWorld) || !fIsSafeWorldPath(m_szNextLevel))
    bkPrintf("CGameMode_ResidentData: ERROR - transition world \"%.127s\" to \"%.127s\" refused: not a plain name\n",
             m_szTransitionWorld, m_szNextLevel);
  else
    world = createTransitionWorld(m_eTransitionType, m_szTransitionWorld, m_szNextLevel, m_nTransitionArg);
  if (pool) bkHeapDeactivatePool(pool, 0);
  g_globalData.m_pxTransitionWorld = world;
  if (world && pool) {
    world->heapPool = pool;
    world->worldFlags |= FWORLD_POOLELSEWHERE;
  }
  if (world) gPushMode(world);
  // A minigame notes this as MINIGAME_TRANSITIONLOADED, which its finish reads when choosing where
  // to go.
  if (g_globalData.m_pxCurrentWorld) g_globalData.m_pxCurrentWorld->TransitionWorldLoaded();
  // Cleared even after a refusal, so a bad name is not tried on every update.
  m_boLoadTransitionWhenFree = 0;
}

int CGameMode_ResidentData::HomeIconAlpha(float t) {
  // t is the time left, from 1.5 down to 0: a quarter second in, one second full, a quarter out.
  // 1.375 and 0.125 both give 63, anything between 0.25 and 1.25 gives 127.
  if (t < 0.25f) return int(127.0f * t / 0.25f);
  if (t < 1.25f) return 127;
  return int(127.0f * (1.5f - t) / 0.25f);
}

void CGameMode_ResidentData::CheckAndRenderHomeMenuIcon(float seconds) {
  for (int remote = 0; remote < 4; ++remote) {
    int pressed = 0;
    bReadInput((remote << 16) | kHomeButton, 1, &pressed);
    if (!pressed) continue;
    // A press between 1.0 and 1.5 changes nothing, so holding the button does not restart the
    // fade-in.
    if (m_fHomeIconTime <= 0.0f)
      m_fHomeIconTime = 1.5f;
    else if (m_fHomeIconTime <= 1.0f)
      m_fHomeIconTime = 1.0f;  // fading: back to full strength
  }
  // Exactly 0 means off; the clamp below makes sure the countdown ends there.
  if (m_fHomeIconTime == 0.0f) return;
  m_nHomeIconAlpha = HomeIconAlpha(m_fHomeIconTime);
  m_fHomeIconTime -= seconds;
  if (m_fHomeIconTime < 0.0f) m_fHomeIconTime = 0.0f;
  renderHomeIcon(m_nHomeIconAlpha);
}

void CGameMode_ResidentData::renderHomeIcon(int alpha) {
  // Until the resident package is in there is no picture to show.
  _TBTexture* texture = m_pxHomeIconTexture ? m_pxHomeIconTexture->texture : nullptr;
  if (!texture) return;
  _TBSavedRenderStates saved;
  bdSaveRenderStates(&saved);
  TBRenderStateBlock block;
  bdInitRenderStateBlock(&block);
  bdSetRenderStateBlock(&block);
  bdSetProjectionMode(0, 0);
  bdSetIdentityObjectMatrix();
  // Corners in strip order, with the picture upright (y grows upwards).
  const float corners[4][4] = {{HOME_X, HOME_Y, 0.0f, 1.0f},
                               {HOME_X + HOME_W, HOME_Y, 1.0f, 1.0f},
                               {HOME_X, HOME_Y + HOME_H, 0.0f, 0.0f},
                               {HOME_X + HOME_W, HOME_Y + HOME_H, 1.0f, 0.0f}};
  _TBPrimVertex quad[4];
  for (int i = 0; i < 4; ++i) {
    quad[i] = _TBPrimVertex{};
    quad[i].x = corners[i][0];
    quad[i].y = corners[i][1];
    quad[i].u = corners[i][2];
    quad[i].v = corners[i][3];
    quad[i].r = quad[i].g = quad[i].b = 127;
    quad[i].a = uint8_t(alpha);
  }
  bdSetTexture(0, texture);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, quad, 4, 0);
  bdSetTexture(0, nullptr);
  bdRestoreRenderStates(&saved);
}

void CGameMode_ResidentData::RenderCutsceneBars() {
  if (m_fBarLevel <= 0.0f) return;
  // Level 0.5 gives 63 of 127; the fraction is dropped.
  const uint8_t alpha = uint8_t(int(127.0f * m_fBarLevel));
  for (_TBPrimVertex& v : m_axCutsceneBars) v.a = alpha;
  UtilSetScreenPictureStates();
  bdSetTexture(0, nullptr);
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, m_axCutsceneBars, 4, 0);
  // A strip of its own: joined to the first, it would fill the picture between the bars.
  bdDrawPrimitive(BDPRIMTYPE_TRIANGLESTRIP, m_axCutsceneBars + 4, 4, 0);
}
