/*
 * Moves the level's view to a minigame's own camera on activation and back on deactivation, as
 * flags in the class values direct. Both ways look up the settings and the current world's camera
 * manager afresh, and change nothing when either is missing. The finished and won flags are only
 * cleared here; derived games set them.
 */
#include "game/minigames/CMiniGameBase.h"

#include "game/cameras/CCameraManager.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGlobalData.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/levelitems/CECMiniGameClasses.h"
#include "nodes/CFWorldNodeCamera.h"

namespace {
CCameraManager* levelCameras() {
  CGameMode_World* level = g_globalData.m_pxCurrentWorld;
  return level ? level->m_pxCameraManager : nullptr;
}

CFWorldNodeCamera* cameraNodeOf(CFWorldNode* node) {
  // The static_cast is valid only because the type was tested first; any other node gives null.
  return node && node->type == FNODETYPE_CAMERA ? static_cast<CFWorldNodeCamera*>(node) : nullptr;
}

void switchTo(CCameraManager* cameras, CFWorldNodeCamera* camera, uint8_t cut) {
  cameras->SwitchToCamera(camera, cut ? SWITCHCAM_CUT : SWITCHCAM_BLEND, 0, MINIGAME_CAMERA_BLEND_SECONDS, 0, 0, 0,
                          0, 0);
}
}  // namespace

CMiniGameBase::~CMiniGameBase() {
  // Without this the manager could keep hold of a destroyed minigame.
  if (CGameMode_World* level = g_globalData.m_pxCurrentWorld) level->m_xMiniGameManager.Forget(this);
}

const TECRefPointMiniGameParameters* CMiniGameBase::Settings() const { return fRefPointMiniGameSettings(entityClass); }

// A replay would otherwise begin with the last game's finished flag still set.
void CMiniGameBase::PreActivate() { m_boFinished = m_boWon = 0; }

void CMiniGameBase::Activate(CMiniGameManager*, int) {
  const TECRefPointMiniGameParameters* s = Settings();
  CCameraManager* cameras = levelCameras();
  CFWorldNodeCamera* camera = s ? cameraNodeOf(s->camera.node) : nullptr;
  if (!s || !s->useCamera || !cameras || !camera) return;
  switchTo(cameras, camera, s->cutToCamera);
}

void CMiniGameBase::Deactivate() {
  const TECRefPointMiniGameParameters* s = Settings();
  CCameraManager* cameras = levelCameras();
  // The way back is whatever the manager holds as previous now, so another camera switch during
  // the game changes where this leads.
  if (!s || !s->useCamera || !s->backToPrevious || !cameras || !cameras->m_pxPreviousNode) return;
  switchTo(cameras, cameras->m_pxPreviousNode, s->cutBack);
}

CFWorldNode* CMiniGameBase::Cutscene(EMiniGameCutscene which) const {
  const TECRefPointMiniGameParameters* s = Settings();
  if (!s) return nullptr;
  switch (which) {
    case MINIGAMECUTSCENE_INTRO:
      return s->introCutscene.node;
    case MINIGAMECUTSCENE_WON:
      return s->wonCutscene.node;
    case MINIGAMECUTSCENE_LOST:
      return s->lostCutscene.node;
  }
  return nullptr;
}

CMiniGameBase* gMiniGameOf(CFWorldNode* node) {
  // Other nodes are reference points too, so the type test alone does not settle it.
  return node && node->type == FNODETYPE_REFERENCEPOINT ? dynamic_cast<CMiniGameBase*>(node) : nullptr;
}

CFWorldNode* NodeFactory_CMiniGameBase() { return gNodeFactory<CMiniGameBase>(); }
