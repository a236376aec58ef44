/*
 * Runs the frame that the game's world modes share on top of the framework's world. Pushed turns a
 * table into render callbacks; while the layers are drawn these come back as static functions and
 * reach the mode through their data pointer. Before drawing, PrepForRender readies the actors on
 * the visible list, and RenderNodes then walks the same list for the nodes' user calls. The camera
 * manager is worked only through g_cameraManagerHooks, and a call on it is skipped when the
 * manager or the hook is absent.
 */
#include "game/core/CGameMode_WorldBase.h"

#include "display/view.h"
#include "framework/CFActorResource.h"
#include "framework/CFLightingContext.h"
#include "framework/CFPackageHandler.h"
#include "framework/CFSystem.h"
#include "game/core/CGameManagers.h"
#include "game/core/PauseMenuHooks.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/HudHooks.h"
#include "game/core/CPresentationManagers.h"
#include "game/core/CStringTableManager.h"
#include "game/core/EffectBatches.h"
#include "game/core/GameNew.h"
#include "kernel/crc.h"
#include "nodes/CFWorldNodeLight.h"
#include "world/CFWorldNodeAdvanced.h"
#include "world/TFVisibleList.h"

int CGameMode_WorldBase::t_halftoneprops = 1;
int CGameMode_WorldBase::t_halftoneeffects = 1;

namespace {
constexpr uint32_t kResetRunning = 0x40000000u;
constexpr uint32_t kUserCalled = 0x20000000u;  // node flag: UserFunction3 has run this frame
constexpr uint32_t kWantsUserCall = 0x00040000u;
constexpr uint32_t kOwnRigApplied = 0x00020000u;  // world flag: the world's own lighting rig is in the lights
constexpr uint32_t kNodesDirty = FACTOR_PREP_NODES_ONCE | FACTOR_PREP_NODES_ALWAYS;
constexpr uint32_t kPositionDirty = FACTOR_PLACE_ONCE | FACTOR_PLACE_ALWAYS;

struct TRenderCallbackRow {
  int8_t layer;
  TFRenderCallbackFunction function;
  intptr_t data;    // kTheWorld: the world itself
  uint8_t flags;
  const int* condition;  // null: always
};
// The data column also carries plain numbers, 0 among them, so null could not mark the rows that
// want the world.
constexpr intptr_t kTheWorld = INTPTR_MIN;

// The two rows of a batch share one condition, so a start is never registered without its end. The
// character light's pairs span two layers instead of one: -11 to -10, and 19 to 20.
const TRenderCallbackRow kRenderCallbacks[] = {
    {-96, CSkyDomeBatch::RenderCallback_StartBatch, 0, 5, nullptr},
    {-96, CSkyDomeBatch::RenderCallback_EndBatch, 0, 6, nullptr},
    {-54, CHalftoneBatch::RenderCallback_StartBatch, 0, 5, &CGameMode_WorldBase::t_halftoneprops},
    {-54, CHalftoneBatch::RenderCallback_EndBatch, 0, 6, &CGameMode_WorldBase::t_halftoneprops},
    {-52, CHalftoneBatch::RenderCallback_StartBatch, 1, 5, &CGameMode_WorldBase::t_halftoneprops},
    {-52, CHalftoneBatch::RenderCallback_EndBatch, 1, 6, &CGameMode_WorldBase::t_halftoneprops},
    {92, CHalftoneBatch::RenderCallback_StartBatch, -1, 5, &CGameMode_WorldBase::t_halftoneeffects},
    {92, CHalftoneBatch::RenderCallback_EndBatch, -1, 6, &CGameMode_WorldBase::t_halftoneeffects},
    {-11, CGameMode_WorldBase::CharacterLightCallback_StartBatch, kTheWorld, 1, nullptr},
    {-10, CGameMode_WorldBase::CharacterLightCallback_EndBatch, kTheWorld, 2, nullptr},
    {19, CGameMode_WorldBase::CharacterLightCallback_StartBatch, kTheWorld, 1, nullptr},
    {20, CGameMode_WorldBase::CharacterLightCallback_EndBatch, kTheWorld, 2, nullptr},
    {72, CTintVolumeBatch::RenderCallback_StartBatch, 0, 5, nullptr},
    {72, CTintVolumeBatch::RenderCallback_EndBatch, 0, 6, nullptr},
    {80, CHaloBatch::RenderCallback_StartBatch, 0, 5, nullptr},
    {80, CHaloBatch::RenderCallback_EndBatch, 0, 6, nullptr},
    {99, CGameMode_WorldBase::DisplayEffectsRenderCallback, kTheWorld, 2, nullptr},
};

// The actors of the visible props and simulation objects, last entry first.
template <typename Visit>
void eachVisibleActor(TFVisibleList* list, Visit visit) {
  if (!list) return;
  for (int i = list->count - 1; i >= 0; --i) {
    auto* node = static_cast<CFWorldNodeAdvanced*>(list->elements[i].object);
    // Other node types are dropped before ActorResource is asked, and a prop or simulation object
    // without an actor is skipped as well.
    if (node->type != FNODETYPE_SIMULATIONOBJECT && node->type != FNODETYPE_PROP) continue;
    if (CFActorResource* actor = node->ActorResource()) visit(actor);
  }
}
}  // namespace

CGameMode_WorldBase::CGameMode_WorldBase(unsigned int flags, const char* name, int) : CFMode_World(flags, name) {
  // Both managers receive this while only the world base is built: a virtual call made from their
  // creation reaches this class and not the derived mode.
  m_pxSFXManager = GAME_NEW CSFXManager(this);
  if (g_cameraManagerHooks.create) m_pxCameraManager = g_cameraManagerHooks.create(this);
  const uint32_t polls = fModeFocusBit(FMODESTACKFOCUS_PRERENDER) | fModeFocusBit(FMODESTACKFOCUS_POSTRENDER);
  SetPollFlags(polls, polls);
  worldFlags |= FWORLD_KEEPLISTENER;
}

CGameMode_WorldBase::~CGameMode_WorldBase() {
  delete m_pxSFXManager;
  // The manager came from a hook, so it goes back through one and not through delete.
  if (m_pxCameraManager && g_cameraManagerHooks.destroy) g_cameraManagerHooks.destroy(m_pxCameraManager);
}

void CGameMode_WorldBase::Pushed(void* data) {
  CFMode_World::Pushed(data);
  // A virtual question, so a derived mode opts in; with the answer 0 given by this class nothing
  // is registered.
  if (!SetupRenderCallbacks()) return;
  for (const TRenderCallbackRow& row : kRenderCallbacks) {
    // The switch is read once, at the push; changing it later has no effect on a world already
    // pushed.
    if (row.condition && !*row.condition) continue;
    // The callbacks cast this pointer back to CGameMode_WorldBase, so it must be passed as exactly
    // that type. Other rows carry their number in the pointer itself, such as -1 for the halftone
    // batch of layer 92.
    void* rowData = row.data == kTheWorld ? static_cast<void*>(this) : reinterpret_cast<void*>(row.data);
    AddRenderCallback(char(row.layer), row.function, rowData, char(row.flags), 0);
  }
}

void CGameMode_WorldBase::PrePop(void*) {
  if (!fePackageHandler) return;
  char name[192];
  fScriptPackageName(name, sizeof name);
  if (CFPackage* package = fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC(name, 0))) {
    package->flags |= FPACKAGE_TEMPORARY;
    // The temporary mark is set before the priority drops, so it is already in place when the
    // handler acts on the drop.
    fePackageHandler->SetPackagePriority(package, FPACKAGEPRIORITY_NONE, this, 1);
  }
}

void CGameMode_WorldBase::Update() {
  if (g_globalData.m_unResetFlags & kResetRunning) return;
  CFMode_World::Update();
}

void CGameMode_WorldBase::Render() {
  // 16:9 needs both the wide display and the mode's own request; either alone gives 4:3. Setting
  // it before each render lets a change of either show in the next one.
  if (g_globalData.m_boWideScreen && m_boWideProjection) bdSetAspectRatio(16, 9);
  else bdSetAspectRatio(4, 3);
  CFMode_World::Render();
}

void CGameMode_WorldBase::GainedVisibility(TFModeStackFocusFlags flags) {
  CFMode_World::GainedVisibility(flags);
  // The rate list belongs to the shared system object, so it is written again when the mode
  // regains updates. The call is virtual and gives a derived mode's own rate.
  if (flags & fModeFocusBit(FMODESTACKFOCUS_UPDATE)) SetFPSLock();
}

void CGameMode_WorldBase::LostVisibility(TFModeStackFocusFlags flags) { CFMode::LostVisibility(flags); }

void CGameMode_WorldBase::SetFPSLock() {
  feSystem->frameRates[0] = 60.0f;
  feSystem->frameRateCount = 1;
}

void CGameMode_WorldBase::GlobalPackageLoaded() {
  gHudSetAspectRatio(g_globalData.m_pxOverlayManager, 1, 1);
}

void CGameMode_WorldBase::PostScriptParse() {
  CFMode_World::PostScriptParse();
  if (extraPackageName[0] && fePackageHandler)
    if (CFPackage* extra = fePackageHandler->GetPackageHandleByCRC(bkStringLwrCRC(extraPackageName, 0)))
      extra->flags |= FPACKAGE_TEMPORARY;
  if (CStringTableManager* tables = g_globalData.m_pxStringTableManager) tables->ProcessStringTableList();
}

void CGameMode_WorldBase::Update_Main() {
  // Runs ahead of the framework's update, so that update already sees the cameras as the expiry
  // left them.
  if (m_pxCameraManager && g_cameraManagerHooks.oneShotStep) g_cameraManagerHooks.oneShotStep(m_pxCameraManager);
  CFMode_World::Update_Main();
}

void CGameMode_WorldBase::PostUpdate_Main() {
  CFMode_World::PostUpdate_Main();
  if (m_pxSFXManager) m_pxSFXManager->RefreshSoundList();
  if (m_pxCameraManager && g_cameraManagerHooks.frameEnded) g_cameraManagerHooks.frameEnded(m_pxCameraManager);
}

void CGameMode_WorldBase::EndUpdate_Main() {
  if (m_pxCameraManager && g_cameraManagerHooks.targetTeleportStep)
    g_cameraManagerHooks.targetTeleportStep(m_pxCameraManager);
  CFMode_World::EndUpdate_Main();
}

void CGameMode_WorldBase::CameraMovedThroughPortal(CFCamera* camera, CFWorldNodePortal* portal, CFWorldNodeRoom* room) {
  CFMode_World::CameraMovedThroughPortal(camera, portal, room);
  if (m_pxCameraManager && g_cameraManagerHooks.movedThroughPortal)
    g_cameraManagerHooks.movedThroughPortal(m_pxCameraManager, camera, room);
}

void CGameMode_WorldBase::Update_WaitingForGlobalPackage() {
  // While packages are still loading the framework's step is held back, and the question is put
  // again at the next call.
  if (fePackageHandler && fePackageHandler->FinishedLoading(EFPackagePriority(4)))
    CFMode_World::Update_WaitingForGlobalPackage();
}

void CGameMode_WorldBase::PrepForRender() {
  // An unplaced actor gets PreparePosition; only a placed one is checked for its nodes. This pass
  // therefore makes at most one of the two calls for an actor.
  eachVisibleActor(visibleList, [](CFActorResource* actor) {
    if (!(actor->actorFlags & FACTOR_PLACED))
      actor->PreparePosition();
    else if (!(actor->actorFlags & FACTOR_NODES_PREPARED))
      actor->PrepareNodes();
  });
  // Apart from the first pass: an actor prepared above for another's sake is still prepared again next frame.
  eachVisibleActor(visibleList, [](CFActorResource* actor) {
    // Dropping a done flag chooses the next frame's branch: with dirty nodes alone the actor stays
    // placed and gets PrepareNodes, with a dirty position it gets PreparePosition.
    if (actor->actorFlags & kNodesDirty) actor->actorFlags &= ~FACTOR_NODES_PREPARED;
    if (actor->actorFlags & kPositionDirty) actor->actorFlags &= ~FACTOR_PLACED;
  });
}

void CGameMode_WorldBase::RenderNodes() {
  if (visibleList) {
    // The marks are cleared in a loop of their own because a node may be listed twice. If it
    // stands at entries 3 and 7, the call at 3 marks it and 7 is skipped; clearing inside the
    // calling loop would let it run twice.
    for (int i = 0; i < visibleList->count; ++i)
      static_cast<CFWorldNode*>(visibleList->elements[i].object)->nodeFlags &= ~kUserCalled;
    for (int i = 0; i < visibleList->count; ++i) {
      auto* node = static_cast<CFWorldNode*>(visibleList->elements[i].object);
      if (node->type > FNODETYPE_TRIGGER || !(node->pollingFlags & kWantsUserCall) || (node->nodeFlags & kUserCalled))
        continue;
      node->UserFunction3(nullptr);
      node->nodeFlags |= kUserCalled;
    }
  }
  // The overlays follow their own flag without the display test made in Render, so their aspect
  // can differ from the projection's.
  if (m_boWideOverlays) gHudSetAspectRatio(g_globalData.m_pxOverlayManager, 16, 9);
  else gHudSetAspectRatio(g_globalData.m_pxOverlayManager, 4, 3);
  CFMode_World::RenderNodes();
}

void CGameMode_WorldBase::GetAmbientLight(CFWorldNode* node, TFColour* colour, char* out) {
  // With the override off, a prop in midground layer -11 still gets the framework's light, but the
  // same prop in layer 5 gets the override colour, 127 in each channel by default. A null node
  // gets that colour too.
  if (!m_boAmbientOverride && node &&
      (node->type == FNODETYPE_SIMULATIONOBJECT || node->type == FNODETYPE_PROP)) {
    const int layer = static_cast<CFWorldNodeAdvanced*>(node)->drawLayers[FRENDERPASS_MIDGROUND];
    if (layer == -11 || layer == -10) {
      CFMode_World::GetAmbientLight(node, colour, out);
      return;
    }
  }
  // On this path only red, green and blue are written; the fourth override byte is not used and
  // out is left untouched.
  if (!colour) return;
  colour->r = m_aucAmbientOverride[0];
  colour->g = m_aucAmbientOverride[1];
  colour->b = m_aucAmbientOverride[2];
}

void CGameMode_WorldBase::CharacterLightCallback_StartBatch(CFMode_World* world, void* data) {
  auto* self = static_cast<CGameMode_WorldBase*>(data);
  if (!self || !self->m_pxCharacterLight) return;
  // The world's own rig goes in first, so the character light is added to that rig and not to
  // another one; the flag spares applying it again.
  if (!(world->worldFlags & kOwnRigApplied)) {
    world->SetLightingRig(world->lightingRig);
    world->worldFlags |= kOwnRigApplied;
  }
  if (world->lightingContext && self->m_pxCharacterLight->lightSource)
    world->lightingContext->Enable(self->m_pxCharacterLight->lightSource, 1);
}

void CGameMode_WorldBase::CharacterLightCallback_EndBatch(CFMode_World* world, void* data) {
  auto* self = static_cast<CGameMode_WorldBase*>(data);
  if (!self || !self->m_pxCharacterLight) return;
  // Only the light is switched off; the rig and its flag stay for the next batch.
  if (world->lightingContext && self->m_pxCharacterLight->lightSource)
    world->lightingContext->Enable(self->m_pxCharacterLight->lightSource, 0);
}

void CGameMode_WorldBase::DisplayEffectsRenderCallback(CFMode_World*, void*) {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  if (!resident) return;
  // Only the wobble stops while the pause menu holds play. The cutscene bars come last, so they
  // are drawn over the effects.
  if (resident->m_pxWibbleEffect && !gPauseMenuHoldsPlay(g_globalData.m_pxPauseMenu))
    resident->m_pxWibbleEffect->Render();
  resident->ApplyDisplayEffectsOnce();
  resident->RenderCutsceneBars();
}
