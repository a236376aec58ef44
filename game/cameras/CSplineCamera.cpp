/*
 * Places the flight view from a spline manager's tracking transform and the player's flight state.
 * The first fix-up pass creates the view transform and finds the manager, the last one puts both
 * at the start of the spline, and from then on Update recomputes the view before the node's own
 * update. The rotation in the view transform is also the smoothing state: each blend starts from
 * the previous result, which is why it is set at placement and restored from a save. The save and
 * load functions must go through the same records in the same order.
 */
#include "game/cameras/CSplineCamera.h"

#include <cmath>

#include "framework/CFSystem.h"
#include "framework/CFTransform.h"
#include "game/cameras/CCameraBase.h"
#include "game/cameras/CSplineManager.h"
#include "game/cameras/CSplineTriggerTransform.h"
#include "game/cameras/ReticuleHooks.h"
#include "game/core/CGameMode_World.h"
#include "game/core/CGameProgress.h"
#include "game/core/CGlobalData.h"
#include "game/core/CSFXManager.h"
#include "game/core/GameNew.h"
#include "game/core/GameUtil.h"
#include "game/core/gNodeFactories.h"
#include "game/entityclasses/cameras/CECCameraClasses.h"
#include "game/entityclasses/levelitems/CECRefPointClasses.h"
#include "game/player/CPropMainCharacter.h"
#include "kernel/crc.h"
#include "kernel/debug.h"
#include "kernel/maths/quaternion.h"
#include "world/CFActionListEntry.h"
#include "world/CFWorldNodeRoom.h"
#include "world/fSaveStream.h"

const TSaveItem gSplineCameraRoomRecord[1] = {{SAVEITEM_NAMECRC, "current room"}};
const TSaveItem gSplineCameraViewRecord[1] = {{SAVEITEM_QUATERNION, "view orientation"}};

namespace {
constexpr float kPi = 3.1415927f;
/// A save stores the manager this far ahead, so that a restart does not put the craft back behind the trigger.
constexpr float kSaveLead = 0.5f;
constexpr float kViewTurnRate = 0.1f;  // of the way per 60th

CFWorldNode* reticuleOf(CFMode_World* world) {
  CFWorldNode* node = world ? world->FindNodeByCrc(bkStringLwrCRC("dpd-reticule", 0), nullptr, 1) : nullptr;
  // Only isReticule is tested for null. EnableNode calls the other hooks once this returns a node,
  // so they have to be installed together with it.
  return node && g_reticuleHooks.isReticule && g_reticuleHooks.isReticule(node) ? node : nullptr;
}

/// The player's turn of the view: pi times its orientation flag about y.
void turnByFlag(float* q, const CPropMainCharacter* player) {
  if (!player || !player->flight.orientationFlag) return;
  // A flag of 1 gives a half turn; 0 has already returned above.
  QuatYAdd(q, kPi * float(player->flight.orientationFlag));
}
}  // namespace

CSplineCamera* gSplineCameraOf(CFWorldNode* node) {
  static const uint32_t kClassCrc = bkStringCRC("CSplineCamera", 0);
  return node && node->type == FNODETYPE_CAMERA && node->classNameCrc == kClassCrc ? static_cast<CSplineCamera*>(node)
                                                                                    : nullptr;
}

CSplineCamera::~CSplineCamera() {
  if (viewTransform) viewTransform->Release(FREF_STRONG);
}

void CSplineCamera::PostLoadFixup(CFMode_World* world, int pass) {
  CCameraBaseNode::PostLoadFixup(world, pass);
  if (pass == fFirstFixupPassNumber) {
    // Created once, then shared: the camera and the node both use this transform, and the
    // destructor releases it.
    if (!viewTransform) {
      viewTransform = GAME_NEW CFTrackingTransform(nullptr, nullptr, 0x40000000u);
      if (viewTransform) {
        if (m_pxCamera) m_pxCamera->SetTransform(viewTransform);
        SetNextTransform(viewTransform);
      }
    }
    const TECSplineCameraParameters* s = fSplineCameraSettings(entityClass);
    splineManager = s ? gSplineManagerOf(s->splineNode.node) : nullptr;
    // The manager stays off until EnableNode switches it on along with this node.
    if (splineManager) splineManager->EnableNode(0);
    return;
  }
  if (pass == fLastFixupPassNumber) placeAtStart();
}

void CSplineCamera::placeAtStart() {
  CSplineManager* m = splineManager;
  if (!m || !m->splineTransform) return;
  CSplineManager* followed = m->FollowedSpline();
  const int triggersWere = followed->triggersEnabled;
  // The placement fires nothing: the transform is evaluated without firing, the triggers held meanwhile.
  followed->triggersEnabled = 0;
  m->ResetSplineTime(-1.0f);
  followed->triggersEnabled = triggersWere;
  if (viewTransform && m->trackingTransform) {
    for (int k = 0; k < 4; ++k) viewTransform->rotation[k] = m->trackingTransform->rotation[k];
    // The same turn that UpdateCameraPosition applies, so the first blend does not start half a
    // turn away from its goal.
    turnByFlag(viewTransform->rotation, CPropMainCharacter::FirstPlayer());
  }
  followed->SetCurrentTime(m->time);
}

void CSplineCamera::Update() {
  UpdateCameraPosition();
  CFWorldNode::Update();
}

void CSplineCamera::EnableNode(int enable) {
  CFWorldNodeAdvanced::EnableNode(enable);
  if (splineManager) splineManager->EnableNode(enable);
  if (enable) return;
  if (CFWorldNode* reticule = reticuleOf(World())) {
    g_reticuleHooks.changeDisplayFlags(reticule, RETICULE_HIDDEN, 0);
    g_reticuleHooks.setDisplayValues(reticule, 0.0f, 128.0f);
    reticule->ShowNode(0);
  }
}

// Copies the tracking transform, then, with a player, adds the player's extra rotation and half
// turn, blends from the previous view and moves the position back along the new view direction.
// Without a player the tracking rotation is taken as it is, with no smoothing.
void CSplineCamera::UpdateCameraPosition() {
  const CFTrackingTransform* t = splineManager ? splineManager->trackingTransform : nullptr;
  if (!viewTransform || !t) return;
  float previous[4], q[4];
  for (int k = 0; k < 4; ++k) {
    viewTransform->position[k] = t->position[k];
    previous[k] = viewTransform->rotation[k];
    q[k] = t->rotation[k];
    viewTransform->scale[k] = t->scale[k];
  }
  const CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  if (player) {
    if (player->flight.speedScale > 0.0f) {
      float turned[4];
      bmVanillaQuatMultiply(turned, q, player->flight.extraRotation);
      for (int k = 0; k < 4; ++k) q[k] = turned[k];
    }
    turnByFlag(q, player);
    float blended[4];
    bmVanillaQuatSlerp(blended, previous, q, kViewTurnRate * CFSystem::deltaT60ths);
    // Normalised because this result is the start of the next blend, where a drift from unit
    // length would otherwise build up.
    bmVanillaQuatNorm(viewTransform->rotation, blended);
    // The offset follows the blended view, not the goal rotation. An offset of 10 with a factor of
    // 2 gives -20, so an unrotated view stands 20 behind the tracked point on z.
    const float back = -(player->ProfileWord(FLY_FORWARD_OFFSET) * player->ProfileWord(FLY_FORWARD_FACTOR));
    float forward[4] = {0.0f, 0.0f, 1.0f, 1.0f}, along[4];
    bmVanillaQuatRotateVector2(along, viewTransform->rotation, forward);
    for (int k = 0; k < 3; ++k) viewTransform->position[k] += along[k] * back;
  } else {
    for (int k = 0; k < 4; ++k) viewTransform->rotation[k] = q[k];
  }
  viewTransform->position[3] = 1.0f;
  viewTransform->flags |= FTRANSFORM_CHANGED;
  // The camera's own write-out keeps the view placed here.
  if (m_pxCamera)
    for (int k = 0; k < 4; ++k) {
      m_pxCamera->m_afWorkingPosition[k] = viewTransform->position[k];
      m_pxCamera->m_afWorkingRotation[k] = viewTransform->rotation[k];
    }
}

int CSplineCamera::UserFunction1(void* cursor) {
  if (!g_ppSaveDataPos) return 0;
  const CFMode_World* w = World();
  TSaveValue room{};
  // Zero stands for no room, and the reader then leaves the current room alone.
  room.u = w && w->currentRoom ? w->currentRoom->nameCrc : 0u;
  gWriteSaveItems(g_ppSaveDataPos, gSplineCameraRoomRecord, 1, &room);
  if (splineManager) {
    // A time of 120.0 goes into the record as 120.5.
    splineManager->time += kSaveLead;
    splineManager->UserFunction1(cursor);
    bkPrintf("CSplineCamera: spline time %.1f saved\n", double(splineManager->time));
  }
  const CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  // This record exists only under this condition. UserFunction2 tests the same one, so the travel
  // option must already match when loading, or the reads that follow in the stream would be out of
  // step.
  if (player && player->flight.travelOption == 1 && viewTransform) {
    TSaveValue view{};
    for (int k = 0; k < 4; ++k) view.v[k] = viewTransform->rotation[k];
    gWriteSaveItems(g_ppSaveDataPos, gSplineCameraViewRecord, 1, &view);
  }
  return 0;
}

int CSplineCamera::UserFunction2(void* cursor) {
  if (!g_ppSaveDataPos) return 0;
  TSaveValue room{};
  // The room record comes first; if it cannot be read, nothing after it is tried and the manager
  // keeps its state.
  if (!gReadSaveItems(g_ppSaveDataPos, gSplineCameraRoomRecord, 1, &room)) {
    bkPrintf("CSplineCamera: ERROR - node 0x%08X: the saved record is cut short; it is not restored\n", nameCrc);
    return 0;
  }
  CFMode_World* w = World();
  if (room.u && w) {
    CFWorldSector* sector = nullptr;
    CFWorldNode* node = w->FindNodeByCrc(room.u, &sector, 0);
    if (node && node->room) w->SetCurrentRoom(node->room);
  }
  if (splineManager) {
    splineManager->UserFunction2(cursor);
    bkPrintf("CSplineCamera: spline time %.1f read\n", double(splineManager->time));
  }
  const CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  if (player && player->flight.travelOption == 1 && viewTransform) {
    TSaveValue view{};
    if (gReadSaveItems(g_ppSaveDataPos, gSplineCameraViewRecord, 1, &view))
      for (int k = 0; k < 4; ++k) viewTransform->rotation[k] = view.v[k];
  }
  // Run after the rotation is restored, so that the blend starts from the saved view and the
  // position fits the restored manager at once.
  UpdateCameraPosition();
  return 0;
}

void CSplineCamera::SetActiveSplineCheckpoint() {
  CPropMainCharacter* player = CPropMainCharacter::FirstPlayer();
  if (player && player->stateSystem.currentState == &player->states.Death) return;
  CFWorldNode* running = fCurrentActionNode;
  const CFEntityClass* c = running ? running->entityClass : nullptr;
  // The checkpoint can also be run by a node of another class; then the enabled test and the
  // switching off below do not apply, and it counts every time.
  const bool trigger = c && (c->classId == FENTCLASS_REFPOINTSPLINETRIGGER ||
                             c->HasParentClass(FENTCLASS_REFPOINTSPLINETRIGGER));
  if (trigger && !(running->nodeFlags & FNODE_ENABLED)) return;
  if (CGameProgress* progress = g_globalData.m_pxGameProgress) progress->SaveLevelStatus(0);
  // A checkpoint trigger counts once.
  if (trigger) running->EnableNode(0);
  if (!player) return;
  player->ShowFlightMessage(6, 2.0f);
  CGameMode_World* w = g_globalData.m_pxCurrentWorld;
  if (w && w->m_pxSFXManager)
    w->m_pxSFXManager->PlayAdvancedSound(bkStringCRC("s_fuel_checkpoint.wav", 0), 255, 0, nullptr, nullptr, 0, 0, 0,
                                         0, 0.0f);
  const float step = player->ProfileWord(FLY_FUEL_STEP);
  // The step is a divisor twice below, so zero, negative or not-a-number values end here with the
  // fuel unchanged.
  if (!(step > 0.0f)) return;
  const float before = player->fuel;
  // Fuel moves up to the next whole step, then gains 500 / step, with 100 as the ceiling. With a
  // step of 25, 60 goes to 75 and then 95; 80 goes to 100, and the 20 on top is cut off. Fuel
  // exactly on a step still moves up: 50 also ends at 95.
  player->fuel = step * (std::trunc(player->fuel / step) + 1.0f);
  player->fuel = std::fmin(player->fuel + 5.0f * 100.0f / step, 100.0f);
  bkPrintf("CSplineCamera: checkpoint, fuel %.1f to %.1f\n", double(before), double(player->fuel));
}

CFWorldNode* NodeFactory_CSplineCamera() { return gNodeFactory<CSplineCamera>(); }
