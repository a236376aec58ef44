// The cutscene actions, over the resident mode's cutscene and conversation
// managers.
#include <cmath>

#include "game/core/CConversationManager.h"
#include "game/core/CCutsceneManager.h"
#include "game/core/CGameMode_ResidentData.h"
#include "game/core/CGlobalData.h"
#include "game/core/CameraActorResource.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/presentation/CRefPointCutsceneActor.h"
#include "game/script/actions/fCutsceneActionVerbs.h"
#include "kernel/debug.h"
#include "world/CFWorldNode.h"
#include "world/fVerbFactories.h"

namespace {
// Null until the resident mode and its manager exist. It is looked up at each call and not stored,
// like the conversation manager below.
CCutsceneManager* cutscenes() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxCutsceneManager : nullptr;
}
CConversationManager* conversations() {
  CGameMode_ResidentData* resident = g_globalData.m_pxResidentData;
  return resident ? resident->m_pxConversationManager : nullptr;
}
}  // namespace

int PlayCutscene(CFFunctionActionParms* parms) {
  const TFVerbNodeFlag& p = static_cast<CFPlayCutscene*>(parms)->parameters;
  // Only the presence of the node is tested here, not its kind. The script's option is passed on
  // as the third argument; the 0 and the 1 around it are fixed for this verb.
  if (CCutsceneManager* c = cutscenes(); c && p.node.node) c->StartFullCutscene(p.node.node, 0, p.flag, 1);
  return 1;
}
FVERB_FACTORY(PlayCutscene)

int CutsceneCameraCut(CFFunctionActionParms* parms) {
  const float cutTime = static_cast<CFCutsceneCameraCut*>(parms)->parameters.value;
  CCutsceneManager* c = cutscenes();
  // Each step of this chain runs only if the one before found something, so the single test of
  // client covers a missing manager, camera, settings or client. The dynamic_cast also gives null
  // for a client of another type.
  CFWorldNode* camera = c ? c->CurrentCamera() : nullptr;
  const TECCutsceneCameraParameters* k = camera ? fCutsceneCameraSettings(camera->entityClass) : nullptr;
  auto* client = k ? dynamic_cast<CCameraActorResource*>(k->cameraActor.client) : nullptr;
  if (!client) return 1;
  // Tested after the client, so a bad time is logged only while there is a cutscene camera it
  // could have applied to.
  if (!std::isfinite(cutTime)) {
    bkPrintf("CutsceneCameraCut: ERROR - cut time %f refused: not a number of seconds\n", double(cutTime));
    return 1;
  }
  // Stored on the client reached through the camera's entity class, not on the camera node.
  client->cutTime = cutTime;
  return 1;
}
FVERB_FACTORY(CutsceneCameraCut)

int CutsceneActorCut(CFFunctionActionParms* parms) {
  const TFVerbNodeFloat& p = static_cast<CFCutsceneActorCut*>(parms)->parameters;
  // This time is in sixtieths, so 30 is half a second, whereas CutsceneCameraCut takes seconds.
  if (CRefPointCutsceneActor* actor = gCutsceneActorOf(p.node.node)) actor->SetCutTime(p.value);
  return 1;
}
FVERB_FACTORY(CutsceneActorCut)

int NextCutsceneConversationLine(CFFunctionActionParms*) {
  if (CConversationManager* c = conversations()) c->NextLine();
  return 1;
}
FVERB_FACTORY(NextCutsceneConversationLine)
